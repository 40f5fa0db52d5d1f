// Audio links, camera groups, group memberships and storage links, copied from
// a scratch source into a scratch target that already holds the devices.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class CameraLinksTest : public test_support::MigrationTest {
protected:
    // (ID, Category, Type, ParentID, IndexOrder) rows for the target's inventory.
    void devices(const std::string& values) {
        tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\", \"ParentID\", \"IndexOrder\") "
            "VALUES " +
            values + ";");
    }
    Rows audioLinks() {
        return tgtRows(
            "SELECT \"AudioID\", \"CameraID\", \"Position\" FROM \"Audio2Camera\" "
            "ORDER BY \"AudioID\", \"Position\"");
    }
};

TEST_F(CameraLinksTest, AudioLinksAreFilteredAndUnitLinksRebuilt) {
    // Camera 10 with its own microphone 11; microphone 12 also of camera 10.
    // Camera 20 stands alone. Unit 100 has six cameras (101..106, IndexOrder 1..6)
    // and three audio channels; by name 112 comes first. Unit 200 has one audio
    // channel and one camera.
    devices(
        "(10, 9, 20, 0, 0), (11, 14, 20, 10, 0), (12, 14, 20, 10, 1), (20, 9, 20, 0, 1),"
        "(100, 16, 30, 0, 2),"
        "(101, 9, 48, 100, 1), (102, 9, 48, 100, 2), (103, 9, 48, 100, 3),"
        "(104, 9, 48, 100, 4), (105, 9, 48, 100, 5), (106, 9, 48, 100, 6),"
        "(111, 14, 48, 100, 7), (112, 14, 48, 100, 8), (113, 14, 48, 100, 9),"
        "(200, 16, 30, 0, 3), (201, 14, 48, 200, 1), (202, 9, 48, 200, 2)");
    tgt("INSERT INTO \"DeviceProperty\" VALUES (111, 'Name', 'Mic 2'), (112, 'Name', 'Mic 1'),"
        "(113, 'Name', 'Mic 3'), (201, 'Name', 'Mic'), (112, 'Channel', '2');");
    src("INSERT INTO \"Audio2Camera\" VALUES"
        " (11, 10, 0),"     // its own camera: kept
        " (12, 20, 0),"     // a camera it does not belong to: dropped
        " (111, 101, 1),"   // channel to a sibling camera: dropped, unit 100 rebuilt
        " (113, 102, 1),"   // a second entry for unit 100: still one set
        " (201, 20, 1),"    // channel to a camera of another unit: dropped, nothing rebuilt
        " (999, 10, 0);");  // unknown audio device: stays, then refused by the foreign key

    ASSERT_TRUE(migrator->migrateAudio2Camera());

    // The unit's links all name its first channel by name, to the unit ("0")
    // and to its four cameras with the highest IndexOrder.
    EXPECT_EQ(audioLinks(), (Rows{{"11", "10", "0"},
                                  {"112", "100", "0"},
                                  {"112", "106", "1"},
                                  {"112", "105", "2"},
                                  {"112", "104", "3"},
                                  {"112", "103", "4"}}));
    EXPECT_EQ(tgtRows("SELECT \"ID\" FROM \"Device\" WHERE \"Deleted\" ORDER BY \"ID\""),
              (Rows{{"111"}, {"113"}}));
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);
    EXPECT_EQ(log->count("Begin to migrate table: Audio2Camera"), 1);
    EXPECT_EQ(log->count("Finished migrating table: Audio2Camera"), 1);
}

TEST_F(CameraLinksTest, AudioLinkRefusedForAnotherReasonFailsTheStep) {
    devices(
        "(10, 9, 20, 0, 0), (11, 14, 20, 10, 0),"
        "(100, 16, 30, 0, 1), (101, 9, 48, 100, 1), (111, 14, 48, 100, 2),"
        "(112, 14, 48, 100, 3)");
    tgt("INSERT INTO \"DeviceProperty\" VALUES (111, 'Name', 'A'), (112, 'Name', 'B');");
    tgt("ALTER TABLE \"Audio2Camera\" ADD CONSTRAINT position_known CHECK (\"Position\" < 9);");
    src("INSERT INTO \"Audio2Camera\" VALUES (11, 10, 9), (11, 10, 0), (112, 101, 1);");

    EXPECT_FALSE(migrator->migrateAudio2Camera());

    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("violates check constraint \"position_known\""),
              std::string::npos);
    // The link after the refused one was already sent when the refusal came
    // back, and written; the unit's links are still rebuilt, but the step
    // reports the failure and the run rolls back.
    EXPECT_EQ(audioLinks(), (Rows{{"11", "10", "0"}, {"111", "100", "0"}, {"111", "101", "1"}}));
    EXPECT_EQ(log->count("Finished migrating table: Audio2Camera"), 1);
    migrator->rollbackTarget();
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"Device\""), "0");
}

