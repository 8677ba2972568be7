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
  if (s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (casement::ascii_lower(s[at + i]) != prefix[i]) return false;
  return true;
}

// Whether the tag name that starts at `at` ends there (by a space, "/" or ">").
bool name_ends(std::string_view s, std::size_t at) {
  if (at >= s.size()) return true;
  char c = s[at];
  return c == '>' || c == '/' || casement::is_ascii_space(c);
}

// The position after the ">" that closes the start tag, quoted attribute
// values included; npos when the tag never closes.
std::size_t end_of_tag(std::string_view s, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

std::size_t find_nocase(std::string_view s, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= s.size(); ++i)
    if (starts_with_nocase(s, i, needle)) return i;
  return std::string_view::npos;
}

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
    if (lt == std::string_view::npos) break;
    if (html.substr(lt, 4) == "<!--") {
      std::size_t end = html.find("-->", lt + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    if (starts_with_nocase(html, lt + 1, "script") && name_ends(html, lt + 7)) {
      std::size_t body = end_of_tag(html, lt + 7);
      if (body == std::string_view::npos) break;
      std::size_t close = find_nocase(html, "</script", body);
      if (close == std::string_view::npos) close = html.size();
      texts.push_back(html.substr(body, close - body));
      i = close;
      continue;
    }
    i = lt + 1;
  }
  return texts;
}

}  // namespace tessle::asset_table
