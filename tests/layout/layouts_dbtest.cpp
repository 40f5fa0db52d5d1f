// The layout migration against the private server: source layouts with their
// images, image controls and frame cameras in, client layout rows out, in
// server and client mode, again on a second run, and cleaned up after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_db.hpp"

using test_support::kNull;
using test_support::Rows;

namespace {

// Fixture over the base migration fixture; every helper reads the client database with a fixed
// ORDER BY, so Rows comparisons do not depend on insertion order, and SELECT * yields columns in
// table order, which the expected rows spell out by position.
class LayoutMigrationTest : public test_support::MigrationTest {
protected:
    void SetUp() override {
        MigrationTest::SetUp();
        // Has to come after the base SetUp, which creates migrator and dbs; every assertion on the
        // client tables depends on the migrator writing to this database, and the
        // unreachable-database test changes it on purpose.
        migrator->clientDatabaseName = dbs->client();
    }

    // Both helpers address the client database; src, used for the source side, comes from the base
    // fixture.
    void cli(const std::string& sql) { test_support::execSql(dbs->client(), sql); }
    Rows cliRows(const std::string& sql) { return test_support::query(dbs->client(), sql); }

    Rows layouts() { return cliRows("SELECT * FROM \"CDB_T_Layout\" ORDER BY \"ID\""); }
    Rows items() { return cliRows("SELECT * FROM \"CDB_T_LayoutItem\" ORDER BY \"ID\""); }
    Rows images() {
        return cliRows("SELECT * FROM \"CDB_T_LayoutItemImage\" ORDER BY \"LayoutItemID\"");
    }
    Rows frames() {
        return cliRows("SELECT * FROM \"CDB_T_LayoutItemMonitorFrame\" ORDER BY \"LayoutItemID\"");
    }
    Rows sequences() {
        return cliRows("SELECT * FROM \"CDB_T_LayoutMonitorSequence\" ORDER BY \"LayoutItemID\"");
    }
    Rows sequenceItems() {
        return cliRows(
            "SELECT * FROM \"CDB_T_LayoutMonitorSequenceItem\" "
            "ORDER BY \"LayoutItemID\", \"Position\"");
    }
    // last_value and is_called of both sequences.
    Rows sequenceStates() {
        // PostgreSQL hands out last_value itself next when is_called is false and last_value + 1
        // when it is true, so the layout row and the item row are compared as a pair.
        return cliRows(
            "SELECT last_value, is_called FROM \"Layout_ID_seq\" UNION ALL "
            "SELECT last_value, is_called FROM \"LayoutItem_ID_seq\"");
    }

