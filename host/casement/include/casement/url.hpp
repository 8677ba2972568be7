#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace casement {

// A parsed absolute URL. For the special schemes (http, https, ws, wss, ftp,
// file) the authority is split out and normalised: scheme and host in lower
// case, the default port dropped, an empty path written "/".
struct Url {
  std::string scheme;    // lower case, without ':'
  std::string username;
  std::string password;
  std::string host;      // empty when the URL has no authority
  std::optional<std::uint16_t> port;
  std::string path;      // as written (percent-encoding kept), "/" at least for special schemes
  std::optional<std::string> query;     // without '?'
  std::optional<std::string> fragment;  // without '#'
  bool has_authority = false;

  static std::optional<Url> parse(std::string_view text);
  std::string to_string() const;
  // scheme://host[:port] for URLs with an authority, else "null".
  std::string origin() const;
  friend bool operator==(const Url&, const Url&) = default;
};

}  // namespace casement
