#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "casement/error.hpp"

namespace casement::acl {

// A file-name glob over one string: "*" any run of characters (none
// included), "?" one character, "[abc]", "[a-z]" and "[!abc]" one character
// of (or not of) a set. No character is special beyond these, "/" included:
// callers that match paths split them into components first. Characters are
// UTF-8 code points, so "?" never splits one.
class GlobPattern {
 public:
  // Fails on an unclosed "[".
  static Result<GlobPattern> compile(std::string_view text);

  // `fold_case`: ASCII letters compare without regard to case.
  bool matches(std::string_view candidate, bool fold_case = false) const;
  const std::string& text() const { return text_; }
  // True when the pattern has no wildcard and matches only its own text.
  bool is_literal() const { return literal_; }

 private:
  struct Token {
    enum class Kind : std::uint8_t { Char, AnyOne, AnyRun, Set } kind = Kind::Char;
    bool negated = false;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;
  };

  std::string text_;
  std::vector<Token> tokens_;
  bool literal_ = true;
};

}  // namespace casement::acl
