#pragma once

#include "casement/origins.hpp"
#include "casement/runtime.hpp"

namespace tessle::host {

// The runtime of the platform the executable was built for, and the origins
// its engine gives the shell's pages.
casement::RuntimeFactory platform_runtime();
casement::Origins platform_origins();

}  // namespace tessle::host
