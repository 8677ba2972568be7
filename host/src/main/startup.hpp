#pragma once

#include <expected>
#include <functional>
#include <string>
#include <optional>

#include "casement/app.hpp"
#include "casement/command_line.hpp"
#include "casement/origins.hpp"
#include "main/host_platform.hpp"

namespace tessle::host {

inline constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;  // 8 MiB
inline constexpr const char* kStartupThreadName = "create-context";
inline constexpr const char* kThreadFailedText = "unable to create thread with 8MiB stack";
inline constexpr const char* kContextFailedText = "the generated application context could not be created";
inline constexpr const char* kRunFailedText = "error while running the Tessle application";
inline constexpr const char* kSetupFailedText = "Failed to setup app";
inline constexpr int kStartupFailureStatus = 101;
inline constexpr int kSetupFailureStatus = 101;

using ContextFactory = std::function<casement::Result<casement::Context>()>;

struct StartOptions {
  casement::RuntimeFactory runtime = {};  // required
  casement::Origins origins = {};         // the runtime's: the context's policy names them
  ContextFactory make_context = {};       // the built-in context by default
  // Called after the host has set up the builder (test hosts add plugins).
  std::function<void(casement::Builder&)> extend = {};
  // The command line the plugins see; absent (the product): the process's
  // own, which the plugins read themselves.
  std::optional<casement::CommandLine> command_line = std::nullopt;
  // The platform side of the host commands; absent: the system's.
  std::optional<HostPlatform> platform = std::nullopt;
};

// How a start ended before the event loop: the application to run, or the
// exit status and the line for standard error (none for a launch that handed
// itself to the running instance).
struct Stopped {
  int status;
  std::optional<std::string> line;
};
using Started = std::expected<casement::App, Stopped>;

// Steps up to the build of the application: plugins in order, handlers, the
// context from the start-up thread.
Started start(StartOptions options);

// The host's main routine: start, then the event loop, then the end of the
// process.
[[noreturn]] void run(StartOptions options);

// The one way the program ends its process: `line` (if any) on standard
// error, then the end without static destructors, since worker and toast
// threads may still run.
[[noreturn]] void end_process(int status, const std::optional<std::string>& line = std::nullopt);
// After the event loop: its exit code, or "Failed to setup app: …" and
// status 101 when the set-up at the ready event failed.
[[noreturn]] void end_process(const casement::Result<int>& loop);

}  // namespace tessle::host
