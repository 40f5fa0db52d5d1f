// formatText: vsnprintf twice, once to size the text and once to write it.
#include "common/format.hpp"

#include <cstdarg>
#include <cstdio>

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The sizing call consumes its va_list, so it gets a copy, and the writing call below still
    // has the untouched original.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? length : 0, '\0');
    // The size of length + 1 lets vsnprintf put its terminating null in the string's own end slot.
    // A negative length gives an empty text.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

#include <cerrno>
#include <climits>
#include <cstdlib>

int textToInt(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    // Values beyond int are clamped: "3000000000" gives INT_MAX.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
