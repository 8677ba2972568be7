#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace casement::detail {

// The host of a URL's authority as a browser reads it, in its one printed
// form: "[...]" an IPv6 address (lower case, the longest run of zero pieces
// as "::"); for special schemes a domain (percent-decoded, IDNA, lower case)
// or, when it ends in a number, an IPv4 address in dotted decimal; for other
// schemes an opaque host with C0 controls and non-ASCII bytes
// percent-encoded. Nothing when `raw` (not empty) is no valid host.
std::optional<std::string> parse_url_host(std::string_view raw, bool special);

}  // namespace casement::detail
