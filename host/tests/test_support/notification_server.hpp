#pragma once

// A small desktop notification server of the test's own on a given bus:
// records what it is asked to show, and sends the signals a real server
// sends when the user clicks or closes, or a notification expires.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "test_support/bus_client.hpp"

namespace test_support {

class NotificationServer {
 public:
  struct Options {
    bool body_markup = true;
    bool hold_replies = false;  // keep Notify unanswered until release_replies()
  };

  struct Received {
    guint32 id = 0;
    std::string app_name, app_icon, summary, body;
    std::vector<std::string> actions;
    std::map<std::string, std::string> hints;  // printed values
    gint32 timeout = 0;
  };

  NotificationServer(const std::string& address, Options options)
      : options_(options),
        client_(std::make_unique<BusClient>(
            address, [this](GDBusConnection* c) { return serve(c); },
            [this](GDBusConnection* c) {
              if (object_) g_dbus_connection_unregister_object(c, object_);
              if (node_) g_dbus_node_info_unref(node_);
            })) {}
  explicit NotificationServer(const std::string& address) : NotificationServer(address, Options{}) {}

  ~NotificationServer() {
    release_replies();
    client_.reset();
  }

  // Waits for `n` notifications in all (or `timeout`); returns what came.
  std::vector<Received> wait_for(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
    return received_;
  }

  void release_replies() {
    std::vector<std::pair<GDBusMethodInvocation*, guint32>> held;
    {
      std::lock_guard lock(mutex_);
      held.swap(held_);
      options_.hold_replies = false;
    }
    for (auto& [invocation, id] : held) g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  }

  void click(guint32 id) { emit("ActionInvoked", g_variant_new("(us)", id, "default")); }
  void invoke_action(guint32 id, const char* action) { emit("ActionInvoked", g_variant_new("(us)", id, action)); }
  void close(guint32 id, guint32 reason) { emit("NotificationClosed", g_variant_new("(uu)", id, reason)); }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
      "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
      "</interface></node>";

  std::string serve(GDBusConnection* connection) {
    GError* error = nullptr;
    node_ = g_dbus_node_info_new_for_xml(kXml, &error);
    if (node_) {
      static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
      object_ = g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", node_->interfaces[0],
                                                  &vtable, this, nullptr, &error);
    }
    if (object_) {
      GVariant* r = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
      if (r) g_variant_unref(r);
    }
    std::string failure = error ? std::string("notification server: ") + error->message : "";
    if (error) g_error_free(error);
    return failure;
  }

  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<NotificationServer*>(self)->handle(method, params, invocation);
  }

  void handle(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
    if (method == "GetCapabilities") {
      GVariantBuilder caps;
      g_variant_builder_init(&caps, G_VARIANT_TYPE("as"));
      g_variant_builder_add(&caps, "s", "body");
      g_variant_builder_add(&caps, "s", "actions");
      if (options_.body_markup) g_variant_builder_add(&caps, "s", "body-markup");
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &caps));
    } else if (method == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "tessle", "1", "1.2"));
    } else if (method == "CloseNotification") {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (method == "Notify") {
      Received r;
      const gchar *app_name, *icon, *summary, *body;
      guint32 replaces;
      GVariantIter *actions, *hints;
      g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app_name, &replaces, &icon, &summary, &body, &actions, &hints,
                    &r.timeout);
      r.app_name = app_name, r.app_icon = icon, r.summary = summary, r.body = body;
      const gchar* action;
      while (g_variant_iter_loop(actions, "&s", &action)) r.actions.push_back(action);
      const gchar* key;
      GVariant* value;
      while (g_variant_iter_loop(hints, "{&sv}", &key, &value)) {
        gchar* printed = g_variant_print(value, FALSE);
        r.hints[key] = printed;
        g_free(printed);
      }
      g_variant_iter_free(actions);
      g_variant_iter_free(hints);
      bool hold;
      {
        std::lock_guard lock(mutex_);
        r.id = next_id_++;
        received_.push_back(r);
        hold = options_.hold_replies;
        if (hold) held_.emplace_back(invocation, r.id);
      }
      changed_.notify_all();
      if (!hold) g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", r.id));
    }
  }

  void emit(const char* signal, GVariant* params) {
    client_->emit("/org/freedesktop/Notifications", "org.freedesktop.Notifications", signal, params);
  }

  Options options_;
  GDBusNodeInfo* node_ = nullptr;
  guint object_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  std::vector<std::pair<GDBusMethodInvocation*, guint32>> held_;
  guint32 next_id_ = 1;
  std::unique_ptr<BusClient> client_;  // last: its thread goes before what it calls back into
};

}  // namespace test_support
