// The core module `app`: what the program is, as the page asks for it.

#include "casement/app.hpp"
#include "casement/version.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

namespace {

class AppModule final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    Json value;
    if (command == "version")
      value = app.package_info().version.to_string();
    else if (command == "name")
      value = app.package_info().name;
    else if (command == "identifier")
      value = app.config().identifier;
    else if (command == "casement_version")
      value = std::string(kVersion);
    else if (command == "bundle_type")
      value = nullptr;  // the program does not know what installed it
    else
      return false;
    call.resolver.resolve(std::move(value));
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make_app_module() { return std::make_shared<AppModule>(); }

}  // namespace casement::detail
