#pragma once

#include <gio/gio.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace casement::platform {

class BusThread;

// The desktop session's message bus, with a thread of its own on which every
// task, reply and signal runs: the main thread never waits for the bus. The
// connection is made on first use, and again after the bus went away.
class SessionBus {
 public:
  // What lives on the connection (subscriptions, open requests). Called on the
  // bus thread.
  class Service {
   public:
    virtual ~Service() = default;
    virtual void connected(BusThread& bus, GDBusConnection* connection) = 0;
    // The connection was lost, or the bus is stopping.
    virtual void disconnected() = 0;
  };

  // `address` empty: the session bus of the environment.
  explicit SessionBus(std::string address = {});
  // Shuts down.
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Before the first task.
  void add_service(std::shared_ptr<Service> service);

  // Runs `task` on the bus thread with the connection, or with null and the
  // reason there is none. After shutdown it runs at once on the caller's
  // thread, without a connection.
  using Task = std::function<void(GDBusConnection* connection, const std::string& error)>;
  void post(Task task);

  // Drops every service's state, waits for the replies still out, closes the
  // connection and ends the thread. Idempotent; safe on the bus thread too.
  void shutdown();

 private:
  std::shared_ptr<BusThread> thread_;
};

// The bus thread's side; services reach it from their callbacks.
class BusThread : public std::enable_shared_from_this<BusThread> {
 public:
  explicit BusThread(std::string address);
  ~BusThread();

  // A method call made on the bus thread; `done` runs there with the reply,
  // or with null and the error. The thread ends only after every reply is in.
  using Reply = std::function<void(GVariant* reply, const GError* error)>;
  void call(GDBusConnection* connection, const char* destination, const char* path, const char* interface,
            const char* method, GVariant* parameters, const GVariantType* reply_type, Reply done);

 private:
  friend class SessionBus;
  struct Pending;
  void add_service(std::shared_ptr<SessionBus::Service> service);
  void post(SessionBus::Task task);
  void stop();
  void run();
  void ensure_connected(std::string& error);
  void drop_connection();
  void begin_stop();
  void finish_call();
  // Queues `fn` for the bus thread; called with mutex_ held.
  void enqueue(std::function<void()> fn);
  void run_next();

  std::string address_;
  std::mutex mutex_;  // guards started_, stopped_, services_ and queue_
  bool started_ = false;
  bool stopped_ = false;
  std::vector<std::shared_ptr<SessionBus::Service>> services_;
  // Tasks for the bus thread, one idle source each. They pass through our own
  // lock rather than inside the source, so that the hand-over is one the
  // thread sanitizer sees; those left when the thread ends go unrun.
  std::deque<std::function<void()>> queue_;
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;

  // Bus thread only.
  GDBusConnection* connection_ = nullptr;
  gulong closed_handler_ = 0;
  int calls_out_ = 0;
  bool stopping_ = false;
};

// The environment's session bus, shared by everyone in the process who asks
// while one of them still holds it: one connection serves them all.
std::shared_ptr<SessionBus> session_bus();

}  // namespace casement::platform
