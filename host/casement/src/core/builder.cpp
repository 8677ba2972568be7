#include "casement/app.hpp"
#include "core/app_core.hpp"
#include "modules/core_modules.hpp"

namespace casement {

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::shared_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_handlers_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::runtime(RuntimeFactory factory) {
  runtime_ = std::move(factory);
  return *this;
}

Result<App> Builder::build(Context context) {
  if (!runtime_) return fail("no runtime was given to the builder");
  auto runtime = runtime_();
  if (!runtime) return fail("the runtime could not be created");
  auto plugins = plugins_;
  for (auto& module : detail::core_modules()) plugins.push_back(std::move(module));
  auto core = std::make_shared<core::AppCore>(std::move(context), std::move(runtime), std::move(plugins), handler_,
                                              window_handlers_);

  // Plugins start before the toolkit: a later launch hands over and ends
  // during its plugins' start, and must not need a display for that.
  if (auto started = core->start_plugins(); !started) return std::unexpected(started.error());

  if (auto ok = core->runtime().initialize(core->context().config); !ok)
    return fail(ErrorCode::Unavailable,
                "the " + std::string(core->runtime().name()) + " runtime cannot start: " + ok.error().message);
  return core::Access::app(std::move(core));
}

}  // namespace casement
