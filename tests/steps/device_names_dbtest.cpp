// The device-name adjustment against the server: camera renames with
// consecutive suffixes, channel parents, dependent IO Box/audio devices, the
// change list and the notice, and names that hold apostrophes or SQL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class AdjustDeviceNamesTest : public test_support::MigrationTest {
protected:
    // The notice waits for Enter when standard input is a terminal; the tests
    // run it as a non-interactive run would and read what it wrote.
    void SetUp() override {
        // Base setup runs first, so the databases and the migrator exist before standard input and
        // standard error are redirected.
        MigrationTest::SetUp();
        // The original standard input is kept in a duplicate descriptor so TearDown can put it
        // back; without this, every later test in the process would keep reading /dev/null.
        savedStdin_ = ::dup(STDIN_FILENO);
        // Reading /dev/null gives end-of-file at once and is not a terminal, so the step writes
        // its notice and goes on without waiting.
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
        // Capture starts before the step runs, so notice() returns everything the step wrote to
        // standard error during the test.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // The capture begun in SetUp has to be ended exactly once; when the test never called
        // notice(), it is ended here and its text thrown away.
        if (!noticeRead_) testing::internal::GetCapturedStderr();
        ::dup2(savedStdin_, STDIN_FILENO);
        ::close(savedStdin_);
        MigrationTest::TearDown();
    }
    // Ends the capture, so it can be called at most once per test; the flag keeps TearDown from
    // ending it a second time.
    std::string notice() {
        noticeRead_ = true;
        return testing::internal::GetCapturedStderr();
    }
    // Every Name property in device ID order, so the expected Rows can be listed by ascending ID.
    Rows names() {
        return tgtRows(R"(SELECT "DeviceID", "Value" FROM "DeviceProperty"
                          WHERE "Name" = 'Name' ORDER BY "DeviceID")");
    }
    std::string nameOf(int id) {
        return tgtValue(R"(SELECT "Value" FROM "DeviceProperty" WHERE "Name" = 'Name'
                           AND "DeviceID" = )" +
                        std::to_string(id));
    }

    // The log from the step's first line on (the run banner and connection
    // lines come before it).
    std::vector<std::string> stepLog() {
        // If the step never logged its first line, find returns end() and the result is empty.
        std::vector<std::string> lines = log->messages();
        const auto begin = std::find(lines.begin(), lines.end(), "Begin to adjust Device Names");
        return std::vector<std::string>(begin, lines.end());
    }

private:
    int savedStdin_ = -1;
    bool noticeRead_ = false;
};

// Cameras come first, so IO Box and audio names using up suffixes never leave
// a gap between the camera numbers.
TEST_F(AdjustDeviceNamesTest, RenamesCamerasChannelParentsAndDependents) {
    tgt(R"sql(
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES
            (1, 9, 20, 0),    -- camera, forbidden character
            (2, 9, 20, 0),    -- camera, legal
            (3, 9, 48, 10),   -- channel; its unit carries the same old name
            (4, 9, 48, 11),   -- channel; its unit has a name of its own
            (10, 16, 30, 0),
            (11, 16, 30, 0),
            (20, 10, 33, 0),  -- IO Box without parent
            (21, 14, 50, 1),  -- audio under camera 1
            (22, 14, 50, 0),  -- audio without parent
            (23, 10, 33, 2);  -- IO Box under the legal camera
        INSERT INTO "DeviceProperty" VALUES
            (1, 'Name', 'Cam:1'), (2, 'Name', 'Lobby'), (3, 'Name', 'Gate/West'),
            (4, 'Name', 'Yard*'), (10, 'Name', 'Gate/West'), (11, 'Name', 'Encoder B'),
            (20, 'Name', 'Box:1'), (21, 'Name', 'Mic?'), (22, 'Name', 'Mic;2'),
            (23, 'Name', 'Relay'), (1, 'Channel', 'Cam:1');)sql");

    ASSERT_TRUE(migrator->adjustDeviceNames());

    // Which camera drew which of the first three numbers depends on the row
    // order within the category; together they are exactly 001 to 003.
    const std::string cam1 = nameOf(1), gate = nameOf(3), yard = nameOf(4);
    // Each renamed camera gets its old name with every forbidden character turned into an
    // underscore, wrapped in underscores, then a three-digit suffix: 'Cam:1' gives '_Cam_1_'
    // followed by 001, 002 or 003.
    std::vector<std::string> suffixes;
    for (const auto& [name, stem] :
         {std::pair{cam1, std::string("_Cam_1_")}, std::pair{gate, std::string("_Gate_West_")},
          std::pair{yard, std::string("_Yard__")}}) {
        // A wrong stem stops the test before a meaningless suffix is collected.
        ASSERT_EQ(name.substr(0, stem.size()), stem) << name;
        suffixes.push_back(name.substr(stem.size()));
    }
    // Sorting removes the dependence on which camera drew which number.
    std::sort(suffixes.begin(), suffixes.end());
    EXPECT_EQ(suffixes, (std::vector<std::string>{"001", "002", "003"}));

    // Unit 10 carried channel 3's old name and takes its new one, while unit 11 keeps its own.
    // Audio 21 takes camera 1's new name, and IO Box 23 takes 'Lobby' from its parent although
    // 'Relay' was legal. The parentless 20 and 22 keep names with forbidden characters.
    EXPECT_EQ(names(), (Rows{{"1", cam1},
                             {"2", "Lobby"},
                             {"3", gate},
                             {"4", yard},
                             {"10", gate},
                             {"11", "Encoder B"},
                             {"20", "Box:1"},
                             {"21", cam1},
                             {"22", "Mic;2"},
                             {"23", "Lobby"}}));
    // Only Name rows are rewritten; the Channel property still holds the old text.
    EXPECT_EQ(tgtValue(R"(SELECT "Value" FROM "DeviceProperty" WHERE "Name" = 'Channel')"),
              "Cam:1");

    const std::vector<std::string> lines = stepLog();
    // Six lines: the first line, the heading, one tab-indented 'old -> new' line per renamed
    // camera, and the finishing line. Units and dependents that took a new name get no line of
    // their own.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Begin to adjust Device Names");
    EXPECT_EQ(lines[1], "Illegal Camera names are found and changed as following:");
    // The change lines follow the renaming order, which is not fixed, so they are compared sorted.
    std::vector<std::string> changes(lines.begin() + 2, lines.begin() + 5);
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::string>{"\tCam:1 -> " + cam1, "\tGate/West -> " + gate,
                                                 "\tYard* -> " + yard}));
    EXPECT_EQ(lines[5], "Finished adjusting Device Names");
    // The counter holds only the three renamed cameras, not the unit or the dependents that took a
    // new name.
    EXPECT_EQ(migrator->renamedCameras, 3);
    const std::string shown = notice();
    EXPECT_NE(shown.find("Database Migration"), std::string::npos);
    EXPECT_NE(shown.find("Some camera names are changed. Check DB_Migration_Log.txt"),
              std::string::npos);
}

