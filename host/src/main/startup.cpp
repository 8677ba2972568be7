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

std::unexpected<Stopped> stop(int status, std::string line) { return std::unexpected(Stopped{status, std::move(line)}); }

}  // namespace

void end_process(int status, const std::optional<std::string>& line) {
  if (line) std::fprintf(stderr, "%s\n", line->c_str());
  // The output streams only: flushing every stream would wait for the lock
  // of standard input, which a thread blocked in a read holds.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void end_process(const casement::Result<int>& loop) {
  if (!loop) end_process(kSetupFailureStatus, std::string(kSetupFailedText) + ": " + loop.error().message);
  end_process(*loop);
}

Started start(StartOptions options) {
  // The thread that starts the host runs its loop: "main" in the system's lists.
  casement::set_current_thread_name("main");
  if (!options.make_context)
    options.make_context = [origins = options.origins] { return context::build_context(origins); };

  casement::Builder builder;
  builder.runtime(options.runtime);
  builder.plugin(casement::plugins::os::make());
  HostPlatform platform = options.platform ? std::move(*options.platform) : system_platform();
  // The page's notifications and the host's toasts go through one notifier.
  auto notifier = platform.notifier;
  builder.invoke_handler(make_command_handler(std::move(platform)));
  builder.plugin(casement::plugins::dialog::make());
  builder.plugin(casement::plugins::single_instance::make(on_second_launch, {.command_line = options.command_line}));
  builder.plugin(casement::plugins::deep_link::make({.command_line = options.command_line}));
  builder.plugin(casement::plugins::opener::make({.open_js_links_on_click = true}));
  builder.plugin(casement::plugins::log::Builder().level(casement::log::Level::Trace).build());
  builder.plugin(casement::plugins::updater::make());
  builder.plugin(casement::plugins::notification::make(notifier));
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
  if (!started) return stop(kStartupFailureStatus, std::string(kThreadFailedText) + ": " + started.error().message);
  if (!built || !*built) return stop(kStartupFailureStatus, kContextFailedText);

  auto app = builder.build(std::move(**built));
  if (!app && app.error().code == casement::ErrorCode::HandedOver) return std::unexpected(Stopped{0, std::nullopt});
  if (!app) return stop(kStartupFailureStatus, std::string(kRunFailedText) + ": " + app.error().message);
  return std::move(*app);
}

void run(StartOptions options) {
  auto app = start(std::move(options));
  if (!app) end_process(app.error().status, app.error().line);
  end_process(app->run(on_run_event));
}

}  // namespace tessle::host
