// How the run's sessions commit: asynchronously while the steps write (the
// databases here default to synchronous commits, so only the program's own
// setting can make them otherwise), and one flushed commit at the end that
// leaves every sequence where it stood.
#include <gtest/gtest.h>

#include "db/statements.hpp"
#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Records the commit mode of the session that inserts into `table`.
const char* const kRecorder = R"(
    CREATE TABLE commit_modes (mode text);
    CREATE FUNCTION record_commit_mode() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN INSERT INTO commit_modes VALUES (current_setting('synchronous_commit')); RETURN NULL; END $$;)";

// Installs the kRecorder table and function and an AFTER INSERT row trigger on the quoted table,
// so each inserted row adds one commit_modes row holding the inserting session's
// synchronous_commit.
void recordCommitModes(const std::string& database, const std::string& table) {
    test_support::execSql(database, kRecorder);
    test_support::execSql(database, "CREATE TRIGGER record_commit_mode AFTER INSERT ON \"" + table +
                                        "\" FOR EACH ROW EXECUTE FUNCTION record_commit_mode();");
}

// Grouped by mode, a single row such as {"off", "2"} means every recorded insert came from a
// session with synchronous_commit off.
Rows commitModes(const std::string& database) {
    return test_support::query(database, "SELECT mode, count(*) FROM commit_modes GROUP BY 1");
}

class CommitModeTest : public test_support::MigrationTest {
protected:
    void SetUp() override {
        MigrationTest::SetUp();
        // ALTER DATABASE only sets the default for sessions opened afterwards; it runs before the
        // connects below, so the program's sessions start at "on" and only their own setting can
        // turn it off.
        for (const std::string& database : {dbs->source(), dbs->target(), dbs->client()})
            test_support::execSql(
                database, "ALTER DATABASE \"" + database + "\" SET synchronous_commit TO on;");
        migrator->clientDatabaseName = dbs->client();
        ASSERT_TRUE(migrator->source->connect(dbs->source()));
        ASSERT_TRUE(migrator->target->connect(dbs->target()));
        // Drops whatever setup logged, so each test's log checks see only its own messages.
        log->clear();
    }

    std::string sessionMode(db::DbConnection& connection) {
        db::ResultTable table;
        EXPECT_TRUE(connection.exec("SHOW synchronous_commit", &table));
        return table.text(0, 0);
    }
};

TEST_F(CommitModeTest, EverySessionCommitsAsynchronouslyWhereTheDatabaseDefaultsToWaiting) {
    // The check itself: a session of anyone else waits for the disk here.
    EXPECT_EQ(tgtValue("SHOW synchronous_commit"), "on");
    // SHOW runs on the program's own connections, not on a fresh session.
    EXPECT_EQ(sessionMode(*migrator->source), "off");
    EXPECT_EQ(sessionMode(*migrator->target), "off");
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

TEST_F(CommitModeTest, TheChainsInsertsCommitAsynchronously) {
    recordCommitModes(dbs->target(), "SystemOutputPin");
    src(R"(INSERT INTO "SystemOutputPin" VALUES (3, 'Siren', 1, TRUE, FALSE, 500),
                                                (7, 'Gate', 2, FALSE, TRUE, 0);)");
    // Two source rows give two trigger rows, both expected as "off".
    ASSERT_TRUE(migrator->migrateTable("SystemOutputPin", 6));
    EXPECT_EQ(commitModes(dbs->target()), (Rows{{"off", "2"}}));
}

TEST_F(CommitModeTest, TheLayoutInsertsCommitAsynchronously) {
    recordCommitModes(dbs->client(), "CDB_T_LayoutItem");
    src(R"(INSERT INTO "Layout" ("ID", "Name") VALUES (1, 'Alpha');
           INSERT INTO "ImageControl" ("ID", "LayoutID") VALUES (70, 1), (71, 1);)");
    // The two ImageControl rows of layout 1 give two CDB_T_LayoutItem inserts, hence a count of 2.
    ASSERT_TRUE(migrator->migrateLayouts(false));
    EXPECT_EQ(commitModes(dbs->client()), (Rows{{"off", "2"}}));
}

TEST_F(CommitModeTest, TheDurableCommitWaitsAndLeavesTheSequenceWhereItStood) {
    // SETVAL with true at 40 makes the next value 41; with false at 7 the next value is 7 itself,
    // and commitDurably must leave both as set.
    tgt(R"(SELECT SETVAL('"Device_ID_seq"', 40, TRUE); SELECT SETVAL('"IoPin_ID_seq"', 7, FALSE);)");
    ASSERT_TRUE(db::commitDurably(*migrator->target, "Device_ID_seq"));
    ASSERT_TRUE(db::commitDurably(*migrator->target, "IoPin_ID_seq"));
    // After the durable commit the target session itself reports "on" again.
    EXPECT_EQ(sessionMode(*migrator->target), "on");
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"Device_ID_seq"'))"), "41");
    EXPECT_EQ(tgtValue(R"(SELECT NEXTVAL('"IoPin_ID_seq"'))"), "7");

    // A missing sequence makes commitDurably return false and log exactly one "Failed to Execute
    // SQL" line carrying the server's error for that relation.
    EXPECT_FALSE(db::commitDurably(*migrator->target, "Missing_ID_seq"));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Failed to Execute SQL: ERROR:  relation \"Missing_ID_seq\""), 1);
}

}  // namespace
