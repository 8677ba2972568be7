#include "casement/acl/glob.hpp"

#include "core/text.hpp"

namespace casement::acl {

namespace {

// The character at `pos` and its byte length. A byte that begins no valid
// sequence stands for itself, above the Unicode range so that it equals no
// real code point and no other byte.
char32_t char_at(std::string_view s, std::size_t pos, std::size_t& length) {
  const detail::Utf8Step step = detail::decode_utf8(s, pos);
  length = step.valid ? step.length : 1;
  return step.valid ? step.code_point : 0x110000 + static_cast<unsigned char>(s[pos]);
}

}  // namespace

using detail::ascii_lower;

Result<GlobPattern> GlobPattern::compile(std::string_view text) {
  auto make = [](Token::Kind kind) {
    Token t;
    t.kind = kind;
    return t;
  };
  GlobPattern p;
  p.text_ = std::string(text);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 0;
    char32_t c = char_at(text, i, len);
    if (c == '*') {
      // "**" within one string is the same as "*".
      if (p.tokens_.empty() || p.tokens_.back().kind != Token::Kind::AnyRun)
        p.tokens_.push_back(make(Token::Kind::AnyRun));
      p.literal_ = false;
      i += len;
    } else if (c == '?') {
      p.tokens_.push_back(make(Token::Kind::AnyOne));
      p.literal_ = false;
      i += len;
    } else if (c == '[') {
      Token set = make(Token::Kind::Set);
      std::size_t j = i + 1;
      if (j < text.size() && (text[j] == '!' || text[j] == '^')) {
        set.negated = true;
        ++j;
      }
      bool first = true;
      bool closed = false;
      while (j < text.size()) {
        std::size_t l1 = 0;
        char32_t lo = char_at(text, j, l1);
        // A "]" right after the opening bracket is a member, not the end.
        if (lo == ']' && !first) {
          closed = true;
          ++j;
          break;
        }
        first = false;
        j += l1;
        char32_t hi = lo;
        if (j + 1 < text.size() && text[j] == '-' && text[j + 1] != ']') {
          std::size_t l2 = 0;
          hi = char_at(text, j + 1, l2);
          j += 1 + l2;
        }
        set.ranges.emplace_back(lo, hi);
      }
      if (!closed) return fail("unclosed \"[\" in the pattern \"" + std::string(text) + "\"");
      p.tokens_.push_back(std::move(set));
      p.literal_ = false;
      i = j;
    } else {
      Token t = make(Token::Kind::Char);
      t.ch = c;
      p.tokens_.push_back(std::move(t));
      i += len;
    }
  }
  return p;
}

bool GlobPattern::matches(std::string_view s, bool fold_case) const {
  if (literal_ && !fold_case) return s == text_;

  auto one = [&](const Token& t, char32_t c) {
    switch (t.kind) {
      case Token::Kind::Char:
        return fold_case ? ascii_lower(t.ch) == ascii_lower(c) : t.ch == c;
      case Token::Kind::AnyOne:
        return true;
      case Token::Kind::Set: {
        bool in = false;
        for (auto [lo, hi] : t.ranges) {
          if ((lo <= c && c <= hi) ||
              (fold_case && ascii_lower(lo) <= ascii_lower(c) && ascii_lower(c) <= ascii_lower(hi))) {
            in = true;
            break;
          }
        }
        return in != t.negated;
      }
      case Token::Kind::AnyRun:
        return false;
    }
    return false;
  };

  // The classic single-backtrack walk: on a mismatch, let the last "*" eat
  // one more character and retry from there. Linear per "*".
  std::size_t t = 0, pos = 0;
  std::size_t star = std::string::npos, star_pos = 0;
  while (pos < s.size()) {
    std::size_t len = 0;
    char32_t c = char_at(s, pos, len);
    if (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) {
      star = t++;
      star_pos = pos;
    } else if (t < tokens_.size() && one(tokens_[t], c)) {
      ++t;
      pos += len;
    } else if (star != std::string::npos) {
      std::size_t skip = 0;
      char_at(s, star_pos, skip);
      star_pos += skip;
      pos = star_pos;
      t = star + 1;
    } else {
      return false;
    }
  }
  while (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) ++t;
  return t == tokens_.size();
}

}  // namespace casement::acl
