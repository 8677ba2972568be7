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

}  // namespace
}  // namespace tessle::asset_table