TEST_F(CameraLinksTest, CameraGroupsClearIndexFourAndReseatTheSequence) {
    src("INSERT INTO \"CameraGroup\" VALUES (1, 'Lobby', 'ground floor', 1, 7),"
        " (5, 'Yard', NULL, 2, 3);");

    ASSERT_TRUE(migrator->migrateCameraGroup());

    EXPECT_EQ(tgtRows("SELECT * FROM \"CameraGroup\" ORDER BY \"ID\""),
              (Rows{{"1", "Lobby", "ground floor", "1", "0"}, {"5", "Yard", "", "2", "0"}}));
    EXPECT_EQ(tgtValue("SELECT nextval('\"CameraGroup_KeyID_seq\"')"), "6");
    EXPECT_EQ(log->count("Finished migrating table: CameraGroup"), 1);
}

TEST_F(CameraLinksTest, EmptyCameraGroupLeavesTheSequenceAlone) {
    tgt("SELECT setval('\"CameraGroup_KeyID_seq\"', 40, TRUE);");

    ASSERT_TRUE(migrator->migrateCameraGroup());

    EXPECT_EQ(tgtValue("SELECT nextval('\"CameraGroup_KeyID_seq\"')"), "41");
    EXPECT_EQ(log->count("Begin to migrate table: CameraGroup"), 1);
    EXPECT_EQ(log->count("Finished migrating table: CameraGroup"), 1);
}

TEST_F(CameraLinksTest, CameraGroupFailingOnItsFirstRowFailsTheStep) {
    // The target stays empty, so its maximum is empty: the failure must still count.
    tgt("ALTER TABLE \"CameraGroup\" ADD CONSTRAINT named CHECK (\"Name\" <> 'bad');");
    src("INSERT INTO \"CameraGroup\" VALUES (1, 'bad', '', 1, 0), (2, 'Yard', '', 2, 0);");

    EXPECT_FALSE(migrator->migrateCameraGroup());

    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("violates check constraint \"named\""), std::string::npos);
    // Only the row sent behind the refused one reached the target; the
    // rollback of the failed run empties it.
    EXPECT_EQ(tgtValue("SELECT string_agg(\"Name\", ',') FROM \"CameraGroup\""), "Yard");
    migrator->rollbackTarget();
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"CameraGroup\""), "0");
}

TEST_F(CameraLinksTest, OnlyLocalGroupMembershipsAreCopied) {
    devices("(10, 9, 20, 0, 0), (11, 9, 20, 0, 1)");
    tgt("INSERT INTO \"CameraGroup\" VALUES (1, 'Lobby', '', 1, 0);");
    src("INSERT INTO \"CameraGroup2Camera\" VALUES"
        " (1, 10, 1, 5, NULL), (1, 11, 2, 5, 'far'), (1, 10, 3, 5, '0'), (1, 11, 4, 5, ''),"
        " (1, 77, 5, 5, NULL);");  // camera no longer in the inventory

    ASSERT_TRUE(migrator->migrateCameraGroup2Camera());

    EXPECT_EQ(tgtRows("SELECT * FROM \"CameraGroup2Camera\" ORDER BY \"Position\""),
              (Rows{{"1", "10", "1", "5", ""}, {"1", "11", "4", "5", ""}}));
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: CameraGroup2Camera"), 1);
}

TEST_F(CameraLinksTest, StorageLinksPointAtTheDefaultLocation) {
    devices("(10, 9, 20, 0, 0), (11, 9, 20, 0, 1)");
    tgt("INSERT INTO \"StorageLocation\" (\"ID\") VALUES (1);");
    src("INSERT INTO \"Camera2StorageLocation\" VALUES (10, 4, 1), (11, 7, 3);");

    ASSERT_TRUE(migrator->migrateCamera2StorageLocation());

    EXPECT_EQ(tgtRows("SELECT * FROM \"Camera2StorageLocation\" ORDER BY \"CameraID\""),
              (Rows{{"10", "1", "23"}, {"11", "1", "23"}}));
}

}  // namespace
