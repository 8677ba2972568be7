#include <stdlib.h>

#include "test_support/temp_dir.hpp"

namespace test_support {

void set_env(const char* name, const char* value) { setenv(name, value, 1); }
void unset_env(const char* name) { unsetenv(name); }

}  // namespace test_support