// An apostrophe is not a forbidden character, so camera 1 keeps its name and audio 2 under it
// takes that name; colons in the IO Box and encoder names are left alone.
TEST_F(AdjustDeviceNamesTest, NoChangedCameraNameMeansNoListAndNoNotice) {
    tgt(R"sql(
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES
            (1, 9, 20, 0), (2, 14, 50, 1), (3, 10, 33, 0), (4, 16, 30, 0);
        INSERT INTO "DeviceProperty" VALUES
            (1, 'Name', 'O''Brien''s door'), (2, 'Name', 'Mic'), (3, 'Name', 'Box:2'),
            (4, 'Name', 'Enc:oder');)sql");

    ASSERT_TRUE(migrator->adjustDeviceNames());

    EXPECT_EQ(
        names(),
        (Rows{
            {"1", "O'Brien's door"}, {"2", "O'Brien's door"}, {"3", "Box:2"}, {"4", "Enc:oder"}}));
    // With nothing renamed, neither the heading nor any change line is logged.
    EXPECT_EQ(stepLog(), (std::vector<std::string>{"Begin to adjust Device Names",
                                                   "Finished adjusting Device Names"}));
    // No notice is written when no camera name changed.
    EXPECT_EQ(notice(), "");
}

TEST_F(AdjustDeviceNamesTest, ApostrophesAndSqlInNamesAreDataNotStatements) {
    // The same text the SQL below inserts for devices 2 and 10, where each quote is written
    // doubled.
    const std::string injection = "'; DROP TABLE \"Device\"; --";
    tgt(R"sql(
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES
            (1, 9, 20, 0), (2, 9, 48, 10), (3, 14, 50, 2), (10, 16, 30, 0), (11, 16, 30, 0);
        INSERT INTO "DeviceProperty" VALUES
            (1, 'Name', 'O''Hara:1'),
            (2, 'Name', '''; DROP TABLE "Device"; --'),
            (3, 'Name', 'Mic'),
            (10, 'Name', '''; DROP TABLE "Device"; --'),
            (11, 'Name', 'Safe');)sql");

    ASSERT_TRUE(migrator->adjustDeviceNames());

    // No failed statement means the quotes inside the names never ended an SQL string early.
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "Device")"), "5");
    const std::string ohara = nameOf(1), channel = nameOf(2);
    // Apostrophes, spaces and dashes survive, while ':', ';' and '"' become underscores; the two
    // cameras draw 001 and 002 in either order.
    EXPECT_TRUE(std::regex_match(ohara, std::regex("_O'Hara_1_00[12]"))) << ohara;
    EXPECT_TRUE(std::regex_match(channel, std::regex("_'_ DROP TABLE _Device__ --_00[12]")))
        << channel;
    // Unit 10 held channel 2's old name and takes its new one; audio 3 under channel 2 takes it as
    // well.
    EXPECT_EQ(
        names(),
        (Rows{{"1", ohara}, {"2", channel}, {"3", channel}, {"10", channel}, {"11", "Safe"}}));
    // The change line shows the old text as it was stored, once, for the channel only.
    EXPECT_EQ(log->count("\t" + injection + " -> " + channel), 1);
    // Read only to end the capture; the notice text is checked in the first test.
    notice();
}

TEST_F(AdjustDeviceNamesTest, AFailingStatementStopsTheStepWithoutItsFinishLine) {
    // The trigger raises on every update of DeviceProperty, so the first rename statement fails.
    tgt(R"sql(
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES (1, 9, 20, 0);
        INSERT INTO "DeviceProperty" VALUES (1, 'Name', 'Cam:1');
        CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS
            $$ BEGIN RAISE EXCEPTION 'names are read-only'; END $$;
        CREATE TRIGGER refuse BEFORE UPDATE ON "DeviceProperty"
            FOR EACH ROW EXECUTE FUNCTION refuse();)sql");

    EXPECT_FALSE(migrator->adjustDeviceNames());

    // Exactly one failure is logged: the step returns at its first failed statement.
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished adjusting Device Names"), 0);
    // A BEFORE trigger that raises leaves the row as it was.
    EXPECT_EQ(names(), (Rows{{"1", "Cam:1"}}));
    // No notice is written when the step fails.
    EXPECT_EQ(notice(), "");
}

}  // namespace
