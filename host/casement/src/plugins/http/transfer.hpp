#pragma once

// One request of the page, from its send to the end of its body: the
// exchanges run on a thread of their own, redirections are followed here,
// each target checked against the call's scopes before it is reached, and
// the body waits in a bounded buffer until the page reads it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "casement/ipc.hpp"
#include "plugins/http/http_client.hpp"

namespace casement::plugins::http {

inline constexpr std::string_view kCancelledText = "the request was cancelled";
inline constexpr std::string_view kAlreadySentText = "the request was sent already";
inline constexpr std::string_view kNotSentText = "the request has not been sent";
inline constexpr std::string_view kBadRedirectText = "the redirection's location is not a valid URL";
// "url not allowed on the configured scope: {url}"
std::string not_allowed_text(const Url& url);

// Most a transfer holds of its body before it stops reading the network,
// and most one read hands the page.
inline constexpr std::size_t kBufferBytes = 1024 * 1024;

// Counts the transfers' threads, so that the plugin can wait for them at
// exit.
class ThreadCount {
 public:
  void enter();
  void leave();
  // True when every thread has left within `limit`.
  bool wait_idle(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int count_ = 0;
};

class Transfer : public std::enable_shared_from_this<Transfer> {
 public:
  Transfer(std::uint64_t rid, std::shared_ptr<HttpClient> client, Request request, CommandScopes scopes,
           std::uint32_t max_redirections, std::shared_ptr<ThreadCount> threads);

  // Called once, on any thread, when the page has heard the request's last
  // answer (its end, a failure or the cancel): the request's id can go.
  void on_finished(std::function<void()> done);
  // The id the page knows the request by (set once, before the send).
  void set_rid(std::uint64_t rid) { rid_ = rid; }

  // Starts the request; `resolver` gets the response's head.
  void send(Resolver resolver);
  // The next piece of the body; an empty answer is the end.
  void read_body(Resolver resolver);
  // Stops the request at any point; whatever waits is rejected.
  void cancel();

 private:
  class Sink;
  void run();
  void finish_locked(std::unique_lock<std::mutex>& lock, std::optional<Error> error);
  Bytes take_locked();
  static Json head_json(std::uint64_t rid, const ResponseHead& head, const Url& url);

  std::uint64_t rid_;
  const std::shared_ptr<HttpClient> client_;
  Request request_;
  const CommandScopes scopes_;
  const std::uint32_t max_redirections_;
  const std::shared_ptr<ThreadCount> threads_;

  std::mutex mutex_;
  std::condition_variable room_;
  bool sent_ = false;
  bool head_given_ = false;
  bool ended_ = false;
  bool cancelled_ = false;
  bool finished_ = false;
  std::optional<Error> error_;
  std::optional<Resolver> head_waiter_;
  std::deque<Resolver> readers_;
  std::deque<Bytes> buffer_;
  std::size_t buffered_ = 0;
  std::function<void()> on_finished_;
};

}  // namespace casement::plugins::http
