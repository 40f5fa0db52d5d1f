// Device name sanitising and the conversion of names for the log, without a
// database: forbidden characters, unit limits and the cut, multi-byte units
// under a UTF-8 and an ASCII-only character set, broken UTF-8, the suffixes.
#include "rules/device_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.hpp"

namespace {

// Built once on the first call and shared by every test. Under this UTF-8 character set the tests
// expect a character to count as many units as its UTF-8 bytes, while a character needing two
// UTF-16 units counts none.
const platform::AnsiCodePage& utf8CodePage() {
    static const platform::AnsiCodePage codePage("C.UTF-8");
    return codePage;
}
// The "C" character set is ASCII only. The tests expect each character outside it to count as one
// unit, because it stands as a single "?".
const platform::AnsiCodePage& asciiCodePage() {
    static const platform::AnsiCodePage codePage("C");
    return codePage;
}

// Gives an empty string when times is zero or negative.
std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// 40 distinct ASCII characters, none of them forbidden.
const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
const std::string kE = "\xC3\xA9";              // é: 2 bytes in UTF-8, unrepresentable in ASCII
const std::string kEuro = "\xE2\x82\xAC";       // €: 3 bytes in UTF-8
const std::string kSmile = "\xF0\x9F\x98\x80";  // needs two UTF-16 units

// The what field labels a failing case in the test output. The expected field is the whole
// sanitised name, prefix and suffix included.
struct NameCase {
    const char* what;
    std::string name;
    std::string expected;
};

// Each case gets a fresh sanitizer, so every changed name is the first change of its run and takes
// suffix _001. One shared sanitizer would count on to _002, _003 and so on.
void expectFirstChangeOfRun(const std::vector<NameCase>& cases,
                            const platform::AnsiCodePage& codePage) {
    for (const NameCase& c : cases) {
        DeviceNameSanitizer sanitizer(codePage);
        EXPECT_EQ(sanitizer.sanitizeDeviceName(c.name), c.expected) << c.what;
    }
}

// A changed name is "_" plus at most 27 units of the body plus "_001", which is 1 + 27 + 4 = 32
// units. A legal name of up to 32 units comes back untouched, and the empty name stays empty.
TEST(SanitizeDeviceNameTest, ForbiddenCharactersAndAsciiLimits) {
    // 10 + 1 + 16 = 27 units, so with the "*" replaced the body fits the 27 whole. with28 has one
    // unit more and loses its last letter.
    const std::string with27 = kLetters.substr(0, 10) + "*" + kLetters.substr(11, 16);
    const std::string with28 = kLetters.substr(0, 10) + "*" + kLetters.substr(11, 17);
    // 30 units ending in "|": the cut at 27 drops the forbidden character together with the tail.
    const std::string forbiddenLast = kLetters.substr(0, 29) + "|";
    expectFirstChangeOfRun(
        {
            {"colon", "Cam:1", "_Cam_1_001"},
            {"legal name", "Lobby cam-2 (east) #3", "Lobby cam-2 (east) #3"},
            {"empty name", "", ""},
            {"all thirteen", "a\\b/c:d,e;f*g?h\"i<j>k|l[m]", "_a_b_c_d_e_f_g_h_i_j_k_l_m__001"},
            {"40 characters", kLetters, "_" + kLetters.substr(0, 27) + "_001"},
            {"exactly 32", kLetters.substr(0, 32), kLetters.substr(0, 32)},
            {"33", kLetters.substr(0, 33), "_" + kLetters.substr(0, 27) + "_001"},
            {"27 with forbidden", with27,
             "_" + kLetters.substr(0, 10) + "_" + kLetters.substr(11, 16) + "_001"},
            {"28 with forbidden", with28,
             "_" + kLetters.substr(0, 10) + "_" + kLetters.substr(11, 16) + "_001"},
            {"30, forbidden last", forbiddenLast, "_" + kLetters.substr(0, 27) + "_001"},
        },
        utf8CodePage());
    // Both changed names come to exactly the 32-unit limit.
    DeviceNameSanitizer sanitizer(utf8CodePage());
    EXPECT_EQ(sanitizer.sanitizeDeviceName(forbiddenLast).size(), 32u);
    EXPECT_EQ(sanitizer.sanitizeDeviceName(kLetters).size(), 32u);
}

// Example: 25 A, ":" and é give a body of 25 + 1 + 2 = 28 units, one over 27. The é is dropped
// whole rather than split, giving "_" + 25 A + "_" + "_001".
TEST(SanitizeDeviceNameTest, ChangedNamesFitThirtyTwoUnitsWithPrefixAndSuffix) {
    const std::string a25 = std::string(25, 'A');
    // A forbidden character found after the 27th unit leaves a body longer
    // than a changed name may keep: it is cut like any over-long name.
    expectFirstChangeOfRun(
        {
            {"31 and a colon", std::string(31, 'A') + ":", "_" + std::string(27, 'A') + "_001"},
            {"28 and a colon", std::string(28, 'A') + ":", "_" + std::string(27, 'A') + "_001"},
            {"25, a colon and a 2-unit character", a25 + ":" + kE, "_" + a25 + "__001"},
            {"24, a colon and a 2-unit character", a25.substr(1) + ":" + kE,
             "_" + a25.substr(1) + "_" + kE + "_001"},
            // Neighbours that always fitted stay as they were.
            {"26 and a colon", std::string(26, 'A') + ":", "_" + std::string(26, 'A') + "__001"},
            {"31 and a colon at the front", ":" + std::string(31, 'A'),
             "__" + std::string(26, 'A') + "_001"},
        },
        utf8CodePage());
    // In ASCII the e-acute is one unit, so the same name fits whole.
    expectFirstChangeOfRun(
        {{"25, a colon and a 1-unit character", a25 + ":" + kE, "_" + a25 + "_" + kE + "_001"}},
        asciiCodePage());

    // Four-digit suffixes leave 26 units of the name.
    DeviceNameSanitizer sanitizer(utf8CodePage());
    // These 999 changes use the suffixes 001 to 999, so the next change takes 1000. That suffix
    // with its underscore is 5 units, leaving 32 - 1 - 5 = 26 for the body.
    for (int i = 0; i < 999; ++i) sanitizer.sanitizeDeviceName("x:y");
    EXPECT_EQ(sanitizer.sanitizeDeviceName(std::string(26, 'A') + ":"),
              "_" + std::string(26, 'A') + "_1000");
    // 25 A and the replaced colon make 26 units, which fit beside a four-digit suffix.
    EXPECT_EQ(sanitizer.sanitizeDeviceName(std::string(25, 'A') + ":"),
              "_" + std::string(25, 'A') + "__1001");
    // A legal name of 32 units stays whole even after the counter has passed 999.
    EXPECT_EQ(sanitizer.sanitizeDeviceName(std::string(32, 'A')), std::string(32, 'A'));
}

// Worked numbers: 17 é are 34 units and are cut to 13 é (26 units), since a 14th would make 28. 12
// € are cut to 9 € (27 units). 40 four-byte characters count 0 units, so they stay whole even at
// 160 bytes.
TEST(SanitizeDeviceNameTest, MultiByteCharactersCountTheirBytesInTheCharacterSet) {
    // UTF-8: é is 2 units, € 3, a character of two UTF-16 units none.
    expectFirstChangeOfRun(
        {
            {"16 x e-acute = 32 units", repeat(kE, 16), repeat(kE, 16)},
            {"17 x e-acute = 34 units", repeat(kE, 17), "_" + repeat(kE, 13) + "_001"},
            {"12 euro = 36 units, cut at 27", repeat(kEuro, 12), "_" + repeat(kEuro, 9) + "_001"},
            {"mixed, cut before a 2-unit character", kLetters.substr(0, 26) + repeat(kE, 4),
             "_" + kLetters.substr(0, 26) + "_001"},
            {"surrogate pairs count nothing", repeat(kSmile, 40), repeat(kSmile, 40)},
            {"colon and a surrogate pair", "a:" + kSmile, "_a_" + kSmile + "_001"},
            // The last character is counted after the last limit test.
            {"31 + a 2-unit character = 33 units", kLetters.substr(0, 31) + kE,
             "_" + kLetters.substr(0, 27) + "_001"},
            {"31 + a 3-unit character = 34 units", kLetters.substr(0, 31) + kEuro,
             "_" + kLetters.substr(0, 27) + "_001"},
            {"30 + a 2-unit character = 32 units", kLetters.substr(0, 30) + kE,
             kLetters.substr(0, 30) + kE},
        },
        utf8CodePage());
    // ASCII only: every representable-nowhere character is one "?", one unit.
    expectFirstChangeOfRun(
        {
            {"17 x e-acute = 17 units", repeat(kE, 17), repeat(kE, 17)},
            {"33 x e-acute = 33 units", repeat(kE, 33), "_" + repeat(kE, 27) + "_001"},
            {"colon with e-acute", "Cam" + kE + ":1", "_Cam" + kE + "_1_001"},
        },
        asciiCodePage());
}

// For broken UTF-8 the tests expect the colon still replaced and the broken bytes kept, with no
// "_" prefix and no suffix. Exactly one log message is expected.
TEST(SanitizeDeviceNameTest, BrokenUtf8ReturnsTheNameAsFarAsMendedAndLogs) {
    const struct {
        std::string name;
        std::string expected;
        std::string logged;
    } cases[] = {
        {"Cam:\xC3", "Cam_\xC3", "DecodeUtf8String: Not enough UTF-8 characters available"},
        {"Cam:\x80x", "Cam_\x80x", "DecodeUtf8String: Illegal UTF-8 length"},
        {"Cam:\xFFx", "Cam_\xFFx", "DecodeUtf8String: Illegal UTF-8 length"},
        {"Cam:\xC3(x:", "Cam_\xC3(x:", "DecodeUtf8String: Illegal following UTF-8 characters"},
    };
    for (const auto& c : cases) {
        // A capture per case keeps each case's messages apart from the next case's.
        test_support::LogCapture log;
        DeviceNameSanitizer sanitizer(utf8CodePage());
        EXPECT_EQ(sanitizer.sanitizeDeviceName(c.name), c.expected) << c.logged;
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.logged});
        // The counter stays at 0, so a later change in the same run would still take _001.
        EXPECT_EQ(sanitizer.suffixCounter(), 0) << "a broken name uses no suffix";
    }
}

