// The Schedule step against real databases: splitting of the two settings
// sets, IDs and running numbers, the duration rule, the converted stream
// texts, and the default schedule of every camera, under pinned time zones.
#include <gtest/gtest.h>

#include "platform/pinned_time_zone.hpp"
#include "support/test_db.hpp"

using test_support::kNull;
using test_support::PinnedTimeZone;
using test_support::Rows;

namespace {

// Fixture adding a shared device set and two readers of the target Schedule table; each test pins
// its own time zone for as long as its PinnedTimeZone lives.
class ScheduleTest : public test_support::MigrationTest {
protected:
    // Cameras 1 (HVX-KE201, mpeg4, NTSC), 2 (generic type of an unlisted
    // model, no codec, PAL) and 3 (generic HVX-KP201, jpeg); 4 is an IO box.
    void addDevices() {
        // The source carries the model properties (type name, codec, TV standard, default
        // resolution) that the expected resolution, frame rate and quality strings depend on.
        // Device 4 has category 10 and so gets no default schedule.
        src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
                 (1, 9, 58), (2, 9, 60), (3, 9, 60), (4, 10, 30);
               INSERT INTO "DeviceProperty" VALUES
                 (1, 'Type Name', 'HVX-KE201'), (1, 'Video Codec', 'mpeg4'),
                 (1, 'TV Standard', 'NTSC'), (1, 'Default Resolution', '640x480'),
                 (2, 'Type Name', 'HVX-KB25'), (2, 'Video Codec', ''),
                 (2, 'TV Standard', 'PAL'), (2, 'Default Resolution', '320x240'),
                 (3, 'Type Name', 'HVX-KP201'), (3, 'Video Codec', 'jpeg');)");
        // The target gives device 2 type 61 where the source has 60, and the expected row for
        // schedule 12 still shows type 60's width table, so the source's type is the one
        // consulted.
        tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
                 (1, 9, 58), (2, 9, 61), (3, 9, 60), (4, 10, 30);)");
    }

    // The target rows without the running number, by ID.
    Rows schedulesWithoutRunningNumber() {
        // SequenceNo is left out here because the order of split rows within one run is checked
        // separately, by relative value.
        return tgtRows(R"(SELECT "ID", "CameraID", "ScheduleType", "Description", "IsDefault",
                                 "StartTime", "Duration", "DayOfWeekMask", "Priority",
                                 "RecordingMode", "MotionTriggered", "PreAlarmDuration",
                                 "PostAlarmEnable", "PostAlarmDuration", "Resolution",
                                 "FrameRate", "Quality"
                          FROM "Schedule" ORDER BY "ID")");
    }
    // Returns SequenceNo as text, so callers compare strings or convert with std::stoi.
    std::string runningNumber(int id) {
        return tgtValue("SELECT \"SequenceNo\" FROM \"Schedule\" WHERE \"ID\" = " +
                        std::to_string(id));
    }
};

