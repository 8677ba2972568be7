#pragma once

#include <expected>
#include <string>
#include <utility>

namespace casement {

// One error type at every boundary of the shell: a human-readable text that
// can be handed to the page or written to standard error as it is.
struct Error {
  std::string message;

  Error() = default;
  explicit Error(std::string text) : message(std::move(text)) {}
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected<Error>(Error(std::move(text)));
}

}  // namespace casement
