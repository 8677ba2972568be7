#pragma once

// The pieces of the hand-over on POSIX systems: a private folder, a lock
// file held with flock, and a Unix-domain socket that takes one message per
// connection from processes of the same user.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/posix/unique_fd.hpp"
#include "plugins/single_instance/transport.hpp"

namespace casement::plugins::single_instance::posix_transport {

using posix::UniqueFd;

// A folder that only this user can enter: made with mode 0700 when missing;
// one that exists must be a real folder (no link) of this user, closed to
// everybody else.
Result<void> ensure_private_folder(const std::filesystem::path& path);

// An exclusive flock on the file (made 0600 when missing): the descriptor
// that holds it, or nothing when another process holds it. The lock ends
// with the descriptor, and with the process however it ends.
Result<std::optional<UniqueFd>> try_lock(const std::filesystem::path& path);

// The listening end of the hand-over socket, served on a thread of its own.
// A file left at the path by an instance that crashed is replaced.
class Listener final : public Endpoint {
 public:
  // Only peers whose user id is `allowed_uid` are heard.
  static Result<std::unique_ptr<Listener>> open(std::filesystem::path path, MessageSink sink, uid_t allowed_uid);
  ~Listener() override;

  struct Shared;

 private:
  Listener() = default;
  std::filesystem::path path_;
  UniqueFd wake_;  // closing it stops the thread
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

enum class Sent { Delivered, NoAnswer };

// Sends one message (never empty: an empty one cannot be told from a sender
// that went away, and is not heard) to the socket at `path` and waits for its
// receipt.
// NoAnswer: nobody listens there, the listener is not of `server_uid`, or it
// did not confirm.
Sent send_message(const std::filesystem::path& path, std::string_view message, uid_t server_uid);

}  // namespace casement::plugins::single_instance::posix_transport