TEST_F(ScheduleTest, SplitsSettingsSetsConvertsStreamsAndAddsCameraDefaults) {
    // Start times in the expected rows are written and read back in this pinned zone; its lifetime
    // covers the whole test.
    PinnedTimeZone zone(test_support::kEastern);
    addDevices();
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "Description",
             "WeeklyStartTime", "StartTime", "Duration",
             "IsContinuousRecording", "IsAlarmRecording",
             "Interval", "ResolutionIndex", "ImageQuality", "ImageWidth",
             "AlarmInterval", "AlarmResolutionIndex", "AlarmImageQuality", "AlarmImageWidth",
             "PreAlarmDuration", "PostAlarmEnable", "PostAlarmDuration", "DayOfWeekMask",
             "MotionTriggered") VALUES
           -- both sets on: alarm row keeps ID 10, continuous row gets a new ID
           (10, 1, 2, 'both', '2009-05-04 08:00:00', NULL, 3600, TRUE, TRUE,
            100, 10, 50, 640, 200, 7, 25, 320, 3, FALSE, 20, 62, TRUE),
           -- daily, ends at local midnight: one second shorter
           (11, 1, 1, 'daily', NULL, '2009-05-01 23:00:00', 3600, TRUE, FALSE,
            100, 10, 50, 640, NULL, NULL, NULL, NULL, 5, TRUE, 10, 127, FALSE),
           -- weekly, same time of day: duration kept; library device by width
           (12, 2, 2, 'weekly', '2009-05-01 23:00:00', NULL, 3600, TRUE, FALSE,
            70, 3, 50, 640, NULL, NULL, NULL, NULL, 5, TRUE, 10, 127, FALSE),
           -- alarm set only, generic camera
           (13, 3, 1, 'alarm', NULL, '2009-05-01 10:00:00', 3600, FALSE, TRUE,
            NULL, NULL, NULL, NULL, 100, NULL, 100, 1280, 5, TRUE, 10, 127, FALSE),
           -- belongs to a cleanup job: not copied
           (14, 1, 1, 'cleanup', NULL, '2009-05-01 00:00:00', 60, TRUE, FALSE,
            100, 10, 50, 640, NULL, NULL, NULL, NULL, 5, TRUE, 10, 127, FALSE),
           -- neither set in use: nothing
           (15, 1, 1, 'off', NULL, '2009-05-01 00:00:00', 60, FALSE, FALSE,
            100, 10, 50, 640, NULL, NULL, NULL, NULL, 5, TRUE, 10, 127, FALSE);
           INSERT INTO "CleanupJobSchedule" ("ScheduleID", "OlderThan") VALUES (14, 7);)");

    ASSERT_TRUE(migrator->migrateSchedule());

    // Traced: schedule 10 has both sets on, so ID 10 keeps the alarm values (mode 4, 320x240, 5
    // fps) and the continuous copy takes ID 16, one past the source's highest ID 15. Schedule 11
    // runs from 23:00 for 3600 seconds to local midnight and drops to 3599. Schedules 14 (cleanup
    // job) and 15 (no set on) leave nothing, and the defaults 17 to 19 follow.
    const Rows expected = {
        {"10", "1", "2", "both", "f", "2009-05-04 08:00:00", "3600", "62", "2", "4", "t", "3", "f",
         "20", "320x240", "5 fps", "512 kbps"},
        {"11", "1", "1", "daily", "f", "2009-05-01 23:00:00", "3599", "127", "2", "2", "f", "5",
         "t", "10", "640x480", "10 fps", "1024 kbps"},
        // Type 60 of an unlisted model: the library device's width table, the
        // model name's (uncatalogued) frame rate written with " fps".
        {"12", "2", "2", "weekly", "f", "2009-05-01 23:00:00", "3600", "127", "2", "2", "f", "5",
         "t", "10", "640x480", "14 fps", "Level 6"},
        // A listed generic camera: its frame rate is a bare number.
        {"13", "3", "1", "alarm", "f", "2009-05-01 10:00:00", "3600", "127", "2", "4", "f", "5",
         "t", "10", "1280x720", "10", "Level 10"},
        {"16", "1", "2", "both", "f", "2009-05-04 08:00:00", "3600", "62", "2", "2", "t", "3", "f",
         "20", "640x480", "10 fps", "1024 kbps"},
        // One default per camera, IO box excluded, starting on 1 January 2000
        // at midnight whatever the time zone.
        {"17", "1", "1", "", "t", "2000-01-01 00:00:00", "86400", "127", "1", "0", "f", "5", "t",
         "10", "", "", ""},
        {"18", "2", "1", "", "t", "2000-01-01 00:00:00", "86400", "127", "1", "0", "f", "5", "t",
         "10", "", "", ""},
        {"19", "3", "1", "", "t", "2000-01-01 00:00:00", "86400", "127", "1", "0", "f", "5", "t",
         "10", "", "", ""},
    };
    EXPECT_EQ(schedulesWithoutRunningNumber(), expected);

    // Running numbers: 1 to 5 over the migrated rows in query order, the
    // split rows of one schedule consecutive, the defaults after them.
    EXPECT_EQ(tgtRows(R"(SELECT "SequenceNo" FROM "Schedule" WHERE "ID" < 17
                         ORDER BY "SequenceNo")"),
              (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
    // The continuous copy of schedule 10 takes the running number right after its alarm row,
    // although its ID is six higher.
    EXPECT_EQ(std::stoi(runningNumber(16)), std::stoi(runningNumber(10)) + 1);
    // The defaults get running numbers 6 to 8, after the five migrated rows, in camera order.
    EXPECT_EQ(runningNumber(17), "6");
    EXPECT_EQ(runningNumber(18), "7");
    EXPECT_EQ(runningNumber(19), "8");
    // The sequence is left at the highest ID written, which is the last default.
    EXPECT_EQ(tgtValue("SELECT last_value FROM \"Schedule_ID_seq\""), "19");
    // Exactly two messages: skipping the cleanup schedule and the unused schedule logs nothing.
    EXPECT_EQ(log->messages(), (std::vector<std::string>{"Begin to migrate table: Schedule",
                                                         "Finished migrating table: Schedule"}));
}

// The day the clocks go forward in this zone has 23 hours. 82800 seconds from its midnight reach
// the next midnight and lose one second, while 86400 run on to 01:00 and are kept, so the rule
// compares against local midnight, not a fixed 24 hours.
TEST_F(ScheduleTest, DurationRuleUsesLocalMidnightAcrossDaylightSaving) {
    PinnedTimeZone zone(test_support::kEastern);
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "StartTime", "Duration",
             "IsContinuousRecording") VALUES
           -- the night before the clocks go forward: still ends at midnight
           (1, 1, 1, '2009-03-07 23:00:00', 3600, TRUE),
           -- a whole day of seconds from that midnight ends at 01:00: kept
           (2, 1, 1, '2009-03-08 00:00:00', 86400, TRUE),
           -- the 23-hour day itself ends at the next midnight
           (3, 1, 1, '2009-03-08 00:00:00', 82800, TRUE),
           -- no start time at all: nothing to shorten
           (4, 1, 1, NULL, 86400, TRUE);)");

    ASSERT_TRUE(migrator->migrateSchedule());
    EXPECT_EQ(tgtRows(R"(SELECT "ID", "Duration" FROM "Schedule" WHERE NOT "IsDefault"
                         ORDER BY "ID")"),
              (Rows{{"1", "3599"}, {"2", "86400"}, {"3", "82799"}, {"4", "86400"}}));
}

