#include "script_hashes.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "casement/ascii.hpp"

namespace tessle::asset_table {

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with_nocase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (at > s.size() || s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (casement::ascii_lower(s[at + i]) != prefix[i]) return false;
  return true;
}

constexpr auto npos = std::string_view::npos;

// HTML's whitespace (a carriage return reaches the tokenizer as a line feed).
bool is_html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool is_name_end(char c) { return is_html_space(c) || c == '/' || c == '>'; }

bool equals_nocase(std::string_view s, std::string_view lower) {
  return s.size() == lower.size() && starts_with_nocase(s, 0, lower);
}

// The position after the ">" that ends a start or end tag whose name ends at
// `at`; npos when the page ends inside the tag, which HTML then drops.
// Attribute values are quoted with " or ', or unquoted up to a space or ">".
std::size_t end_of_tag(std::string_view s, std::size_t at) {
  std::size_t i = at;
  auto skip_spaces = [&] {
    while (i < s.size() && is_html_space(s[i])) ++i;
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '>') return i + 1;
    if (is_html_space(c) || c == '/') {
      ++i;
      continue;
    }
    // An attribute name; its first character may be "=", and quotes or "<" in it are plain.
    ++i;
    while (i < s.size() && !is_name_end(s[i]) && s[i] != '=') ++i;
    skip_spaces();
    if (i >= s.size() || s[i] != '=') continue;
    ++i;
    skip_spaces();
    if (i >= s.size()) break;
    if (s[i] == '"' || s[i] == '\'') {
      std::size_t close = s.find(s[i], i + 1);
      if (close == npos) break;
      i = close + 1;
    } else {
      while (i < s.size() && !is_html_space(s[i]) && s[i] != '>') ++i;
    }
  }
  return npos;
}

// The position after a comment whose text starts at `from`: after the first
// "-->" or "--!>", or at once for "<!-->" and "<!--->"; the end of the page
// when it never closes.
std::size_t end_of_comment(std::string_view s, std::size_t from) {
  if (s.substr(from, 1) == ">") return from + 1;
  if (s.substr(from, 2) == "->") return from + 2;
  for (std::size_t i = s.find("--", from); i != npos; i = s.find("--", i + 1)) {
    if (s.substr(i + 2, 1) == ">") return i + 3;
    if (s.substr(i + 2, 2) == "!>") return i + 4;
  }
  return s.size();
}

// Whether an end tag of `name` starts at `at`: "</", the name in any case,
// then a space, "/" or ">".
bool is_end_tag_of(std::string_view s, std::size_t at, std::string_view name) {
  std::size_t after = at + 2 + name.size();
  return s.substr(at, 2) == "</" && starts_with_nocase(s, at + 2, name) && after < s.size() &&
         is_name_end(s[after]);
}

// Where the text of a raw-text element that starts at `from` ends: at its
// end tag, or at the end of the page.
std::size_t end_of_raw_text(std::string_view s, std::size_t from, std::string_view name) {
  for (std::size_t i = s.find("</", from); i != npos; i = s.find("</", i + 1))
    if (is_end_tag_of(s, i, name)) return i;
  return s.size();
}

// Where a script's text that starts at `from` ends. As in HTML, "<!--" in
// the text escapes it, and a "<script" inside that escape hides the next
// "</script" until the escape's "-->".
std::size_t end_of_script_text(std::string_view s, std::size_t from) {
  enum class Mode { Plain, Escaped, DoubleEscaped } mode = Mode::Plain;
  std::size_t dashes = 0;  // the run of "-" just read, for "-->"
  std::size_t i = from;
  while (i < s.size()) {
    char c = s[i];
    if (c == '-') {
      ++dashes;
      ++i;
      continue;
    }
    bool closes_escape = c == '>' && dashes >= 2 && mode != Mode::Plain;
    dashes = 0;
    if (closes_escape) {
      mode = Mode::Plain;
    } else if (c == '<') {
      if (mode != Mode::DoubleEscaped && is_end_tag_of(s, i, "script")) return i;
      if (mode == Mode::Plain && s.substr(i, 4) == "<!--") {
        mode = Mode::Escaped;
        dashes = 2;
        i += 4;
        continue;
      }
      std::size_t after = i + 1 + 6;
      if (mode == Mode::Escaped && starts_with_nocase(s, i + 1, "script") && after < s.size() &&
          is_name_end(s[after])) {
        mode = Mode::DoubleEscaped;
        i = after;
        continue;
      }
      if (mode == Mode::DoubleEscaped && is_end_tag_of(s, i, "script")) {
        mode = Mode::Escaped;
        i += 8;
        continue;
      }
    }
    ++i;
  }
  return s.size();
}

// Elements whose text is not markup (noscript too: pages run with scripts on).
constexpr std::string_view kRawTextElements[] = {"style",   "textarea", "title",    "xmp",
                                                 "iframe",  "noembed",  "noframes", "noscript"};

}  // namespace

Sha256 sha256(std::span<const std::uint8_t> bytes) {
  Sha256 digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

std::string to_hex(const Sha256& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (auto b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string csp_hash_source(const Sha256& digest) {
  unsigned char encoded[45];
  int n = EVP_EncodeBlock(encoded, digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n)) + "'";
}

bool is_script_key(std::string_view key) { return ends_with(key, ".js") || ends_with(key, ".mjs"); }
bool is_page_key(std::string_view key) { return ends_with(key, ".html"); }

std::vector<std::string_view> script_element_texts(std::string_view html) {
  std::vector<std::string_view> texts;
  std::size_t i = 0;
  while (i < html.size()) {
    std::size_t lt = html.find('<', i);
    if (lt == npos || lt + 1 >= html.size()) break;
    std::size_t at = lt + 1;
    char c = html[at];
    if (html.substr(at, 3) == "!--") {
      i = end_of_comment(html, at + 3);
      continue;
    }
    // A DOCTYPE, CDATA (plain markup outside SVG and MathML) and "<?", "</ "
    // alike end at the first ">".
    bool end_tag = c == '/' && at + 1 < html.size();
    if (c == '!' || c == '?' || (end_tag && !casement::is_ascii_alpha(html[at + 1]) && html[at + 1] != '>')) {
      std::size_t close = html.find('>', at);
      i = close == npos ? npos : close + 1;
      continue;
    }
    if (end_tag) ++at;
    if (!casement::is_ascii_alpha(html[at])) {
      // "</>" is skipped; any other "<" is text, and what follows it is read anew.
      i = end_tag ? at + 1 : at;
      continue;
    }
    std::size_t name_end = at;
    while (name_end < html.size() && !is_name_end(html[name_end])) ++name_end;
    std::size_t body = end_of_tag(html, name_end);
    if (body == npos) break;
    i = body;
    if (end_tag) continue;
    std::string_view name = html.substr(at, name_end - at);
    if (equals_nocase(name, "script")) {
      i = end_of_script_text(html, body);
      texts.push_back(html.substr(body, i - body));
    } else if (equals_nocase(name, "plaintext")) {
      break;
    } else {
      for (auto raw : kRawTextElements)
        if (equals_nocase(name, raw)) i = end_of_raw_text(html, body, raw);
    }
  }
  return texts;
}

}  // namespace tessle::asset_table
