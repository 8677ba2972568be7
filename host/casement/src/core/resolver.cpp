#include <atomic>
#include <utility>

#include "casement/ipc.hpp"

namespace casement {

namespace {
constexpr std::string_view kDropped = "the command ended without an answer";
}

struct Resolver::State {
  Sink sink;
  std::atomic<bool> answered{false};

  ~State() {
    // A command that dropped its resolver must still answer the page once.
    if (!answered.exchange(true) && sink) sink(InvokeResponse{false, Json(std::string(kDropped))});
  }
};

Resolver::Resolver(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

bool Resolver::respond(InvokeResponse response) const {
  if (!state_ || state_->answered.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(response));
  return true;
}

bool Resolver::resolve(Json value) const { return respond({true, std::move(value)}); }
bool Resolver::resolve_bytes(Bytes bytes) const { return respond({true, std::move(bytes)}); }
bool Resolver::reject(Json value) const { return respond({false, std::move(value)}); }
bool Resolver::answer(Result<Json> result) const {
  return result ? resolve(std::move(*result)) : reject(Json(result.error().message));
}
bool Resolver::answered() const { return !state_ || state_->answered.load(); }

const Json& Invoke::args() const {
  static const Json kEmpty = Json::object();
  if (const auto* json = std::get_if<Json>(&body)) return *json;
  return raw_args.is_object() ? raw_args : kEmpty;
}

}  // namespace casement
