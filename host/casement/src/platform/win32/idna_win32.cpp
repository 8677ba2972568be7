// Stand-in until the system's IDNA is wired in: no name that needs the
// mapping is a domain yet, so such hosts do not parse.
#include "platform/idna.hpp"

namespace casement::detail {

std::optional<std::string> domain_to_ascii(std::string_view) { return std::nullopt; }

}  // namespace casement::detail
