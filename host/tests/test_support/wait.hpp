#pragma once

// Waiting for what a test cannot be told of (a file another process writes,
// pixels on a screen, a reference another thread drops): the condition is
// asked again and again until it holds or the time is up.

#include <chrono>
#include <thread>

namespace test_support {

template <class Condition>
bool wait_until(Condition&& holds, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace test_support
