// What the program's exit code stands for survives a power cut. The program
// runs against a second private server with PostgreSQL's durable defaults;
// right after it exits, the row count of every target and client table and
// the position of every sequence are read (reading flushes nothing), the
// server is stopped the hard way, which drops whatever write-ahead log is
// still in its memory, and started again: nothing may be missing or set back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/second_server.hpp"
#include "support/test_db.hpp"

using test_support::OnSecondServer;
using test_support::ProgramRun;
using test_support::SecondServer;

namespace {

constexpr int kPortOffset = 80;
constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";

// One line per table ("name=rows") and sequence ("name=position/is_called")
// of `database`, read in one statement so the reading is quick. A sequence's
// position counts the values it has already logged ahead (log_cnt): a server
// recovering from a crash starts the sequence after them, as it may.
std::vector<std::string> tablesAndSequences(const std::string& database) {
    std::vector<std::string> lines;
    for (const auto& row : test_support::query(database, R"(
            SELECT c.relname || '=' || (xpath('/row/v/text()', query_to_xml(format(
                CASE c.relkind WHEN 'S' THEN 'SELECT (last_value + log_cnt) || ''/'' || is_called AS v FROM %I'
                               ELSE 'SELECT count(*) AS v FROM %I' END, c.relname),
                false, true, '')))[1]::text
            FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE n.nspname = 'public' AND c.relkind IN ('r', 'S') ORDER BY c.relname)"))
        lines.push_back(row[0]);
    return lines;
}

class DurableEndTest : public ::testing::Test {
protected:
    // One server for the three runs: starting one takes seconds.
    // The write-ahead log writer waits this long before it writes a partly
    // filled page by itself, as it lags behind on a busy disk: without it,
    // such a page reaches the disk before the test gets to crash the server.
    static void SetUpTestSuite() {
        server = std::make_unique<SecondServer>(kPortOffset, true);
        slowWalWriter = server->configure("wal_writer_delay", "10s");
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server->started());
        ASSERT_TRUE(slowWalWriter);
        on = std::make_unique<OnSecondServer>(*server);
        test_support::resetNamedDatabases();
        test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
    }

    // Runs the program in server mode; then reads the target and the client,
    // crashes and restarts the server, and expects to read the same again.
    void runAndCrash(int expectedExitCode) {
        ProgramRun run;
        const auto result = run.runMode("Server");
        const std::vector<std::string> target = tablesAndSequences(kTarget);
        const std::vector<std::string> client = tablesAndSequences(kClient);
        ASSERT_TRUE(server->stopImmediately());
        ASSERT_TRUE(server->startAgain());
        EXPECT_EQ(result.exitCode, expectedExitCode) << result.output;
        EXPECT_EQ(tablesAndSequences(kTarget), target);
        EXPECT_EQ(tablesAndSequences(kClient), client);
    }

    // A late chain step (or a layout insert) refused by a check constraint, on
    // a table the newer release ships empty (the constraint would refuse its
    // own rows too, when the undo puts them back).
    static void refuseInserts(const std::string& database, const std::string& table) {
        test_support::execSql(
            database, "ALTER TABLE \"" + table + "\" ADD CONSTRAINT refused CHECK (false);");
    }

    static std::unique_ptr<SecondServer> server;
    static bool slowWalWriter;
    std::unique_ptr<OnSecondServer> on;
};

std::unique_ptr<SecondServer> DurableEndTest::server;
bool DurableEndTest::slowWalWriter = false;

TEST_F(DurableEndTest, AFinishedRunSurvivesACrashRightAfterItsExit) {
    runAndCrash(0);
    // The layouts are the run's last writes: they are the ones a lost
    // write-ahead log tail would take with it.
    EXPECT_EQ(test_support::queryValue(kClient, "SELECT count(*) FROM \"CDB_T_LayoutItem\""), "3");
    EXPECT_NE(test_support::queryValue(kTarget, "SELECT count(*) FROM \"Device\""), "0");
}

TEST_F(DurableEndTest, ARollbackSurvivesACrashRightAfterItsExit) {
    const std::string before = test_support::databaseDump(kTarget);
    refuseInserts(kTarget, "SystemOutputPin");
    runAndCrash(1);
    // Putting the before-image back is the rollback's last write, after its
    // truncations and resets.
    EXPECT_EQ(test_support::databaseDump(kTarget), before);
}

TEST_F(DurableEndTest, ALayoutCleanupSurvivesACrashRightAfterItsExit) {
    refuseInserts(kClient, "CDB_T_LayoutItemImage");
    runAndCrash(1);
    EXPECT_EQ(test_support::queryValue(kClient, "SELECT count(*) FROM \"CDB_T_LayoutItem\""), "0");
    EXPECT_EQ(test_support::queryValue(kClient, "SELECT nextval('\"LayoutItem_ID_seq\"')"), "232");
    EXPECT_EQ(test_support::queryValue(kClient, "SELECT nextval('\"Layout_ID_seq\"')"), "1000");
}

}  // namespace
