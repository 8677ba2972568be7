#pragma once

#include <memory>
#include <string>

#include "casement/runtime.hpp"

namespace casement::core {

class AppCore;

// The core's side of one window, handed to the runtime: events go to the
// plugins, the program's handlers and the run-event callback; page calls to
// the router; asset requests to the asset protocol. It holds the application
// weakly, so a runtime that outlives it finds nothing to call.
class WindowDelegateImpl final : public WindowDelegate {
 public:
  WindowDelegateImpl(std::weak_ptr<AppCore> app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}

  void on_window_event(const WindowEvent& event) override;
  void on_ipc(IpcRequest request, Resolver resolver) override;
  AssetResponse on_asset(std::string_view path) override;
  void on_navigation(const std::string& url) override;
  std::optional<RgbaImage> window_icon() override;
  bool listens(std::string_view event) override;
  std::vector<std::string> init_scripts() override;

 private:
  std::weak_ptr<AppCore> app_;
  std::string label_;
};

}  // namespace casement::core
