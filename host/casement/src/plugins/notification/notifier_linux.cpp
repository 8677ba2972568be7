#include "plugins/notification/bus_notifier.hpp"

#include <cstring>
#include <future>
#include <map>
#include <optional>
#include <vector>

#include "casement/platform/linux/glib_handles.hpp"
#include "casement/utf8.hpp"

namespace casement::plugins::notification {

using platform::BusThread;
using platform::GCharPtr;
using platform::message_of;
using platform::SessionBus;

namespace {

// The server's reasons in NotificationClosed.
constexpr guint32 kClosedExpired = 1;
constexpr guint32 kClosedByUser = 2;
constexpr guint32 kClosedByCall = 3;

std::optional<DismissalReason> dismissal_reason(guint32 reason) {
  switch (reason) {
    case kClosedExpired: return DismissalReason::TimedOut;
    case kClosedByUser: return DismissalReason::ByUser;
    case kClosedByCall: return DismissalReason::ByApplication;
    default: return std::nullopt;
  }
}

// D-Bus texts are UTF-8 without NUL; a text that is not is mended rather than
// refused or cut: each NUL and each invalid sequence becomes U+FFFD.
std::string bus_text(const std::string& text) {
  std::string mended;
  mended.reserve(text.size());
  for (char c : text) {
    if (c == '\0')
      mended += "\xEF\xBF\xBD";
    else
      mended += c;
  }
  return utf8_lossy(mended);
}

const char* sound_name(Sound sound) {
  switch (sound) {
    case Sound::InstantMessage: return kInstantMessageSound;
  }
  return kInstantMessageSound;
}

}  // namespace

// What the bus thread knows of the server and of the notifications it shows.
// Touched on the bus thread only, except for the count.
class NotificationRegistry final : public SessionBus::Service {
 public:
  struct Request {
    Notification notification;
    Callbacks callbacks;
    std::promise<casement::Result<void>> shown;
  };

  void connected(BusThread& bus, GDBusConnection* connection) override {
    bus_ = &bus;
    connection_ = connection;
    markup_.reset();
    // Only the server's signals count: another client could not fake a
    // click on one of ours.
    for (const char* member : {"ActionInvoked", "NotificationClosed"})
      subscriptions_.push_back(g_dbus_connection_signal_subscribe(connection, kNotificationsName,
                                                                  kNotificationsInterface, member, kNotificationsPath,
                                                                  nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this,
                                                                  nullptr));
    // A server that goes away never reports on what it showed.
    watch_ = g_bus_watch_name_on_connection(connection, kNotificationsName, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                            on_vanished, this, nullptr);
  }

  void disconnected() override {
    for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(connection_, id);
    subscriptions_.clear();
    if (watch_) g_bus_unwatch_name(watch_);
    watch_ = 0;
    connection_ = nullptr;
    markup_.reset();
    forget_all();
  }

  void send(std::shared_ptr<Request> request) {
    if (markup_) return notify(std::move(request));
    // Whether the server reads markup in the body decides the escaping.
    bus_->call(connection_, kNotificationsName, kNotificationsPath, kNotificationsInterface, "GetCapabilities",
               nullptr, G_VARIANT_TYPE("(as)"), [this, request](GVariant* reply, const GError*) mutable {
                 if (!connection_) return request->shown.set_value(casement::fail("the session bus connection was lost"));
                 if (reply) markup_ = has_capability(reply, "body-markup");
                 notify(std::move(request));
               });
  }

  std::size_t open_count() const { return count_.load(); }

 private:
  static bool has_capability(GVariant* reply, const char* name) {
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(as)", &iter);
    bool found = false;
    const gchar* cap = nullptr;
    while (g_variant_iter_loop(iter, "&s", &cap))
      if (std::strcmp(cap, name) == 0) found = true;
    g_variant_iter_free(iter);
    return found;
  }

  void notify(std::shared_ptr<Request> request) {
    const auto& n = request->notification;
    std::string body = bus_text(n.body);
    if (markup_.value_or(false)) body = GCharPtr(g_markup_escape_text(body.c_str(), -1)).get();
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", "");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(sound_name(n.sound)));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(bus_text(n.app_id).c_str()));
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", bus_text(n.app_name).c_str(), 0u, "",
                                         bus_text(n.title).c_str(), body.c_str(), &actions, &hints, -1);
    bus_->call(connection_, kNotificationsName, kNotificationsPath, kNotificationsInterface, "Notify", parameters,
               G_VARIANT_TYPE("(u)"), [this, request](GVariant* reply, const GError* error) {
                 if (!reply) return request->shown.set_value(casement::fail(message_of(error)));
                 guint32 id = 0;
                 g_variant_get(reply, "(u)", &id);
                 // A reply that comes after the connection was dropped has no
                 // signals to wait for: its callbacks go with the request.
                 if (connection_) {
                   open_[id] = std::move(request->callbacks);
                   count_.store(open_.size());
                 }
                 request->shown.set_value({});
               });
  }

  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
                        GVariant* parameters, gpointer self) {
    auto* registry = static_cast<NotificationRegistry*>(self);
    if (std::strcmp(member, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      if (std::strcmp(action, kDefaultAction) != 0) return;
      // Done with once clicked: many servers then close it "by the user",
      // which must not read as a dismissal.
      if (auto entry = registry->take(id); entry && entry->activated) entry->activated();
    } else if (std::strcmp(member, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0, reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      if (auto entry = registry->take(id); entry && entry->dismissed) entry->dismissed(dismissal_reason(reason));
    }
    // The entry is released here, after its callback ran.
  }

  static void on_vanished(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<NotificationRegistry*>(self)->forget_all();
  }

  std::optional<Callbacks> take(guint32 id) {
    auto it = open_.find(id);
    if (it == open_.end()) return std::nullopt;
    Callbacks entry = std::move(it->second);
    open_.erase(it);
    count_.store(open_.size());
    return entry;
  }

  void forget_all() {
    auto released = std::move(open_);
    open_.clear();
    count_.store(0);
  }

  BusThread* bus_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::vector<guint> subscriptions_;
  guint watch_ = 0;
  std::optional<bool> markup_;
  std::map<guint32, Callbacks> open_;
  std::atomic<std::size_t> count_{0};
};

BusNotifier::BusNotifier(std::shared_ptr<SessionBus> bus)
    : bus_(std::move(bus)), registry_(std::make_shared<NotificationRegistry>()) {
  bus_->add_service(registry_);
}

casement::Result<void> BusNotifier::show(const Notification& notification, Callbacks callbacks) {
  auto request = std::make_shared<NotificationRegistry::Request>();
  request->notification = notification;
  request->callbacks = std::move(callbacks);
  auto shown = request->shown.get_future();
  bus_->post([registry = registry_, request](GDBusConnection* connection, const std::string& error) {
    if (!connection) return request->shown.set_value(casement::fail(error));
    registry->send(request);
  });
  try {
    return shown.get();
  } catch (const std::future_error&) {
    return casement::fail("the session bus connection was shut down");
  }
}

std::size_t BusNotifier::open_count() const { return registry_->open_count(); }

std::shared_ptr<Notifier> make_notifier() { return std::make_shared<BusNotifier>(platform::session_bus()); }

}  // namespace casement::plugins::notification
