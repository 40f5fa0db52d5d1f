// Windows: the log stamps from GetLocalTime, and the C runtime's localtime_s
// for breaking calendar time down into local fields.
#include <windows.h>

#include <ctime>

#include "platform/local_time.hpp"
#include "platform/platform.hpp"
#include "platform/time_range.hpp"

namespace platform {

LocalTime localNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return {now.wYear,   now.wMonth,  now.wDay,         now.wHour,
            now.wMinute, now.wSecond, now.wMilliseconds};
}

std::optional<DateTimeFields> breakDownLocal(CalendarTime time) {
    if (!fitsTimeT(time)) return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    if (::localtime_s(&parts, &t) != 0) return std::nullopt;
    return fieldsOf(parts);
}

}  // namespace platform
