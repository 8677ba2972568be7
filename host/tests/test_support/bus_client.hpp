#pragma once

// A connection of the test's own to a bus, with a thread and main context of
// its own on which everything it registers is called back.

#include <gio/gio.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace test_support {

class BusClient {
 public:
  // `setup` runs on the client's thread once connected and returns an error
  // text ("" for none); `teardown` runs there before the connection closes.
  using Setup = std::function<std::string(GDBusConnection*)>;
  using Teardown = std::function<void(GDBusConnection*)>;

  BusClient(const std::string& address, Setup setup, Teardown teardown)
      : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    std::promise<std::string> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, address, &ready, setup = std::move(setup), teardown = std::move(teardown)] {
      g_main_context_push_thread_default(context_);
      GError* error = nullptr;
      connection_ = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      std::string failure = connection_ ? setup(connection_) : error->message;
      if (error) g_error_free(error);
      ready.set_value(failure);
      if (failure.empty()) g_main_loop_run(loop_);
      if (connection_) {
        teardown(connection_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
      }
      g_main_context_pop_thread_default(context_);
    });
    auto error = started.get();
    if (!error.empty()) {
      thread_.join();
      release();
      throw std::runtime_error(error);
    }
  }

  ~BusClient() {
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
    release();
  }

  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  GDBusConnection* connection() const { return connection_; }

  // A signal from this client, sent before the call returns.
  void emit(const char* path, const char* interface, const char* member, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, path, interface, member, parameters, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  void release() {
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  GMainContext* context_;
  GMainLoop* loop_;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
};

}  // namespace test_support
