// The unfinished-run record on the target database: set before the first row,
// cleared in the commit that makes the end durable, and the comment the
// database had before always put back.
#include <gtest/gtest.h>

#include "db/db_connection.hpp"
#include "db/statements.hpp"
#include "recovery/unfinished_run.hpp"
#include "support/test_db.hpp"

namespace {

class UnfinishedRunTest : public test_support::MigrationTest {
protected:
    // Reads the target's comment through the "postgres" database rather than the target
    // connection, so it sees only what has been committed.
    std::string comment() {
        return test_support::queryValue(
            "postgres",
            "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE "
            "datname = '" +
                dbs->target() + "'");
    }
};

TEST_F(UnfinishedRunTest, TheRecordKeepsAndPutsBackTheEarlierComment) {
    // An empty entry means no comment (set as NULL); the last one holds quotes and a line break
    // that sqlLiteral must carry through intact.
    const std::string earlier[] = {"", "Site 12", "it's \"quoted\"\nand on two lines"};
    db::DbConnection& target = *migrator->target;
    for (const std::string& text : earlier) {
        SCOPED_TRACE(text);
        tgt("COMMENT ON DATABASE \"" + dbs->target() + "\" IS " +
            (text.empty() ? "NULL" : db::sqlLiteral(text)));
        EXPECT_EQ(unfinished_run::isRecorded(target, dbs->target()), false);
        ASSERT_TRUE(unfinished_run::record(target, dbs->target()));
        EXPECT_EQ(unfinished_run::isRecorded(target, dbs->target()), true);
        // Recording again while already recorded succeeds, and the later clear still gives back
        // the first earlier comment, not the record itself.
        ASSERT_TRUE(unfinished_run::record(target, dbs->target()));  // set once, kept once
        ASSERT_TRUE(unfinished_run::clearDurably(target, dbs->target(), "Device_ID_seq"));
        EXPECT_EQ(unfinished_run::isRecorded(target, dbs->target()), false);
        // No earlier comment comes back as NULL, not as an empty string.
        EXPECT_EQ(comment(), text.empty() ? test_support::kNull : text);
    }
    // The lock timeout is set on the migrator's target connection only: 0 here, "30s" there.
    EXPECT_EQ(tgtValue("SHOW lock_timeout"), "0") << "the test's own connection has no limit";
    db::ResultTable limit;
    ASSERT_TRUE(target.exec("SHOW lock_timeout", &limit));
    EXPECT_EQ(limit.text(0, 0), "30s");
    EXPECT_TRUE(log->contents().empty()) << log->contents();
}

TEST_F(UnfinishedRunTest, AFailedClearLeavesTheRecord) {
    db::DbConnection& target = *migrator->target;
    ASSERT_TRUE(unfinished_run::record(target, dbs->target()));
    // A sequence that does not exist makes the clear fail, and the record is left set.
    EXPECT_FALSE(unfinished_run::clearDurably(target, dbs->target(), "No_such_seq"));
    EXPECT_EQ(unfinished_run::isRecorded(target, dbs->target()), true);
    // The failed clear leaves the connection usable for the next statement.
    EXPECT_TRUE(target.exec("SELECT 1")) << "no transaction is left open and aborted";
}

}  // namespace
