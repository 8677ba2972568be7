#pragma once

// Checks that stay off while the fault they catch is being fixed elsewhere:
// scripts/fuzz.sh turns each on (TESSLE_FUZZ_<NAME>=1) once its fix is in.
// Off, the target steps around the known fault so that it can look for others.

#include <cstdlib>
#include <string_view>

namespace fuzz {

inline bool check_on(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string_view(value) == "1";
}

}  // namespace fuzz
