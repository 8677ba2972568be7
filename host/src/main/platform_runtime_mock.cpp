#include "casement/runtime/mock.hpp"
#include "main/platform_runtime.hpp"

namespace tessle::host {

// Until the desktop runtime is built in, the executable runs without pixels.
casement::RuntimeFactory platform_runtime() { return casement::runtime::mock::System::create()->factory(); }
casement::Origins platform_origins() { return casement::runtime::mock::origins(); }

}  // namespace tessle::host
