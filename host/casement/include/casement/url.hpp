#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace casement {

// A parsed absolute URL, as a browser reads it. For the special schemes
// (http, https, ws, wss, ftp, file) the authority is split out and
// normalised: the host follows the last "@" of the authority, is
// percent-decoded, put in its ASCII (IDNA) form and lower case, or, when it
// ends in a number, is an IPv4 address in dotted decimal; the default port is
// dropped; "." and ".." segments of the path are resolved and an empty path
// is "/". A host that is no valid domain, address or punycode fails the
// parse; a file URL has no user and no port. "[...]" hosts are IPv6
// addresses in their shortest form; the hosts of other schemes carry
// controls and non-ASCII bytes percent-encoded, as user names and passwords
// do. Pass `to_string()` on, not the text you were given: it reads back as
// the same Url, so whatever acts on the URL reads it as it was checked.
struct Url {
  std::string scheme;    // lower case, without ':'
  std::string username;
  std::string password;
  std::string host;      // empty when the URL has no authority
  std::optional<std::uint16_t> port;
  std::string path;      // special schemes: normalised, "/" at least; others: as written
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
