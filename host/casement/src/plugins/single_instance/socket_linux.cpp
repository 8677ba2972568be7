#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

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
// Launches that are handed over at the same moment; more wait in the backlog.
constexpr std::size_t kMaxPeers = 8;
// The pause after accept failed, out of descriptors for example.
constexpr int kAcceptRetryMs = 100;

using Clock = std::chrono::steady_clock;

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

// Waits for `fd` to become readable; false on time-out or error.
bool wait_readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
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

  // A connection whose message is still coming.
  struct Peer {
    UniqueFd fd;
    std::string message;
    Clock::time_point deadline;
  };

  // All open peers are served at once, each with its own deadline, so that a
  // stuck one holds up nobody; accept waits while kMaxPeers are open, and
  // for a moment after it failed (out of descriptors, say) instead of
  // spinning on a socket that stays readable.
  void run() {
    std::vector<Peer> peers;
    Clock::time_point accept_from{};
    std::vector<pollfd> fds;
    for (;;) {
      const auto now = Clock::now();
      const bool accepting = peers.size() < kMaxPeers && now >= accept_from;
      fds.assign({{stop.get(), POLLIN, 0}, {accepting ? socket.get() : -1, POLLIN, 0}});
      auto wake = accepting ? Clock::time_point::max() : accept_from;
      for (const auto& peer : peers) {
        fds.push_back({peer.fd.get(), POLLIN, 0});
        wake = std::min(wake, peer.deadline);
      }
      int timeout = -1;
      if (wake != Clock::time_point::max())
        timeout = static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::ceil<std::chrono::milliseconds>(wake - now).count()));
      int n = ::poll(fds.data(), fds.size(), timeout);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || fds[0].revents) return;

      // Peers first: their entries follow the first two, in order.
      std::size_t kept = 0;
      for (std::size_t i = 0; i < peers.size(); ++i) {
        bool open = fds[i + 2].revents ? take(peers[i]) : true;
        if (!open || Clock::now() >= peers[i].deadline) continue;
        if (kept != i) peers[kept] = std::move(peers[i]);
        ++kept;
      }
      peers.resize(kept);
      if (fds[1].revents) accept_from = accept_one(peers);
    }
  }

  // Takes in a new connection; when accept fails for another reason than a
  // peer that left or a signal, the time until the next try.
  Clock::time_point accept_one(std::vector<Peer>& peers) {
    UniqueFd peer(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!peer) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) return {};
      return Clock::now() + std::chrono::milliseconds(kAcceptRetryMs);
    }
    auto uid = peer_uid(peer.get());
    if (!uid || *uid != allowed_uid) {
      log::warn(kLogTarget, "single instance: refused a hand-over from a process of another user");
      return {};
    }
    peers.push_back({std::move(peer), {}, Clock::now() + std::chrono::milliseconds(kPeerTimeoutMs)});
    return {};
  }

  // One message per connection: read to its end, confirm, hand it on. False
  // when the peer is done with, whether its message came or not.
  bool take(Peer& peer) {
    char buffer[4096];
    ssize_t n = ::read(peer.fd.get(), buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n > 0) {
      peer.message.append(buffer, static_cast<std::size_t>(n));
      return peer.message.size() <= kMaxMessage;
    }
    // A launch always hands over its folder and program path: a connection
    // that ends without a byte (a sender that refused this listener, say) is
    // no launch.
    if (peer.message.empty()) return false;
    try {
      sink(std::move(peer.message));
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("single instance: a hand-over could not be delivered: ") + e.what());
      return false;
    }
    (void)send_all(peer.fd.get(), std::string_view(&kReceipt, 1));
    return false;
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
