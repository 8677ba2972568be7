#pragma once

// The shell's exception policy in one place: code of the shell returns
// errors, but a hook, handler or callback of a plugin or of the program may
// still throw. Whatever the engine, the system or the shell's own loop calls
// runs such code through `guarded`, so that nothing thrown crosses into a
// caller that cannot take it; the failure is logged and the caller goes on.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "casement/log.hpp"

namespace casement::core {

template <class F>
void guarded(std::string_view what, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
  } catch (const std::exception& e) {
    log::error(kLogTarget, std::string(what) + " failed: " + e.what());
  } catch (...) {
    log::error(kLogTarget, std::string(what) + " failed");
  }
}

}  // namespace casement::core
