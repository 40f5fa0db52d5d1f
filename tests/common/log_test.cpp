// The migration log: file and console text per level, the stamp, and the log
// folders derived from the second argument.
#include "common/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/format.hpp"
#include "support/log_capture.hpp"

using test_support::LogCapture;

// Traced: levels 0 and 1 append a newline and level 2 does not, so "no end" runs straight into
// "detail only"; a null part is left out, and two nulls still write an empty console line and a
// stamped empty file line.
TEST(WriteLog, LevelsZeroAndOneEndTheLineLevelTwoDoesNot) {
    LogCapture log;
    testing::internal::CaptureStdout();
    writeLog("Begin to migrate table: ", "Device", 0);
    writeLog("Not enough parameters.", nullptr, 1);
    writeLog("Failed to Execute SQL: ", "ERROR:  boom\n", 2);
    writeLog("no end", nullptr, 2);
    writeLog(nullptr, "detail only", 0);
    writeLog(nullptr, nullptr, 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console,
              "Begin to migrate table: Device\nNot enough parameters.\n"
              "Failed to Execute SQL: ERROR:  boom\nno end"
              "detail only\n\n");
    const std::string file = log.contents();
    // Each entry starts with a 23-character stamp (yyyy/mm/dd hh:mm:ss.mmm) and four spaces; since
    // "no end" has no line end, the next stamp follows on the same file line.
    const std::regex expected(
        "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}    Begin to migrate table: Device\n"
        "[0-9/ :.]{23}    Not enough parameters\\.\n"
        "[0-9/ :.]{23}    Failed to Execute SQL: ERROR:  boom\n"
        "[0-9/ :.]{23}    no end"
        "[0-9/ :.]{23}    detail only\n"
        "[0-9/ :.]{23}    \n");
    EXPECT_TRUE(std::regex_match(file, expected)) << file;
}

TEST(WriteLog, BannerWithItsOwnLineEndLeavesAnEmptyLine) {
    LogCapture log;
    testing::internal::CaptureStdout();
    writeLog("----------Finished migrating DB data----------\r\n", nullptr, 0);
    testing::internal::GetCapturedStdout();
    const std::string file = log.contents();
    // 23 stamp characters plus the four spaces give the 27; substr(23) drops the stamp, and the
    // banner's own \r\n followed by the level-0 newline leaves the empty line.
    ASSERT_GE(file.size(), 27u);
    EXPECT_EQ(file.substr(23), "    ----------Finished migrating DB data----------\r\n\n");
}

TEST(WriteLog, AppendsAcrossCallsAndSkipsAnUnopenableFile) {
    LogCapture log;
    testing::internal::CaptureStdout();
    writeLog("one", nullptr, 0);
    writeLog("two", nullptr, 0);
    // A path in a missing folder, and below an empty path, still print to the console but add
    // nothing to the file; setting the path back resumes appending, so the file holds only one,
    // two, three.
    setLogPath("/nonexistent-folder/DB_Migration_Log.txt");
    writeLog("console only", nullptr, 0);
    setLogPath("");
    writeLog("also console only", nullptr, 0);
    setLogPath(log.path());
    writeLog("three", nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "one\ntwo\nconsole only\nalso console only\nthree\n");
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(PrepareLogPath, CreatesLogAndDetailFoldersOneLevelAtATime) {
    LogCapture restore;  // puts the previous log path back afterwards
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / formatText("migrator-base-%d", ::getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    // Makes base/Log and then base/Log/detail, each with its own step, and points the log path at
    // the file inside detail.
    prepareLogPath(base.string());
    EXPECT_EQ(logPath(), base.string() + "/Log/detail/DB_Migration_Log.txt");
    EXPECT_TRUE(std::filesystem::is_directory(base / "Log" / "detail"));
    // An existing folder is fine the second time.
    prepareLogPath(base.string());
    EXPECT_EQ(logPath(), base.string() + "/Log/detail/DB_Migration_Log.txt");

    // A base that does not exist: "Log" cannot be made, "detail" is not appended.
    prepareLogPath((base / "missing").string());
    EXPECT_EQ(logPath(), (base / "missing").string() + "/Log/DB_Migration_Log.txt");
    // Nothing is created under the missing base, since no step makes parent folders.
    EXPECT_FALSE(std::filesystem::exists(base / "missing"));
    std::filesystem::remove_all(base);
}
