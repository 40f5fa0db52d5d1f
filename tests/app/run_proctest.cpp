// The program as a process: arguments, exit codes, the dump file, connections
// and the banners every run past the start-up checks writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;

namespace {

class RunTest : public ::testing::Test {
protected:
    // The databases are reset before each test, so every case starts from the same site.
    void SetUp() override { test_support::resetNamedDatabases(); }
};

// A run with no arguments and a run with only a mode both fail in the same way. The missing Log
// folder shows that the arguments are checked before any folder is created.
TEST_F(RunTest, TooFewArgumentsExitOneWithoutLogFolder) {
    ProgramRun run;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"Server"}}) {
        const auto result = run.run(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, "Not enough parameters. Migration tool will exit.\n");
    }
    EXPECT_FALSE(std::filesystem::exists(run.dir() + "/Log"));
}

TEST_F(RunTest, TooShortBasePathIsRefusedBeforeAnythingIsCreated) {
    ProgramRun run;
    // "Recordings1" is exactly 11 characters long. If its last 11 characters were cut off nothing
    // would remain, so a log folder would land at /Log, which must not appear.
    const auto result = run.run({"Server", "Recordings1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("longer than 11 characters"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("/Log"));
}

// Exit code 0 and a log holding only the notice show that the log folders are created before the
// dump file is looked for.
TEST_F(RunTest, MissingDumpFileExitsZeroAfterCreatingTheLogFolders) {
    ProgramRun run(/*withDumpFile=*/false);
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "No DB dump file exists. Migration tool will exit.\n");
    EXPECT_EQ(run.logMessages(),
              std::vector<std::string>{"No DB dump file exists. Migration tool will exit."});
}

// The source connects and the target fails. rfind with position 0 tests the third line for a
// prefix, and the finish banner is still written after the connection error.
TEST_F(RunTest, MissingDatabaseExitsOneWithBothBanners) {
    test_support::execSql("postgres", "DROP DATABASE recordserver WITH (FORCE);");
    ProgramRun run;
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = run.logMessages();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "----------Begin to migrate DB data----------");
    EXPECT_EQ(lines[1], "Successfully connected to lumencourtvault");
    EXPECT_EQ(lines[2].rfind("Connection Error: ", 0), 0u);
    EXPECT_NE(run.logText().find("\"recordserver\" does not exist"), std::string::npos);
    EXPECT_TRUE(
        run.logText().ends_with("    ----------Finished migrating DB data----------\r\n\n"));
}

TEST_F(RunTest, OnlyTheExactWordClientSelectsClientMode) {
    // In client mode no server step runs; any other spelling runs the chain,
    // which starts with the DeviceProperty step's begin line.
    for (const char* mode : {"client", "Client ", "Server"}) {
        // The site is reset on each pass, because a run that finished a migration would make the
        // next run be refused.
        test_support::resetNamedDatabases();
        ProgramRun run;
        const auto result = run.runMode(mode);
        EXPECT_EQ(result.exitCode, 0) << mode << "\n" << result.output;
        EXPECT_NE(run.logText().find("Begin to migrate table: DeviceProperty"), std::string::npos)
            << mode;
    }
    test_support::resetNamedDatabases();
    ProgramRun run;
    const auto result = run.runMode("Client");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(run.logText().find("Begin to migrate table: DeviceProperty"), std::string::npos);
    EXPECT_NE(run.logText().find("Begin to migrate table: Layout"), std::string::npos);
}

// Log messages are split at "\n", so the finish banner, which is written with "\r\n", keeps its
// "\r". Its entry in the log ends with "\r\n" and is followed by one empty line, which makes the
// last three bytes "\r\n\n".
TEST_F(RunTest, AFullRunLogsOneBeginAndOneFinishBannerAndEndsWithAnEmptyLine) {
    ProgramRun run;
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto lines = run.logMessages();
    int begins = 0, finishes = 0;
    for (const auto& line : lines) {
        begins += line == "----------Begin to migrate DB data----------";
        finishes += line == "----------Finished migrating DB data----------\r";
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(finishes, 1);
    const std::string text = run.logText();
    EXPECT_EQ(text.substr(text.size() - 3), "\r\n\n");
}

}  // namespace
