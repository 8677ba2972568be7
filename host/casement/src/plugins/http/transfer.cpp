#include "plugins/http/transfer.hpp"

#include <system_error>
#include <thread>

#include "casement/acl/scope.hpp"
#include "casement/ascii.hpp"

namespace casement::plugins::http {

namespace {

constexpr std::string_view kNotAllowedPrefix = "url not allowed on the configured scope: ";
constexpr std::string_view kNoResponseText = "the server sent no response";
constexpr std::string_view kNoThreadText = "the request could not be started: ";

bool is_redirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

const std::string* header(const Headers& headers, std::string_view name) {
  for (const auto& [n, v] : headers)
    if (ascii_iequals(n, name)) return &v;
  return nullptr;
}

void drop_headers(Headers& headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const auto& h) {
    for (auto name : names)
      if (ascii_iequals(h.first, name)) return true;
    return false;
  });
}

std::string authority_of(const Url& url) {
  std::string out = url.scheme + "://" + url.host;
  if (url.port) out += ":" + std::to_string(*url.port);
  return out;
}

// A Location header read against the URL it came from, then parsed as every
// URL is: the check and the next request read the same Url.
std::optional<Url> resolve_location(const Url& base, std::string_view location) {
  if (auto absolute = Url::parse(location); absolute && absolute->has_authority) return absolute;
  std::string text;
  if (location.starts_with("//")) {
    text = base.scheme + ":" + std::string(location);
  } else if (location.starts_with("/")) {
    text = authority_of(base) + std::string(location);
  } else if (location.starts_with("?")) {
    text = authority_of(base) + base.path + std::string(location);
  } else {
    std::string dir = base.path.substr(0, base.path.rfind('/') + 1);
    text = authority_of(base) + dir + std::string(location);
  }
  return Url::parse(text);
}

// What a browser sends after a redirection: a 303 (and a 301 or 302 after a
// POST) turns into a GET without body; credentials stay with their origin.
void redirect(Request& request, int status, Url next) {
  bool to_get = (status == 303 && request.method != "HEAD") ||
                ((status == 301 || status == 302) && request.method == "POST");
  if (to_get) {
    request.method = "GET";
    request.body.clear();
    drop_headers(request.headers, {"content-type", "content-encoding", "content-language", "content-location"});
  }
  if (next.origin() != request.url.origin())
    drop_headers(request.headers, {"authorization", "cookie", "proxy-authorization"});
  request.url = std::move(next);
}

}  // namespace

std::string not_allowed_text(const Url& url) { return std::string(kNotAllowedPrefix) + url.to_string(); }

void ThreadCount::enter() {
  std::lock_guard lock(mutex_);
  ++count_;
}

void ThreadCount::leave() {
  std::lock_guard lock(mutex_);
  if (--count_ == 0) idle_.notify_all();
}

bool ThreadCount::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [&] { return count_ == 0; });
}

// The client's view of one exchange.
class Transfer::Sink final : public ExchangeSink {
 public:
  Sink(Transfer& transfer, bool may_redirect) : t_(transfer), may_redirect_(may_redirect) {}

  bool on_head(ResponseHead head) override {
    if (may_redirect_ && is_redirect(head.status))
      if (const auto* location = header(head.headers, "location")) {
        location_ = *location;
        status_ = head.status;
        return false;
      }
    std::optional<Resolver> waiter;
    {
      std::lock_guard lock(t_.mutex_);
      if (t_.cancelled_) return false;
      t_.head_given_ = true;
      waiter = std::exchange(t_.head_waiter_, std::nullopt);
    }
    if (waiter) waiter->resolve(head_json(t_.rid_, head, url_));
    return true;
  }

  bool on_body(std::span<const std::uint8_t> bytes) override {
    std::unique_lock lock(t_.mutex_);
    // Back-pressure: the network waits while the page has not read.
    t_.room_.wait(lock, [&] { return t_.cancelled_ || t_.buffered_ < kBufferBytes; });
    if (t_.cancelled_) return false;
    if (!t_.readers_.empty()) {
      Resolver reader = std::move(t_.readers_.front());
      t_.readers_.pop_front();
      lock.unlock();
      reader.resolve_bytes(Bytes(bytes.begin(), bytes.end()));
      return true;
    }
    t_.buffer_.emplace_back(bytes.begin(), bytes.end());
    t_.buffered_ += bytes.size();
    return true;
  }

  bool keep_going() override {
    std::lock_guard lock(t_.mutex_);
    return !t_.cancelled_;
  }

  void set_url(const Url& url) { url_ = url; }
  const std::optional<std::string>& location() const { return location_; }
  int status() const { return status_; }

 private:
  Transfer& t_;
  bool may_redirect_;
  Url url_;
  std::optional<std::string> location_;
  int status_ = 0;
};

