// A real database error at each step of the server chain in turn, in the
// layout migration, and rows refused by check constraints and foreign keys:
// the program must fail loudly, undo its writes and leave the source alone.
// Relies on the every_table fixture making every chain step write.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::installFault;
using test_support::ProgramRun;
using test_support::Rows;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";
constexpr const char* kFinishBanner = "    ----------Finished migrating DB data----------\r\n\n";
constexpr const char* kFailure = "Failed to Execute SQL: ";

// The source's TV-standard values of Type-17 cameras are the one thing the
// chain may change in the source; the checksum masks them.
const std::map<std::string, std::string> kMaskedTvStandard = {
    {"DeviceProperty",
     "SELECT \"DeviceID\", \"Name\", CASE WHEN \"Name\" = 'TV Standard' AND \"DeviceID\" IN "
     "(SELECT \"ID\" FROM \"Device\" WHERE \"Type\" = 17 AND \"Category\" = 9) THEN 'masked' "
     "ELSE \"Value\" END FROM \"DeviceProperty\""}};
constexpr const char* kType17TvStandard =
    "SELECT \"Value\" FROM \"DeviceProperty\" WHERE \"DeviceID\" = 2 AND \"Name\" = 'TV Standard'";

// A BEFORE trigger that raises an error naming the step; WHEN narrows it to
// the rows only that step writes.
struct InjectedFault {
    int step;
    const char* database;
    const char* table;
    const char* event;  // INSERT or UPDATE
    const char* when;   // empty: every row
};

const InjectedFault kFaults[] = {
    {1, kSource, "DeviceProperty", "UPDATE", ""},
    {2, kTarget, "DeviceProperty", "INSERT", ""},
    {3, kTarget, "IoPin", "INSERT", ""},
    {4, kTarget, "IoPin2Camera", "INSERT", ""},
    {5, kTarget, "PortProperty", "INSERT", ""},
    {6, kTarget, "Device", "INSERT", ""},
    {7, kTarget, "Audio2Camera", "INSERT", ""},
    {8, kTarget, "CameraGroup", "INSERT", ""},
    {9, kTarget, "CameraGroup2Camera", "INSERT", ""},
    {10, kTarget, "StorageLocation", "INSERT", ""},
    {11, kTarget, "Camera2StorageLocation", "INSERT", ""},
    {12, kTarget, "MotionDetectionInfo", "INSERT", ""},
    {13, kTarget, "MotionDetectionPoint", "INSERT", ""},
    {14, kTarget, "Schedule", "INSERT", ""},
    {15, kTarget, "MotionDetectionSchedule", "INSERT", ""},
    {16, kTarget, "CleanupJobSchedule", "INSERT", ""},
    {17, kTarget, "Schedule2IoPin", "INSERT", ""},
    {18, kTarget, "DynamicMask", "INSERT", ""},
    {19, kTarget, "Limitation", "INSERT", ""},
    {20, kTarget, "MetaFilter", "INSERT", ""},
    {21, kTarget, "SystemOutputPin", "INSERT", ""},
    {22, kTarget, "StorageSetting", "INSERT", ""},
    {23, kTarget, "SystemAlertSetting", "INSERT", ""},
    {24, kTarget, "IoPin", "UPDATE", ""},
    {25, kTarget, "DeviceProperty", "UPDATE", "OLD.\"Name\" = 'Name'"},
    {26, kTarget, "DeviceProperty", "UPDATE",
     "OLD.\"Name\" IN ('Use VMD', 'Last IoBox Id', 'Use Meta Data', 'Default Active VMF ID')"},
};

int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return !line.empty() && std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FaultInjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetNamedDatabases();
        test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
        sourceBefore = test_support::tableChecksums(kSource, kMaskedTvStandard);
        targetBefore = test_support::databaseDump(kTarget);
    }

    // What every failed server run must leave: the target as it was before
    // the run (the newer release's own rows in it, every sequence where it
    // stood), the source as it was, the banner at the end.
    void expectRolledBack(const ProgramRun& run, const std::string& context) {
        EXPECT_EQ(test_support::databaseDump(kTarget), targetBefore) << context;
        EXPECT_EQ(test_support::tableChecksums(kSource, kMaskedTvStandard), sourceBefore)
            << context;
        EXPECT_TRUE(run.logText().ends_with(kFinishBanner)) << context;
        EXPECT_FALSE(logged(run.logMessages(), "Begin to migrate table: Layout")) << context;
    }

    std::map<std::string, std::string> sourceBefore;
    std::string targetBefore;
};

