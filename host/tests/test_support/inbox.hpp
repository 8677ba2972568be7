#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace test_support {

// Collects the messages handed to its sink, from any thread.
struct Inbox {
  std::mutex mutex;
  std::vector<std::string> messages;
  std::function<void(std::string)> sink() {
    return [this](std::string m) {
      std::lock_guard lock(mutex);
      messages.push_back(std::move(m));
    };
  }
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return messages;
  }
};

}  // namespace test_support