Transfer::Transfer(std::uint64_t rid, std::shared_ptr<HttpClient> client, Request request, CommandScopes scopes,
                   std::uint32_t max_redirections, std::shared_ptr<ThreadCount> threads)
    : rid_(rid),
      client_(std::move(client)),
      request_(std::move(request)),
      scopes_(std::move(scopes)),
      max_redirections_(max_redirections),
      threads_(std::move(threads)) {}

void Transfer::on_finished(std::function<void()> done) {
  std::lock_guard lock(mutex_);
  on_finished_ = std::move(done);
}

void Transfer::send(Resolver resolver) {
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) {
      resolver.reject(Json(std::string(kCancelledText)));
      return;
    }
    if (sent_) {
      resolver.reject(Json(std::string(kAlreadySentText)));
      return;
    }
    sent_ = true;
    head_waiter_ = resolver;
  }
  threads_->enter();
  try {
    std::thread([self = shared_from_this()] {
      self->run();
      self->threads_->leave();
    }).detach();
  } catch (const std::system_error& e) {
    threads_->leave();
    std::unique_lock lock(mutex_);
    finish_locked(lock, Error(std::string(kNoThreadText) + e.what()));
  }
}

void Transfer::run() {
  Request request;
  {
    std::lock_guard lock(mutex_);
    request = std::move(request_);
  }
  std::uint32_t redirections = 0;
  for (;;) {
    if (!acl::scope_allows_url(scopes_, request.url)) {
      std::unique_lock lock(mutex_);
      finish_locked(lock, Error(ErrorCode::NotAllowed, not_allowed_text(request.url)));
      return;
    }
    Sink sink(*this, redirections < max_redirections_);
    sink.set_url(request.url);
    auto outcome = client_->exchange(request, sink);
    if (sink.location()) {
      auto next = resolve_location(request.url, *sink.location());
      if (!next) {
        std::unique_lock lock(mutex_);
        finish_locked(lock, Error(std::string(kBadRedirectText)));
        return;
      }
      redirect(request, sink.status(), std::move(*next));
      ++redirections;
      continue;
    }
    std::unique_lock lock(mutex_);
    if (cancelled_) return;
    if (!outcome) {
      finish_locked(lock, outcome.error());
    } else if (*outcome == ExchangeEnd::Stopped || !head_given_) {
      finish_locked(lock, Error(std::string(kNoResponseText)));
    } else {
      ended_ = true;
      if (buffer_.empty() && !readers_.empty()) finish_locked(lock, std::nullopt);
    }
    return;
  }
}

// Tells whoever waits how the request ended (an error, or the body's end)
// and marks it finished when the page has heard it.
void Transfer::finish_locked(std::unique_lock<std::mutex>& lock, std::optional<Error> error) {
  if (error) error_ = error;
  auto waiter = std::exchange(head_waiter_, std::nullopt);
  auto readers = std::exchange(readers_, {});
  bool heard = waiter || !readers.empty() || cancelled_;
  std::function<void()> done;
  if (heard && !finished_) {
    finished_ = true;
    done = std::move(on_finished_);
  }
  lock.unlock();
  room_.notify_all();
  // The id goes before the page hears the end, so that its next call with
  // the id is refused rather than answered again.
  if (done) done();
  const Json reason = error ? Json(error->message) : Json(nullptr);
  if (waiter) waiter->reject(reason);
  for (auto& reader : readers) {
    if (error)
      reader.reject(reason);
    else
      reader.resolve_bytes({});
  }
}

Bytes Transfer::take_locked() {
  Bytes out = std::move(buffer_.front());
  buffer_.pop_front();
  while (!buffer_.empty() && out.size() + buffer_.front().size() <= kBufferBytes) {
    out.insert(out.end(), buffer_.front().begin(), buffer_.front().end());
    buffer_.pop_front();
  }
  buffered_ -= out.size();
  return out;
}

void Transfer::read_body(Resolver resolver) {
  std::unique_lock lock(mutex_);
  if (!buffer_.empty()) {
    Bytes piece = take_locked();
    lock.unlock();
    room_.notify_all();
    resolver.resolve_bytes(std::move(piece));
    return;
  }
  if (!sent_ && !cancelled_) {
    lock.unlock();
    resolver.reject(Json(std::string(kNotSentText)));
    return;
  }
  readers_.push_back(std::move(resolver));
  if (cancelled_)
    finish_locked(lock, Error(std::string(kCancelledText)));
  else if (error_)
    finish_locked(lock, error_);
  else if (ended_)
    finish_locked(lock, std::nullopt);
}

void Transfer::cancel() {
  std::unique_lock lock(mutex_);
  if (cancelled_) return;
  cancelled_ = true;
  buffer_.clear();
  buffered_ = 0;
  finish_locked(lock, Error(std::string(kCancelledText)));
}

Json Transfer::head_json(std::uint64_t rid, const ResponseHead& head, const Url& url) {
  Json headers = Json::array();
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  return Json{{"status", head.status},
              {"statusText", head.status_text},
              {"headers", std::move(headers)},
              {"url", url.to_string()},
              {"rid", rid}};
}

}  // namespace casement::plugins::http
