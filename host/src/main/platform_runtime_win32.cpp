#include "casement/runtime/win32.hpp"
#include "main/platform_runtime.hpp"

namespace tessle::host {

// Windows: Win32 windows with the system's WebView2 engine.
casement::RuntimeFactory platform_runtime() { return casement::runtime::win32::factory(); }
casement::Origins platform_origins() { return casement::runtime::win32::origins(); }

}  // namespace tessle::host
