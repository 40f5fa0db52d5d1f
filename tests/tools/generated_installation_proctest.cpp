// A generated installation of a small site migrated end to end by the program
// as a process: the run succeeds, and what it leaves in the newer release's
// databases holds together. Relies on tools/generate_installation.
#include <gtest/gtest.h>

#include <regex>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::queryValue;

namespace {

std::string target(const std::string& sql) { return queryValue("recordserver", sql); }

class GeneratedInstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetNamedDatabases();
        const std::string sql = test_support::generatedInstallation(60, 5);
        ASSERT_FALSE(sql.empty()) << "tools/generate_installation did not run";
        std::string error;
        ASSERT_TRUE(test_support::tryExecSql("lumencourtvault", sql, &error)) << error;
        sourceMaxDeviceId = queryValue("lumencourtvault", R"(SELECT max("ID") FROM "Device")");
    }
    std::string sourceMaxDeviceId;
};

TEST_F(GeneratedInstallationTest, MigratesWithExitZeroAndTheTargetHoldsTogether) {
    ProgramRun run;
    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << run.logText();
    const std::string log = run.logText();
    EXPECT_EQ(log.find("Failed to Execute SQL"), std::string::npos) << log;
    EXPECT_NE(log.find("Finished migrating table: Layout"), std::string::npos);

    // Every live local camera of a family the newer release keeps arrives,
    // and nothing else is a live camera there.
    EXPECT_EQ(target(R"(SELECT count(*) FROM "Device" WHERE "Category" = 9 AND NOT "Deleted")"),
              queryValue("lumencourtvault", R"(SELECT count(*) FROM "Device" WHERE "Category" = 9
                  AND NOT "Deleted" AND "Type" NOT IN (15, 21, 26))"));

    // Each rule counts the target rows that break it.
    const std::pair<const char*, std::string> rules[] = {
        {"live cameras without the rows the migration adds to every camera",
         R"(SELECT count(*) FROM "Device" d WHERE "Category" = 9 AND NOT "Deleted" AND
              (SELECT count(DISTINCT "Name") FROM "DeviceProperty" p WHERE p."DeviceID" = d."ID" AND "Name" IN
                 ('Name', 'TV Standard', 'Eflip Mode', 'Use VMD', 'Last IoBox Id', 'MotionDetection Active ID')) <> 6)"},
        {"live cameras without an address",
         R"(SELECT count(*) FROM "Device" d WHERE "Category" = 9 AND NOT "Deleted" AND NOT EXISTS
              (SELECT 1 FROM "PortProperty" p WHERE p."DeviceID" = d."ID" AND p."Name" = 'Server Name'))"},
        {"children whose parent was not written",
         R"(SELECT count(*) FROM "Device" WHERE "ParentID" <> 0 AND "ParentID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"created devices without properties or address",
         R"(SELECT count(*) FROM "Device" d WHERE "ID" > )" + sourceMaxDeviceId +
             R"( AND (NOT EXISTS (SELECT 1 FROM "DeviceProperty" p WHERE p."DeviceID" = d."ID")
                  OR NOT EXISTS (SELECT 1 FROM "PortProperty" p WHERE p."DeviceID" = d."ID")))"},
        {"encoder units without four IO boxes",
         R"(SELECT count(*) FROM "Device" e WHERE "Category" = 16 AND
              (SELECT count(*) FROM "Device" b WHERE b."ParentID" = e."ID" AND b."Category" = 10) <> 4)"},
        {"schedules of cameras that were not written",
         R"(SELECT count(*) FROM "Schedule" WHERE "CameraID" NOT IN (SELECT "ID" FROM "Device" WHERE "Category" = 9))"},
        {"written cameras without a schedule",
         R"(SELECT count(*) FROM "Device" d WHERE "Category" = 9 AND NOT "Deleted" AND NOT EXISTS
              (SELECT 1 FROM "Schedule" s WHERE s."CameraID" = d."ID"))"},
        {"property rows of devices that were not written",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "DeviceID" < 2000000000
              AND "DeviceID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"camera names the newer release refuses",
         R"(SELECT count(*) FROM "DeviceProperty" p JOIN "Device" d ON d."ID" = p."DeviceID"
              WHERE d."Category" = 9 AND p."Name" = 'Name' AND p."Value" ~ '[\\/:,;*?"<>|\[\]]')"},
    };
    for (const auto& [rule, sql] : rules) EXPECT_EQ(target(sql), "0") << rule;

    // Layouts of the client start at 1000, one per live source layout.
    EXPECT_EQ(queryValue("newlcv", R"(SELECT min("ID") FROM "CDB_T_Layout" WHERE "ID" >= 1000)"),
              "1000");
    EXPECT_EQ(
        queryValue("newlcv", R"(SELECT count(*) FROM "CDB_T_Layout" WHERE "ID" >= 1000)"),
        queryValue("lumencourtvault", R"(SELECT count(*) FROM "Layout" WHERE NOT "Deleted")"));

    // The generated site has names with forbidden characters: the log lists
    // each renamed camera as "<old> -> <new>".
    EXPECT_NE(log.find("Illegal Camera names are found and changed as following:"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex("\t[^\r\n]+ -> _[^\r\n]+_[0-9]{3}")));
}

}  // namespace
