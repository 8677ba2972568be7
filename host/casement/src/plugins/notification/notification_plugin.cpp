#include "casement/plugins/notification.hpp"

namespace casement::plugins::notification {

// Registered with its name and settings; its commands are not served yet.
std::shared_ptr<Plugin> make() { return make_named_plugin(std::string(kPluginName)); }

}  // namespace casement::plugins::notification
