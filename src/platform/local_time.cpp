// Linux implementation of the local-time and time-zone services, on the C
// library's mktime and localtime_r.
#include "platform/local_time.hpp"

#include <ctime>
#include <limits>

namespace platform {
namespace {

DateTimeFields fieldsOf(const std::tm& parts) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// time_t may be narrower than CalendarTime on other builds.
bool fitsTimeT(CalendarTime time) {
    return time >= static_cast<CalendarTime>(std::numeric_limits<std::time_t>::min()) &&
           time <= static_cast<CalendarTime>(std::numeric_limits<std::time_t>::max());
}

}  // namespace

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

std::optional<DateTimeFields> breakDownLocal(CalendarTime time) {
    if (!fitsTimeT(time)) return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    if (!::localtime_r(&t, &parts)) return std::nullopt;
    return fieldsOf(parts);
}

}  // namespace platform
