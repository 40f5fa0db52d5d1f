// The local-time and time-zone services of the Schedule step, behind small
// plain functions so that another platform can supply its own: conversions
// between calendar time and local date fields.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A date and time of day broken into fields (month 1 to 12, day 1 to 31).
struct DateTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTimeFields&) const = default;
};

// Seconds since the epoch, universal time.
using CalendarTime = std::int64_t;

// The fields read as local time, daylight saving decided by the time-zone
// rules; fields out of their range roll over into the next larger one. Empty
// when the time cannot be represented.
std::optional<CalendarTime> localToCalendar(const DateTimeFields& local);

// The time `seconds` later (earlier when negative); empty on overflow.
std::optional<CalendarTime> addSeconds(CalendarTime time, std::int64_t seconds);

// The time as local date fields; empty when it cannot be broken down
// (outside the platform's range).
std::optional<DateTimeFields> breakDownLocal(CalendarTime time);

}  // namespace platform
