#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "casement/app.hpp"
#include "casement/log.hpp"
#include "platform/posix/system_error.hpp"
#include "plugins/single_instance/transport_posix.hpp"

namespace casement::plugins::single_instance::posix_transport {

namespace {

// The receiver's confirmation that it took the whole message.
constexpr char kReceipt = '\x06';
// How long either side waits for the other: both are the same program on the
// same machine, so only a hung or foreign peer takes this long.
constexpr int kPeerTimeoutMs = 5000;
// Well above the system's limit on a command line.
constexpr std::size_t kMaxMessage = 8 * 1024 * 1024;

using posix::system_error;

Result<sockaddr_un> address_of(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& p = path.native();
  if (p.size() >= sizeof addr.sun_path) return fail("the socket path " + p + " is too long");
  std::memcpy(addr.sun_path, p.data(), p.size());
  return addr;
}

std::optional<uid_t> peer_uid(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return std::nullopt;
  return cred.uid;
}

// Waits for `fd` to become readable; false on time-out, error or (when
// `stop` is given) a request to stop.
bool wait_readable(int fd, int timeout_ms, int stop = -1) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
  for (;;) {
    int n = ::poll(fds, stop >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (stop >= 0 && fds[1].revents) return false;
    return true;
  }
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

struct Listener::Shared {
  UniqueFd socket;
  UniqueFd stop;  // read end of the wake pipe
  MessageSink sink;
  uid_t allowed_uid;

  void run() {
    for (;;) {
      if (!wait_readable(socket.get(), -1, stop.get())) return;
      UniqueFd peer(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (peer) serve(peer.get());
    }
  }

  // One message per connection: read to its end, confirm, hand it on.
  void serve(int peer) {
    auto uid = peer_uid(peer);
    if (!uid || *uid != allowed_uid) {
      log::warn(kLogTarget, "single instance: refused a hand-over from a process of another user");
      return;
    }
    std::string message;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !wait_readable(peer, static_cast<int>(left.count()), stop.get())) return;
      ssize_t n = ::read(peer, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return;
      if (n == 0) break;
      message.append(buffer, static_cast<std::size_t>(n));
      if (message.size() > kMaxMessage) return;
    }
    try {
      sink(std::move(message));
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("single instance: a hand-over could not be delivered: ") + e.what());
      return;
    }
    (void)send_all(peer, std::string_view(&kReceipt, 1));
  }
};

Result<std::unique_ptr<Listener>> Listener::open(std::filesystem::path path, MessageSink sink, uid_t allowed_uid) {
  auto addr = address_of(path);
  if (!addr) return std::unexpected(addr.error());
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return fail(system_error("cannot create the hand-over socket"));
  // Whoever calls this holds the lock, so a file at the path is the leftover
  // of an instance that ended without removing it.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(system_error("cannot replace " + path.string()));
  // Mode 0600 from the start (the socket's mode is the file's at bind), and
  // again after it, whatever the umask.
  (void)::fchmod(socket.get(), 0600);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0)
    return fail(system_error("cannot bind " + path.string()));
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.get(), 16) != 0) {
    auto error = system_error("cannot listen on " + path.string());
    ::unlink(path.c_str());
    return fail(error);
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    auto error = system_error("cannot create a pipe");
    ::unlink(path.c_str());
    return fail(error);
  }

  std::unique_ptr<Listener> listener(new Listener());
  listener->path_ = std::move(path);
  listener->wake_ = UniqueFd(pipe_fds[1]);
  listener->shared_ = std::make_shared<Shared>();
  listener->shared_->socket = std::move(socket);
  listener->shared_->stop = UniqueFd(pipe_fds[0]);
  listener->shared_->sink = std::move(sink);
  listener->shared_->allowed_uid = allowed_uid;
  listener->thread_ = std::thread([shared = listener->shared_] { shared->run(); });
  return listener;
}

Listener::~Listener() {
  // The thread owns its share of the state: when the listener goes from
  // within a hand-over (the last handle of the app dropped there), it is
  // left to finish on its own.
  wake_.reset();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
  ::unlink(path_.c_str());
}

Sent send_message(const std::filesystem::path& path, std::string_view message, uid_t server_uid) {
  auto addr = address_of(path);
  if (!addr) return Sent::NoAnswer;
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return Sent::NoAnswer;
  int rc;
  do rc = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return Sent::NoAnswer;
  // The arguments may carry a sign-in answer: they go to this user's own
  // instance only.
  auto uid = peer_uid(socket.get());
  if (!uid || *uid != server_uid) return Sent::NoAnswer;
  if (!send_all(socket.get(), message) || ::shutdown(socket.get(), SHUT_WR) != 0) return Sent::NoAnswer;
  if (!wait_readable(socket.get(), kPeerTimeoutMs)) return Sent::NoAnswer;
  char receipt = 0;
  ssize_t n;
  do n = ::read(socket.get(), &receipt, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 && receipt == kReceipt ? Sent::Delivered : Sent::NoAnswer;
}

}  // namespace casement::plugins::single_instance::posix_transport
