// DbConnection and the statement helpers against the private server: which
// errors stop a step, what is logged, and what the bulk insert leaves behind.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "db/db_connection.hpp"
#include "db/statements.hpp"
#include "support/test_db.hpp"

using db::DbConnection;
using db::ResultTable;
using test_support::execSql;
using test_support::query;
using test_support::queryValue;
using test_support::Rows;

namespace {

class DbConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs = std::make_unique<test_support::ScratchDatabases>();
        log = std::make_unique<test_support::LogCapture>();
        execSql(dbs->target(),
                "CREATE TABLE parent (id int PRIMARY KEY);"
                "CREATE TABLE child (id int PRIMARY KEY, parent int REFERENCES parent(id), v text);"
                "CREATE SEQUENCE \"Some_ID_seq\";"
                "INSERT INTO parent VALUES (1), (2);");
        ASSERT_TRUE(connection.connect(dbs->target()));
    }
    std::unique_ptr<test_support::ScratchDatabases> dbs;
    std::unique_ptr<test_support::LogCapture> log;
    DbConnection connection;
};

TEST_F(DbConnectionTest, SelectLoadsTextCellsAndNullReadsAsEmpty) {
    ResultTable table;
    ASSERT_TRUE(connection.exec("SELECT 1 AS a, NULL::text AS b, '' AS c, TRUE AS d", &table));
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_STREQ(table.getValue(0, 0), "1");
    ASSERT_NE(table.getValue(0, 1), nullptr);
    EXPECT_STREQ(table.getValue(0, 1), "");
    EXPECT_STREQ(table.getValue(0, 2), "");
    EXPECT_STREQ(table.getValue(0, 3), "t");

    // Empty result: no rows but the column count is set; reloading drops the old rows.
    ASSERT_TRUE(connection.exec("SELECT id, v FROM child", &table));
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 2);
    ResultTable::Row row;
    EXPECT_FALSE(table.nextRow(row));

    // No receiving table: fine, nothing held.
    EXPECT_TRUE(connection.exec("SELECT * FROM parent"));
}

