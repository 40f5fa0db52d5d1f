// The whole server chain and the layouts on an installation in which every
// step has work: exit code, the log's step lines in chain order, and a few
// key results per area (each step's details are its own tests' business).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::Rows;

namespace {

Rows target(const std::string& sql) { return test_support::query("recordserver", sql); }

class WholeChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetNamedDatabases();
        test_support::loadSqlFile("lumencourtvault", test_support::fixturePath("every_table.sql"));
    }
};

TEST_F(WholeChainTest, EveryStepRunsInOrderAndTheKeyResultsAreThere) {
    ProgramRun run;
    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto lines = run.logMessages();

    // Every step line exactly once, in chain order, then the layouts.
    std::vector<std::string> expected = {"----------Begin to migrate DB data----------"};
    for (const auto& step : test_support::chainStepLines())
        for (const std::string* line : {&step.begin, &step.finish})
            if (!line->empty()) expected.push_back(*line);
    expected.push_back("Begin to migrate table: Layout");
    expected.push_back("Finished migrating table: Layout");
    expected.push_back("----------Finished migrating DB data----------\r");
    std::vector<std::string> seen;
    for (const std::string& line : lines)
        if (std::find(expected.begin(), expected.end(), line) != expected.end())
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("Failed to Execute SQL", 0) == 0; }),
              0);
    EXPECT_TRUE(run.logText().ends_with("----------Finished migrating DB data----------\r\n\n"));

    // Devices: the four-channel unit under its created encoder (34), the
    // second audio channel marked deleted, the children created for camera 1.
    EXPECT_EQ(
        target("SELECT \"ID\", \"Category\", \"Type\", \"Deleted\", \"ParentID\" FROM \"Device\" "
               "WHERE \"ID\" IN (1, 10, 16, 17, 30, 31, 32, 34) ORDER BY 1"),
        (Rows{{"1", "9", "52", "f", "0"},
              {"10", "9", "48", "f", "34"},
              {"16", "14", "48", "f", "34"},
              {"17", "14", "48", "t", "34"},
              {"30", "10", "30", "f", "0"},
              {"31", "14", "52", "f", "1"},
              {"32", "10", "52", "f", "1"},
              {"34", "16", "48", "f", "0"}}));
    // The unit's audio links rebuilt around its first audio channel.
    EXPECT_EQ(target("SELECT * FROM \"Audio2Camera\" ORDER BY \"Position\""),
              (Rows{{"16", "34", "0"}, {"16", "11", "1"}, {"16", "10", "2"}}));
    // The channel pins take the settings of the one enabled pin (channel 2's),
    // and the schedule link on channel 2 follows channel 1.
    EXPECT_EQ(
        target("SELECT \"ID\", \"Enable\", \"Pulse\", \"PulseInterval\", \"Invert\" FROM \"IoPin\" "
               "WHERE \"IoBoxID\" BETWEEN 12 AND 15 ORDER BY 1"),
        (Rows{{"100", "t", "t", "500", "t"},
              {"101", "t", "t", "500", "t"},
              {"102", "t", "t", "500", "t"},
              {"103", "t", "t", "500", "t"}}));
    EXPECT_EQ(target("SELECT \"ScheduleID\", \"IoBoxID\" FROM \"Schedule2IoPin\" ORDER BY 1"),
              (Rows{{"20", "1"}, {"21", "12"}}));
    // The forbidden character renamed, and the audio and IO box devices
    // created for camera 1 show the new name.
    EXPECT_EQ(
        target("SELECT \"DeviceID\", \"Value\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Name' "
               "AND \"DeviceID\" IN (1, 31, 32) ORDER BY 1"),
        (Rows{{"1", "_Lobby_East_001"}, {"31", "_Lobby_East_001"}, {"32", "_Lobby_East_001"}}));
    EXPECT_NE(run.logText().find("\tLobby:East -> _Lobby_East_001"), std::string::npos);
    // Camera 1 uses meta data: its lowest filter pack, VMD on, no IO box.
    EXPECT_EQ(
        target("SELECT \"Name\", \"Value\" FROM \"DeviceProperty\" WHERE \"DeviceID\" = 1 AND "
               "\"Name\" IN ('Default Active VMF ID', 'Use VMD', 'Last IoBox Id', 'Use Meta Data') "
               "ORDER BY 1"),
        (Rows{{"Default Active VMF ID", "2"},
              {"Last IoBox Id", "0"},
              {"Use Meta Data", "1"},
              {"Use VMD", "1"}}));
    // Schedules: 20 split in two (the alarm set keeps the ID), the cleanup
    // job's schedule left to the cleanup step, defaults for every camera.
    EXPECT_EQ(target("SELECT \"ID\", \"CameraID\", \"SequenceNo\" FROM \"Schedule\" ORDER BY 1"),
              (Rows{{"20", "1", "1"},
                    {"21", "10", "3"},
                    {"23", "1", "2"},
                    {"24", "1", "4"},
                    {"25", "2", "5"},
                    {"26", "10", "6"},
                    {"27", "11", "7"}}));
    EXPECT_EQ(target("SELECT \"ScheduleID\", \"Enable\", \"OlderThan\", \"CleanupType\" FROM "
                     "\"CleanupJobSchedule\" ORDER BY 1"),
              (Rows{{"24", "t", "14", "1"},
                    {"25", "f", "30", "0"},
                    {"26", "f", "30", "0"},
                    {"27", "f", "30", "0"}}));
    EXPECT_EQ(target("SELECT \"ID\", \"Name\" FROM \"MotionDetectionInfo\" ORDER BY 1"),
              (Rows{{"5", "Door"}, {"6", "Configuration001"}}));
    EXPECT_EQ(
        target("SELECT \"CameraGroupID\", \"CameraID\" FROM \"CameraGroup2Camera\" ORDER BY 2"),
        (Rows{{"1", "1"}, {"1", "10"}}));
    EXPECT_EQ(target("SELECT \"DeviceID\", \"RemoteServerID\", \"Signature\" FROM \"Limitation\""),
              (Rows{{"1", "0", ""}}));
    EXPECT_EQ(target("SELECT \"AlertVideoLoss\", \"AlertDiskFull\" FROM \"SystemAlertSetting\""),
              (Rows{{"t", "t"}}));
    // The layout, renumbered in the client database.
    EXPECT_EQ(
        test_support::query("newlcv", "SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\" ORDER BY 1"),
        (Rows{{"1000", "Overview"}}));
    // The source changed only in the Type-17 camera's TV standard.
    EXPECT_EQ(test_support::query("lumencourtvault",
                                  "SELECT \"Value\" FROM \"DeviceProperty\" WHERE "
                                  "\"DeviceID\" = 2 AND \"Name\" = 'TV Standard'"),
              (Rows{{"PAL"}}));
}

}  // namespace
