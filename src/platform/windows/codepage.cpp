// Windows: the system's ANSI code page (or a named one), and the conversion of
// single UTF-16 units into it with WideCharToMultiByte, for measuring and
// logging device names.
#include "platform/codepage.hpp"

#include <windows.h>

#include <cctype>
#include <string>

namespace platform {
namespace {

constexpr UINT kAsciiCodePage = 20127;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "" the ANSI code page; "C" ASCII; "...UTF-8" UTF-8; "....<number>" that code
// page when the system has it; anything else ASCII.
UINT codePageNamed(const std::string& name) {
    if (name.empty()) return ::GetACP();
    if (endsWith(name, "UTF-8") || endsWith(name, "utf8")) return CP_UTF8;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return kAsciiCodePage;
    for (size_t i = dot + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return kAsciiCodePage;
    const UINT number = static_cast<UINT>(std::stoul(name.substr(dot + 1)));
    return ::IsValidCodePage(number) ? number : kAsciiCodePage;
}

}  // namespace

std::optional<char16_t> utf16UnitFromUtf8(std::string_view sequence) {
    if (sequence.size() < 2) return std::nullopt;
    // Room for one unit: a sequence that needs two (beyond U+FFFF) fails, and
    // MB_ERR_INVALID_CHARS refuses overlong forms and surrogate halves.
    wchar_t unit = 0;
    const int converted = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, sequence.data(),
                                                static_cast<int>(sequence.size()), &unit, 1);
    // Wine writes the first half of a pair into a buffer too small for both
    // and reports one unit; a surrogate half is no character on its own.
    if (converted != 1 || (unit >= 0xD800 && unit <= 0xDFFF)) return std::nullopt;
    return static_cast<char16_t>(unit);
}

struct AnsiCodePage::CharacterSet {
    UINT codePage;
};

AnsiCodePage::AnsiCodePage(const std::string& localeName)
    : set_(std::make_unique<CharacterSet>(CharacterSet{codePageNamed(localeName)})) {}

AnsiCodePage::~AnsiCodePage() = default;

std::string AnsiCodePage::bytesOf(char16_t unit) const {
    const wchar_t wide = static_cast<wchar_t>(unit);
    // A code page writes "?" for a character it lacks rather than a
    // look-alike ("e" for "é"): the log must not show a name that is not the
    // device's. UTF-8 lacks nothing and takes no such flag.
    const UINT codePage = set_->codePage;
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length =
        ::WideCharToMultiByte(codePage, flags, &wide, 1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "?";
    std::string bytes(length, '\0');
    ::WideCharToMultiByte(codePage, flags, &wide, 1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::string AnsiCodePage::name() const {
    if (set_->codePage == CP_UTF8) return "UTF-8";
    if (set_->codePage == kAsciiCodePage) return "ANSI_X3.4-1968";
    return "CP" + std::to_string(set_->codePage);
}

}  // namespace platform
