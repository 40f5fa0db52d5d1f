// The layout migration as the program runs it in client mode: the exit code,
// the log, and a failed layout migration cleaned up before the program exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::Rows;

namespace {

// Fixture for the whole program run: it reseeds the two named databases so that Beta's image only
// fails in a test that adds the client-side constraint, and gives the built-in layout 5 that every
// run must keep.
class LayoutRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetNamedDatabases();
        test_support::execSql("lumencourtvault", R"(
            INSERT INTO "Layout" ("ID", "Name") VALUES (1, 'Alpha'), (2, 'Beta');
            INSERT INTO "ImageControl" ("ID", "LayoutID") VALUES (70, 1), (71, 2);
            INSERT INTO "ImageControl2Camera" VALUES (70, 501, 0, 0), (70, 502, 1, 5);
            INSERT INTO "Image" ("ID", "LayoutID", "FileName") VALUES (80, 2, 'broken.png');)");
        test_support::execSql(
            "newlcv", "INSERT INTO \"CDB_T_Layout\" (\"ID\", \"Name\") VALUES (5, 'Built-in');");
    }
    Rows client(const std::string& sql) { return test_support::query("newlcv", sql); }
    // rfind with position 0 only tests whether the line starts with the prefix; the bool adds 0 or
    // 1.
    static int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

// Only one begin line exists, so client mode runs the layout table alone; frame 70's sequence
// camera 502 still produces no sequence rows, and both frames get camera 0.
TEST_F(LayoutRunTest, ClientModeMigratesOnlyTheLayouts) {
    ProgramRun run;
    const auto result = run.runMode("Client");
    EXPECT_EQ(result.exitCode, 0) << result.output;

    EXPECT_EQ(client("SELECT \"ID\", \"Name\" FROM \"CDB_T_Layout\" ORDER BY 1"),
              (Rows{{"5", "Built-in"}, {"1000", "Alpha"}, {"1001", "Beta"}}));
    EXPECT_EQ(client("SELECT * FROM \"CDB_T_LayoutItemMonitorFrame\" ORDER BY 1"),
              (Rows{{"232", "16", "64", "0", "1000", "0", test_support::kNull, "0"},
                    {"233", "16", "64", "0", "1001", "0", test_support::kNull, "0"}}));
    EXPECT_EQ(client("SELECT COUNT(*) FROM \"CDB_T_LayoutMonitorSequence\""), (Rows{{"0"}}));

    const auto lines = run.logMessages();
    EXPECT_EQ(countStartingWith(lines, "Begin to migrate table: "), 1);
    EXPECT_EQ(countStartingWith(lines, "Begin to migrate table: Layout"), 1);
    EXPECT_EQ(countStartingWith(lines, "Finished migrating table: Layout"), 1);
}

// After the image insert fails, the program cleans up before it exits with 1, so only the built-in
// layout remains and no items are left.
TEST_F(LayoutRunTest, AFailedLayoutMigrationExitsOneAndLeavesNoMigratedLayouts) {
    test_support::execSql("newlcv", R"(ALTER TABLE "CDB_T_LayoutItemImage"
        ADD CONSTRAINT no_broken CHECK ("FileName" <> 'broken.png');)");
    ProgramRun run;
    const auto result = run.runMode("Client");
    EXPECT_EQ(result.exitCode, 1) << result.output;

    EXPECT_EQ(client("SELECT \"ID\" FROM \"CDB_T_Layout\""), (Rows{{"5"}}));
    EXPECT_EQ(client("SELECT COUNT(*) FROM \"CDB_T_LayoutItem\""), (Rows{{"0"}}));
    const auto lines = run.logMessages();
    EXPECT_EQ(countStartingWith(lines, "Failed to Execute SQL: "), 1);
    EXPECT_EQ(countStartingWith(lines, "Finished migrating table: Layout"), 0);
    // The Migrator is still destroyed properly: its closing banner is there.
    EXPECT_EQ(countStartingWith(lines, "----------Finished migrating DB data----------"), 1);
}

}  // namespace
