#include "casement/plugins/dialog.hpp"

namespace casement::plugins::dialog {

// Registered with its name and settings; its commands are not served yet.
std::shared_ptr<Plugin> make() { return make_named_plugin(std::string(kPluginName)); }

}  // namespace casement::plugins::dialog
