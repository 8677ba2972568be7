#pragma once

#include <memory>

#include "main/badge.hpp"
#include "main/toast.hpp"

namespace tessle::host {

// The platform's side of the host commands.
struct HostPlatform {
  std::shared_ptr<BadgePlatform> badge;
  std::shared_ptr<ToastService> toasts;
};

// The implementation of the platform the host was built for.
HostPlatform system_platform();

}  // namespace tessle::host