    // A layout with one frame (image control 70) showing camera 501 and
    // cycling through cameras 502 and 503.
    void addSequenceLayout(int layoutId, const std::string& name, int controlId) {
        // Both IDs and the name are spliced into SQL text unquoted except for the name's
        // surrounding quotes, so the name must not contain a single quote.
        const std::string l = std::to_string(layoutId), c = std::to_string(controlId);
        // The camera rows are positional: control, camera, sequence marker, then a value that
        // decides sequence order; 502 with 20 plays before 503 with 10, which is the order the
        // second-run test expects for its sequence items.
        src("INSERT INTO \"Layout\" (\"ID\", \"Name\") VALUES (" + l + ", '" + name +
            "');"
            "INSERT INTO \"ImageControl\" (\"ID\", \"LayoutID\") VALUES (" +
            c + ", " + l +
            ");"
            "INSERT INTO \"ImageControl2Camera\" VALUES (" +
            c + ", 501, 0, 0), (" + c + ", 502, 1, 20), (" + c + ", 503, 1, 10);");
    }
};

// Layout 1003 and item 240 stand for rows from an earlier run and are removed; the built-in layout
// 5 and item 10 survive even though nothing is migrated.
TEST_F(LayoutMigrationTest, EmptySourceKeepsTheClientsOwnLayoutsAndRemovesOldMigratedOnes) {
    // The sequences are pushed past the stale rows so the test can show that the step sets them
    // back instead of leaving them there.
    cli(R"(INSERT INTO "CDB_T_Layout" ("ID", "Name") VALUES (5, 'Built-in'), (1003, 'Old run');
           INSERT INTO "CDB_T_LayoutItem" ("ID", "LayoutID") VALUES (10, 5), (240, 1003);
           SELECT SETVAL('"Layout_ID_seq"', 1004); SELECT SETVAL('"LayoutItem_ID_seq"', 241);)");

    // The true argument selects server mode, the same value the server-mode tests pass.
    ASSERT_TRUE(migrator->migrateLayouts(true));

    EXPECT_EQ(cliRows("SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\""), (Rows{{"5", "Built-in"}}));
    EXPECT_EQ(cliRows("SELECT \"ID\", \"LayoutID\" FROM \"CDB_T_LayoutItem\""),
              (Rows{{"10", "5"}}));
    // Next layout 1000, next item 232.
    EXPECT_EQ(sequenceStates(), (Rows{{"1000", "f"}, {"231", "t"}}));
    // Only the tail starting at the step's own begin message is compared, so earlier base-fixture
    // messages do not matter; the connect message between begin and finish shows that the client
    // connection is opened inside the step.
    const std::vector<std::string> expectedLog = {
        "Begin to migrate table: Layout",
        "Successfully connected to " + dbs->client(),
        "Finished migrating table: Layout",
    };
    const std::vector<std::string> messages = log->messages();
    const auto begin = std::find(messages.begin(), messages.end(), expectedLog[0]);
    EXPECT_EQ(std::vector<std::string>(begin, messages.end()), expectedLog);
    // The connection to the client database is still open after the step returns, which the
    // lost-connection test relies on before it drops the connection itself.
    EXPECT_TRUE(migrator->target->connected());
}

// With IDs 500 - i, ID order runs opposite to name order, so a result of Room 000 to Room 099
// proves the layouts are chosen by name; the deleted Room 010 still uses up one of the hundred
// places.
TEST_F(LayoutMigrationTest, OnlyTheFirstHundredByNameCountSkippedOnesIncluded) {
    // 150 layouts whose IDs run against their name order; "Room 010" is deleted.
    src(R"(INSERT INTO "Layout" ("ID", "Name", "Deleted")
           SELECT 500 - i, 'Room ' || lpad(i::text, 3, '0'), i = 10
           FROM generate_series(0, 149) AS i;)");

    ASSERT_TRUE(migrator->migrateLayouts(false));

    Rows expected;
    int id = 1000;
    // New IDs are handed out consecutively in name order and skip nothing for the deleted layout,
    // so Room 009 gets 1009 and Room 011 gets 1010, and only 99 rows exist.
    for (int i = 0; i < 100; ++i) {
        if (i == 10) continue;  // its ID goes to the next layout
        char name[16];
        std::snprintf(name, sizeof name, "Room %03d", i);
        expected.push_back({std::to_string(id++), name});
    }
    EXPECT_EQ(cliRows("SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\" ORDER BY \"ID\""), expected);
    EXPECT_EQ(log->count("Finished migrating table: Layout"), 1);
}

TEST_F(LayoutMigrationTest, LayoutsPastTheFirstHundredAreNamedInTheLog) {
    const std::string leftOut = "Layout past the first 100 not migrated, Name: ";
    src(R"(INSERT INTO "Layout" ("ID", "Name")
           SELECT 1 + i, 'Room ' || lpad(i::text, 3, '0') FROM generate_series(0, 99) AS i;)");
    // Exactly 100: all of them go, and nothing is said about the limit.
    ASSERT_TRUE(migrator->migrateLayouts(false));
    // The counters are checked after each run; on the second run they read 100 and 2, not
    // cumulative totals, and the table still holds 100 rows because the rerun replaces the first
    // run's layouts.
    EXPECT_EQ(cliRows("SELECT count(*) FROM \"CDB_T_Layout\""), (Rows{{"100"}}));
    EXPECT_EQ(log->count(leftOut), 0);
    EXPECT_EQ(migrator->layoutsMigrated, 100);
    EXPECT_EQ(migrator->layoutsLeftOut, 0);

    // Three more, one of them deleted (it would not have gone anyway), and
    // one sorting before the rest so that it pushes "Room 099" out.
    src(R"(INSERT INTO "Layout" ("ID", "Name", "Deleted") VALUES
             (200, 'Room 100', FALSE), (201, 'Room 101', TRUE), (202, 'Hall', FALSE);)");
    // In name order, Hall comes first, then Room 000 to Room 101; the first hundred end at Room
    // 098, so Room 099 and Room 100 are logged, and the deleted Room 101 is not logged even though
    // it lies past the limit.
    ASSERT_TRUE(migrator->migrateLayouts(false));
    EXPECT_EQ(cliRows("SELECT count(*) FROM \"CDB_T_Layout\""), (Rows{{"100"}}));
    EXPECT_EQ(cliRows("SELECT count(*) FROM \"CDB_T_Layout\" WHERE \"Name\" IN "
                      "('Room 099', 'Room 100', 'Room 101')"),
              (Rows{{"0"}}));
    const std::vector<std::string> messages = log->messages();
    // Searching backwards finds the second run's connect message; tail.base() points just past it,
    // so only that run's left-out lines and its finish line are compared.
    const auto tail =
        std::find(messages.rbegin(), messages.rend(), "Successfully connected to " + dbs->client());
    EXPECT_EQ(std::vector<std::string>(tail.base(), messages.end()),
              (std::vector<std::string>{leftOut + "Room 099", leftOut + "Room 100",
                                        "Finished migrating table: Layout"}));
    EXPECT_EQ(migrator->layoutsMigrated, 100);
    EXPECT_EQ(migrator->layoutsLeftOut, 2);
}

// Item IDs are numbered across layouts in layout order, and within a layout frames come before
// images; geometry changes per axis, for example X 100 becomes 102 and width 1024 becomes 1048,
// while Y 100 becomes 77 and height 768 becomes 589.
TEST_F(LayoutMigrationTest, FramesThenImagesGetThePredictedItemIdsAndScaledGeometry) {
    src(R"(
        INSERT INTO "Layout" ("ID", "Name", "Description", "GridColumns", "GridRows", "DisplayMode")
        VALUES (40, 'Lobby', 'Front desk', 3, 2, 0), (41, 'Yard', NULL, 1, 1, 2);
        INSERT INTO "ImageControl" ("ID", "LayoutID", "PositionX", "PositionY", "Width", "Height")
        VALUES (70, 40, 100, 100, 0, 768), (71, 40, 0, 0, 1024, 50);
        INSERT INTO "Image" ("ID", "LayoutID", "FileName", "Rotation", "Stretch", "Alignment",
                             "PositionX", "PositionY", "Width", "Height", "FlipHorizontal")
        VALUES (80, 40, 'logo.png', 90, true, 3, 10, 20, 30, 40, true),
               (81, 41, 'a.png', 180, false, 0, 0, 0, 0, 0, false),
               (82, 41, 'b.png', 270, false, 0, 0, 0, 0, 0, false),
               (83, 41, 'c.png', 45, false, 0, 0, 0, 0, 0, false);)");

    ASSERT_TRUE(migrator->migrateLayouts(false));

    // A NULL description comes out as an empty string, and each frame item is named from its new
    // layout ID and its position among that layout's frames.
    EXPECT_EQ(layouts(), (Rows{{"1000", "Lobby", "8", "Front desk", "4", "2", "3", "1", "0"},
                               {"1001", "Yard", "8", "", "4", "1", "1", "2", "0"}}));
    EXPECT_EQ(
        items(),
        (Rows{
            {"232", "0", "102", "77", "0", "589", "1000", "", "", "", "L1000 Monitor 1", "0", "0"},
            {"233", "0", "0", "0", "1048", "38", "1000", "", "", "", "L1000 Monitor 2", "0", "0"},
            {"234", "1", "10", "15", "31", "31", "1000", "", "", "", "", "0", "0"},
            {"235", "1", "0", "0", "0", "0", "1001", "", "", "", "", "0", "0"},
            {"236", "1", "0", "0", "0", "0", "1001", "", "", "", "", "0", "0"},
            {"237", "1", "0", "0", "0", "0", "1001", "", "", "", "", "0", "0"}}));
    // Quarter turns become 0; 180 and anything else stay.
    EXPECT_EQ(images(), (Rows{{"234", "4", "logo.png", "3", "0", "1"},
                              {"235", "0", "a.png", "0", "180", "0"},
                              {"236", "0", "b.png", "0", "0", "0"},
                              {"237", "0", "c.png", "0", "45", "0"}}));
    // With false (client mode), every frame gets camera 0 and a NULL in the next column.
    EXPECT_EQ(frames(), (Rows{{"232", "16", "64", "0", "1000", "0", kNull, "0"},
                              {"233", "16", "64", "0", "1000", "0", kNull, "0"}}));
}

// Two frames with representative style bits (F), control bits (G), switches
// and cameras; cameras 501..503 are known to the server, 500 is not.
class LayoutFrameFlagsTest : public LayoutMigrationTest {
protected:
    // Camera 500 has the larger fourth value on frame 90 but is unknown, so the fixed camera has
    // to come from the known set; frame 91 is a sequence frame.
    void SetUp() override {
        LayoutMigrationTest::SetUp();
        src(R"(
            INSERT INTO "Layout" ("ID", "Name") VALUES (50, 'Wall');
            INSERT INTO "ImageControl" ("ID", "LayoutID", "DisplayFlags", "ControlFlags",
                "IsSequenceFrame", "EnablePtzControl", "EnableDigitalZoom", "EnableSnapshot",
                "EnableManualRecording", "EnableAudioOutput", "EnableInstantPlayback")
            VALUES (90, 50, 8640, 18, false, true, false, true, false, false, false),
                   (91, 50, 1048640, 108, true, false, true, false, true, true, true);
            INSERT INTO "ImageControl2Camera" VALUES
                (90, 500, 0, 9), (90, 501, 0, 8), (90, 502, 1, 5),
                (91, 503, 0, 0);)");
        // Only cameras in this set are treated as known to the server.
        migrator->cameraDeviceIds = {501, 502, 503};
    }
};

// Frame 90 takes 501 as its fixed camera and gets one sequence containing 502; frame 91 keeps
// IsSequence 1 and its camera 503 but gets no sequence rows.
TEST_F(LayoutFrameFlagsTest, ServerModeAddsCamerasTheSequenceFlagAndSequenceRows) {
    ASSERT_TRUE(migrator->migrateLayouts(true));
    // 8640 = 0x100 | 0x2000 | 0x40 | 0x80 -> 16 + 1 + 2 + 4, plus 0x1000 for the
    // sequence camera; 1048640 = 0x100000 | 0x40 -> 16 and no 0x40 option.
    // G 18 = 2 | 0x10 -> 0x4080 + 0x800; G 108 = 4 | 8 | 0x20 | 0x40 -> 0x1F00 - 0x800.
    EXPECT_EQ(frames(), (Rows{{"232", "4119", "69", "18560", "1000", "501", "1", "0"},
                              {"233", "16", "58", "5888", "1000", "503", "1", "1"}}));
    EXPECT_EQ(sequences(), (Rows{{"232", "0", "10", "30"}}));
    EXPECT_EQ(sequenceItems(), (Rows{{"232", "0", "1", "502"}}));
}

// The client-mode frame flags are the server-mode value minus 0x1000 (4119 versus 23); IsSequence
// still follows the source, so frame 91 keeps its 1.
TEST_F(LayoutFrameFlagsTest, ClientModeHasNoCamerasNoStreamNoSequenceFlagAndNoSequences) {
    ASSERT_TRUE(migrator->migrateLayouts(false));
    EXPECT_EQ(frames(), (Rows{{"232", "23", "69", "18560", "1000", "0", kNull, "0"},
                              {"233", "16", "58", "5888", "1000", "0", kNull, "1"}}));
    EXPECT_TRUE(sequences().empty());
    EXPECT_TRUE(sequenceItems().empty());
}

// Ordered by descending value, unknown cameras 900 and 901 fall among 600 to 619 and are dropped
// without leaving a position; positions 0 to 15 therefore go to 600 through 615, and 902, being
// unknown, is never added.
TEST_F(LayoutMigrationTest, SequencesHoldAtMostSixteenKnownCamerasWithoutGaps) {
    // Frame 100: 20 known cameras 600..619 (longest duration first) with
    // unknown ones among them. Frame 101 is a sequence frame: no sequence rows.
    // Frame 102 cycles through unknown cameras only: an empty sequence.
    src(R"(
        INSERT INTO "Layout" ("ID", "Name") VALUES (60, 'Patrol');
        INSERT INTO "ImageControl" ("ID", "LayoutID", "IsSequenceFrame")
        VALUES (100, 60, false), (101, 60, true), (102, 60, false);
        INSERT INTO "ImageControl2Camera"
        SELECT 100, 600 + k, 1, 200 - 10 * k FROM generate_series(0, 19) AS k;
        INSERT INTO "ImageControl2Camera" VALUES
            (100, 900, 1, 195), (100, 901, 1, 155), (100, 902, 1, 5),
            (101, 605, 1, 10), (102, 903, 1, 10);)");
    // Adds to the known set instead of replacing it.
    for (int camera = 600; camera < 620; ++camera) migrator->cameraDeviceIds.insert(camera);

    ASSERT_TRUE(migrator->migrateLayouts(true));

    Rows expectedItems;
    for (int position = 0; position < 16; ++position)
        expectedItems.push_back(
            {"232", std::to_string(position), "1", std::to_string(600 + position)});
    EXPECT_EQ(sequenceItems(), expectedItems);
    // Frame 102 gets a sequence row with no items, while frame 101 gets none; all three frames
    // still carry 0x1000 in their flags.
    EXPECT_EQ(sequences(), (Rows{{"232", "0", "10", "30"}, {"234", "0", "10", "30"}}));
    EXPECT_EQ(cliRows("SELECT \"LayoutItemID\", \"DisplayFlags\", \"IsSequence\" "
                      "FROM \"CDB_T_LayoutItemMonitorFrame\" ORDER BY 1"),
              (Rows{{"232", "4112", "0"}, {"233", "4112", "1"}, {"234", "4112", "0"}}));
}

TEST_F(LayoutMigrationTest, ASecondRunStartsAgainFromTheFirstIds) {
    addSequenceLayout(1, "Alpha", 70);
    addSequenceLayout(2, "Beta", 71);
    migrator->cameraDeviceIds = {501, 502, 503};
    ASSERT_TRUE(migrator->migrateLayouts(true));
    EXPECT_EQ(cliRows("SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\" ORDER BY 1"),
              (Rows{{"1000", "Alpha"}, {"1001", "Beta"}}));
    // Four items: 502 and 503 for each of the two layouts.
    EXPECT_EQ(sequenceItems().size(), 4u);

    // Without Alpha, Beta now takes layout 1000 and item 232.
    src("DELETE FROM \"Layout\" WHERE \"ID\" = 1;");
    // The rerun first removes the earlier rows and resets both sequences, so no row of Alpha's
    // survives and Beta moves down to the first IDs.
    ASSERT_TRUE(migrator->migrateLayouts(true));

    EXPECT_EQ(layouts(), (Rows{{"1000", "Beta", "8", "", "4", "1", "1", "1", "0"}}));
    EXPECT_EQ(cliRows("SELECT \"ID\", \"LayoutID\", \"Name\" FROM \"CDB_T_LayoutItem\""),
              (Rows{{"232", "1000", "L1000 Monitor 1"}}));
    EXPECT_EQ(sequences(), (Rows{{"232", "0", "10", "30"}}));
    EXPECT_EQ(sequenceItems(), (Rows{{"232", "0", "1", "502"}, {"232", "1", "1", "503"}}));
    EXPECT_EQ(log->count("Finished migrating table: Layout"), 2);
}

// The check constraint is added only on the client, so Beta's image row fails after the earlier
// rows were written; the writes are not undone until cleanupLayouts is called.
TEST_F(LayoutMigrationTest, AFailedInsertStopsTheStepAndCleanupRemovesWhatItWrote) {
    addSequenceLayout(1, "Alpha", 70);
    addSequenceLayout(2, "Beta", 71);
    src("INSERT INTO \"Image\" (\"ID\", \"LayoutID\", \"FileName\") VALUES (80, 2, 'broken.png');");
    migrator->cameraDeviceIds = {501, 502, 503};
    cli(R"(INSERT INTO "CDB_T_Layout" ("ID", "Name") VALUES (5, 'Built-in');
           ALTER TABLE "CDB_T_LayoutItemImage"
           ADD CONSTRAINT no_broken CHECK ("FileName" <> 'broken.png');)");

    EXPECT_FALSE(migrator->migrateLayouts(true));
    // Alpha whole, Beta's layout and items were written before the image failed.
    EXPECT_EQ(cliRows("SELECT \"ID\" FROM \"CDB_T_Layout\" ORDER BY 1"),
              (Rows{{"5"}, {"1000"}, {"1001"}}));
    // Item 234 is Beta's image item, so items are inserted before their image rows, which is the
    // insert that fails.
    EXPECT_EQ(cliRows("SELECT \"ID\" FROM \"CDB_T_LayoutItem\" ORDER BY 1"),
              (Rows{{"232"}, {"233"}, {"234"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: Layout"), 0);

    // Cleanup removes every migrated row, keeps the built-in layout 5, and sets both sequences
    // back to the fresh state.
    migrator->cleanupLayouts();
    EXPECT_EQ(cliRows("SELECT \"ID\" FROM \"CDB_T_Layout\""), (Rows{{"5"}}));
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(sequences().empty());
    EXPECT_TRUE(sequenceItems().empty());
    EXPECT_EQ(sequenceStates(), (Rows{{"1000", "f"}, {"231", "t"}}));
}

TEST_F(LayoutMigrationTest, ACleanupAfterALostConnectionOpensTheClientDatabaseAgain) {
    addSequenceLayout(1, "Alpha", 70);
    ASSERT_TRUE(migrator->migrateLayouts(true));
    ASSERT_EQ(layouts().size(), 1u);

    // Cleanup reconnects by itself, and its connect message is the only line logged.
    test_support::loseConnection(*migrator->target);
    log->clear();
    migrator->cleanupLayouts();
    EXPECT_TRUE(layouts().empty());
    EXPECT_TRUE(sequences().empty());
    EXPECT_EQ(log->messages(),
              std::vector<std::string>{"Successfully connected to " + dbs->client()});

    test_support::refuseConnections(dbs->client(), true);
    test_support::loseConnection(*migrator->target);
    log->clear();
    migrator->cleanupLayouts();
    // Connections are allowed again before the assertions, so a failing expectation cannot leave
    // the database refusing connections for later tests.
    test_support::refuseConnections(dbs->client(), false);
    EXPECT_EQ(log->count("Connection Error: "), 1);
    EXPECT_EQ(log->count("The migrated layouts could not be removed from " + dbs->client() +
                         ": the connection to it is lost."),
              1)
        << log->contents();
    // Exactly the connection error and the explanation; no SQL failures are logged for the
    // statements that could not run.
    EXPECT_EQ(log->messages().size(), 2u);
}

TEST_F(LayoutMigrationTest, AnUnreachableClientDatabaseFailsTheStepAndCleanupDoesNothing) {
    addSequenceLayout(1, "Alpha", 70);
    // A database name that does not exist makes the connection fail inside the step.
    migrator->clientDatabaseName = dbs->client() + "_missing";

    EXPECT_FALSE(migrator->migrateLayouts(false));
    EXPECT_FALSE(migrator->target->connected());
    EXPECT_EQ(log->count("Connection Error: "), 1);
    migrator->cleanupLayouts();  // statements on an unconnected connection fail quietly
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
    EXPECT_EQ(log->count("Finished migrating table: Layout"), 0);
}

}  // namespace