// A legal name between two changes does not advance the counter: "B?" takes _002 right after "A:1"
// took _001.
TEST(SanitizeDeviceNameTest, SuffixCounterRunsOverTheWholeRunPastNineHundredNinetyNine) {
    DeviceNameSanitizer sanitizer(utf8CodePage());
    EXPECT_EQ(sanitizer.sanitizeDeviceName("A:1"), "_A_1_001");
    EXPECT_EQ(sanitizer.sanitizeDeviceName("legal"), "legal");
    EXPECT_EQ(sanitizer.sanitizeDeviceName("B?"), "_B__002");
    // Suffixes 003 to 999, which are 997 changes, so the next one takes 1000.
    for (int i = 3; i < 1000; ++i) sanitizer.sanitizeDeviceName("x:y");
    EXPECT_EQ(sanitizer.sanitizeDeviceName("x:y"), "_x_y_1000");
    // 40 letters with a 5-unit suffix are cut to 26: 1 + 26 + 5 = 32.
    EXPECT_EQ(sanitizer.sanitizeDeviceName(kLetters), "_" + kLetters.substr(0, 26) + "_1001");
    // Another run starts again at 1.
    DeviceNameSanitizer nextRun(utf8CodePage());
    EXPECT_EQ(nextRun.sanitizeDeviceName("Cam:1"), "_Cam_1_001");
}

