// Stop signals: each is noted by name, stops statements only while no hold is
// in force, and ends a wait for Enter on input that never comes.
#include "platform/signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/linux/console_notice.hpp"

namespace {

// Installs the program's handlers for one test and puts the defaults back.
class StopSignalTest : public ::testing::Test {
protected:
    void SetUp() override { platform::installStopSignalHandlers(); }
    void TearDown() override {
        platform::forgetStopSignal();
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::signal(signalNumber, SIG_DFL);
    }
};

TEST_F(StopSignalTest, EachStopSignalIsNotedByNameAndHeldDuringTheUndoing) {
    const struct {
        int signalNumber;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::forgetStopSignal();
        EXPECT_FALSE(platform::stopRequested());
        ASSERT_EQ(::raise(c.signalNumber), 0);  // noted, not the default end of the process
        EXPECT_EQ(platform::receivedStopSignal(), c.signalNumber);
        EXPECT_EQ(platform::signalName(platform::receivedStopSignal()), c.name);
        EXPECT_TRUE(platform::stopRequested());
        {
            const platform::StopHold undoing;
            EXPECT_FALSE(platform::stopRequested());
            ::raise(SIGTERM);  // a further signal changes nothing
            EXPECT_EQ(platform::receivedStopSignal(), c.signalNumber);
        }
        EXPECT_TRUE(platform::stopRequested());
    }
}

TEST_F(StopSignalTest, AStopSignalEndsTheWaitForEnter) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::FILE* in = ::fdopen(pipeEnds[0], "r");
    std::FILE* out = std::tmpfile();
    ::raise(SIGTERM);
    // The pipe's write end stays open: without the signal this waits forever.
    platform::showWarningNotice("Database Migration", "Names changed", out, in, true);
    std::fclose(in);
    std::fclose(out);
    ::close(pipeEnds[1]);
    EXPECT_EQ(platform::receivedStopSignal(), SIGTERM);
}

}  // namespace
