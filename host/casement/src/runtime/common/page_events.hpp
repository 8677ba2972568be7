#pragma once

// The events waiting for one page, in the order they were sent. They are held
// until the page's bridge has shown that it is there (it made a call through
// the channel since the document began), then handed over in batches, one
// batch in flight at a time so that order holds across batches. A payload too
// large for a delivery notice is kept here until the page fetches it.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace casement::detail {

class PageEvents {
 public:
  void push(std::string event, std::string payload_json);
  // The page's bridge spoke: delivery may begin.
  void mark_ready() { ready_ = true; }
  // A new document: nothing waiting is for it.
  void reset();

  // A batch to hand over now, or nothing (not ready, one in flight, or empty).
  // The text is a JSON array of {"event", "payload"} or, for a large payload,
  // {"event", "fetch": id}.
  std::optional<std::string> take_batch();
  // The batch handed over earlier has been taken by the page (or lost).
  void delivered() { in_flight_ = false; }
  // A large payload, once.
  std::optional<std::string> take_payload(std::uint64_t id);

  // Changes with every document, so that an answer about an older batch is
  // recognised.
  std::uint64_t generation() const { return generation_; }
  bool ready() const { return ready_; }
  std::size_t waiting() const { return queued_.size(); }

 private:
  std::deque<std::pair<std::string, std::string>> queued_;
  std::map<std::uint64_t, std::string> large_;
  std::uint64_t next_large_ = 1;
  std::uint64_t generation_ = 0;
  bool ready_ = false;
  bool in_flight_ = false;
};

}  // namespace casement::detail
