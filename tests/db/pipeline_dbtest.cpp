// Queued (pipelined, prepared) writes against the private server: results in
// the order sent, before anything logged after them; one failure line and a
// quiet drain behind it; a lost connection told once; the bound in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "common/log.hpp"
#include "db/db_connection.hpp"
#include "db/statements.hpp"
#include "support/test_db.hpp"

using db::DbConnection;
using db::ResultTable;
using test_support::execSql;
using test_support::queryValue;

namespace {

constexpr const char* kInsert = "INSERT INTO child VALUES ($1, $2, 'v');";

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs = std::make_unique<test_support::ScratchDatabases>();
        log = std::make_unique<test_support::LogCapture>();
        execSql(dbs->target(),
                "CREATE TABLE parent (id int PRIMARY KEY);"
                "CREATE TABLE child (id int PRIMARY KEY, parent int REFERENCES parent(id), v text);"
                "INSERT INTO parent VALUES (1);");
        ASSERT_TRUE(connection.connect(dbs->target()));
        log->clear();
    }
    // Rows first..last of child; a parent of 0 becomes a parent the target
    // lacks (refused for the foreign key), named after the row: 1000 + id.
    static void addRows(ResultTable& rows, db::TextStore& store, int first, int last,
                        const std::vector<int>& refused = {}) {
        for (int id = first; id <= last; ++id) {
            const bool refuse = std::find(refused.begin(), refused.end(), id) != refused.end();
            rows.appendRow({store.keep(std::to_string(id)),
                            store.keep(refuse ? std::to_string(1000 + id) : "1")});
        }
    }
    std::unique_ptr<test_support::ScratchDatabases> dbs;
    std::unique_ptr<test_support::LogCapture> log;
    DbConnection connection;
};

// Each batch is one bulk insert followed by a progress mark; the console must
// show every refusal of a batch before that batch's mark, in row order.
TEST_F(PipelineTest, RefusalsComeOutInRowOrderBeforeTheNextProgressMark) {
    const int many = DbConnection::kMaxInFlight * 2 + 5;
    struct Batch {
        int first, last;
        std::vector<int> refused;
    };
    const std::vector<std::vector<Batch>> cases = {
        {{1, 3, {2}}, {4, 6, {}}, {7, 9, {7, 9}}},
        {{1, many, {1, DbConnection::kMaxInFlight, many}}, {many + 1, many + 2, {many + 2}}},
        {{1, 1, {1}}, {2, 2, {2}}, {3, 3, {}}, {4, 4, {4}}},
    };
    for (const auto& batches : cases) {
        execSql(dbs->target(), "TRUNCATE child;");
        std::string expected;
        testing::internal::CaptureStdout();
        for (const Batch& batch : batches) {
            ResultTable rows;
            db::TextStore store;
            addRows(rows, store, batch.first, batch.last, batch.refused);
            EXPECT_TRUE(db::insertRows(rows, connection, kInsert, false));
            printProgress();
            for (int id : batch.refused) expected += std::to_string(1000 + id) + " ";
            expected += ". ";
        }
        const std::string console = testing::internal::GetCapturedStdout();
        std::string seen;
        const std::regex token(R"(\(parent\)=\((\d+)\)|\. )");
        for (std::sregex_iterator it(console.begin(), console.end(), token), end; it != end; ++it)
            seen += (*it)[1].matched ? (*it)[1].str() + " " : ". ";
        EXPECT_EQ(seen, expected) << console;
        EXPECT_EQ(connection.inFlight(), 0);
    }
}

