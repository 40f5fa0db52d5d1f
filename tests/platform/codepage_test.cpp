// The 8-bit character set on either platform: single UTF-16 units from UTF-8
// sequences, and their bytes under a UTF-8 and an ASCII-only character set.
#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Utf16UnitTest, OnlyWellFormedSequencesOfOneUnitConvert) {
    const struct {
        std::string sequence;
        std::optional<char16_t> unit;
    } cases[] = {
        {"\xC3\xA9", u'\u00E9'},             // é
        {"\xC2\x80", u'\u0080'},             // lowest two-byte character
        {"\xE2\x82\xAC", u'\u20AC'},         // €
        {"\xEF\xBF\xBF", u'\uFFFF'},         // highest single unit
        {"\xC0\x80", std::nullopt},          // overlong NUL
        {"\xE0\x80\xAF", std::nullopt},      // overlong slash
        {"\xED\xA0\x80", std::nullopt},      // a surrogate half
        {"\xF0\x9F\x98\x80", std::nullopt},  // needs two units
        {"\xF8\x88\x80\x80\x80", std::nullopt},
        {"A", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::utf16UnitFromUtf8(c.sequence), c.unit) << c.sequence;
}

TEST(AnsiCodePageTest, BytesOfAUnitFollowTheLocaleCharacterSet) {
    const platform::AnsiCodePage utf8("C.UTF-8");
    const platform::AnsiCodePage ascii("C");
    EXPECT_EQ(utf8.name(), "UTF-8");
    EXPECT_EQ(ascii.name(), "ANSI_X3.4-1968");
    const struct {
        char16_t unit;
        std::string inUtf8;
        std::string inAscii;
    } cases[] = {
        {u'A', "A", "A"},
        {u'\u00E9', "\xC3\xA9", "?"},
        {u'\u20AC', "\xE2\x82\xAC", "?"},
        {u'\u65E5', "\xE6\x97\xA5", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8.bytesOf(c.unit), c.inUtf8) << int(c.unit);
        EXPECT_EQ(ascii.bytesOf(c.unit), c.inAscii) << int(c.unit);
    }
}

TEST(AnsiCodePageTest, UnknownLocaleFallsBackToAscii) {
    const platform::AnsiCodePage unknown("xx_NOWHERE.NOCHARSET");
    EXPECT_EQ(unknown.name(), "ANSI_X3.4-1968");
    EXPECT_EQ(unknown.bytesOf(u'\u00E9'), "?");
}

}  // namespace
