// UTF-8 as the database server accepts it, and the escaped form the site
// check shows of texts that are not.
#include <gtest/gtest.h>

#include "rules/utf8_walk.hpp"

namespace {

TEST(Utf8ValidityTest, AcceptsWhatTheServerAcceptsAndNothingElse) {
    for (const char* valid : {"", "Entrance", "Caf\xc3\xa9", "\xe6\x9d\xb1\xe9\x96\x80",
                              "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(utf8::isValidUtf8(valid)) << valid;
    for (const char* invalid : {"Caf\xe9", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                "\xf8\x88\x80\x80\x80", "\x80", "\xff"})
        EXPECT_FALSE(utf8::isValidUtf8(invalid)) << invalid;
}

TEST(Utf8ValidityTest, EscapesEveryByteOfABrokenSequenceAndKeepsValidCharacters) {
    EXPECT_EQ(utf8::escapeInvalidBytes("Caf\xe9 Caf\xc3\xa9"), "Caf\\xe9 Caf\xc3\xa9");
    EXPECT_EQ(utf8::escapeInvalidBytes("\xc0\xaf!"), "\\xc0\\xaf!");
    EXPECT_EQ(utf8::escapeInvalidBytes("plain"), "plain");
}

}  // namespace
