#pragma once

// The platform's part of the single instance: a lock that the first instance
// holds for its whole life, and an endpoint through which later launches
// hand their data to it. One implementation per platform.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "casement/error.hpp"

namespace casement::plugins::single_instance {

// Receives the bytes of one hand-over, on a thread of the endpoint's (where
// the endpoint is a window, the thread that claimed, from its message loop).
using MessageSink = std::function<void(std::string message)>;

// The first instance's lock and endpoint; both go when it is destroyed, so
// that the next launch can become the first.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
};

struct Claim {
  enum class Outcome {
    First,        // this process holds the lock and listens
    HandedOver,   // another instance took `message`: this one ends
    OnItsOwn,     // the lock is held but nobody answers yet: run anyway
  } outcome;
  std::unique_ptr<Endpoint> endpoint;  // First only
};

// Takes the lock named after `identifier`, or hands `message` to its holder.
// Called on the thread whose loop is to serve the endpoint: the main thread.
// Fails when the lock or the endpoint cannot be set up at all.
Result<Claim> claim(std::string_view identifier, std::string_view message, MessageSink sink);

}  // namespace casement::plugins::single_instance
