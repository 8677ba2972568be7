#pragma once

#include "casement/runtime.hpp"

namespace tessle::host {

// The runtime of the platform the executable was built for.
casement::RuntimeFactory platform_runtime();

}  // namespace tessle::host
