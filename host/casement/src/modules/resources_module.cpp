// The core module `resources`: a page closes what it holds open (files,
// watches, readers) by its id.

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

namespace {

class ResourcesModule final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    if (command != "close") return false;
    CommandArgs args(command, call);
    auto rid = args.required_u64("rid");
    if (!rid) {
      call.resolver.reject(Json(rid.error().message));
      return true;
    }
    if (auto closed = app.resources().close(call.webview, *rid); !closed)
      call.resolver.reject(Json(closed.error().message));
    else
      call.resolver.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make_resources_module() { return std::make_shared<ResourcesModule>(); }

}  // namespace casement::detail
