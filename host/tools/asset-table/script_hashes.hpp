#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessle::asset_table {

using Sha256 = std::array<std::uint8_t, 32>;

Sha256 sha256(std::span<const std::uint8_t> bytes);
std::string to_hex(const Sha256& digest);

// "'sha256-" + base64 (standard alphabet) of the digest + "'".
std::string csp_hash_source(const Sha256& digest);

// Keys whose assets get a script hash: ".js" and ".mjs".
bool is_script_key(std::string_view key);
bool is_page_key(std::string_view key);

// The texts of a page's script elements, in document order, read as HTML
// tokenizes the page: what stands in attribute values, comments,
// declarations and raw-text elements (style, textarea, title, ...) is no
// element. An element with a `src` and nothing inside gives the empty text;
// tag names compare without regard to case.
std::vector<std::string_view> script_element_texts(std::string_view html);

}  // namespace tessle::asset_table
