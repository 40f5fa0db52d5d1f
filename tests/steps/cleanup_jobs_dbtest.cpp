// The CleanupJobSchedule step against real databases: which cameras get a
// job, on which schedule, and with which settings.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Runs the migrator's CleanupJobSchedule step against scratch source and target databases seeded
// through src and tgt, then checks the target's job rows and the step's log lines. Jobs are
// matched by camera, not by schedule ID: source schedules 5 and 6 both feed target schedule 21,
// camera 1's newest target schedule. Each test seeds both sides first and only then calls the
// step.
class CleanupJobsTest : public test_support::MigrationTest {};

// Camera 1's ages 7 and 14 give 14, written into all four age columns with that job's type 2.
// Camera 2 has a target schedule but no source job and still gets a disabled job with age 30 and
// type 0. Camera 3 keeps its existing row on schedule 23. Camera 4 gets nothing because the target
// has no schedule for it.
TEST_F(CleanupJobsTest, OneJobPerCameraWithoutOneOnItsNewestSchedule) {
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
             (1, 9, 58), (2, 9, 58), (3, 9, 58), (4, 9, 58);
           INSERT INTO "Schedule" ("ID", "CameraID") VALUES
             (20, 1), (21, 1),   -- camera 1: newest schedule 21
             (22, 2),            -- camera 2: no source job
             (23, 3), (24, 3);   -- camera 3: already has a job
           INSERT INTO "CleanupJobSchedule" VALUES (23, TRUE, 3, 3, 3, 3, 1);)");
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID") VALUES
             (5, 1), (6, 1), (7, 3), (8, 4);
           INSERT INTO "CleanupJobSchedule" ("ScheduleID", "OlderThan", "CleanupType") VALUES
             (5, 7, 1), (6, 14, 2),   -- camera 1: the larger age wins, with its type
             (7, 60, 1),              -- camera 3: has a target job already
             (8, 9, 1);               -- camera 4: no target schedules)");

    ASSERT_TRUE(migrator->migrateCleanupJobSchedules());
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "CleanupJobSchedule" ORDER BY "ScheduleID")"),
              (Rows{{"21", "t", "14", "14", "14", "14", "2"},
                    {"22", "f", "30", "30", "30", "30", "0"},
                    {"23", "t", "3", "3", "3", "3", "1"}}));
    EXPECT_EQ(log->count("Begin to migrate table: CleanupJobSchedule"), 1);
    EXPECT_EQ(log->count("Finished migrating table: CleanupJobSchedule"), 1);

    // Run again: every camera with schedules has its job now, nothing is added.
    ASSERT_TRUE(migrator->migrateCleanupJobSchedules());
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "CleanupJobSchedule")"), "3");
    // A rerun logs its finish line like the first run, so the count reaches two.
    EXPECT_EQ(log->count("Finished migrating table: CleanupJobSchedule"), 2);
}

TEST_F(CleanupJobsTest, FailedInsertFailsTheStepWithoutFinishLine) {
    // A job row the target refuses (an age beyond its integer column).
    tgt(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 58);
           INSERT INTO "Schedule" ("ID", "CameraID") VALUES (3, 1);)");
    // Only the source column is widened, so the source can hold 9999999999 while the target's
    // column refuses it.
    src(R"(ALTER TABLE "CleanupJobSchedule" ALTER COLUMN "OlderThan" TYPE bigint;
           INSERT INTO "Schedule" ("ID", "CameraID") VALUES (5, 1);
           INSERT INTO "CleanupJobSchedule" ("ScheduleID", "OlderThan") VALUES (5, 9999999999);)");
    EXPECT_FALSE(migrator->migrateCleanupJobSchedules());
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    // A refused insert makes the step return false before the finish line is logged.
    EXPECT_EQ(log->count("Finished migrating table: CleanupJobSchedule"), 0);
}

}  // namespace
