#pragma once

#include <memory>

#include "casement/plugins/notification.hpp"
#include "main/badge.hpp"

namespace tessle::host {

// The platform's side of the host commands.
struct HostPlatform {
  std::shared_ptr<BadgePlatform> badge;
  std::shared_ptr<casement::plugins::notification::Notifier> notifier;
};

// The implementation of the platform the host was built for.
HostPlatform system_platform();

}  // namespace tessle::host
