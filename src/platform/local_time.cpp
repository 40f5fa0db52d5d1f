// The local-time and time-zone services both platforms share, on the C
// runtime's mktime; each platform breaks calendar time down in its clock.cpp.
#include "platform/local_time.hpp"

#include <ctime>

namespace platform {

std::optional<CalendarTime> localToCalendar(const DateTimeFields& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    parts.tm_isdst = -1;
    // mktime's error value is also a valid time (one second before the
    // epoch); it sets errno only on error, and it normalises tm_wday, which
    // it leaves untouched on failure.
    parts.tm_wday = -1;
    const std::time_t time = std::mktime(&parts);
    if (time == static_cast<std::time_t>(-1) && parts.tm_wday == -1) return std::nullopt;
    return static_cast<CalendarTime>(time);
}

std::optional<CalendarTime> addSeconds(CalendarTime time, std::int64_t seconds) {
    CalendarTime sum;
    if (__builtin_add_overflow(time, seconds, &sum)) return std::nullopt;
    return sum;
}

}  // namespace platform
