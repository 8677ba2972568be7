#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "casement/error.hpp"

namespace casement {

// Runs `body` on a new thread with the given stack size and name and waits
// for it. Fails (with the system's error text) when the thread cannot be made.
Result<void> run_on_thread_with_stack(std::size_t stack_size, const std::string& name,
                                      std::function<void()> body);

// Starts a detached thread with the platform's default stack.
Result<void> spawn_detached(std::function<void()> body);

// Names the calling thread (best effort; Linux keeps 15 characters).
void set_current_thread_name(const std::string& name);

}  // namespace casement
