#pragma once

// The plugin through which a test interface build talks to the test that
// runs it: which scenario to play, report lines to the test (a pipe on the
// descriptor named by TESSLE_PROBE_FD), and commands that exercise the shell
// from the host's side (events sent from a worker thread, an echo, a command
// that does nothing for the round-trip benchmark).

#include <memory>

#include "casement/plugin.hpp"

namespace probe {

inline constexpr const char* kScenarioVariable = "TESSLE_PROBE_SCENARIO";
inline constexpr const char* kReportFdVariable = "TESSLE_PROBE_FD";

std::shared_ptr<casement::Plugin> make_plugin();

}  // namespace probe
