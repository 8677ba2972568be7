#include "casement/plugin.hpp"

namespace casement {

Result<void> Plugin::initialize(const AppHandle&, const Json&) { return {}; }
bool Plugin::invoke(const AppHandle&, std::string_view, Invoke&) { return false; }
void Plugin::on_run_event(const AppHandle&, const RunEvent&) {}
void Plugin::on_window_event(const Window&, const WindowEvent&) {}
void Plugin::on_second_launch(const AppHandle&, const SecondLaunch&) {}
void Plugin::on_page_closed(const AppHandle&, const std::string&) {}
void Plugin::on_exit(const AppHandle&) {}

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