// A failure that is not a foreign-key refusal: one line, the call fails, and
// what was sent behind it (refusals included) is taken off without lines.
TEST_F(PipelineTest, AFailureInTheMiddleLogsOnceAndDrainsTheRestQuietly) {
    const int many = DbConnection::kMaxInFlight * 3;
    for (const int failing : {2, DbConnection::kMaxInFlight + 7, many}) {
        execSql(dbs->target(), "TRUNCATE child; INSERT INTO child VALUES (" +
                                   std::to_string(failing) + ", 1, 'taken');");
        log->clear();
        ResultTable rows;
        db::TextStore store;
        addRows(rows, store, 1, many, {1, failing + 1});
        EXPECT_FALSE(db::insertRows(rows, connection, kInsert, false)) << failing;
        EXPECT_EQ(log->count("Failed to Execute SQL: "), 1) << failing;
        EXPECT_NE(log->contents().find("duplicate key value"), std::string::npos);
        EXPECT_EQ(log->count("Remove data of cameras"), 1) << log->contents();
        EXPECT_EQ(connection.inFlight(), 0);
        // Nothing is left on the connection: the next statement reads as usual.
        EXPECT_EQ(queryValue(dbs->target(),
                             "SELECT count(*) FROM child WHERE id < " + std::to_string(failing)),
                  std::to_string(failing - 2));
        ResultTable count;
        ASSERT_TRUE(connection.exec("SELECT 7", &count));
        EXPECT_EQ(count.text(0, 0), "7");
    }
}

// The backend ends while statements are in flight: the loss is told once,
// later statements fail quietly, and the clean-up opens the database again,
// where the queued statement is prepared anew.
TEST_F(PipelineTest, ALossWithStatementsInFlightIsToldOnceAndTheCleanupReopens) {
    execSql(dbs->target(), R"(
        CREATE FUNCTION end_here() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
          IF NEW.id = 5 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;
          RETURN NEW;
        END $$;
        CREATE TRIGGER end_here BEFORE INSERT ON child FOR EACH ROW EXECUTE FUNCTION end_here();)");
    ResultTable rows;
    db::TextStore store;
    addRows(rows, store, 1, 40, {2});
    EXPECT_FALSE(db::insertRows(rows, connection, kInsert, false));
    EXPECT_TRUE(connection.lost());
    EXPECT_FALSE(connection.queueParams(kInsert, {"41", "1"}));
    EXPECT_FALSE(connection.exec("SELECT 1"));
    EXPECT_EQ(log->count("Remove data of cameras"), 1);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1) << log->contents();
    EXPECT_EQ(queryValue(dbs->target(), "SELECT string_agg(id::text, ',' ORDER BY id) FROM child"),
              "1,3,4");

    EXPECT_TRUE(connection.runCleanup([&] {
        EXPECT_TRUE(connection.queueParams(kInsert, {"50", "1"}));
        EXPECT_TRUE(connection.drain());
    }));
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child WHERE id = 50"), "1");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
}

// Never more than the bound waits for an answer; the statement is prepared
// once per connection, however many rows it carries.
TEST_F(PipelineTest, AtMostTheBoundIsInFlightAndTheStatementIsPreparedOnce) {
    int highest = 0;
    for (int id = 1; id <= DbConnection::kMaxInFlight * 3; ++id) {
        const std::string text = std::to_string(id);
        ASSERT_TRUE(connection.queueParams(kInsert, {text.c_str(), "1"}));
        highest = std::max(highest, connection.inFlight());
        ASSERT_LE(connection.inFlight(), DbConnection::kMaxInFlight);
    }
    EXPECT_EQ(highest, DbConnection::kMaxInFlight);
    EXPECT_TRUE(connection.drain());
    ResultTable prepared;
    ASSERT_TRUE(connection.exec("SELECT statement FROM pg_prepared_statements", &prepared));
    ASSERT_EQ(prepared.rowCount(), 1);
    EXPECT_EQ(prepared.text(0, 0), kInsert);
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"),
              std::to_string(DbConnection::kMaxInFlight * 3));
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

