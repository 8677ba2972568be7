#include "core/core_modules.hpp"

#include <string>

namespace casement::detail {

namespace {

// A core module whose commands are not served on this build yet: its calls
// are answered as not found.
class NamedModule final : public Plugin {
 public:
  explicit NamedModule(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace

std::vector<std::shared_ptr<Plugin>> core_modules() {
  std::vector<std::shared_ptr<Plugin>> modules;
  for (const char* name : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    std::string_view n = name;
    if (n == "event")
      modules.push_back(make_event_module());
    else if (n == "window")
      modules.push_back(make_window_module());
    else
      modules.push_back(std::make_shared<NamedModule>(name));
  }
  return modules;
}

}  // namespace casement::detail
