// The 8-bit character set device names are measured and logged in. On Windows
// it is the system's ANSI code page; on Linux, which has none, the character
// set of the locale the environment chooses (LC_ALL, then LC_CTYPE, then
// LANG), read without touching the process locale.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one UTF-16 code unit a complete UTF-8 sequence stands for. Empty when the
// sequence is not well formed (overlong, a surrogate, past U+10FFFF) or needs
// two units (everything beyond U+FFFF): such characters have no single unit.
std::optional<char16_t> utf16UnitFromUtf8(std::string_view sequence);

class AnsiCodePage {
public:
    // The character set of the named locale; "" asks the system (Windows: the
    // ANSI code page; Linux: the environment's locale). "C" is plain ASCII, a
    // name ending in "UTF-8" is UTF-8; on Windows ".<number>" names a code page
    // by its number. A name the system does not know falls back to plain ASCII,
    // in which every non-ASCII character is unrepresentable.
    explicit AnsiCodePage(const std::string& localeName = "");
    ~AnsiCodePage();
    AnsiCodePage(const AnsiCodePage&) = delete;
    AnsiCodePage& operator=(const AnsiCodePage&) = delete;

    // The bytes `unit` takes in this character set. A character the set cannot
    // represent is written as "?", the stand-in a failed conversion writes.
    std::string bytesOf(char16_t unit) const;
    // The character set's name, e.g. "UTF-8", "ANSI_X3.4-1968" or "CP1252".
    std::string name() const;

private:
    struct CharacterSet;  // the platform's handle on the character set
    std::unique_ptr<CharacterSet> set_;
};

}  // namespace platform