// The shortening never goes below zero: a zero-length schedule at midnight stays 0, and a
// one-second schedule ending at midnight becomes 0. The weekly row is copied with its 0 as given.
TEST_F(ScheduleTest, ScheduleOfNoLengthAtMidnightIsNotGivenANegativeDuration) {
    PinnedTimeZone zone(test_support::kCentralEurope);
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "WeeklyStartTime",
             "StartTime", "Duration", "IsContinuousRecording") VALUES
           -- starts and ends at midnight: no second to take off
           (1, 1, 1, NULL, '2009-05-01 00:00:00', 0, TRUE),
           -- the whole day from that midnight still ends within it
           (2, 1, 1, NULL, '2009-05-01 00:00:00', 86400, TRUE),
           -- one second up to midnight loses it
           (3, 1, 1, NULL, '2009-05-01 23:59:59', 1, TRUE),
           -- weekly kind: copied as always
           (4, 1, 2, '2009-05-01 00:00:00', NULL, 0, TRUE);)");

    ASSERT_TRUE(migrator->migrateSchedule());
    EXPECT_EQ(tgtRows(R"(SELECT "ID", "Duration" FROM "Schedule" WHERE NOT "IsDefault"
                         ORDER BY "ID")"),
              (Rows{{"1", "0"}, {"2", "86399"}, {"3", "0"}, {"4", "0"}}));
}

