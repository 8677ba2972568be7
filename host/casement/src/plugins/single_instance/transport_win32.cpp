#include "casement/platform/win32/wide.hpp"
#include "plugins/single_instance/transport_win32.hpp"

namespace casement::plugins::single_instance {

using namespace win32_transport;

namespace {

// The mutex and the window together; the window goes first, so that a launch
// that finds it can still hand over.
class WindowsEndpoint final : public Endpoint {
 public:
  WindowsEndpoint(UniqueHandle lock, std::unique_ptr<Receiver> receiver)
      : lock_(std::move(lock)), receiver_(std::move(receiver)) {}

 private:
  UniqueHandle lock_;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace

Result<Claim> claim(std::string_view identifier, std::string_view message, MessageSink sink) {
  const std::wstring id = win32::to_wide(identifier);
  const std::wstring window_class = id + L"-sic";
  const std::wstring title = id + L"-siw";

  auto lock = try_lock(id + L"-sim");
  if (!lock) return std::unexpected(lock.error());
  if (*lock) {
    auto receiver = Receiver::open(window_class, title, std::move(sink));
    if (!receiver) return std::unexpected(receiver.error());
    return Claim{Claim::Outcome::First, std::make_unique<WindowsEndpoint>(std::move(**lock), std::move(*receiver))};
  }
  // The holder may still be starting, before its window exists.
  if (send_message(window_class, title, message) == Sent::Delivered) return Claim{Claim::Outcome::HandedOver, {}};
  return Claim{Claim::Outcome::OnItsOwn, {}};
}

}  // namespace casement::plugins::single_instance
