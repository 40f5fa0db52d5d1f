// Walking UTF-8 device names one character at a time, shared by the name
// sanitiser and the conversion of changed names for the log. It relies only on
// the platform's UTF-8 to UTF-16 unit conversion.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

enum class WalkError {
    none,
    illegalLength,        // the lead byte starts no sequence (10xxxxxx, 0xFE, 0xFF)
    notEnoughCharacters,  // the sequence runs past the end of the text
    illegalFollowing,     // a byte after the lead byte is not 10xxxxxx
};

struct Character {
    size_t length = 1;             // bytes the character takes in the text
    bool ascii = false;            // a single byte below 0x80
    std::optional<char16_t> unit;  // multi-byte only: its one UTF-16 unit, if any
    WalkError error = WalkError::none;
};

// The character that starts at `position` (which must lie inside `text`).
// Sequences of 2 to 6 bytes are recognised by their lead byte; only those
// standing for exactly one UTF-16 unit carry one.
Character readCharacter(std::string_view text, size_t position);

// Whether the whole text is UTF-8 as the database server accepts it: sequences
// of one to four bytes, none overlong, no surrogate, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

// The text with every byte that belongs to no valid UTF-8 character written as
// \xNN, so that it can be shown in a log that is read as UTF-8.
std::string escapeInvalidBytes(std::string_view text);

// The log text of an error, as both routines write it (without any detail).
const char* errorMessage(WalkError error);

}  // namespace utf8
