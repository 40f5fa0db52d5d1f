// Rollback of a failed run: the migrated tables and everything that refers to
// them are emptied, and the ID sequences start again at 1.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Every test starts from the migrator's target database; the helpers below fill it and then look
// at what the rollback left.
class RollbackTest : public test_support::MigrationTest {
protected:
    // Puts rows into the device tables and their property, audio, output-pin and storage tables,
    // so the rollback has something to empty in each.
    void fillTarget() {
        tgt(R"sql(
            INSERT INTO "Device" VALUES (1, 9, 50, FALSE, 1, 'HVX-KE203', 0),
                                        (2, 14, 50, FALSE, 2, 'HVX-KE203', 1);
            INSERT INTO "DeviceProperty" VALUES (1, 'Name', 'Cam');
            INSERT INTO "PortProperty" VALUES (1, 'Server Name', 'cam1');
            INSERT INTO "Audio2Camera" VALUES (2, 1, 0);
            INSERT INTO "SystemOutputPin" VALUES (3, 'Siren', 1, TRUE, FALSE, 500);
            INSERT INTO "StorageSetting" ("CleanupEnable", "CleanupStartTime", "StorageMode")
                VALUES ('TRUE', '0', '1');)sql");
        // Sets every sequence named in sequenceByTable to 50 with is_called TRUE, so NEXTVAL would
        // give 51; a result of 1 afterwards can only come from the rollback resetting it.
        for (const auto& [table, sequence] : migrator->sequenceByTable)
            tgt("SELECT SETVAL('\"" + sequence + "\"', 50, TRUE);");
    }
    // Every table of the target that still holds rows.
    std::vector<std::string> nonEmptyTables() {
        std::vector<std::string> tables;
        // Lists every table in the public schema, not only the tables the program names, so rows
        // left in any table show up here.
        for (const auto& row : tgtRows("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = 'public' ORDER BY 1"))
            if (tgtValue("SELECT count(*) FROM \"" + row[0] + "\"") != "0")
                tables.push_back(row[0]);
        return tables;
    }
};

TEST_F(RollbackTest, EmptiesEveryMigratedTableAndResetsEverySequence) {
    fillTarget();
    // Checked first, so an empty result after the rollback cannot come from a fill that did
    // nothing.
    ASSERT_FALSE(nonEmptyTables().empty());
    migrator->rollbackTarget();
    EXPECT_EQ(nonEmptyTables(), std::vector<std::string>{});
    for (const auto& [table, sequence] : migrator->sequenceByTable)
        EXPECT_EQ(tgtValue("SELECT NEXTVAL('\"" + sequence + "\"')"), "1") << sequence;
    // A clean rollback logs no failed statement.
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

TEST_F(RollbackTest, AFailingTruncationIsLoggedAndTheRestStillRuns) {
    fillTarget();
    // With the table renamed, its truncation fails with "does not exist"; the test expects that
    // one failure in the log, while the other tables are still emptied and the sequences,
    // including ones after it, are still reset.
    tgt(R"(ALTER TABLE "StorageLocation" RENAME TO "StorageLocationGone";)");
    migrator->rollbackTarget();
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("\"StorageLocation\" does not exist"), std::string::npos);
    EXPECT_EQ(nonEmptyTables(), std::vector<std::string>{});
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"SystemOutputPin_ID_seq"'))"), "1");
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"IoPin_ID_seq"'))"), "1");
}

// The failure that stopped the chain may have been the loss of the target's
// connection itself: the rollback then opens the target again.
TEST_F(RollbackTest, ALostTargetConnectionIsOpenedAgainAndTheTargetStillEmptied) {
    fillTarget();
    // Drops the migrator's target connection; the log is cleared afterwards so only the rollback's
    // own lines are compared.
    test_support::loseConnection(*migrator->target);
    log->clear();
    migrator->rollbackTarget();
    EXPECT_EQ(nonEmptyTables(), std::vector<std::string>{});
    for (const auto& [table, sequence] : migrator->sequenceByTable)
        EXPECT_EQ(tgtValue("SELECT NEXTVAL('\"" + sequence + "\"')"), "1") << sequence;
    // The reconnect is the only line: no statement fails on the reopened connection.
    EXPECT_EQ(log->messages(),
              std::vector<std::string>{"Successfully connected to " + dbs->target()});
}

TEST_F(RollbackTest, ATargetThatCannotBeReachedAgainIsReportedInOneLine) {
    fillTarget();
    // Refusing connections before the loss makes the rollback's reopen fail; refusals are lifted
    // right after it, before the test's own queries need the database again.
    test_support::refuseConnections(dbs->target(), true);
    test_support::loseConnection(*migrator->target);
    log->clear();
    migrator->rollbackTarget();
    test_support::refuseConnections(dbs->target(), false);
    const auto lines = log->messages();
    ASSERT_EQ(lines.size(), 2u) << log->contents();
    // rfind with position 0 equals 0 only when the line starts with the prefix.
    EXPECT_EQ(lines[0].rfind("Connection Error: ", 0), 0u);
    EXPECT_EQ(lines[1], "The target database " + dbs->target() +
                            " could not be emptied: the connection to it is lost. It stays "
                            "recorded as unfinished: running the same command again empties it "
                            "first.");
    // The rows from fillTarget are still there because no statement reached the database.
    EXPECT_FALSE(nonEmptyTables().empty());  // nothing could be undone
}

}  // namespace
