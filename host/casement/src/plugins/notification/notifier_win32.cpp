// Stand-in until the Windows toast is written: showing fails with a clear text.
#include "casement/plugins/notification.hpp"

namespace casement::plugins::notification {

namespace {

class UnbuiltNotifier final : public Notifier {
 public:
  Result<void> show(const Notification&, Callbacks) override {
    return fail(ErrorCode::Unavailable, "Windows toasts are not built yet");
  }
};

}  // namespace

std::shared_ptr<Notifier> make_notifier() { return std::make_shared<UnbuiltNotifier>(); }

}  // namespace casement::plugins::notification
