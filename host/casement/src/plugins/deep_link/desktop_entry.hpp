#pragma once

#include <string>
#include <string_view>

#include "casement/error.hpp"

namespace casement::plugins::deep_link {

// One argument of a desktop entry's Exec key, as the value is written in the
// file: quoted when it holds a reserved character, escaped for a string
// value, and with '%' doubled so that it holds no field code. A control
// character cannot be written and fails.
Result<std::string> desktop_exec_argument(std::string_view arg);

}  // namespace casement::plugins::deep_link
