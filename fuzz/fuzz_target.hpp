// The common frame of every fuzz target: the log's console output goes to
// /dev/null (the log file is off while its path is empty), and a broken
// property ends the run like a crash, so libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/log.hpp"
#include "properties.hpp"

namespace fuzz {

inline void quietLog() {
    setLogPath("");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

inline void failOnViolations(const Violations& violations) {
    if (violations.empty()) return;
    for (const std::string& violation : violations)
        std::fprintf(stderr, "PROPERTY: %s\n", violation.c_str());
    std::abort();
}

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
