#include "main/commands.hpp"

namespace tessle::host {

bool handle_command(const casement::AppHandle&, casement::Invoke&) { return false; }

}  // namespace tessle::host
