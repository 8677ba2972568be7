// Stand-in until the Windows hand-over is written: the claim fails, so each
// launch runs as its own instance (the plugin logs why).
#include "plugins/single_instance/transport.hpp"

namespace casement::plugins::single_instance {

Result<Claim> claim(std::string_view, std::string_view, MessageSink) {
  return fail(ErrorCode::Unavailable, "the Windows single instance is not built yet");
}

}  // namespace casement::plugins::single_instance
