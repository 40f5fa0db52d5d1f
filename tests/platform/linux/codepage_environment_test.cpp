// Linux: the environment's locale chooses the 8-bit character set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/codepage.hpp"

namespace {

// Sets LC_ALL for the scope and restores what was there.
class ScopedLcAll {
public:
    explicit ScopedLcAll(const char* value) {
        if (const char* old = std::getenv("LC_ALL")) previous_ = old;
        ::setenv("LC_ALL", value, 1);
    }
    ~ScopedLcAll() {
        if (previous_)
            ::setenv("LC_ALL", previous_->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> previous_;
};

TEST(AnsiCodePageTest, TheEnvironmentChoosesTheCharacterSet) {
    {
        ScopedLcAll lcAll("C.UTF-8");
        EXPECT_EQ(platform::AnsiCodePage().bytesOf(u'\u00E9'), "\xC3\xA9");
    }
    {
        ScopedLcAll lcAll("C");
        EXPECT_EQ(platform::AnsiCodePage().bytesOf(u'\u00E9'), "?");
    }
}

}  // namespace
