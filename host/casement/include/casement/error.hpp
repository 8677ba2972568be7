#pragma once

#include <expected>
#include <string>
#include <utility>

namespace casement {

// What kind of failure an error is, so that callers decide on the kind and
// never on the wording. The text is what the page or the user reads.
enum class ErrorCode {
  Failed,       // anything without a kind of its own
  InvalidArgs,  // a call's arguments cannot be read
  NotAllowed,   // the permission check or a scope refused it
  NotFound,     // no command, window or object of that name
  WindowGone,   // the window was destroyed
  Unavailable,  // the system has nothing to act on (no display, no handle)
  HandedOver,   // a later launch handed itself to the running instance: it
                // ends here, successfully
};

// One error type at every boundary of the shell: a kind and a human-readable
// text that can be handed to the page or written to standard error as it is.
struct Error {
  ErrorCode code = ErrorCode::Failed;
  std::string message;

  Error() = default;
  explicit Error(std::string text) : message(std::move(text)) {}
  Error(ErrorCode kind, std::string text) : code(kind), message(std::move(text)) {}
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string text) { return std::unexpected<Error>(Error(std::move(text))); }
inline std::unexpected<Error> fail(ErrorCode code, std::string text) {
  return std::unexpected<Error>(Error(code, std::move(text)));
}

}  // namespace casement
