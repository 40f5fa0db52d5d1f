// The generic copy: whole tables copied with their IDs, sequences re-seated to
// the largest ID, and an insert failure that is not a foreign-key refusal
// failing the step instead of passing for success.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class GenericCopyTest : public test_support::MigrationTest {
protected:
    std::string nextId(const std::string& sequence) {
        return tgtValue("SELECT NEXTVAL('\"" + sequence + "\"')");
    }
};

TEST_F(GenericCopyTest, CopiesRowsWithTheirIdsAndReseatsTheSequence) {
    src(R"sql(
        INSERT INTO "SystemOutputPin" VALUES (3, 'Siren', 1, TRUE, FALSE, 500),
                                             (7, NULL, 2, FALSE, TRUE, 0),
                                             (12, 'Gate', 3, TRUE, TRUE, 1000);)sql");
    ASSERT_TRUE(migrator->migrateTable("SystemOutputPin", 6));
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "SystemOutputPin" ORDER BY "ID")"),
              (Rows{{"3", "Siren", "1", "t", "f", "500"},
                    {"7", "", "2", "f", "t", "0"},  // a NULL name arrives as the empty text
                    {"12", "Gate", "3", "t", "t", "1000"}}));
    EXPECT_EQ(nextId("SystemOutputPin_ID_seq"), "13");
    EXPECT_EQ(log->messages(),
              (std::vector<std::string>{"Begin to migrate table: SystemOutputPin",
                                        "Finished migrating table: SystemOutputPin"}));
}

TEST_F(GenericCopyTest, EmptyTableLeavesTheSequenceAlone) {
    tgt(R"(SELECT SETVAL('"MotionDetectionPoint_ID_seq"', 40, TRUE);)");
    ASSERT_TRUE(migrator->migrateTable("MotionDetectionPoint", 6));
    EXPECT_EQ(nextId("MotionDetectionPoint_ID_seq"), "41");
    EXPECT_EQ(log->count("Begin to migrate table: MotionDetectionPoint"), 1);
    EXPECT_EQ(log->count("Finished migrating table: MotionDetectionPoint"), 1);
}

TEST_F(GenericCopyTest, ForeignKeyRefusalsAreSkippedOtherRefusalsFailTheStep) {
    // Points of a configuration the target does not have are dropped quietly.
    src(R"sql(INSERT INTO "MotionDetectionPoint" VALUES (1, 99, 1, 0, 10, 10);)sql");
    EXPECT_TRUE(migrator->migrateTable("MotionDetectionPoint", 6));
    EXPECT_EQ(tgtValue(R"(SELECT count(*) FROM "MotionDetectionPoint")"), "0");
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);

    // A table without a sequence whose second row is refused by a check: the
    // step fails; the row after the refused one was sent before the refusal
    // came back, and ran (the run's rollback removes it).
    tgt(R"(ALTER TABLE "PortProperty" ADD CONSTRAINT no_bad CHECK ("Value" <> 'bad');)");
    src(R"sql(INSERT INTO "PortProperty" VALUES (1, 'Server Name', 'cam1'), (1, 'Server Port', 'bad'),
                                                (2, 'Server Name', 'cam2');)sql");
    EXPECT_FALSE(migrator->migrateTable("PortProperty", 3));
    EXPECT_EQ(tgtRows(R"(SELECT * FROM "PortProperty")"),
              (Rows{{"1", "Server Name", "cam1"}, {"2", "Server Name", "cam2"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
}

TEST_F(GenericCopyTest, ARefusedRowOfATableWithASequenceFailsBeforeTheReseat) {
    tgt(R"(ALTER TABLE "SystemOutputPin" ADD CONSTRAINT named CHECK ("Name" <> 'bad');)");
    src(R"sql(INSERT INTO "SystemOutputPin" VALUES (3, 'ok', 1, TRUE, FALSE, 0),
                                                   (7, 'bad', 1, TRUE, FALSE, 0),
                                                   (12, 'never', 1, TRUE, FALSE, 0);)sql");
    EXPECT_FALSE(migrator->migrateTable("SystemOutputPin", 6));
    EXPECT_EQ(tgtRows(R"(SELECT "ID" FROM "SystemOutputPin")"), (Rows{{"3"}, {"12"}}));
    EXPECT_EQ(nextId("SystemOutputPin_ID_seq"), "1");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: "), 0);
}

TEST_F(GenericCopyTest, CopyRowsWithNextvalLetsTheTargetNumberTheRows) {
    tgt(R"(SELECT SETVAL('"SystemOutputPin_ID_seq"', 100, TRUE);)");
    db::ResultTable rows;
    rows.appendRow({"5", "A", "1", "TRUE", "FALSE", "10"});
    rows.appendRow({"9", "B", "2", "FALSE", "FALSE", "20"});
    ASSERT_TRUE(migrator->copyRows(rows, "SystemOutputPin", 6, true, "SystemOutputPin_ID_seq"));
    EXPECT_EQ(
        tgtRows(R"(SELECT "ID", "Name", "PulseDuration" FROM "SystemOutputPin" ORDER BY "ID")"),
        (Rows{{"101", "A", "10"}, {"102", "B", "20"}}));
}

TEST_F(GenericCopyTest, SelectAllOrdersOnlyWhenAskedAndFailsOnAMissingTable) {
    src(R"sql(INSERT INTO "SystemOutputPin" VALUES (2, 'b', 1, TRUE, FALSE, 0), (1, 'a', 1, TRUE, FALSE, 0);)sql");
    db::ResultTable rows;
    ASSERT_TRUE(migrator->selectAll(rows, "SystemOutputPin", "Name"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, 1), "a");
    EXPECT_FALSE(migrator->selectAll(rows, "NoSuchTable", ""));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
}

}  // namespace
