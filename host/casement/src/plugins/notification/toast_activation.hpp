#pragma once

// Where the toast's runtime classes come from. The system's is the Windows
// runtime itself; tests put a stand-in service of their own in its place
// (Wine has no toast classes).

#include <inspectable.h>

#include <memory>

namespace casement::plugins::notification {

class ToastActivation {
 public:
  virtual ~ToastActivation() = default;
  // As RoGetActivationFactory and RoActivateInstance.
  virtual HRESULT get_activation_factory(HSTRING class_id, REFIID iid, void** factory) = 0;
  virtual HRESULT activate_instance(HSTRING class_id, IInspectable** instance) = 0;
};

// The Windows runtime's own.
std::shared_ptr<ToastActivation> system_toast_activation();

}  // namespace casement::plugins::notification
