#include "script_hashes.hpp"

#include <gtest/gtest.h>

namespace tessle::asset_table {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ScriptHashes, HashSourceTexts) {
  EXPECT_EQ(csp_hash_source(sha256({})), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(csp_hash_source(sha256(bytes("abc"))), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(ScriptHashes, ScriptAndPageKeys) {
  for (const char* key : {"/assets/a.js", "/assets/pdf.worker.min-qwK7q_zL.mjs"})
    EXPECT_TRUE(is_script_key(key)) << key;
  for (const char* key : {"/assets/a.js.map", "/assets/a.css", "/index.html", "/a.jsx", "/js"})
    EXPECT_FALSE(is_script_key(key)) << key;
  EXPECT_TRUE(is_page_key("/index.html"));
  EXPECT_FALSE(is_page_key("/index.htm"));
}

TEST(ScriptHashes, TextsOfScriptElements) {
  struct Case {
    const char* html;
    std::vector<std::string_view> texts;
  };
  const Case cases[] = {
      {R"(<script type="module" crossorigin src="/assets/index-CncOqSmT.js"></script>)", {""}},
      {"<head><SCRIPT>a()</SCRIPT><script async>b()</Script ></head>", {"a()", "b()"}},
      // A ">" inside a quoted attribute does not close the tag.
      {R"(<script data-x="a>b" >c()</script>)", {"c()"}},
      // Comments, other elements whose name starts with "script", and text.
      {"<!-- <script>no()</script> --><scripts>x</scripts><p>script</p>", {}},
      {"<script>\n  let s = '<b>';\n</script>", {"\n  let s = '<b>';\n"}},
      // An element that is never closed runs to the end of the page.
      {"<script>tail()", {"tail()"}},
      {"<script", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(script_element_texts(c.html), c.texts) << c.html;
}

// Only what HTML reads as a script element counts: text that merely looks
// like one inside an attribute, a comment or a raw-text element must not
// get an allowed hash.
TEST(ScriptHashes, PagesReadAsHtmlReadsThem) {
  struct Case {
    const char* html;
    std::vector<std::string_view> texts;
  };
  const Case cases[] = {
      // Attribute values, quoted either way or unquoted, and attribute names.
      {R"(<div title="<script>fake()</script>"><script>real()</script>)", {"real()"}},
      {"<div title='<script>fake()</script>'>", {}},
      {"<div title=<script>fake()</script>", {}},
      {"<p <script>fake()</script>", {}},
      {R"(<script data-x=a"b>c()</script>)", {"c()"}},
      {R"(<script>a()</script x="<script>fake()</script>">)", {"a()"}},
      // Comments, their abrupt and "--!>" endings, and declarations.
      {"<!--><script>a()</script>", {"a()"}},
      {"<!---><script>b()</script>", {"b()"}},
      {"<!-- x --!><script>c()</script>", {"c()"}},
      {"<!-- a--b ---><script>g()</script>", {"g()"}},
      {"<!DOCTYPE html><script>d()</script>", {"d()"}},
      {"a <<script>h()</script></><script>i()</script>", {"h()", "i()"}},
      {"<? <script>fake()</script> ?>", {}},
      {"<!x <script>fake()</script>", {}},
      {"</ <script>fake()</script>", {}},
      {"<![CDATA[ x > <script>e()</script> ]]>", {"e()"}},
      // Raw text: its end tag needs the same name and then a delimiter.
      {"<textarea><script>fake()</script></textarea>", {}},
      {"<TITLE><script>fake()</script></title ><script>f()</script>", {"f()"}},
      {"<title></titles><script>fake()</script></title>", {}},
      {"<style><script>fake()</script></style>", {}},
      {"<noscript><script>fake()</script></noscript>", {}},
      {"<xmp><script>fake()</script></xmp><iframe><script>fake()</script></iframe>", {}},
      {"<noembed><script>fake()</script></noembed><noframes><script>fake()</script></noframes>", {}},
      {"<plaintext></plaintext><script>fake()</script>", {}},
      // How a script's text ends.
      {"<script>a()</scripts>b()</SCRIPT\t>", {"a()</scripts>b()"}},
      {"<script/>a()</script/>", {"a()"}},
      {"<script\v>fake()</script>", {}},
      {R"(<script>document.write("<script>x()</script>")</script>)", {R"(document.write("<script>x())"}},
      {"<script><!--<script>x()</script>y()</script>", {"<!--<script>x()</script>y()"}},
      {"<script><!--<script>x()--></script>", {"<!--<script>x()-->"}},
      {"<script><!-- a() </script>", {"<!-- a() "}},
      // A page that ends inside a tag or a comment.
      {R"(<div title="<script>fake()</script>)", {}},
      {R"(<script src="/a.js")", {}},
      {"<!-- <script>fake()</script>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(script_element_texts(c.html), c.texts) << c.html;
}

}  // namespace
}  // namespace tessle::asset_table