TEST_F(FaultInjectionTest, AFaultAtAnyChainStepFailsTheRunAndUndoesIt) {
    ASSERT_EQ(std::size(kFaults), test_support::chainStepLines().size());
    for (const InjectedFault& fault : kFaults) {
        const std::string context = "fault at step " + std::to_string(fault.step);
        SCOPED_TRACE(context);
        if (fault.step > 1) SetUp();  // the first case uses the test's own set-up
        const std::string message = "injected fault at step " + std::to_string(fault.step);
        installFault(fault.database, fault.table, fault.event, fault.when, message);

        ProgramRun run;
        const auto result = run.runMode("Server");
        EXPECT_EQ(result.exitCode, 1) << result.output;

        const auto lines = run.logMessages();
        EXPECT_EQ(countStartingWith(lines, kFailure), 1);
        EXPECT_EQ(countStartingWith(lines, std::string(kFailure) + "ERROR:  " + message), 1)
            << run.logText();
        for (const test_support::StepLines& step : test_support::chainStepLines()) {
            if (step.step < fault.step) {
                const std::string& last = step.finish.empty() ? step.begin : step.finish;
                if (!last.empty()) {
                    EXPECT_TRUE(logged(lines, last)) << last;
                }
            } else if (step.step == fault.step) {
                if (!step.begin.empty()) {
                    EXPECT_TRUE(logged(lines, step.begin)) << step.begin;
                }
            } else {
                EXPECT_FALSE(logged(lines, step.begin)) << step.begin;
                EXPECT_FALSE(logged(lines, step.finish)) << step.finish;
            }
        }
        expectRolledBack(run, context);
        // The normalisation is the first step: it took place unless it failed.
        EXPECT_EQ(test_support::queryValue(kSource, kType17TvStandard),
                  fault.step == 1 ? "SECAM" : "PAL");
    }
}

TEST_F(FaultInjectionTest, AFailedLayoutMigrationLeavesNoMigratedLayout) {
    installFault(kClient, "CDB_T_LayoutItemImage", "INSERT", "", "injected layout fault");
    ProgramRun run;
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const auto lines = run.logMessages();
    EXPECT_EQ(countStartingWith(lines, std::string(kFailure) + "ERROR:  injected layout fault"), 1);
    EXPECT_TRUE(logged(lines, "Finished adjusting VMD modes"));
    EXPECT_FALSE(logged(lines, "Finished migrating table: Layout"));
    EXPECT_EQ(
        test_support::query(kClient, "SELECT count(*) FROM \"CDB_T_Layout\" WHERE \"ID\" >= 1000"),
        (Rows{{"0"}}));
    EXPECT_EQ(test_support::query(kClient, "SELECT count(*) FROM \"CDB_T_LayoutItem\""),
              (Rows{{"0"}}));
    EXPECT_TRUE(run.logText().ends_with(kFinishBanner));
}

// The target's backend ends in the middle of the Schedule step, as on a
// server restart: the rollback must reach the target through a new connection
// and leave it as after any other failure, so that the next run succeeds.
TEST_F(FaultInjectionTest, ALostTargetConnectionIsRolledBackAndTheNextRunSucceeds) {
    test_support::execSql(kTarget, R"(
        CREATE FUNCTION end_backend() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
          PERFORM pg_terminate_backend(pg_backend_pid());
          RETURN NEW;
        END $$;
        CREATE TRIGGER end_backend BEFORE INSERT ON "Schedule" FOR EACH ROW
          EXECUTE FUNCTION end_backend();)");
    {
        ProgramRun run;
        const auto result = run.runMode("Server");
        EXPECT_EQ(result.exitCode, 1) << result.output;
        const auto lines = run.logMessages();
        EXPECT_EQ(
            countStartingWith(lines, std::string(kFailure) + "FATAL:  terminating connection"), 1)
            << run.logText();
        EXPECT_EQ(countStartingWith(lines, kFailure), 1) << run.logText();
        EXPECT_EQ(countStartingWith(lines, std::string("Successfully connected to ") + kTarget), 2);
        expectRolledBack(run, "backend ended");
    }
    test_support::execSql(kTarget, "DROP TRIGGER end_backend ON \"Schedule\";");
    ProgramRun again;
    const auto result = again.runMode("Server");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(countStartingWith(again.logMessages(), kFailure), 0) << again.logText();
    EXPECT_TRUE(logged(again.logMessages(), "Finished migrating table: Layout"));
}

