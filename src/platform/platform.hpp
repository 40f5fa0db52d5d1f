// The few operating-system services the migration needs, behind plain functions
// that each platform supplies (linux/, windows/): files and folders, the local
// clock, and character counting of the UTF-8 command line. Paths are UTF-8
// text on both platforms.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// Separator between the folders of a log path: "/" on Linux, "\\" on Windows.
extern const char* const kPathSeparator;

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates one folder level (the parent must exist); false when it could not.
bool createDirectory(const std::string& path);
// Opens the file for appending text, creating it when it does not exist, and
// shared so that other processes may read and write it while it is open; null
// when it cannot be opened. The caller closes it with std::fclose.
std::FILE* openForAppending(const std::string& path);
// Opens the file for writing bytes as they stand, emptying it first; null (and
// errno set) when it cannot be opened. The caller closes it with std::fclose.
std::FILE* openForWriting(const std::string& path);

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};
LocalTime localNow();

// Number of characters (code points) of UTF-8 text; a byte that does not
// start a well-formed sequence counts as one character.
size_t characterCount(const std::string& utf8);
// The text without its last `count` characters, or nothing when it has no
// more than `count` characters.
std::optional<std::string> dropLastCharacters(const std::string& utf8, size_t count);

}  // namespace platform
