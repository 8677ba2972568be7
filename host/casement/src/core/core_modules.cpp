#include "core/core_modules.hpp"

#include <string>

namespace casement::detail {

std::vector<std::shared_ptr<Plugin>> core_modules() {
  std::vector<std::shared_ptr<Plugin>> modules;
  for (const char* name : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    std::string_view n = name;
    if (n == "event")
      modules.push_back(make_event_module());
    else if (n == "window")
      modules.push_back(make_window_module());
    else
      modules.push_back(make_named_plugin(name));
  }
  return modules;
}

}  // namespace casement::detail

namespace casement {

namespace {

class NamedPlugin final : public Plugin {
 public:
  explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace

std::shared_ptr<Plugin> make_named_plugin(std::string name) { return std::make_shared<NamedPlugin>(std::move(name)); }

}  // namespace casement
