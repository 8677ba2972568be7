#include "main/commands.hpp"

#include "casement/command_args.hpp"
#include "casement/thread.hpp"
#include "main/toast.hpp"

namespace tessle::host {

using casement::Json;

namespace {

void set_dock_badge(const casement::AppHandle&, casement::Invoke& call) {
  // Read for its errors only: there is no dock badge on this platform.
  auto label = casement::read_optional_string(call.args(), kSetDockBadge, "label");
  if (!label) {
    call.resolver.reject(Json(label.error().message));
    return;
  }
  call.resolver.resolve(nullptr);
}

void set_taskbar_badge(const HostPlatform& platform, const casement::AppHandle& app, casement::Invoke& call) {
  auto count = casement::read_optional_u32(call.args(), kSetTaskbarBadge, "count");
  if (!count) {
    call.resolver.reject(Json(count.error().message));
    return;
  }
  if (auto done = tessle::host::set_taskbar_badge(app, *platform.badge, *count); !done) {
    call.resolver.reject(Json(done.error().message));
    return;
  }
  call.resolver.resolve(nullptr);
}

void send_native_notification(const HostPlatform& platform, const casement::AppHandle& app, casement::Invoke& call) {
  constexpr std::string_view kKey = "payload";
  auto value = casement::read_required(call.args(), kSendNativeNotification, kKey);
  if (!value) {
    call.resolver.reject(Json(value.error().message));
    return;
  }
  auto read = read_notification_payload(**value);
  if (!read) {
    call.resolver.reject(Json(casement::invalid_args_text(kKey, kSendNativeNotification, read.error())));
    return;
  }
  // Shared, never copied: the toast's callbacks keep their own references.
  auto payload = std::make_shared<const TessleNotificationPayload>(std::move(*read));
  auto handle = std::make_shared<const casement::AppHandle>(app);
  auto started = casement::spawn_detached([handle, payload, notifier = platform.notifier]() mutable {
    try {
      show_toast(std::move(handle), std::move(payload), notifier);
    } catch (...) {
      // Out of memory on a detached thread: nobody to tell.
    }
  });
  if (!started) {
    call.resolver.reject(Json(started.error().message));
    return;
  }
  // The page learns of the toast only through its events.
  call.resolver.resolve(nullptr);
}

}  // namespace

bool handle_command(const HostPlatform& platform, const casement::AppHandle& app, casement::Invoke& call) {
  const std::string& name = call.command;
  if (name == kSetDockBadge) {
    set_dock_badge(app, call);
  } else if (name == kSetTaskbarBadge) {
    set_taskbar_badge(platform, app, call);
  } else if (name == kSendNativeNotification) {
    send_native_notification(platform, app, call);
  } else {
    return false;
  }
  return true;
}

casement::CommandHandler make_command_handler(HostPlatform platform) {
  return [platform = std::move(platform)](const casement::AppHandle& app, casement::Invoke& call) {
    return handle_command(platform, app, call);
  };
}

}  // namespace tessle::host
