// Linux: the 8-bit character set of the environment's locale, and the
// conversion of single UTF-16 units into it, for measuring and logging device
// names.
#include "platform/codepage.hpp"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <climits>

namespace platform {

std::optional<char16_t> utf16UnitFromUtf8(std::string_view sequence) {
    if (sequence.size() < 2 || sequence.size() > 3) return std::nullopt;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
    char32_t code;
    if (sequence.size() == 2) {
        if ((byte(0) & 0xE0) != 0xC0 || (byte(1) & 0xC0) != 0x80) return std::nullopt;
        code = (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        if (code < 0x80) return std::nullopt;  // overlong
    } else {
        if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
            return std::nullopt;
        code =
            (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        if (code < 0x800) return std::nullopt;                      // overlong
        if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;  // surrogate
    }
    return static_cast<char16_t>(code);
}

struct AnsiCodePage::CharacterSet {
    locale_t locale;
};

AnsiCodePage::AnsiCodePage(const std::string& localeName)
    : set_(std::make_unique<CharacterSet>(
          CharacterSet{::newlocale(LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0))})) {
    if (set_->locale == static_cast<locale_t>(0))
        set_->locale = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
}

AnsiCodePage::~AnsiCodePage() {
    if (set_->locale != static_cast<locale_t>(0)) ::freelocale(set_->locale);
}

std::string AnsiCodePage::bytesOf(char16_t unit) const {
    const locale_t locale = set_->locale;
    if (locale == static_cast<locale_t>(0)) return unit < 0x80 ? std::string(1, char(unit)) : "?";
    // uselocale switches this thread only, and only for the one conversion.
    const locale_t previous = ::uselocale(locale);
    // wcrtomb writes at most MB_LEN_MAX bytes for one character, in any locale.
    char buffer[MB_LEN_MAX];
    mbstate_t state{};
    const size_t length = ::wcrtomb(buffer, static_cast<wchar_t>(unit), &state);
    ::uselocale(previous);
    if (length == static_cast<size_t>(-1)) return "?";
    return std::string(buffer, length);
}

std::string AnsiCodePage::name() const {
    const locale_t locale = set_->locale;
    if (locale == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
    return ::nl_langinfo_l(CODESET, locale);
}

}  // namespace platform
