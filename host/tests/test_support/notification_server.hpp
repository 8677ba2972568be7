#pragma once

// A small desktop notification server of the test's own on a given bus:
// records what it is asked to show, and sends the signals a real server
// sends when the user clicks or closes, or a notification expires.

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

  NotificationServer(const std::string& address, Options options) : options_(options) {
    std::promise<std::string> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, address, &ready] { run(address, ready); });
    auto error = started.get();
    if (!error.empty()) {
      thread_.join();
      g_main_context_unref(context_);
      throw std::runtime_error("notification server: " + error);
    }
  }
  explicit NotificationServer(const std::string& address) : NotificationServer(address, Options{}) {}

  ~NotificationServer() {
    release_replies();
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
    g_main_context_unref(context_);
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

  void run(const std::string& address, std::promise<std::string>& ready) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = connection_ ? g_dbus_node_info_new_for_xml(kXml, &error) : nullptr;
    guint object = 0;
    if (node) {
      static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
      object = g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", node->interfaces[0],
                                                 &vtable, this, nullptr, &error);
    }
    if (object) {
      GVariant* r = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
      if (r) g_variant_unref(r);
    }
    if (error) {
      ready.set_value(error->message);
      g_error_free(error);
    } else {
      ready.set_value("");
      g_main_loop_run(loop_);
    }
    if (object) g_dbus_connection_unregister_object(connection_, object);
    if (node) g_dbus_node_info_unref(node);
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_context_pop_thread_default(context_);
    g_main_loop_unref(loop_);
    // The context stays until the object goes: the destructor still names it.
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
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", signal, params, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

  Options options_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  std::vector<std::pair<GDBusMethodInvocation*, guint32>> held_;
  guint32 next_id_ = 1;
};

}  // namespace test_support
