// printf-style formatting into a std::string sized to fit: the texts the system
// writes ("%d fps", "Configuration%03d", "L%d Monitor %d", ...) come out whole
// however large their numbers are.
#pragma once

#include <cstdio>
#include <string>

// MinGW's C library is built for the C99 formats (%zu, %lld) by
// __USE_MINGW_ANSI_STDIO, and names their checking archetype itself.
#ifdef __MINGW_PRINTF_FORMAT
#define MIGRATOR_PRINTF_ARCHETYPE __MINGW_PRINTF_FORMAT
#else
#define MIGRATOR_PRINTF_ARCHETYPE printf
#endif

std::string formatText(const char* format, ...)
    __attribute__((format(MIGRATOR_PRINTF_ARCHETYPE, 1, 2)));

// The decimal value of the text's leading digits (blanks and a sign allowed
// first), 0 for none or null, clamped to the int range: the reading the
// system applies to numeric texts taken from rows.
int textToInt(const char* text);
inline int textToInt(const std::string& text) { return textToInt(text.c_str()); }
