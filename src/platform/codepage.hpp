// The 8-bit character set device names are measured and logged in. On this
// platform it is the character set of the locale the environment chooses
// (LC_ALL, then LC_CTYPE, then LANG), read without touching the process locale.
#pragma once

#include <locale.h>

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
    // The character set of the named locale; "" asks the environment. A name
    // the system does not know falls back to the plain ASCII "C" locale, in
    // which every non-ASCII character is unrepresentable.
    explicit AnsiCodePage(const std::string& localeName = "");
    ~AnsiCodePage();
    AnsiCodePage(const AnsiCodePage&) = delete;
    AnsiCodePage& operator=(const AnsiCodePage&) = delete;

    // The bytes `unit` takes in this character set. A character the set cannot
    // represent is written as "?", the stand-in a failed conversion writes.
    std::string bytesOf(char16_t unit) const;
    // The character set's name, e.g. "UTF-8" or "ANSI_X3.4-1968".
    std::string name() const;

private:
    locale_t locale_;
};

}  // namespace platform
