// The before-image: whatever the tables it covers held, and wherever the
// database's sequences stood, putting it back after they were emptied gives
// exactly that back, including tables the program knows nothing of.
#include <gtest/gtest.h>

#include "recovery/before_image.hpp"
#include "support/installation.hpp"
#include "support/test_db.hpp"

namespace {

class BeforeImageTest : public test_support::MigrationTest {
protected:
    // A table of the newer release that the program does not know: it refers
    // to a device and to itself, numbers its rows by identity and computes a
    // column of its own.
    void addUnknownTable() {
        tgt(R"sql(
            CREATE TABLE "DeviceNote" (
                "ID" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
                "DeviceID" bigint NOT NULL REFERENCES "Device" ("ID"),
                "ReplyTo" bigint REFERENCES "DeviceNote" ("ID"),
                "Text" text,
                "Length" integer GENERATED ALWAYS AS (length("Text")) STORED);
            INSERT INTO "Device" VALUES (2000000005, 10, 0, FALSE, 0, 'Server IO', 0);
            INSERT INTO "DeviceNote" ("DeviceID", "Text") VALUES (2000000005, 'first');
            INSERT INTO "DeviceNote" ("DeviceID", "ReplyTo", "Text") VALUES (2000000005, 1, 'reply');
            INSERT INTO "StorageSetting" ("CleanupEnable", "CleanupStartTime", "StorageMode")
                VALUES (FALSE, 60, 2);
            SELECT setval('"Device_ID_seq"', 41, TRUE), setval('"Schedule_ID_seq"', 7, FALSE);)sql");
    }
    bool save() { return before_image::save(*migrator->target, Migrator::beforeImageTables()); }
    std::string dump() { return test_support::databaseDump(dbs->target()); }
};

TEST_F(BeforeImageTest, PuttingItBackAfterTheRollbackGivesEveryRowAndSequenceBack) {
    addUnknownTable();
    const std::string before = dump();
    ASSERT_TRUE(save());
    tgt(R"sql(INSERT INTO "Device" VALUES (1, 9, 50, FALSE, 1, 'HVX-KE203', 0);
              INSERT INTO "DeviceNote" ("DeviceID", "Text") VALUES (1, 'migrated');
              INSERT INTO "SystemAlertSetting" VALUES (TRUE, TRUE, TRUE, TRUE, 1, 1);
              SELECT setval('"Device_ID_seq"', 900, TRUE);)sql");
    EXPECT_TRUE(migrator->rollbackTarget());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0) << log->contents();
    // Numbering goes on where it stood.
    tgt(R"(INSERT INTO "DeviceNote" ("DeviceID", "Text") VALUES (2000000005, 'next');)");
    EXPECT_EQ(tgtValue(R"(SELECT max("ID") FROM "DeviceNote")"), "3");
}

TEST_F(BeforeImageTest, ADatabaseWithoutOneIsLeftAsTheRollbackLeavesIt) {
    addUnknownTable();
    EXPECT_TRUE(before_image::restore(*migrator->target));
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "DeviceNote")"), "2");
    ASSERT_TRUE(save());
    ASSERT_TRUE(before_image::discard(*migrator->target));
    EXPECT_TRUE(migrator->rollbackTarget());
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "DeviceNote")"), "0");
    EXPECT_EQ(
        tgtValue(R"(SELECT count(*) FROM pg_namespace WHERE nspname = 'migrator_before_image')"),
        "0");
}

TEST_F(BeforeImageTest, ASecondSaveReplacesTheFirst) {
    ASSERT_TRUE(save());
    addUnknownTable();
    const std::string before = dump();
    ASSERT_TRUE(save());
    tgt(R"(TRUNCATE "Device" CASCADE;)");
    EXPECT_TRUE(before_image::restore(*migrator->target));
    EXPECT_EQ(dump(), before);
}

// Sequences the catalogue ties to an emptied table are reset with it; a table
// without one ("StorageSetting" as the newer release may have it) costs no
// statement and no line.
TEST_F(BeforeImageTest, TheRollbackResetsTheSequencesItFindsAndNoOthers) {
    tgt(R"sql(CREATE SEQUENCE "StorageSetting_ID_seq";
              ALTER TABLE "StorageSetting" ADD COLUMN "ID" bigint NOT NULL
                  DEFAULT nextval('"StorageSetting_ID_seq"');
              ALTER SEQUENCE "StorageSetting_ID_seq" OWNED BY "StorageSetting"."ID";
              CREATE SEQUENCE "Unrelated_seq";
              SELECT setval('"StorageSetting_ID_seq"', 12, TRUE), setval('"Unrelated_seq"', 5, TRUE),
                     setval('"MotionDetectionInfo_ID_seq"', 9, TRUE);)sql");
    EXPECT_TRUE(migrator->rollbackTarget());
    EXPECT_EQ(tgtValue(R"(SELECT nextval('"StorageSetting_ID_seq"'))"), "1");
    EXPECT_EQ(tgtValue(R"(SELECT nextval('"MotionDetectionInfo_ID_seq"'))"), "1");
    EXPECT_EQ(tgtValue(R"(SELECT nextval('"Unrelated_seq"'))"), "6");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0) << log->contents();
}

}  // namespace
