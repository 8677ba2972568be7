#pragma once

// The "notification" plugin and the platform's notifier: the desktop's own
// notifications, shown for the application and reporting back what the user
// did with them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/plugin.hpp"

namespace casement::plugins::notification {

inline constexpr std::string_view kPluginName = "notification";

// The sound a notification plays, as the platform names it.
enum class Sound { InstantMessage };

struct Notification {
  std::string app_id;    // the application's identifier
  std::string app_name;  // the product's name
  std::string title;
  std::string body;
  Sound sound = Sound::InstantMessage;
};

// Why a notification went away without being activated.
enum class DismissalReason {
  ByUser,         // the user closed it
  ByApplication,  // closed or hidden by the application
  TimedOut,       // expired
};

// What a shown notification reports, at most one of the two, on any thread.
// Neither may throw.
struct Callbacks {
  std::function<void()> activated;
  // No reason: one the platform does not name.
  std::function<void(std::optional<DismissalReason>)> dismissed;
};

// The platform's notifier. `show` may block: call it on a thread of its own,
// never the main thread. The notifier keeps the callbacks for as long as the
// notification can still report, and then lets go of them.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual Result<void> show(const Notification& notification, Callbacks callbacks) = 0;
};

// The notifier of the platform the shell was built for.
std::shared_ptr<Notifier> make_notifier();

// The "notification" plugin, showing through `notifier` (the platform's when
// null).
std::shared_ptr<Plugin> make(std::shared_ptr<Notifier> notifier = nullptr);

// How the plugin refuses what this system does not have.
std::string mobile_only_text(std::string_view command);
std::string not_listable_text(std::string_view command);

}  // namespace casement::plugins::notification
