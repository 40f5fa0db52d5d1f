// The warning notice: always shown, and waiting for Enter only when asked to,
// without hanging on input that ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/linux/console_notice.hpp"

namespace {

// Lets unique_ptr close a FILE when it goes out of scope.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Written and then rewound, so the notice reads the text from its start.
File fileWith(const std::string& text) {
    File file(std::tmpfile());
    std::fputs(text.c_str(), file.get());
    std::rewind(file.get());
    return file;
}

// Rewinds first so the whole file is read; reading to EOF leaves the position at the end, so the
// next notice's output is appended.
std::string contentsOf(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += char(c);
    return text;
}

TEST(WarningNoticeTest, ShowsCaptionAndTextAndWaitsOnlyWhenAsked) {
    File out(std::tmpfile());
    File in = fileWith("first\nsecond\n");
    platform::showWarningNotice("Database Migration", "Names changed", out.get(), in.get(), false);
    const std::string shown = contentsOf(out.get());
    EXPECT_NE(shown.find("Database Migration"), std::string::npos);
    EXPECT_NE(shown.find("Names changed"), std::string::npos);
    EXPECT_EQ(shown.find("Press Enter"), std::string::npos);
    // Position 0 shows that not waiting also means not reading any input.
    EXPECT_EQ(std::ftell(in.get()), 0) << "input was read without waiting being asked for";

    platform::showWarningNotice("Database Migration", "Names changed", out.get(), in.get(), true);
    EXPECT_NE(contentsOf(out.get()).find("Press Enter"), std::string::npos);
    // Only "second" is left after the waiting notice, so it consumed exactly the first line.
    char rest[16] = {};
    ASSERT_NE(std::fgets(rest, sizeof rest, in.get()), nullptr);
    EXPECT_STREQ(rest, "second\n") << "exactly one line is consumed";
}

// Empty input gives EOF at once; if the wait ignored EOF, this test would hang.
TEST(WarningNoticeTest, EndedInputDoesNotHang) {
    File out(std::tmpfile());
    File in = fileWith("");
    platform::showWarningNotice("Database Migration", "Names changed", out.get(), in.get(), true);
    EXPECT_NE(contentsOf(out.get()).find("Names changed"), std::string::npos);
}

}  // namespace