// Each round empties the target's schedules, migrates under one zone, then reads back outside it.
// The migrated row and the camera's default keep the same IDs, running numbers and stored start in
// every zone.
TEST_F(ScheduleTest, DefaultStartTimeIsTheSameInEveryTimeZone) {
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);
           INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "StartTime", "Duration",
             "IsContinuousRecording") VALUES (1, 1, 1, '2009-05-01 00:00:00', 60, TRUE);)");
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    // East and west of Greenwich, far east, and universal time itself (the
    // start every machine writes); the migrated schedule keeps its own start.
    for (const char* name : {test_support::kCentralEurope, test_support::kEastern, "JST-9",
                             test_support::kUniversal}) {
        SCOPED_TRACE(name);
        // CASCADE also empties tables that refer to Schedule instead of letting them block the
        // truncate.
        tgt(R"(TRUNCATE "Schedule" CASCADE)");
        {
            // The inner block ends the pinned zone before the read-back, so only the migration
            // runs under it.
            PinnedTimeZone zone(name);
            ASSERT_TRUE(migrator->migrateSchedule());
        }
        EXPECT_EQ(tgtRows(R"(SELECT "ID", "StartTime", "SequenceNo" FROM "Schedule"
                             ORDER BY "ID")"),
                  (Rows{{"1", "2009-05-01 00:00:00", "1"}, {"2", "2000-01-01 00:00:00", "2"}}));
    }
}

// Kind 3 is neither of the kinds 1 and 2 used elsewhere, so the row is skipped although both sets
// are on. The default takes ID 8, after source ID 7, and running number 1, and the log names both
// the ID and the kind.
TEST_F(ScheduleTest, UnknownKindIsLeftOutAndLoggedWithoutBreakingTheNumbering) {
    PinnedTimeZone zone(test_support::kUniversal);
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "WeeklyStartTime",
             "StartTime", "Duration", "IsContinuousRecording", "IsAlarmRecording") VALUES
           (7, 1, 3, '2009-05-01 08:00:00', '2009-05-01 08:00:00', 60, TRUE, TRUE);)");

    ASSERT_TRUE(migrator->migrateSchedule());
    EXPECT_EQ(tgtRows(R"(SELECT "ID", "SequenceNo", "IsDefault" FROM "Schedule")"),
              (Rows{{"8", "1", "t"}}));
    EXPECT_EQ(log->count("Schedule of unknown kind not migrated, ID: 7, kind: 3"), 1);
    EXPECT_EQ(log->count("Finished migrating table: Schedule"), 1);
}

// An empty source table yields no rows at all, not even the default for camera 1, and the step
// still succeeds.
TEST_F(ScheduleTest, EmptySourceWritesNothingAndFailedInsertFailsTheStep) {
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);)");
    ASSERT_TRUE(migrator->migrateSchedule());
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "Schedule")"), "0");
    EXPECT_EQ(log->count("Finished migrating table: Schedule"), 1);

    // A target row already holding the ID: the insert is refused, no defaults
    // are added and the step reports the failure.
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "StartTime", "Duration",
             "IsContinuousRecording") VALUES (5, 1, 1, '2009-05-01 08:00:00', 60, TRUE);)");
    // The target row placed here with ID 5 makes the copy of source schedule 5 collide.
    tgt(R"(INSERT INTO "Schedule" ("ID", "CameraID") VALUES (5, 1);)");
    EXPECT_FALSE(migrator->migrateSchedule());
    // The pre-placed row keeps its NULL running number and no default is written, so the step
    // stopped at the failed insert.
    EXPECT_EQ(tgtRows(R"(SELECT "ID", "SequenceNo" FROM "Schedule")"), (Rows{{"5", kNull}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    // The finish message count stays at one across both runs.
    EXPECT_EQ(log->count("Finished migrating table: Schedule"), 1);
}

}  // namespace
