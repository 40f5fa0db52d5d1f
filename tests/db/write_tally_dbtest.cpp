// The write tally a connection feeds: rows per command tag as the server gives
// them, foreign-key refusals with their table and key, nothing for reads or
// failures, and the tally kept across a reconnect to another database.
#include <gtest/gtest.h>

#include "db/db_connection.hpp"
#include "db/write_tally.hpp"
#include "support/test_db.hpp"

using test_support::execSql;

namespace {

// The target and the client get the same schema and three parent rows, so the reconnect test can
// write to either database with the same statements.
class WriteTallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs = std::make_unique<test_support::ScratchDatabases>();
        log = std::make_unique<test_support::LogCapture>();
        for (const std::string& database : {dbs->target(), dbs->client()})
            execSql(database,
                    "CREATE TABLE parent (id int PRIMARY KEY);"
                    "CREATE TABLE child (id int PRIMARY KEY, \"CameraID\" int REFERENCES "
                    "parent(id), v text);"
                    "CREATE SEQUENCE \"Some_ID_seq\";"
                    "INSERT INTO parent VALUES (1), (2), (3);");
        // The tally is handed over before connecting; the reconnect test shows it stays attached
        // through close and connect.
        connection.setWriteTally(&tally);
        ASSERT_TRUE(connection.connect(dbs->target()));
    }
    std::unique_ptr<test_support::ScratchDatabases> dbs;
    std::unique_ptr<test_support::LogCapture> log;
    db::WriteTally tally;
    db::DbConnection connection;
};

// Totals lets the four running counters be compared and printed as one value by EXPECT_EQ, which
// needs the operator== below.
struct Totals {
    long long inserted, updated, deleted, refused;
};

bool operator==(const Totals& a, const Totals& b) {
    return a.inserted == b.inserted && a.updated == b.updated && a.deleted == b.deleted &&
           a.refused == b.refused;
}

TEST_F(WriteTallyTest, CountsRowsAsTheCommandTagsGiveThem) {
    const struct {
        const char* sql;
        Totals after;  // running totals once the statement ran
    } cases[] = {
        {"INSERT INTO child VALUES (1, 1, 'a'), (2, 2, 'b'), (3, 3, 'c')", {3, 0, 0, 0}},
        {"INSERT INTO child VALUES (4, 1, 'd') RETURNING id", {4, 0, 0, 0}},
        {"UPDATE child SET v = 'x' WHERE \"CameraID\" = 1", {4, 2, 0, 0}},
        {"UPDATE child SET v = 'y' WHERE false", {4, 2, 0, 0}},
        {"SELECT * FROM child", {4, 2, 0, 0}},
        {"SELECT SETVAL('\"Some_ID_seq\"', 5, true)", {4, 2, 0, 0}},
        {"INSERT INTO child VALUES (5, 54, 'missing')", {4, 2, 0, 1}},
        {"INSERT INTO child VALUES (1, 1, 'duplicate')", {4, 2, 0, 1}},  // not a refusal
        {"DELETE FROM child WHERE id > 2", {4, 2, 2, 1}},
        {"TRUNCATE child", {4, 2, 2, 1}},
        {"CREATE TABLE other (id int)", {4, 2, 2, 1}},
    };
    // The statements run in order on one tally. The UPDATE on CameraID 1 matches ids 1 and 4
    // (updated 2), and the DELETE of id > 2 removes 3 and 4 (deleted 2). The duplicate key is a
    // unique violation, not a foreign-key refusal, so refused stays 1.
    for (const auto& c : cases) {
        // The result is ignored on purpose, since some statements are meant to fail.
        connection.exec(c.sql);
        const db::WriteTotals& t = tally.totals();
        EXPECT_EQ((Totals{t.inserted, t.updated, t.deleted, t.refused}), c.after) << c.sql;
    }
}

TEST_F(WriteTallyTest, RefusalsKeepTableKeyAndValueAcrossAReconnect) {
    EXPECT_TRUE(connection.execParams("INSERT INTO child VALUES ($1, $2, 'x')", {"1", "54"}));
    // The layouts point the connection at another database: the tally stays.
    connection.close();
    ASSERT_TRUE(connection.connect(dbs->client()));
    EXPECT_TRUE(connection.exec("INSERT INTO child VALUES (2, 1000000007, 'x')"));
    EXPECT_TRUE(connection.exec("INSERT INTO child VALUES (3, 1, 'x')"));
    // The refusals from the two databases both land in one list, in order. Only the third insert,
    // whose parent 1 exists, adds to inserted.
    ASSERT_EQ(tally.refusals().size(), 2u);
    EXPECT_EQ(tally.refusals()[0].table, "child");
    EXPECT_EQ(tally.refusals()[0].key, "CameraID");
    EXPECT_EQ(tally.refusals()[0].value, "54");
    EXPECT_EQ(tally.refusals()[1].value, "1000000007");
    EXPECT_EQ(tally.totals().inserted, 1);
    EXPECT_EQ(tally.totals().refused, 2);
}

}  // namespace
