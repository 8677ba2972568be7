#include "platform/calendar.hpp"

namespace casement::detail {

std::tm calendar_time(std::time_t moment, bool utc) {
  std::tm tm{};
  if (utc)
    gmtime_r(&moment, &tm);
  else
    localtime_r(&moment, &tm);
  return tm;
}

}  // namespace casement::detail
