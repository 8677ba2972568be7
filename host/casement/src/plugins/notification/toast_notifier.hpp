#pragma once

// The Windows notifier: a toast of the Windows runtime, shown for the
// application's identifier.

#include <memory>

#include "casement/plugins/notification.hpp"
#include "plugins/notification/toast_activation.hpp"

namespace casement::plugins::notification {

class ToastNotifier final : public Notifier {
 public:
  explicit ToastNotifier(std::shared_ptr<ToastActivation> activation) : activation_(std::move(activation)) {}

  // Joins the thread to the multithreaded apartment for good (the runtime
  // is never uninitialised there), builds the toast and shows it with its
  // two handlers registered. A failure is worded
  // "Windows API error: {message} ({code})".
  Result<void> show(const Notification& notification, Callbacks callbacks) override;

 private:
  std::shared_ptr<ToastActivation> activation_;
};

}  // namespace casement::plugins::notification