// A read behind queued writes: it sees every one of them, their refusals are
// logged before it returns, in the order sent, and a failure among them fails
// the read with that one line; the connection reads as usual afterwards.
TEST_F(PipelineTest, AReadBehindQueuedWritesSeesThemAndTakesTheirAnswersFirst) {
    struct Case {
        std::vector<std::string> writes;  // pasted statements, queued with queueExec
        bool readSucceeds;
        std::vector<std::string> logged;  // the key each logged line names, in order
        std::string count;                // rows of child the read counts
    };
    const auto insert = [](int id, int parent) {
        return "INSERT INTO child VALUES (" + std::to_string(id) + ", " + std::to_string(parent) +
               ", 'q')";
    };
    const std::vector<Case> cases = {
        {{insert(1, 1), insert(2, 1)}, true, {}, "2"},
        {{insert(1, 7), insert(2, 1), insert(3, 8)}, true, {"(parent)=(7)", "(parent)=(8)"}, "1"},
        {{insert(1, 1), insert(1, 1), insert(2, 9)}, false, {"(id)=(1)"}, ""},
    };
    for (const Case& c : cases) {
        execSql(dbs->target(), "TRUNCATE child;");
        log->clear();
        for (const std::string& write : c.writes) ASSERT_TRUE(connection.queueExec(write));
        EXPECT_EQ(connection.inFlight(), static_cast<int>(c.writes.size()));
        ResultTable count;
        EXPECT_EQ(connection.execParams("SELECT count(*) FROM child", {}, &count), c.readSucceeds);
        EXPECT_EQ(connection.inFlight(), 0);
        if (c.readSucceeds) {
            EXPECT_EQ(count.text(0, 0), c.count);
        }
        const std::string logged = log->contents();
        EXPECT_EQ(log->count("Remove data of cameras") + log->count("Failed to Execute SQL: "),
                  static_cast<int>(c.logged.size()))
            << logged;
        size_t at = 0;
        for (const std::string& key : c.logged) {
            at = logged.find(key, at);
            ASSERT_NE(at, std::string::npos) << key << " in order in " << logged;
        }
        ResultTable seven;
        ASSERT_TRUE(connection.execParams("SELECT 7", {}, &seven));
        EXPECT_EQ(seven.text(0, 0), "7");
    }
}

// Statements with their values pasted in are rarely sent twice: queueExec
// runs each as it stands and leaves nothing prepared behind.
TEST_F(PipelineTest, QueuedWholeStatementsRunInOrderAndAreNotPrepared) {
    for (int id = 1; id <= DbConnection::kMaxInFlight + 3; ++id)
        ASSERT_TRUE(connection.queueExec("INSERT INTO child VALUES (" + std::to_string(id) +
                                         ", 1, 'v" + std::to_string(id) + "')"));
    ASSERT_TRUE(connection.queueExec("UPDATE child SET v = 'last' WHERE id = 1"));
    EXPECT_TRUE(connection.drain());
    ResultTable prepared;
    ASSERT_TRUE(connection.exec("SELECT count(*) FROM pg_prepared_statements", &prepared));
    EXPECT_EQ(prepared.text(0, 0), "0");
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) || ' ' || min(v) FROM child"),
              std::to_string(DbConnection::kMaxInFlight + 3) + " last");
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

// Statistics are made table by table; the first table that cannot be
// analysed stops the helper with the server's text, before the tables after it.
TEST_F(PipelineTest, AnalyzeTablesMakesStatisticsAndStopsAtTheFirstFailure) {
    execSql(dbs->target(), "INSERT INTO child SELECT g, 1, 'x' FROM generate_series(1, 50) g;");
    const std::string analysed =
        "SELECT coalesce(string_agg(DISTINCT tablename, ',' ORDER BY tablename), '') "
        "FROM pg_stats WHERE schemaname = 'public'";
    EXPECT_EQ(queryValue(dbs->target(), analysed), "");
    EXPECT_FALSE(db::analyzeTables(connection, {"child", "missing", "parent"}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("\"missing\" does not exist"), std::string::npos);
    EXPECT_EQ(queryValue(dbs->target(), analysed), "child");
    log->clear();
    EXPECT_TRUE(db::analyzeTables(connection, {"parent"}));
    EXPECT_EQ(queryValue(dbs->target(), analysed), "child,parent");
    EXPECT_EQ(log->messages(), std::vector<std::string>{});
}

}  // namespace
