#include "casement/runtime/gtk.hpp"
#include "main/platform_runtime.hpp"

namespace tessle::host {

// Linux: the window and its web view on GTK 3 and WebKitGTK.
casement::RuntimeFactory platform_runtime() { return casement::runtime::gtk::factory(); }
casement::Origins platform_origins() { return casement::runtime::gtk::origins(); }

}  // namespace tessle::host
