#include <stdlib.h>

#include "test_support/temp_dir.hpp"

namespace test_support {

// The C runtime's copy of the environment, which getenv reads.
void set_env(const char* name, const char* value) { _putenv_s(name, value); }
void unset_env(const char* name) { _putenv_s(name, ""); }

}  // namespace test_support
