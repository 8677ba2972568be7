#include "casement/plugins/process.hpp"

namespace casement::plugins::process {

// Registered with its name and settings; its commands are not served yet.
std::shared_ptr<Plugin> make() { return make_named_plugin(std::string(kPluginName)); }

}  // namespace casement::plugins::process