// Converting to ASCII turns é and € into one "?" each. Under both character sets a character of
// two UTF-16 units, or a five- or six-byte sequence, becomes a single "_".
TEST(DecodeUtf8StringTest, ConvertsIntoTheCharacterSet) {
    const struct {
        std::string text;
        std::string inUtf8;
        std::string inAscii;
    } cases[] = {
        {"Cam:1 -> _Cam_1_001", "Cam:1 -> _Cam_1_001", "Cam:1 -> _Cam_1_001"},
        {"Cam" + kE + kEuro, "Cam" + kE + kEuro, "Cam??"},
        {"a" + kSmile + "b", "a_b", "a_b"},
        {"five\xF8\x88\x80\x80\x80six", "five_six", "five_six"},
        {"six\xFC\x84\x80\x80\x80\x80!", "six_!", "six_!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8String(c.text, utf8CodePage()), c.inUtf8);
        EXPECT_EQ(DecodeUtf8String(c.text, asciiCodePage()), c.inAscii);
    }
}

// The result holds what was converted before the bad byte. For illegal following bytes the
// expected message here ends with the whole input text.
TEST(DecodeUtf8StringTest, ErrorsAreLoggedAndEndTheConversion) {
    const struct {
        std::string text;
        std::string expected;
        std::string logged;
    } cases[] = {
        {"ab\x80"
         "cd",
         "ab", "DecodeUtf8String: Illegal UTF-8 length"},
        {"ab\xFE"
         "cd",
         "ab", "DecodeUtf8String: Illegal UTF-8 length"},
        {"ab" + kE + "\xE2\x82", "ab" + kE,
         "DecodeUtf8String: Not enough UTF-8 characters available"},
        {"ab\xC3(cd", "ab", "DecodeUtf8String: Illegal following UTF-8 characters: ab\xC3(cd"},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        EXPECT_EQ(DecodeUtf8String(c.text, utf8CodePage()), c.expected) << c.logged;
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.logged});
    }
}

}  // namespace
