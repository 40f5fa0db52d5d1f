// The Linux layer: character counting of the UTF-8 command line and the cut of
// the log's base folder.
#include "platform/platform.hpp"

#include <gtest/gtest.h>

TEST(Platform, DropLastCharactersCountsCodePointsNotBytes) {
    EXPECT_EQ(platform::dropLastCharacters("/data/server/0123456789", 11), "/data/server");
    // "é" is two bytes but one character.
    EXPECT_EQ(platform::dropLastCharacters("/dätä/x/éééééééééé", 11), "/dätä/x");
    EXPECT_EQ(platform::characterCount("éé"), 2u);
    EXPECT_EQ(platform::characterCount("€"), 1u);
    EXPECT_EQ(platform::characterCount("\xF0\x9F\x98\x80"), 1u);
    // Bytes that start no well-formed sequence count one each.
    EXPECT_EQ(platform::characterCount("\xC3"), 1u);
    EXPECT_EQ(platform::characterCount("\xC3\x41"), 2u);
}

TEST(Platform, DropLastCharactersRefusesTooShortTexts) {
    EXPECT_FALSE(platform::dropLastCharacters("0123456789", 11).has_value());
    EXPECT_FALSE(platform::dropLastCharacters("0123456789a", 11).has_value());
    EXPECT_EQ(platform::dropLastCharacters("/0123456789a", 11), "/");
}

TEST(Platform, LocalClockIsPlausible) {
    const platform::LocalTime now = platform::localNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
}