// A fixture row of each table, refused once by a check constraint (the run
// must fail and roll back) and once by a foreign key (the row is skipped as
// one of a camera no longer in use, and the run succeeds).
struct RefusedRow {
    const char* table;
    const char* column;
    const char* value;
};
const RefusedRow kRefusedRows[] = {
    {"CameraGroup", "ID", "2"},         {"MotionDetectionInfo", "ID", "6"},
    {"MetaFilter", "ID", "71"},         {"Audio2Camera", "CameraID", "11"},
    {"PortProperty", "DeviceID", "30"},
};

Rows rowsWith(const RefusedRow& refused, const std::string& comparison) {
    return test_support::query(kTarget, "SELECT count(*) FROM \"" + std::string(refused.table) +
                                            "\" WHERE \"" + refused.column + "\" " + comparison +
                                            " " + refused.value);
}

TEST_F(FaultInjectionTest, ARowRefusedByACheckFailsTheRunAndOneRefusedByAForeignKeyIsSkipped) {
    bool first = true;
    for (const RefusedRow& refused : kRefusedRows) {
        const std::string context = std::string(refused.table) + " " + refused.column;
        SCOPED_TRACE(context);
        if (!first) SetUp();
        first = false;
        test_support::execSql(kTarget, "ALTER TABLE \"" + std::string(refused.table) +
                                           "\" ADD CONSTRAINT refused CHECK (\"" + refused.column +
                                           "\" <> " + refused.value + ")");
        {
            ProgramRun run;
            const auto result = run.runMode("Server");
            EXPECT_EQ(result.exitCode, 1) << result.output;
            EXPECT_EQ(countStartingWith(run.logMessages(), kFailure), 1);
            EXPECT_NE(run.logText().find("violates check constraint \"refused\""),
                      std::string::npos);
            expectRolledBack(run, context + " check");
        }

        SetUp();
        test_support::execSql(
            kTarget,
            "CREATE TABLE allowed_keys (key bigint PRIMARY KEY); "
            "INSERT INTO allowed_keys SELECT k FROM generate_series(0, 100000) AS k "
            "WHERE k <> " +
                std::string(refused.value) +
                // the newer release's own devices, whose rows the target holds
                " UNION SELECT k FROM generate_series(2000000000, 2000000010) AS k;"
                " ALTER TABLE \"" +
                refused.table + "\" ADD CONSTRAINT refused FOREIGN KEY (\"" + refused.column +
                "\") REFERENCES allowed_keys (key)");
        ProgramRun run;
        const auto result = run.runMode("Server");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const auto lines = run.logMessages();
        EXPECT_EQ(countStartingWith(lines, kFailure), 0) << run.logText();
        EXPECT_GE(
            countStartingWith(lines, "Remove data of cameras which are no longer used in LCV Ad: "),
            1);
        EXPECT_EQ(rowsWith(refused, "="), (Rows{{"0"}}));
        EXPECT_NE(rowsWith(refused, "<>"), (Rows{{"0"}}));  // the other rows are there
        EXPECT_TRUE(logged(lines, "Finished adjusting VMD modes"));
    }
}

// A server whose messages are not in English still refuses rows by foreign
// key with SQLSTATE 23503; such a row is skipped like any other refusal.
TEST_F(FaultInjectionTest, AForeignKeyRefusalInAnotherLanguageSkipsTheRow) {
    test_support::execSql(kTarget, R"(
        CREATE FUNCTION refuse_in_german() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
          RAISE EXCEPTION 'Einfügen oder Aktualisieren in Tabelle »PortProperty« verletzt Fremdschlüssel-Constraint »PortProperty_DeviceID_fkey«'
            USING ERRCODE = 'foreign_key_violation';
        END $$;
        CREATE TRIGGER refuse_in_german BEFORE INSERT ON "PortProperty" FOR EACH ROW
          WHEN (NEW."DeviceID" = 30) EXECUTE FUNCTION refuse_in_german();)");
    ProgramRun run;
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto lines = run.logMessages();
    EXPECT_EQ(countStartingWith(lines, kFailure), 0) << run.logText();
    EXPECT_GE(countStartingWith(lines,
                                "Remove data of cameras which are no longer used in LCV Ad: "
                                "ERROR:  Einfügen oder Aktualisieren in Tabelle "
                                "»PortProperty« verletzt Fremdschlüssel-Constraint"),
              1)
        << run.logText();
    EXPECT_EQ(rowsWith({"PortProperty", "DeviceID", "30"}, "="), (Rows{{"0"}}));
    EXPECT_NE(rowsWith({"PortProperty", "DeviceID", "30"}, "<>"), (Rows{{"0"}}));
    EXPECT_TRUE(logged(lines, "Finished migrating table: Layout"));
}

}  // namespace
