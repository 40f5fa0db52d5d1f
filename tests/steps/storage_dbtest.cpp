// The storage location, storage setting and system alert setting steps
// against real databases.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Fixture with no setup of its own; each test seeds the databases it needs.
class StorageTest : public test_support::MigrationTest {};

// The one row expected after migrating the storage location: ID 1, the path exactly as passed in,
// and fixed values in the remaining columns, compared column by column through SELECT *.
const Rows kDefaultLocation = {{"1",        "1",  "7", "Default", "D:\\Data\\Recordings",
                                "52428800", "t",  "f", "1",       "10",
                                "3",        "30", "0", "f",       "1",
                                "1",        "f",  "2", "10",      "t",
                                "2",        "10", "23"}};

// Source location 4 'Old' at E:\rec plays no part: the row is built from the argument alone, and
// the sequence is moved on to 2.
TEST_F(StorageTest, StorageLocationIsWrittenFromTheWholeArgument) {
    src(R"(INSERT INTO "StorageLocation" ("ID", "Name", "Path") VALUES (4, 'Old', 'E:\rec');)");
    ASSERT_TRUE(migrator->migrateStorageLocation("D:\\Data\\Recordings"));
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "StorageLocation")"), kDefaultLocation);
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"StorageLocation_ID_seq"'))"), "2");
    EXPECT_EQ(log->count("Begin to migrate table: StorageLocation"), 1);
    EXPECT_EQ(log->count("Finished migrating table: StorageLocation"), 1);
}

// Target ID 1 is already taken, so the insert fails and the step returns false. The existing row
// is kept, yet the sequence still moves to 2 and the finish message is still logged.
TEST_F(StorageTest, RefusedStorageLocationFailsButStillReseatsAndFinishes) {
    tgt(R"(INSERT INTO "StorageLocation" ("ID", "Name") VALUES (1, 'Existing');)");
    EXPECT_FALSE(migrator->migrateStorageLocation("D:\\Data\\Recordings"));
    EXPECT_EQ(tgtRows(R"(SELECT "ID", "Name" FROM "StorageLocation")"), (Rows{{"1", "Existing"}}));
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"StorageLocation_ID_seq"'))"), "2");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: StorageLocation"), 1);
}

// The existing row (f, 90, 2) stays, and the step appends the row (t, 0, 1).
TEST_F(StorageTest, StorageSettingIsAddedWithoutEmptyingTheTable) {
    tgt(R"(INSERT INTO "StorageSetting" ("CleanupEnable", "CleanupStartTime", "StorageMode")
             VALUES (FALSE, 90, 2);)");
    ASSERT_TRUE(migrator->insertStorageSetting());
    // The table has no key: the rows are told apart by what they hold.
    EXPECT_EQ(tgtRows(R"(SELECT "CleanupEnable", "CleanupStartTime", "StorageMode"
                         FROM "StorageSetting" ORDER BY 1, 2, 3)"),
              (Rows{{"f", "90", "2"}, {"t", "0", "1"}}));
    EXPECT_EQ(log->count("Insert data into StorageSetting"), 1);
}

// First run: device 1 has a video-loss alert on and the only location has disk-full off, giving t
// and f in the first two columns. The target's old row is replaced, not joined.
TEST_F(StorageTest, AlertSettingFollowsTheSourceAndReplacesTheExistingRow) {
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (1, 'Alert VIDEO LOSS', '1'), (2, 'Alert VIDEO LOSS', '0'),
             (3, 'Other', '1');
           INSERT INTO "StorageLocation" ("ID", "SystemAlertDiskFull") VALUES (1, FALSE);)");
    tgt(R"(INSERT INTO "SystemAlertSetting" VALUES (FALSE, TRUE, FALSE, FALSE, 1, 1);)");

    ASSERT_TRUE(migrator->migrateSystemAlertSetting());
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "SystemAlertSetting")"),
              (Rows{{"t", "f", "t", "t", "2700000", "0"}}));
    EXPECT_EQ(log->count("Insert data into SystemAlertSetting"), 1);

    // No video-loss alert left, one disk-full alert.
    src(R"(UPDATE "DeviceProperty" SET "Value" = '0' WHERE "DeviceID" = 1;
           INSERT INTO "StorageLocation" ("ID", "SystemAlertDiskFull") VALUES (2, TRUE);)");
    // Second run: every video-loss value is '0' and location 2 has disk-full on, so the first two
    // columns flip to f and t while the rest stay.
    ASSERT_TRUE(migrator->migrateSystemAlertSetting());
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "SystemAlertSetting")"),
              (Rows{{"f", "t", "t", "t", "2700000", "0"}}));
}

// Dropping the source's StorageLocation makes the read fail before anything is written: the step
// returns false, one error is logged, and the target row is untouched.
TEST_F(StorageTest, AlertSettingFailsWhenTheSourceCannotBeRead) {
    tgt(R"(INSERT INTO "SystemAlertSetting" VALUES (FALSE, TRUE, FALSE, FALSE, 1, 1);)");
    src(R"(DROP TABLE "StorageLocation" CASCADE;)");
    EXPECT_FALSE(migrator->migrateSystemAlertSetting());
    // The target's row is left as it was.
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "SystemAlertSetting")"),
              (Rows{{"f", "t", "f", "f", "1", "1"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
}

}  // namespace