TEST_F(DbConnectionTest, ForeignKeyViolationIsToleratedAndLogged) {
    EXPECT_TRUE(connection.execParams("INSERT INTO child VALUES ($1, $2, $3);", {"1", "99", "x"}));
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"), "0");
    const auto lines = log->messages();
    ASSERT_GE(lines.size(), 2u);  // the connect line, then the refusal with the server's text
    EXPECT_EQ(
        lines[1].rfind("Remove data of cameras which are no longer used in LCV Ad: ERROR:", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[1].find("violates foreign key constraint"), std::string::npos);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

// The refusal is known by its SQLSTATE: a server speaking another language
// words it differently, and a message alone proves nothing.
TEST_F(DbConnectionTest, ForeignKeyRefusalIsRecognisedByItsCodeNotItsWording) {
    execSql(dbs->target(), R"(
        CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
          IF NEW.v = 'de' THEN
            RAISE EXCEPTION 'Einfügen oder Aktualisieren in Tabelle »child« verletzt Fremdschlüssel-Constraint »child_parent_fkey«'
              USING ERRCODE = '23503';
          END IF;
          IF NEW.v = 'other' THEN
            RAISE EXCEPTION 'this row violates foreign key constraint in words only'
              USING ERRCODE = '23514';
          END IF;
          RETURN NEW;
        END $$;
        CREATE TRIGGER refuse BEFORE INSERT ON child FOR EACH ROW EXECUTE FUNCTION refuse();)");
    const std::string insert = "INSERT INTO child VALUES ($1, $2, $3);";

    EXPECT_TRUE(connection.execParams(insert, {"1", "1", "de"}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
    const auto lines = log->messages();
    ASSERT_GE(lines.size(), 2u);  // the connect line, the refusal, the server's context
    EXPECT_EQ(lines[1],
              "Remove data of cameras which are no longer used in LCV Ad: ERROR:  "
              "Einfügen oder Aktualisieren in Tabelle »child« verletzt "
              "Fremdschlüssel-Constraint »child_parent_fkey«");

    EXPECT_FALSE(connection.execParams(insert, {"2", "1", "other"}));
    EXPECT_EQ(log->count("Failed to Execute SQL: ERROR:  this row violates foreign key constraint"),
              1);
    EXPECT_EQ(log->count("Remove data of cameras"), 1);
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"), "0");
}

// A connection whose backend ends (a server restart, an administrator's
// termination) reports the loss once; a clean-up opens the database again.
TEST_F(DbConnectionTest, ALostConnectionFailsOnceQuietlyAfterAndIsReopenedForACleanup) {
    test_support::loseConnection(connection);
    EXPECT_FALSE(connection.exec("SELECT 2"));
    EXPECT_FALSE(connection.execParams("SELECT $1", {"3"}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("terminating connection"), std::string::npos) << log->contents();

    log->clear();
    EXPECT_TRUE(connection.runCleanup(
        [&] { EXPECT_TRUE(connection.exec("INSERT INTO child VALUES (1, 1, 'after');")); }));
    EXPECT_FALSE(connection.lost());
    EXPECT_EQ(log->messages(),
              std::vector<std::string>{"Successfully connected to " + dbs->target()});
    EXPECT_EQ(queryValue(dbs->target(), "SELECT v FROM child"), "after");

    // A connection that is not lost is used as it is.
    EXPECT_TRUE(connection.runCleanup([&] { EXPECT_TRUE(connection.exec("DELETE FROM child;")); }));
    EXPECT_EQ(log->count("Successfully connected to "), 1);
}

TEST_F(DbConnectionTest, ACleanupThatCannotReachTheDatabaseRunsNothingAndSaysSo) {
    test_support::refuseConnections(dbs->target(), true);
    test_support::loseConnection(connection);
    bool ran = false;
    EXPECT_FALSE(connection.runCleanup([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(log->count("Connection Error: "), 1);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    test_support::refuseConnections(dbs->target(), false);
}

// The server went away after the failure and the connection has not met the
// loss yet: the clean-up's first statement does, and the clean-up runs again
// on a new connection; lost once more, the rest stays quiet.
TEST_F(DbConnectionTest, ALossFoundInsideTheCleanupOpensTheDatabaseOnceAndRunsItAgain) {
    int runs = 0;
    const auto cleanup = [&](bool endEveryTime) {
        return connection.runCleanup([&] {
            if (++runs == 1 || endEveryTime)
                connection.exec("SELECT pg_terminate_backend(pg_backend_pid());");
            connection.exec("INSERT INTO child VALUES (" + std::to_string(runs) + ", 1, 'x');");
        });
    };
    EXPECT_TRUE(cleanup(false));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(queryValue(dbs->target(), "SELECT string_agg(id::text, ',') FROM child"), "2");
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Successfully connected to "), 2);

    runs = 0;
    log->clear();
    EXPECT_FALSE(cleanup(true));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 2) << log->contents();
    EXPECT_EQ(log->count("Successfully connected to "), 1);
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"), "1");
}

TEST_F(DbConnectionTest, OtherErrorsFailAndAreLoggedOnceWithoutTheSql) {
    ASSERT_TRUE(connection.execParams("INSERT INTO child VALUES ($1, $2, $3);", {"1", "1", "x"}));
    EXPECT_FALSE(connection.execParams("INSERT INTO child VALUES ($1, $2, $3);", {"1", "2", "y"}));
    EXPECT_FALSE(connection.exec("SELEC nonsense"));
    const auto lines = log->messages();
    ASSERT_EQ(log->count("Failed to Execute SQL: "), 2);
    EXPECT_NE(log->contents().find("duplicate key value violates unique constraint"),
              std::string::npos);
    EXPECT_EQ(log->contents().find("INSERT INTO"), std::string::npos);
}

// A read handed on row by row gives the rows a loaded read gives, in order,
// NULL as the empty text; a failure part way through is logged once, after
// the rows before it were handed on; a reader that stops early logs nothing;
// every case leaves the connection usable.
TEST_F(DbConnectionTest, ARowByRowReadHandsOnEachRowInOrderAndLeavesTheConnectionUsable) {
    struct Case {
        const char* name;
        const char* sql;
        int stopAt;  // the reader refuses this row (0: none)
        bool succeeds;
        std::string handed;
        int failureLines;
    };
    const Case cases[] = {
        {"whole read",
         "SELECT g, CASE WHEN g = 2 THEN NULL ELSE 'v' || g END FROM generate_series(1, 3) g", 0,
         true, "1|v1;2|;3|v3;", 0},
        {"no rows", "SELECT 1, 2 WHERE false", 0, true, "", 0},
        {"failure part way", "SELECT g, 10 / (3 - g) FROM generate_series(1, 5) g", 0, false,
         "1|5;2|10;", 1},
        {"reader stops", "SELECT g, g FROM generate_series(1, 5) g", 2, false, "1|1;2|2;", 0},
        {"not a query", "SELEC nonsense", 0, false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        std::string handed;
        int rows = 0;
        const bool result = connection.forEachRow(c.sql, [&](ResultTable& row) {
            EXPECT_EQ(row.rowCount(), 1);
            handed += row.text(0, 0) + "|" + row.text(0, 1) + ";";
            return ++rows != c.stopAt;
        });
        EXPECT_EQ(result, c.succeeds);
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(log->count("Failed to Execute SQL: "), c.failureLines) << log->contents();
        ResultTable after;
        ASSERT_TRUE(connection.exec("SELECT 7", &after));
        EXPECT_EQ(after.text(0, 0), "7");
    }

    // Writes still queued are answered first and seen by the read.
    ASSERT_TRUE(connection.queueParams("INSERT INTO child VALUES ($1, $2, $3);", {"5", "1", "q"}));
    std::string seen;
    EXPECT_TRUE(connection.forEachRow("SELECT v FROM child", [&](ResultTable& row) {
        seen += row.text(0, 0);
        return true;
    }));
    EXPECT_EQ(seen, "q");
}

TEST_F(DbConnectionTest, UnconnectedObjectRefusesSilently) {
    DbConnection never;
    ResultTable table;
    EXPECT_FALSE(never.exec("SELECT 1", &table));
    EXPECT_FALSE(never.execParams("SELECT $1", {"1"}, &table));
    EXPECT_FALSE(never.hasHandle());
    EXPECT_EQ(log->count(""), 1);  // only this fixture's connect line
}

TEST_F(DbConnectionTest, FailedConnectLogsAndLeavesNoHandle) {
    DbConnection missing;
    EXPECT_FALSE(missing.connect("no_such_database_here"));
    EXPECT_FALSE(missing.hasHandle());
    EXPECT_FALSE(missing.connected());
    EXPECT_FALSE(missing.exec("SELECT 1"));
    const std::string text = log->contents();
    EXPECT_NE(text.find("Connection Error: "), std::string::npos);
    EXPECT_NE(text.find("no_such_database_here"), std::string::npos);
}

TEST_F(DbConnectionTest, InsertRowsStopsAtTheFirstFailingRowAndRunsOnce) {
    ResultTable rows;
    rows.appendRow({"1", "1", "a"});
    rows.appendRow({"2", "2", nullptr});  // null cell -> SQL NULL
    rows.appendRow({"1", "1", "dup"});    // unique violation: stops here
    rows.appendRow({"4", "1", "never"});
    const std::string sql = "INSERT INTO child VALUES ($1, $2, $3);";
    EXPECT_FALSE(db::insertRows(rows, connection, sql, false));
    // The row behind the failing one was already sent (queued) when the
    // failure came back: it ran as its own transaction, and the failed step's
    // clean-up is what removes it.
    EXPECT_EQ(query(dbs->target(), "SELECT id, parent, v FROM child ORDER BY id"),
              (Rows{{"1", "1", "a"}, {"2", "2", test_support::kNull}, {"4", "1", "never"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    // The cursor is past what was sent: a second call only sends what is left.
    EXPECT_TRUE(db::insertRows(rows, connection, sql, false));
    EXPECT_EQ(queryValue(dbs->target(), "SELECT v FROM child WHERE id = 4"), "never");
    EXPECT_TRUE(db::insertRows(rows, connection, sql, false));
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"), "3");
}

TEST_F(DbConnectionTest, InsertRowsSkippingTheFirstColumnAndForeignKeyRefusals) {
    ResultTable rows;
    rows.appendRow({"ignored", "10", "1"});
    rows.appendRow({"ignored", "11", "77"});  // refused by the foreign key, skipped
    rows.appendRow({"ignored", "12", "2"});
    EXPECT_TRUE(db::insertRows(rows, connection, "INSERT INTO child VALUES ($1, $2, 'n');", true));
    EXPECT_EQ(query(dbs->target(), "SELECT id, parent FROM child ORDER BY id"),
              (Rows{{"10", "1"}, {"12", "2"}}));

    ResultTable empty;
    EXPECT_TRUE(db::insertRows(empty, connection, "INSERT INTO nowhere VALUES ($1);", false));
}

TEST_F(DbConnectionTest, SequenceHelpersGiveTheDocumentedNextValues) {
    const auto next = [&] {
        return queryValue(dbs->target(), "SELECT NEXTVAL('\"Some_ID_seq\"')");
    };
    ASSERT_TRUE(db::setSequence(connection, "Some_ID_seq", "41", true));
    EXPECT_EQ(next(), "42");
    ASSERT_TRUE(db::setSequence(connection, "Some_ID_seq", "41", false));
    EXPECT_EQ(next(), "41");
    ASSERT_TRUE(db::resetSequence(connection, "Some_ID_seq"));
    EXPECT_EQ(next(), "1");
    EXPECT_FALSE(db::resetSequence(connection, "Missing_seq"));
}

TEST_F(DbConnectionTest, TruncateCascadesToReferencingTables) {
    execSql(dbs->target(), "INSERT INTO child VALUES (1, 1, 'a');");
    ASSERT_TRUE(db::truncateTable(connection, "parent"));
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM child"), "0");
    EXPECT_EQ(queryValue(dbs->target(), "SELECT count(*) FROM parent"), "0");
}

TEST_F(DbConnectionTest, WrongPasswordIsRefused) {
    // The server is set up with password authentication for the login role;
    // a wrong password must not get in.
    PGconn* conn = PQsetdbLogin(nullptr, nullptr, nullptr, nullptr, dbs->target().c_str(),
                                db::kLoginRole, "wrong");
    EXPECT_NE(PQstatus(conn), CONNECTION_OK);
    EXPECT_NE(std::string(PQerrorMessage(conn)).find("password authentication failed"),
              std::string::npos)
        << PQerrorMessage(conn);
    PQfinish(conn);
}

}  // namespace
