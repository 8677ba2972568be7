#pragma once

// The shell speaks JSON everywhere. nlohmann's default object keeps its keys in
// std::map order, which for std::string is byte order: exactly the order in
// which the page's argument objects are visited.
#include <nlohmann/json.hpp>

namespace casement {
using Json = nlohmann::json;
}
