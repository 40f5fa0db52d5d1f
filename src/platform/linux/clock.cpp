// Linux: the local clock of the log stamps and the breaking down of calendar
// time into local fields, on gettimeofday and localtime_r.
#include <sys/time.h>

#include <ctime>

#include "platform/local_time.hpp"
#include "platform/platform.hpp"
#include "platform/time_range.hpp"

namespace platform {

LocalTime localNow() {
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    struct tm local;
    ::localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_usec / 1000)};
}

std::optional<DateTimeFields> breakDownLocal(CalendarTime time) {
    if (!fitsTimeT(time)) return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    if (!::localtime_r(&t, &parts)) return std::nullopt;
    return fieldsOf(parts);
}

}  // namespace platform
