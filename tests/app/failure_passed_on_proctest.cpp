// Statements whose failure used to pass unnoticed, each made to fail for real
// (a trigger or a revoked grant): the failure must fail its part of the run
// with one line of its own, the run must undo what it wrote as far as it can,
// say in its report what it could not, and end with exit code 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::Session;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";
constexpr const char* kFailure = "Failed to Execute SQL: ";

void revokeFromLoginRole(const std::string& database, const std::string& grant) {
    test_support::execSql(database, "REVOKE " + grant + " FROM lumencourtvault;");
}
void grantToLoginRole(const std::string& database, const std::string& grant) {
    test_support::execSql(database, "GRANT " + grant + " TO lumencourtvault;");
}

// A BEFORE trigger on `event` of `table`, once per statement, that fails the
// first statement only: a second attempt (the run's own clean-up) succeeds.
void failFirstStatement(const std::string& database, const std::string& table,
                        const std::string& event) {
    test_support::execSql(database, R"(
        CREATE SEQUENCE fault_count;
        CREATE FUNCTION fail_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
            IF nextval('fault_count') = 1 THEN RAISE EXCEPTION 'injected fault'; END IF;
            RETURN NULL; END $$;
        CREATE TRIGGER fail_once BEFORE )" +
                                        event + " ON \"" + table +
                                        "\" FOR EACH STATEMENT EXECUTE FUNCTION fail_once();");
}

// Every row the run writes to `table` fails (the rows a before-image puts back do not).
void failEveryRow(const std::string& database, const std::string& table) {
    test_support::installFault(database, table, "INSERT", "", "injected fault");
}

int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

struct PassedOnFailure {
    const char* call;
    const char* mode;
    // Before the run; and, when the run is to be paused in its first step (the
    // source's TV standard update), what happens while it waits there.
    std::function<void()> prepare;
    std::function<void()> whilePausedInTheFirstStep;
    // Puts back what the case took away, once the run has ended.
    std::function<void()> restore;
    std::vector<std::string> failureLines;  // each exactly once, and no others
    const char* outcome;                    // the report's Outcome line
    const char* undoing;                    // the report's Rollback or Clean-up line
};

const PassedOnFailure kCases[] = {
    {"the read of the resolution of the camera an IO box's detection area is drawn on",
     "Server",
     [] {
         // The box's detection area is the one read of "PortProperty" in the
         // DeviceProperty step once the cameras' protocols are not read.
         test_support::execSql(kSource, R"(
             DELETE FROM "DeviceProperty" WHERE "Name" = 'Protocol';
             INSERT INTO "DeviceProperty" VALUES (12, 'DetectionArea1', '0,0,320,240');)");
         test_support::pauseWritesTo(kSource, "DeviceProperty", "UPDATE");
     },
     [] { revokeFromLoginRole(kSource, "SELECT ON \"PortProperty\""); },
     [] {
         grantToLoginRole(kSource, "SELECT ON \"PortProperty\"");
         test_support::stopPausing(kSource, "DeviceProperty");
     },
     {"Failed to Execute SQL: ERROR:  permission denied for table PortProperty"},
     "Outcome:    failed at step 2 (DeviceProperty migration)",
     "Rollback:   the target was emptied again"},
    {"the removal of an earlier run's layouts before the layouts are written",
     "Server",
     [] { failFirstStatement(kClient, "CDB_T_Layout", "DELETE"); },
     nullptr,
     nullptr,
     {"Failed to Execute SQL: ERROR:  injected fault"},
     "Outcome:    failed in the layout migration",
     "Clean-up:   the migrated layouts were removed"},
    {"the durable commit after the rollback",
     "Server",
     // Revoked only once the run is under way: the before-image it takes as it
     // starts reads every sequence.
     [] {
         failEveryRow(kTarget, "Device");
         test_support::pauseWritesTo(kSource, "DeviceProperty", "UPDATE");
     },
     [] { revokeFromLoginRole(kTarget, "SELECT ON SEQUENCE \"Device_ID_seq\""); },
     [] {
         grantToLoginRole(kTarget, "SELECT ON SEQUENCE \"Device_ID_seq\"");
         test_support::stopPausing(kSource, "DeviceProperty");
     },
     {"Failed to Execute SQL: ERROR:  injected fault",
      "Failed to Execute SQL: ERROR:  permission denied for sequence Device_ID_seq"},
     "Outcome:    failed at step 6 (Device migration)",
     "Rollback:   the target could not be emptied: it stays recorded as unfinished, and running "
     "the same command again empties it first"},
    {"the durable commit after the layouts' removal",
     "Client",
     [] {
         failEveryRow(kClient, "CDB_T_LayoutItemImage");
         revokeFromLoginRole(kClient, "SELECT ON SEQUENCE \"Layout_ID_seq\"");
     },
     nullptr,
     [] { grantToLoginRole(kClient, "SELECT ON SEQUENCE \"Layout_ID_seq\""); },
     {"Failed to Execute SQL: ERROR:  injected fault",
      "Failed to Execute SQL: ERROR:  permission denied for sequence Layout_ID_seq"},
     "Outcome:    failed in the layout migration",
     "Clean-up:   the migrated layouts could not be removed"},
};

TEST(FailurePassedOn, EachFailedStatementFailsItsPartOfTheRun) {
    for (const PassedOnFailure& c : kCases) {
        SCOPED_TRACE(c.call);
        test_support::resetNamedDatabases();
        test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
        c.prepare();
        const test_support::SiteState before = test_support::siteState();

        ProgramRun run;
        int exitCode = -1;
        if (c.whilePausedInTheFirstStep) {
            Session holder(kSource);
            holder.exec(std::string("SELECT pg_advisory_lock(") + test_support::kPauseKey + ")");
            const pid_t program = run.startMode(c.mode);
            test_support::awaitPausedBackend(kSource);
            c.whilePausedInTheFirstStep();
            holder.close();
            exitCode = run.wait(program).exitCode;
        } else {
            exitCode = run.runMode(c.mode).exitCode;
        }
        if (c.restore) c.restore();

        EXPECT_EQ(exitCode, 1) << run.logText();
        const auto lines = run.logMessages();
        for (const std::string& line : c.failureLines)
            EXPECT_EQ(countStartingWith(lines, line), 1) << line << "\n" << run.logText();
        EXPECT_EQ(countStartingWith(lines, kFailure), static_cast<int>(c.failureLines.size()))
            << run.logText();
        EXPECT_EQ(countStartingWith(lines, "Finished migrating table: Layout"), 0);
        const std::string report = test_support::runReport(run.dir());
        EXPECT_NE(report.find(std::string("\n") + c.outcome + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("\n") + c.undoing + "\n"), std::string::npos) << report;
        // Whatever could not be made durable, the rows themselves are gone.
        EXPECT_EQ(test_support::queryValue(
                      kClient, R"(SELECT count(*) FROM "CDB_T_Layout" WHERE "ID" >= 1000)"),
                  "0");
        // A failed step's undo gives back what the target and the client held.
        if (std::string(c.outcome).find("at step") != std::string::npos) {
            EXPECT_EQ(test_support::siteState(), before);
        }
    }
}

}  // namespace
