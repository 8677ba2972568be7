#include <unistd.h>

#include <string>

#include "casement/paths.hpp"
#include "plugins/single_instance/transport_posix.hpp"

namespace casement::plugins::single_instance {

namespace fs = std::filesystem;
using namespace posix_transport;

namespace {

// The lock and the listener together; the listener goes first, so its socket
// is gone before another process can take the lock.
class LinuxEndpoint final : public Endpoint {
 public:
  LinuxEndpoint(UniqueFd lock, std::unique_ptr<Listener> listener)
      : lock_(std::move(lock)), listener_(std::move(listener)) {}

 private:
  UniqueFd lock_;
  std::unique_ptr<Listener> listener_;
};

// The user's runtime folder; without one, a private folder of this user's
// in the temporary folder.
Result<fs::path> handover_folder() {
  std::error_code ec;
  if (auto run = paths::runtime_dir(); run && fs::is_directory(*run, ec)) return *run;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  fs::path folder = temp / ("casement-" + std::to_string(::getuid()));
  if (auto ok = ensure_private_folder(folder); !ok) return std::unexpected(ok.error());
  return folder;
}

}  // namespace

Result<Claim> claim(std::string_view identifier, std::string_view message, MessageSink sink) {
  auto folder = handover_folder();
  if (!folder) return std::unexpected(folder.error());
  const fs::path lock_path = *folder / (std::string(identifier) + "-sim");
  const fs::path socket_path = *folder / (std::string(identifier) + "-sic");

  auto lock = try_lock(lock_path);
  if (!lock) return std::unexpected(lock.error());
  if (*lock) {
    auto listener = Listener::open(socket_path, std::move(sink), ::getuid());
    if (!listener) return std::unexpected(listener.error());
    return Claim{Claim::Outcome::First, std::make_unique<LinuxEndpoint>(std::move(**lock), std::move(*listener))};
  }
  if (send_message(socket_path, message, ::getuid()) == Sent::Delivered) return Claim{Claim::Outcome::HandedOver, {}};
  return Claim{Claim::Outcome::OnItsOwn, {}};
}

}  // namespace casement::plugins::single_instance
