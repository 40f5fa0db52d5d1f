// Pins the process's time zone for one test and restores the previous setting
// afterwards, so time-zone dependent results do not depend on the machine.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace test_support {

class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PinnedTimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// POSIX rule strings, so no time-zone database is needed: US Eastern and
// Central European time with their daylight saving rules, and plain UTC.
inline constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUniversal = "UTC0";

}  // namespace test_support
