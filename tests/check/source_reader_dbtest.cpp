// The site check's reader: everything the check reads of the source is one
// read-only picture at REPEATABLE READ, ended when the reader goes.
#include <gtest/gtest.h>

#include "check/site_check.hpp"
#include "support/test_db.hpp"

namespace {

class SourceReaderTest : public test_support::MigrationTest {};

TEST_F(SourceReaderTest, TheCheckReadsOnePictureOfTheSource) {
    std::string backend;
    {
        site_check::SourceReader reader;
        ASSERT_TRUE(reader.open(dbs->source()));
        db::ResultTable rows;
        // One statement reads the isolation level, the read-only flag, the device count and the
        // backend pid, so all four come from the reader's transaction as it stood at its first
        // query.
        ASSERT_TRUE(reader.connection().exec(
            "SELECT current_setting('transaction_isolation'), "
            "current_setting('transaction_read_only'), count(*), pg_backend_pid() FROM \"Device\"",
            &rows));
        EXPECT_EQ(rows.text(0, 0), "repeatable read");
        EXPECT_EQ(rows.text(0, 1), "on");
        // src commits device 7 through another session after the reader's picture was taken, so
        // neither findSourceProblems nor the recount below may see it, and the count must equal
        // the one read above.
        src(R"(INSERT INTO "Device" ("ID", "Category", "Type", "Deleted", "IndexOrder")
               VALUES (7, 9, 52, false, 0);)");
        const auto findings = site_check::findSourceProblems(reader);
        ASSERT_TRUE(findings.has_value());
        db::ResultTable again;
        ASSERT_TRUE(reader.connection().exec("SELECT count(*) FROM \"Device\"", &again));
        EXPECT_EQ(again.text(0, 0), rows.text(0, 2));
        backend = rows.text(0, 3);
        // Looked up from a separate session by pid, the reader's backend still holds its
        // transaction open between statements while the reader lives.
        EXPECT_EQ(test_support::queryValue(
                      "postgres", "SELECT state FROM pg_stat_activity WHERE pid = " + backend),
                  "idle in transaction");
    }
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

}  // namespace
