#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "casement/app.hpp"
#include "casement/command_line.hpp"

namespace casement::plugins::single_instance {

inline constexpr std::string_view kPluginName = "single-instance";

// Called on the main thread of the running instance when the program is
// launched again: the second launch's arguments (program path first) and its
// working directory. Every plugin's second-launch hook (the deep-link step)
// has run before.
using Callback = std::function<void(const AppHandle&, std::vector<std::string> args, std::string cwd)>;

struct Options {
  // The command line a second launch hands over; absent: the process's own.
  std::optional<CommandLine> command_line;
};

// The refusal with which the plugin's start ends a launch that handed itself
// over (ErrorCode::HandedOver): the program ends it with status 0.
inline constexpr std::string_view kHandedOverText = "the program is running already: this launch was handed over";

// The "single-instance" plugin. In a launch that finds the program running,
// its start hands the launch over and fails with HandedOver.
std::shared_ptr<Plugin> make(Callback callback, Options options = {});

}  // namespace casement::plugins::single_instance
