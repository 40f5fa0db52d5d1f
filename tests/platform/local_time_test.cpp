// The local-time layer under pinned time zones: local readings across
// daylight saving, and the edges where the C library reports errors.
#include "platform/local_time.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/pinned_time_zone.hpp"

using platform::DateTimeFields;
using test_support::PinnedTimeZone;

TEST(LocalTime, LocalReadingFollowsDaylightSaving) {
    PinnedTimeZone zone(test_support::kEastern);
    // May is daylight saving time (UTC-4), January is not (UTC-5).
    const auto may = platform::localToCalendar({2009, 5, 1, 23, 0, 0});
    ASSERT_TRUE(may.has_value());
    EXPECT_EQ(*may, 1241233200);  // 2009-05-02 03:00:00 UTC
    EXPECT_EQ(platform::breakDownLocal(*may), (DateTimeFields{2009, 5, 1, 23, 0, 0}));
    const auto january = platform::localToCalendar({2000, 1, 1, 0, 0, 0});
    ASSERT_TRUE(january.has_value());
    EXPECT_EQ(*january, 946702800);  // 2000-01-01 05:00:00 UTC

    // One hour after 23:00 is local midnight of the next day.
    EXPECT_EQ(platform::breakDownLocal(*platform::addSeconds(*may, 3600)),
              (DateTimeFields{2009, 5, 2, 0, 0, 0}));
    // The day the clocks go forward has 23 hours: a full day of seconds from
    // its midnight ends at 01:00 local.
    const auto springMidnight = platform::localToCalendar({2009, 3, 8, 0, 0, 0});
    ASSERT_TRUE(springMidnight.has_value());
    EXPECT_EQ(platform::breakDownLocal(*platform::addSeconds(*springMidnight, 86400)),
              (DateTimeFields{2009, 3, 9, 1, 0, 0}));
}

TEST(LocalTime, FieldsOutOfRangeRollOverAndErrorsAreReported) {
    PinnedTimeZone zone(test_support::kUniversal);
    // Month 13 and second 60 roll into the next year and minute.
    EXPECT_EQ(platform::localToCalendar({2009, 13, 1, 0, 0, 60}),
              1262304060);  // 2010-01-01 00:01:00
    // One second before the epoch is -1, mktime's error value, yet valid.
    EXPECT_EQ(platform::localToCalendar({1969, 12, 31, 23, 59, 59}), -1);
    // A start time that could not be read gives all-zero fields: still a time.
    EXPECT_TRUE(platform::localToCalendar({0, 0, 0, 0, 0, 0}).has_value());

    constexpr auto max = std::numeric_limits<platform::CalendarTime>::max();
    EXPECT_FALSE(platform::addSeconds(max, 1).has_value());
    EXPECT_EQ(platform::addSeconds(10, -20), -10);
    EXPECT_FALSE(platform::breakDownLocal(max).has_value());
}
