#pragma once

// A client of the test's own on a bus that records the signals of one
// interface, and can send signals of its own.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "test_support/bus_client.hpp"

namespace test_support {

class BusListener {
 public:
  struct Signal {
    std::string path, member;
    std::string parameters;  // printed
  };

  BusListener(const std::string& address, std::string interface)
      : interface_(std::move(interface)),
        client_(address, [this](GDBusConnection* c) { return subscribe(c); },
                [this](GDBusConnection* c) { g_dbus_connection_signal_unsubscribe(c, subscription_); }) {}

  std::vector<Signal> wait_for(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return signals_.size() >= n; });
    return signals_;
  }

  // Sends a signal from this client (not the service the signal claims to be from).
  void emit(const char* path, const char* member, GVariant* parameters) {
    client_.emit(path, interface_.c_str(), member, parameters);
  }

 private:
  std::string subscribe(GDBusConnection* connection) {
    subscription_ = g_dbus_connection_signal_subscribe(
        connection, nullptr, interface_.c_str(), nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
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
    // The subscription's match rule is in place once the bus answered a call
    // made after it.
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (r) g_variant_unref(r);
    std::string failure = error ? error->message : "";
    if (error) g_error_free(error);
    return failure;
  }

  std::string interface_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Signal> signals_;
  guint subscription_ = 0;
  BusClient client_;  // last: its thread goes before what it calls back into
};

}  // namespace test_support
