#pragma once

#include <cstddef>

namespace casement::acl {

// Whether a text of `text_size` units matches a pattern of `pattern_size`
// tokens, where a token is either a run (`is_run(p)`: any number of units,
// none included) or stands for exactly one unit (`one(p, t)`: token p takes
// unit t). The classic walk: on a mismatch only the last run takes one more
// unit and the tokens after it start again, since an earlier run taking more
// could only shift what the later one takes. So `one` is called at most
// about pattern_size × text_size times, however many runs there are.
template <class IsRun, class One>
bool wildcard_match(std::size_t pattern_size, std::size_t text_size, IsRun&& is_run, One&& one) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t p = 0, t = 0;
  std::size_t run = kNone, run_end = 0;  // the last run seen, and where its taking ends
  while (t < text_size) {
    if (p < pattern_size && is_run(p)) {
      run = p++;
      run_end = t;
    } else if (p < pattern_size && one(p, t)) {
      ++p;
      ++t;
    } else if (run != kNone) {
      p = run + 1;
      t = ++run_end;
    } else {
      return false;
    }
  }
  while (p < pattern_size && is_run(p)) ++p;
  return p == pattern_size;
}

}  // namespace casement::acl
