#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "casement/error.hpp"
#include "casement/json.hpp"

namespace casement {

class AppHandle;

// Where the calling page comes from, as the web view reports it (never as the
// page claims it). Local: content the shell serves itself.
struct Origin {
  enum class Kind { Local, Remote } kind = Kind::Local;
  std::string url;  // the page's URL as the engine reports it

  static Origin local(std::string url = {}) { return {Kind::Local, std::move(url)}; }
  static Origin remote(std::string url) { return {Kind::Remote, std::move(url)}; }
  bool is_local() const { return kind == Kind::Local; }
};

using Bytes = std::vector<std::uint8_t>;

// A call's body: JSON arguments, or raw bytes for binary data.
using InvokeBody = std::variant<Json, Bytes>;

// One answer to the page: resolved or rejected, with JSON or raw bytes.
struct InvokeResponse {
  bool ok = true;
  std::variant<Json, Bytes> value;
};

// Answers one call exactly once. Copies share the answer slot: the first
// answer wins, later ones are ignored, and when the last copy goes away
// unanswered the call is rejected, so a page never waits forever.
class Resolver {
 public:
  using Sink = std::function<void(InvokeResponse)>;

  Resolver() = default;
  explicit Resolver(Sink sink);

  // Each returns false when the call was already answered.
  bool resolve(Json value) const;
  bool resolve_bytes(Bytes bytes) const;
  bool reject(Json value) const;
  bool respond(InvokeResponse response) const;
  // Resolves with the value, or rejects with the error's text.
  bool answer(Result<Json> result) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The scope entries that apply to one call, gathered by the permission check.
// They point into the capability, which lives as long as the process.
struct CommandScopes {
  std::vector<const Json*> allowed;
  std::vector<const Json*> denied;
};

struct Invoke {
  std::string command;  // the name as called
  InvokeBody body;
  // The JSON arguments that came beside raw bytes (where they go, how).
  Json raw_args = Json::object();
  std::string window;   // label of the window that holds the page
  std::string webview;  // label of the web view
  Origin origin;
  CommandScopes scopes;
  Resolver resolver;

  // Arguments as JSON; for a raw body, the arguments that came beside it.
  const Json& args() const;
};

}  // namespace casement
