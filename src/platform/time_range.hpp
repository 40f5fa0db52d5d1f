// What the local-time services of every platform share: the check that a
// calendar time fits the C library's time_t, and the C library's broken-down
// time read as DateTimeFields.
#pragma once

#include <ctime>
#include <limits>

#include "platform/local_time.hpp"

namespace platform {

inline DateTimeFields fieldsOf(const std::tm& parts) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// time_t may be narrower than CalendarTime on other builds.
inline bool fitsTimeT(CalendarTime time) {
    return time >= static_cast<CalendarTime>(std::numeric_limits<std::time_t>::min()) &&
           time <= static_cast<CalendarTime>(std::numeric_limits<std::time_t>::max());
}

}  // namespace platform
