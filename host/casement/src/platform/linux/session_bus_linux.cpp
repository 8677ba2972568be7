#include "casement/platform/linux/session_bus.hpp"

#include "casement/platform/linux/glib_handles.hpp"

namespace casement::platform {

namespace {

constexpr const char* kShutDownText = "the session bus connection was shut down";

std::vector<std::shared_ptr<SessionBus::Service>> copy_of(std::mutex& mutex,
                                                           const std::vector<std::shared_ptr<SessionBus::Service>>& v) {
  std::lock_guard lock(mutex);
  return v;
}

}  // namespace

// ---- SessionBus --------------------------------------------------------------

SessionBus::SessionBus(std::string address) : thread_(std::make_shared<BusThread>(std::move(address))) {}
SessionBus::~SessionBus() { shutdown(); }
void SessionBus::add_service(std::shared_ptr<Service> service) { thread_->add_service(std::move(service)); }
void SessionBus::post(Task task) { thread_->post(std::move(task)); }
void SessionBus::shutdown() { thread_->stop(); }

std::shared_ptr<SessionBus> session_bus() {
  // Held weakly: the bus goes with its last user, never at the process's
  // exit, when its thread could no longer be joined safely.
  static std::mutex mutex;
  static std::weak_ptr<SessionBus> shared;
  std::lock_guard lock(mutex);
  auto bus = shared.lock();
  if (!bus) {
    bus = std::make_shared<SessionBus>();
    shared = bus;
  }
  return bus;
}

// ---- BusThread ---------------------------------------------------------------

struct BusThread::Pending {
  BusThread* bus;
  Reply done;
};

BusThread::BusThread(std::string address)
    : address_(std::move(address)), context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {}

BusThread::~BusThread() {
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void BusThread::add_service(std::shared_ptr<SessionBus::Service> service) {
  std::lock_guard lock(mutex_);
  services_.push_back(std::move(service));
}

void BusThread::post(SessionBus::Task task) {
  {
    std::lock_guard lock(mutex_);
    if (!stopped_) {
      if (!started_) {
        started_ = true;
        // The thread keeps its state alive: the last owner may let go of the
        // bus from one of the bus's own callbacks.
        thread_ = std::thread([self = shared_from_this()] { self->run(); });
      }
      enqueue([this, task = std::move(task)] {
        std::string error;
        ensure_connected(error);
        task(connection_, error);
      });
      return;
    }
  }
  task(nullptr, kShutDownText);
}

void BusThread::run() {
  g_main_context_push_thread_default(context_);
  g_main_loop_run(loop_);
  g_main_context_pop_thread_default(context_);
  std::lock_guard lock(mutex_);
  services_.clear();
}

void BusThread::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    if (!started_) return;
  }
  if (std::this_thread::get_id() == thread_.get_id()) {
    // From one of the bus's own callbacks: the loop ends when it returns.
    begin_stop();
    thread_.detach();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    enqueue([this] { begin_stop(); });
  }
  thread_.join();
}

void BusThread::enqueue(std::function<void()> fn) {
  queue_.push_back(std::move(fn));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer self) -> gboolean {
        static_cast<BusThread*>(self)->run_next();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(source, context_);
  g_source_unref(source);
}

void BusThread::run_next() {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    fn = std::move(queue_.front());
    queue_.pop_front();
  }
  fn();
}

void BusThread::ensure_connected(std::string& error) {
  if (stopping_) {
    error = kShutDownText;
    return;
  }
  if (connection_) return;
  GError* raw = nullptr;
  GCharPtr address(address_.empty() ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw)
                                    : g_strdup(address_.c_str()));
  if (!address) {
    GErrorPtr e(raw);
    error = message_of(e.get());
    return;
  }
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address.get(), flags, nullptr, nullptr, &raw);
  if (!connection) {
    GErrorPtr e(raw);
    error = message_of(e.get());
    return;
  }
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  connection_ = connection;
  closed_handler_ = g_signal_connect(connection_, "closed",
                                     G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
                                       static_cast<BusThread*>(self)->drop_connection();
                                     }),
                                     this);
  for (auto& s : copy_of(mutex_, services_)) s->connected(*this, connection_);
}

void BusThread::drop_connection() {
  if (!connection_) return;
  for (auto& s : copy_of(mutex_, services_)) s->disconnected();
  g_signal_handler_disconnect(connection_, closed_handler_);
  // Replies still out fail with "closed" and arrive on this thread.
  g_dbus_connection_close(connection_, nullptr, nullptr, nullptr);
  g_object_unref(connection_);
  connection_ = nullptr;
}

void BusThread::call(GDBusConnection* connection, const char* destination, const char* path, const char* interface,
                     const char* method, GVariant* parameters, const GVariantType* reply_type, Reply done) {
  ++calls_out_;
  g_dbus_connection_call(
      connection, destination, path, interface, method, parameters, reply_type, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* raw = nullptr;
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw));
        GErrorPtr error(raw);
        pending->done(reply.get(), error.get());
        pending->bus->finish_call();
      },
      new Pending{this, std::move(done)});
}

void BusThread::finish_call() {
  if (--calls_out_ == 0 && stopping_) g_main_loop_quit(loop_);
}

void BusThread::begin_stop() {
  stopping_ = true;
  drop_connection();
  if (calls_out_ == 0) g_main_loop_quit(loop_);
}

}  // namespace casement::platform
