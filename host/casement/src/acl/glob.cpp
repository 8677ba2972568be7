#include "casement/acl/glob.hpp"

#include "acl/utf8.hpp"

namespace casement::acl {

using detail::decode_utf8;
using detail::fold_ascii;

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
    char32_t c = decode_utf8(text, i, len);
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
        char32_t lo = decode_utf8(text, j, l1);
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
          hi = decode_utf8(text, j + 1, l2);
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
        return fold_case ? fold_ascii(t.ch) == fold_ascii(c) : t.ch == c;
      case Token::Kind::AnyOne:
        return true;
      case Token::Kind::Set: {
        bool in = false;
        for (auto [lo, hi] : t.ranges) {
          if ((lo <= c && c <= hi) ||
              (fold_case && fold_ascii(lo) <= fold_ascii(c) && fold_ascii(c) <= fold_ascii(hi))) {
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
    char32_t c = decode_utf8(s, pos, len);
    if (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) {
      star = t++;
      star_pos = pos;
    } else if (t < tokens_.size() && one(tokens_[t], c)) {
      ++t;
      pos += len;
    } else if (star != std::string::npos) {
      std::size_t skip = 0;
      decode_utf8(s, star_pos, skip);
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
