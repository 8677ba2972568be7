#pragma once

#include <functional>
#include <optional>

#include "casement/app.hpp"
#include "casement/command_line.hpp"

namespace tessle::host {

inline constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;  // 8 MiB
inline constexpr const char* kStartupThreadName = "create-context";
inline constexpr const char* kThreadFailedText = "unable to create thread with 8MiB stack";
inline constexpr const char* kContextFailedText = "the generated application context could not be created";
inline constexpr const char* kRunFailedText = "error while running the Tessle application";
inline constexpr int kStartupFailureStatus = 101;

using ContextFactory = std::function<casement::Result<casement::Context>()>;

struct StartOptions {
  casement::RuntimeFactory runtime;  // required
  ContextFactory make_context;       // the built-in context by default
  // The command line the plugins see; absent (the product): the process's
  // own, which the plugins read themselves.
  std::optional<casement::CommandLine> command_line = std::nullopt;
};

// Steps up to the build of the application: plugins in order, handlers, the
// context from the start-up thread. Any failure ends the process with its
// line on standard error and status 101.
casement::App start(StartOptions options);

// The host's main routine: start, then the event loop, which ends the process.
[[noreturn]] void run(StartOptions options);

}  // namespace tessle::host
