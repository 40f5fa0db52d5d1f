// The consistent picture against the private server: read-only, blind to what
// other sessions commit after its first statement, taken once however often
// it is asked for, and ended even while a stop signal is pending.
#include <gtest/gtest.h>
#include <signal.h>

#include "db/read_snapshot.hpp"
#include "platform/signals.hpp"
#include "support/test_db.hpp"

namespace {

class ReadSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs = std::make_unique<test_support::ScratchDatabases>();
        log = std::make_unique<test_support::LogCapture>();
        test_support::execSql(dbs->source(),
                              "CREATE TABLE seen (id int); INSERT INTO seen VALUES (1);");
        ASSERT_TRUE(connection.connect(dbs->source(), {.logSuccess = false}));
    }
    std::string read(const std::string& sql) {
        db::ResultTable table;
        EXPECT_TRUE(connection.exec(sql, &table)) << sql;
        return table.text(0, 0);
    }
    std::unique_ptr<test_support::ScratchDatabases> dbs;
    std::unique_ptr<test_support::LogCapture> log;
    db::DbConnection connection;
};

TEST_F(ReadSnapshotTest, ThePictureIsOneReadOnlyMomentUntilItEnds) {
    ASSERT_TRUE(db::beginReadSnapshot(connection));
    EXPECT_EQ(read("SHOW transaction_isolation"), "repeatable read");
    EXPECT_EQ(read("SHOW transaction_read_only"), "on");
    EXPECT_EQ(read("SELECT count(*) FROM seen"), "1");
    test_support::execSql(dbs->source(), "INSERT INTO seen VALUES (2);");
    // Asked for again (the layouts after the chain): the same picture.
    ASSERT_TRUE(db::beginReadSnapshot(connection));
    EXPECT_EQ(read("SELECT count(*) FROM seen"), "1");
    EXPECT_EQ(log->messages(), std::vector<std::string>{});

    EXPECT_FALSE(connection.exec("INSERT INTO seen VALUES (3)"));
    EXPECT_EQ(log->count("Failed to Execute SQL: ERROR:  cannot execute INSERT in a read-only "
                         "transaction"),
              1);
    // Ended after a failed statement too, and later reads see the present.
    db::endReadSnapshot(connection);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(read("SELECT count(*) FROM seen"), "2");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
}

TEST_F(ReadSnapshotTest, APendingStopSignalDoesNotKeepThePictureOpen) {
    platform::installStopSignalHandlers();
    {
        const db::ReadSnapshotEnd endPicture(connection);
        ASSERT_TRUE(db::beginReadSnapshot(connection));
        EXPECT_EQ(read("SELECT count(*) FROM seen"), "1");
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_TRUE(platform::stopRequested());
    }
    EXPECT_FALSE(connection.inTransaction());
    platform::forgetStopSignal();
    ::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(read("SELECT count(*) FROM seen"), "1");
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

}  // namespace
