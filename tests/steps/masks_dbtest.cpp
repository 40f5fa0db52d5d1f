// Dynamic masks, limitations and meta filters, from a scratch source into a
// target that already holds the cameras.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Fixture whose SetUp gives the target exactly one camera, device 10, so in these tests a row of
// any other camera is a row of a camera that is no longer present.
class MasksTest : public test_support::MigrationTest {
protected:
    void SetUp() override {
        MigrationTest::SetUp();
        tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\") VALUES (10, 9, 20);");
    }
};

// Traced mask codes: 2 becomes 3, 5 stays 5, and both 6 and 7 become 4 with their mosaic level set
// to 0. Source IDs 5, 6, 7 and 9 come back as 1 to 4 in that order. The row of camera 77 (ID 11)
// is dropped, yet the sequence is still set past it.
TEST_F(MasksTest, MaskCodesAreMappedAndTheTargetNumbersTheMasks) {
    src("INSERT INTO \"DynamicMask\" (\"ID\", \"CameraID\", \"MaskType\", \"MosaicLevel\") VALUES"
        " (5, 10, 2, 9), (6, 10, 6, 9), (7, 10, 7, 9), (9, 10, 5, 9), (11, 77, 2, 9);");

    ASSERT_TRUE(migrator->migrateDynamicMask());

    // New IDs from the sequence; the mask of camera 77 is refused.
    EXPECT_EQ(tgtRows("SELECT \"ID\", \"CameraID\", \"MaskType\", \"MosaicLevel\" FROM "
                      "\"DynamicMask\" ORDER BY \"ID\""),
              (Rows{{"1", "10", "3", "9"},
                    {"2", "10", "4", "0"},
                    {"3", "10", "4", "0"},
                    {"4", "10", "5", "9"}}));
    // Then the sequence stands at the source's highest ID.
    EXPECT_EQ(tgtValue("SELECT nextval('\"DynamicMask_ID_seq\"')"), "12");
    // One removal message for the dropped camera-77 row, logged alongside the usual finish
    // message.
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: DynamicMask"), 1);
}

// With no source rows the step still succeeds and logs both markers, and nextval returning 1 shows
// the sequence was never set.
TEST_F(MasksTest, EmptyMaskTableLeavesTheSequenceAlone) {
    ASSERT_TRUE(migrator->migrateDynamicMask());

    EXPECT_EQ(tgtValue("SELECT nextval('\"DynamicMask_ID_seq\"')"), "1");
    EXPECT_EQ(log->count("Begin to migrate table: DynamicMask"), 1);
    EXPECT_EQ(log->count("Finished migrating table: DynamicMask"), 1);
}

// Only RemoteServerID 0 survives (frame rates 1 and 4); server 1 and NULL are both dropped. The
// kept signature 'sig' reads back empty, just like the NULL one.
TEST_F(MasksTest, OnlyThisServersLimitationsAreCopiedWithoutSignature) {
    src("INSERT INTO \"Limitation\" (\"DeviceID\", \"MaxFrameRate\", \"RemoteServerID\", "
        "\"Signature\") VALUES (10, 1, 0, 'sig'), (10, 2, 1, 'sig'), (10, 3, NULL, 'sig'),"
        " (10, 4, 0, NULL);");

    ASSERT_TRUE(migrator->migrateLimitation());

    EXPECT_EQ(tgtRows("SELECT \"DeviceID\", \"MaxFrameRate\", \"RemoteServerID\", \"Signature\" "
                      "FROM \"Limitation\" ORDER BY \"MaxFrameRate\""),
              (Rows{{"10", "1", "0", ""}, {"10", "4", "0", ""}}));
    EXPECT_EQ(log->count("Finished migrating table: Limitation"), 1);
}

// ObjectFilterEnable 0 is raised to 1 only when FilterKind is 0 (row 1); kind 1 keeps 0 and an
// existing 2 is left. Camera 77's row 7 is dropped, so the sequence follows the target's highest
// ID 3 rather than the source's 7.
TEST_F(MasksTest, PlainObjectFiltersAreSwitchedOn) {
    src("INSERT INTO \"MetaFilter\" (\"ID\", \"DeviceID\", \"FilterKind\", "
        "\"ObjectFilterEnable\", \"Comment\") VALUES"
        " (1, 10, 0, 0, 'a'), (2, 10, 1, 0, NULL), (3, 10, 0, 2, 'c'), (7, 77, 0, 0, 'gone');");

    ASSERT_TRUE(migrator->migrateMetaFilter());

    EXPECT_EQ(tgtRows("SELECT \"ID\", \"FilterKind\", \"ObjectFilterEnable\", \"Comment\" FROM "
                      "\"MetaFilter\" ORDER BY \"ID\""),
              (Rows{{"1", "0", "1", "a"}, {"2", "1", "0", ""}, {"3", "0", "2", "c"}}));
    // Re-seated from the target, where filter 7 was refused.
    EXPECT_EQ(tgtValue("SELECT nextval('\"MetaFilter_ID_seq\"')"), "4");
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);
}

TEST_F(MasksTest, MetaFilterFailingOnItsFirstRowFailsTheStep) {
    // The check rejects PackNo 100, so the first source row fails while the second on its own
    // would pass.
    tgt("ALTER TABLE \"MetaFilter\" ADD CONSTRAINT known CHECK (\"PackNo\" < 100);");
    src("INSERT INTO \"MetaFilter\" (\"ID\", \"DeviceID\", \"PackNo\") VALUES (1, 10, 100),"
        " (2, 10, 1);");

    EXPECT_FALSE(migrator->migrateMetaFilter());

    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("violates check constraint \"known\""), std::string::npos);
    // The counts are taken after rolling back, so they show that nothing written by the step
    // outlives the rollback: no rows, and the sequence back at 1.
    migrator->rollbackTarget();
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"MetaFilter\""), "0");
    EXPECT_EQ(tgtValue("SELECT nextval('\"MetaFilter_ID_seq\"')"), "1");
}

}  // namespace
