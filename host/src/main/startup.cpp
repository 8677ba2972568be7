#include "main/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "casement/plugins/deep_link.hpp"
#include "casement/plugins/dialog.hpp"
#include "casement/plugins/fs.hpp"
#include "casement/plugins/http.hpp"
#include "casement/plugins/log.hpp"
#include "casement/plugins/notification.hpp"
#include "casement/plugins/opener.hpp"
#include "casement/plugins/os.hpp"
#include "casement/plugins/process.hpp"
#include "casement/plugins/single_instance.hpp"
#include "casement/plugins/updater.hpp"
#include "casement/thread.hpp"
#include "context/app_context.hpp"
#include "main/commands.hpp"
#include "main/lifecycle.hpp"

namespace tessle::host {

namespace {

[[noreturn]] void die(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(nullptr);
  std::_Exit(kStartupFailureStatus);
}

}  // namespace

casement::App start(StartOptions options) {
  if (!options.make_context) options.make_context = context::build_context;

  casement::Builder builder;
  builder.runtime(options.runtime);
  builder.plugin(casement::plugins::os::make());
  builder.invoke_handler(make_command_handler(system_platform()));
  builder.plugin(casement::plugins::dialog::make());
  builder.plugin(casement::plugins::single_instance::make(on_second_launch, {.command_line = options.command_line}));
  builder.plugin(casement::plugins::deep_link::make({.command_line = options.command_line}));
  builder.plugin(casement::plugins::opener::make({.open_js_links_on_click = true}));
  builder.plugin(casement::plugins::log::Builder().level(casement::log::Level::Trace).build());
  builder.plugin(casement::plugins::updater::make());
  builder.plugin(casement::plugins::notification::make());
  builder.plugin(casement::plugins::fs::make());
  builder.plugin(casement::plugins::process::make());
  builder.plugin(casement::plugins::http::make());
  builder.on_window_event(on_window_event);
  if (options.extend) options.extend(builder);

  // The context is large and built recursively: it gets a thread with a big
  // stack of its own while the main thread waits.
  std::optional<casement::Result<casement::Context>> built;
  auto started = casement::run_on_thread_with_stack(kStartupStackSize, kStartupThreadName,
                                                    [&] { built = options.make_context(); });
  if (!started) die(std::string(kThreadFailedText) + ": " + started.error().message);
  if (!built || !*built) die(kContextFailedText);

  auto app = builder.build(std::move(**built));
  if (!app) die(std::string(kRunFailedText) + ": " + app.error().message);
  return std::move(*app);
}

void run(StartOptions options) {
  auto app = start(std::move(options));
  app.run(on_run_event);
}

}  // namespace tessle::host
