#pragma once

// A client of the test's own on a bus that records the signals of one
// interface, and can send signals of its own.

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class BusListener {
 public:
  struct Signal {
    std::string path, member;
    std::string parameters;  // printed
  };

  BusListener(const std::string& address, std::string interface) : interface_(std::move(interface)) {
    std::promise<std::string> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, address, &ready] { run(address, ready); });
    auto error = started.get();
    if (!error.empty()) {
      thread_.join();
      g_main_context_unref(context_);
      throw std::runtime_error("bus listener: " + error);
    }
  }

  ~BusListener() {
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
    g_main_context_unref(context_);
  }

  std::vector<Signal> wait_for(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return signals_.size() >= n; });
    return signals_;
  }

  // Sends a signal from this client (not the service the signal claims to be from).
  void emit(const char* path, const char* member, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, path, interface_.c_str(), member, parameters, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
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
    guint subscription = 0;
    if (connection_) {
      subscription = g_dbus_connection_signal_subscribe(
          connection_, nullptr, interface_.c_str(), nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member, GVariant* params,
             gpointer self) {
            auto* me = static_cast<BusListener*>(self);
            gchar* printed = g_variant_print(params, FALSE);
            {
              std::lock_guard lock(me->mutex_);
              me->signals_.push_back({path, member, printed});
            }
            g_free(printed);
            me->changed_.notify_all();
          },
          this, nullptr);
      // The subscription's match rule is in place once the bus answered a
      // call made after it.
      GVariant* r = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
      if (r) g_variant_unref(r);
    }
    if (error) {
      ready.set_value(error->message);
      g_error_free(error);
    } else {
      ready.set_value("");
      g_main_loop_run(loop_);
    }
    if (subscription) g_dbus_connection_signal_unsubscribe(connection_, subscription);
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_context_pop_thread_default(context_);
    g_main_loop_unref(loop_);
  }

  std::string interface_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Signal> signals_;
};

}  // namespace test_support
