#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/command_line.hpp"
#include "casement/plugin.hpp"

namespace casement::plugins::deep_link {

inline constexpr std::string_view kPluginName = "deep-link";
// Sent to every page with a one-element array: the link that just arrived.
inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

struct Options {
  // The command line of the launch; absent: the process's own.
  std::optional<CommandLine> command_line;
};

// The link a command line carries: only a single argument after the program
// path counts, and only when it parses as a URL of one of `schemes`.
std::optional<std::string> link_in(const CommandLine& command_line, const std::vector<std::string>& schemes);

// The "deep-link" plugin. Its settings: {"desktop": {"schemes": [...]}}.
class DeepLink : public Plugin {
 public:
  // The deep-link step: a command line that carries a link (see link_in)
  // makes it the current link and tells every page. Returns whether it did.
  // It runs at start on the program's own command line and on that of every
  // later launch (the plugin's second-launch hook).
  virtual bool take_command_line(const AppHandle& app, const CommandLine& command_line) = 0;
  // The latest link that matched, if any.
  virtual std::optional<std::string> current() const = 0;
};

std::shared_ptr<DeepLink> make(Options options = {});

}  // namespace casement::plugins::deep_link
