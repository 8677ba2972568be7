// Stand-in until the Windows launcher is written.
#include "plugins/opener/launch.hpp"

namespace casement::plugins::opener {

Result<void> launch_detached(const std::string&, const std::string&) {
  return fail(ErrorCode::Unavailable, "opening with another program is not built yet on Windows");
}

}  // namespace casement::plugins::opener
