#pragma once

#include <ctime>

namespace casement::detail {

// The calendar fields of a moment, in UTC or in the local time zone.
std::tm calendar_time(std::time_t moment, bool utc);

}  // namespace casement::detail
