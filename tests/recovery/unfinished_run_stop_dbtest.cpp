// The unfinished-run record's transaction when a stop signal arrives while it
// is open: the record is not set, and no transaction is left open on the
// target connection (the ROLLBACK is not refused like the COMMIT).
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "platform/signals.hpp"
#include "recovery/unfinished_run.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

namespace {

class UnfinishedRunStopTest : public test_support::MigrationTest {};

TEST_F(UnfinishedRunStopTest, AStopSignalDuringTheRecordLeavesNoTransactionOpen) {
    db::DbConnection& target = *migrator->target;
    db::ResultTable pid;
    ASSERT_TRUE(target.exec("SELECT pg_backend_pid()", &pid));
    const std::string backend = pid.text(0, 0);
    // Another session changing the database's comment holds it: the record's
    // own COMMENT waits for it inside the record's transaction.
    test_support::Session other(dbs->target());
    other.exec("BEGIN");
    other.exec("COMMENT ON DATABASE \"" + dbs->target() + "\" IS 'held'");

    platform::installStopSignalHandlers();
    std::thread stopper([&] {
        test_support::awaitValue("postgres",
                                 "SELECT 'waiting' FROM pg_locks WHERE NOT granted AND "
                                 "locktype = 'object' AND pid = " +
                                     backend);
        ::raise(SIGTERM);
        other.exec("ROLLBACK");
    });
    EXPECT_FALSE(unfinished_run::record(target, dbs->target()));
    stopper.join();
    platform::forgetStopSignal();
    ::signal(SIGTERM, SIG_DFL);

    EXPECT_EQ(test_support::queryValue("postgres",
                                       "SELECT state FROM pg_stat_activity WHERE pid = " + backend),
              "idle");
    EXPECT_EQ(
        test_support::queryValue("postgres",
                                 "SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                 "WHERE datname = '" +
                                     dbs->target() + "'"),
        test_support::kNull);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

}  // namespace
