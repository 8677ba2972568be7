#include "platform/calendar.hpp"

namespace casement::detail {

std::tm calendar_time(std::time_t moment, bool utc) {
  std::tm tm{};
  if (utc)
    gmtime_s(&tm, &moment);
  else
    localtime_s(&tm, &moment);
  return tm;
}

}  // namespace casement::detail
