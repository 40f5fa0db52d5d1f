// The layout unit over connections of the test's own, none of them a
// Migrator's: it reads the source it is given, inside the caller's picture of
// it or one of its own, writes the client it is given, and removes layouts on
// whichever client connection it is handed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/db_connection.hpp"
#include "db/read_snapshot.hpp"
#include "layout/layouts.hpp"
#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class LayoutConnectionsTest : public test_support::MigrationTest {
protected:
    void SetUp() override {
        MigrationTest::SetUp();
        // One frame showing camera 501, and a deleted layout that is not counted.
        src(R"(INSERT INTO "Layout" ("ID", "Name", "Deleted")
               VALUES (40, 'Lobby', FALSE), (41, 'Old', TRUE);
               INSERT INTO "ImageControl" ("ID", "LayoutID") VALUES (70, 40);
               INSERT INTO "ImageControl2Camera" VALUES (70, 501, 0, 0);)");
        cli(R"(INSERT INTO "CDB_T_Layout" ("ID", "Name") VALUES (5, 'Built-in');)");
    }

    void cli(const std::string& sql) { test_support::execSql(dbs->client(), sql); }
    Rows cliRows(const std::string& sql) { return test_support::query(dbs->client(), sql); }
};

TEST_F(LayoutConnectionsTest, MigratesFromTheSourceItIsGivenIntoTheClientItIsGiven) {
    struct Case {
        const char* name;
        bool serverMode;
        // The source's picture is already open, as the server chain leaves it.
        bool callersPicture;
        const char* frameCamera;
    };
    const Case cases[] = {
        {"client mode, a picture of its own", false, false, "0"},
        {"server mode, in the chain's picture", true, true, "501"},
        {"server mode, a picture of its own", true, false, "501"},
    };
    const std::set<int> cameras = {501};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::DbConnection source, client;
        ASSERT_TRUE(source.connect(dbs->source(), {.logSuccess = false}));
        ASSERT_TRUE(client.connect(dbs->client(), {.logSuccess = false}));
        if (c.callersPicture) {
            ASSERT_TRUE(db::beginReadSnapshot(source));
        }

        layout::LayoutCounts counts{7, 7};
        ASSERT_TRUE(layout::migrateLayouts(source, client, c.serverMode, cameras, counts));

        EXPECT_EQ(counts.migrated, 1);
        EXPECT_EQ(counts.leftOut, 0);
        // Each call starts again from the first IDs: the one before it is removed.
        EXPECT_EQ(cliRows("SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\" ORDER BY 1"),
                  (Rows{{"5", "Built-in"}, {"1000", "Lobby"}}));
        EXPECT_EQ(cliRows("SELECT \"LayoutItemID\", \"CameraID\" "
                          "FROM \"CDB_T_LayoutItemMonitorFrame\""),
                  (Rows{{"232", c.frameCamera}}));
        EXPECT_EQ(source.inTransaction(), c.callersPicture);
    }
}

TEST_F(LayoutConnectionsTest, RemovesOnAClientConnectionOtherThanTheOneThatWrote) {
    db::DbConnection source, writer, remover;
    ASSERT_TRUE(source.connect(dbs->source(), {.logSuccess = false}));
    ASSERT_TRUE(writer.connect(dbs->client(), {.logSuccess = false}));
    layout::LayoutCounts counts;
    ASSERT_TRUE(layout::migrateLayouts(source, writer, true, {501}, counts));
    ASSERT_EQ(cliRows("SELECT count(*) FROM \"CDB_T_LayoutItem\""), (Rows{{"1"}}));

    ASSERT_TRUE(remover.connect(dbs->client(), {.logSuccess = false}));
    EXPECT_TRUE(layout::removeLayouts(remover));

    EXPECT_EQ(cliRows("SELECT \"ID\" FROM \"CDB_T_Layout\""), (Rows{{"5"}}));
    EXPECT_EQ(cliRows("SELECT count(*) FROM \"CDB_T_LayoutItem\""), (Rows{{"0"}}));
    EXPECT_EQ(cliRows("SELECT last_value, is_called FROM \"Layout_ID_seq\" UNION ALL "
                      "SELECT last_value, is_called FROM \"LayoutItem_ID_seq\""),
              (Rows{{"1000", "f"}, {"231", "t"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

}  // namespace
