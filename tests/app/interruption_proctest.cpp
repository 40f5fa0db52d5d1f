// Runs that do not end as planned: a stop signal while a statement is in
// flight, a kill at any point, another session's lock. Whatever stopped a
// run, the same command run again must finish the job with the rows and IDs
// of a clean first run, and a finished migration must stay refused. A trigger
// that waits for an advisory lock the test holds stops the program exactly
// where a case wants it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

using test_support::awaitBackendGone;
using test_support::awaitPausedBackend;
using test_support::kPauseKey;
using test_support::pauseWritesTo;
using test_support::ProgramRun;
using test_support::Session;
using test_support::stopPausing;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";
constexpr const char* kSiteComment = "Site 12, upgraded by the night shift";
constexpr const char* kFinishBanner = "    ----------Finished migrating DB data----------\r\n\n";
constexpr const char* kInterruptedLine =
    "An earlier migration into recordserver was interrupted before it finished: what it wrote "
    "is undone first.";

using test_support::SiteState;
using test_support::siteState;

std::string targetComment() {
    return test_support::queryValue(
        "postgres",
        "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE "
        "datname = 'recordserver'");
}

void prepareSite() {
    test_support::resetNamedDatabases();
    test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
    test_support::execSql(
        kTarget, std::string("COMMENT ON DATABASE recordserver IS '") + kSiteComment + "';");
}

bool logged(const ProgramRun& run, const std::string& line) {
    for (const std::string& message : run.logMessages())
        if (message == line) return true;
    return false;
}

class InterruptionTest : public ::testing::Test {
protected:
    // The rows and IDs of a clean first run on the same site.
    static void SetUpTestSuite() {
        prepareSite();
        ProgramRun run;
        ASSERT_EQ(run.runMode("Server").exitCode, 0) << run.logText();
        clean_ = siteState();
        ASSERT_EQ(targetComment(), kSiteComment);
    }
    static void TearDownTestSuite() { clean_.reset(); }

    // Runs the same command again: it must finish the job as a clean run would.
    void expectRerunFinishes(bool undoesFirst) {
        ProgramRun again;
        EXPECT_EQ(again.runMode("Server").exitCode, 0) << again.logText();
        EXPECT_EQ(logged(again, kInterruptedLine), undoesFirst) << again.logText();
        EXPECT_EQ(siteState(), *clean_);
        EXPECT_EQ(targetComment(), kSiteComment);
    }

    static std::optional<SiteState> clean_;
};
std::optional<SiteState> InterruptionTest::clean_;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SignalCase {
    int signalNumber;
    const char* database;
    const char* table;
    bool inLayouts;
    // The Windows build under Wine: SIGINT reaches it as the console's Ctrl-C
    // event; SIGTERM and SIGHUP end the Wine process outright, as
    // TerminateProcess would (no console event: the next run undoes what is
    // left, AfterAKillTheSameCommand... below), so they have no case there.
    const char* windowsName;
};

const SignalCase kSignalCases[] = {
    {SIGTERM, kTarget, "DeviceProperty", false, nullptr},
    {SIGINT, kTarget, "Device", false, "CTRL_C_EVENT"},
    {SIGHUP, kTarget, "Schedule", false, nullptr},
    {SIGTERM, kClient, "CDB_T_Layout", true, nullptr},
    {SIGINT, kClient, "CDB_T_LayoutItem", true, "CTRL_C_EVENT"},
    {SIGHUP, kClient, "CDB_T_Layout", true, nullptr},
};

TEST_F(InterruptionTest, AStopSignalUndoesTheRunAndTheSameCommandThenFinishesIt) {
    for (const SignalCase& c : kSignalCases) {
        if (test_support::windowsBuild() && !c.windowsName) continue;
        const std::string name = test_support::windowsBuild() ? c.windowsName
                                 : c.signalNumber == SIGTERM  ? "SIGTERM"
                                 : c.signalNumber == SIGINT   ? "SIGINT"
                                                              : "SIGHUP";
        SCOPED_TRACE(name + " during the inserts into " + c.table);
        prepareSite();
        const SiteState before = siteState();
        pauseWritesTo(c.database, c.table);
        Session holder(c.database);
        holder.exec(std::string("SELECT pg_advisory_lock(") + kPauseKey + ")");

        ProgramRun run;
        const pid_t program = run.startMode("Server");
        awaitPausedBackend(c.database);
        ::kill(program, c.signalNumber);
        ::kill(program, c.signalNumber);  // a second one must not cut the undoing short
        holder.close();
        const auto result = run.wait(program);

        EXPECT_EQ(result.exitCode, 1) << run.logText();
        EXPECT_TRUE(logged(
            run, "The migration was interrupted by " + name + ": what this run wrote is undone."))
            << run.logText();
        EXPECT_EQ(run.logText().find("Failed to Execute SQL"), std::string::npos) << run.logText();
        EXPECT_TRUE(run.logText().ends_with(kFinishBanner)) << run.logText();
        const std::string report = readFile(run.dir() + "/Log/detail/DB_Migration_Report.txt");
        EXPECT_NE(report.find("\nSignal:     " + name + ": the run was interrupted\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find(c.inLayouts ? "\nClean-up:   the migrated layouts were removed\n"
                                          : "\nRollback:   the target was emptied again\n"),
                  std::string::npos)
            << report;
        // The client as before the run; the target too, unless the chain was
        // through: its migration then stays, recorded as unfinished.
        EXPECT_EQ(siteState().client, before.client);
        if (c.inLayouts) {
            EXPECT_NE(test_support::queryValue(kTarget, R"(SELECT count(*) FROM "Device")"), "0");
            EXPECT_NE(targetComment(), kSiteComment);
        } else {
            EXPECT_EQ(siteState(), before);
            EXPECT_EQ(targetComment(), kSiteComment);
        }
        stopPausing(c.database, c.table);
        expectRerunFinishes(c.inLayouts);
    }
}

struct KillCase {
    const char* where;
    const char* database;
    const char* table;
};

const KillCase kKillCases[] = {
    {"before the Device step", kTarget, "DeviceProperty"},
    {"in the Device step", kTarget, "Device"},
    {"during the layouts", kClient, "CDB_T_Layout"},
};

TEST_F(InterruptionTest, AfterAKillTheSameCommandUndoesTheUnfinishedRunAndFinishesIt) {
    for (const KillCase& c : kKillCases) {
        SCOPED_TRACE(std::string("killed ") + c.where);
        prepareSite();
        pauseWritesTo(c.database, c.table);
        Session holder(c.database);
        holder.exec(std::string("SELECT pg_advisory_lock(") + kPauseKey + ")");
        ProgramRun run;
        const pid_t program = run.startMode("Server");
        const std::string backend = awaitPausedBackend(c.database);
        ::kill(program, SIGKILL);
        EXPECT_EQ(run.wait(program).exitCode, -1);
        // The statement in flight still commits after the program died.
        holder.close();
        awaitBackendGone(backend);
        stopPausing(c.database, c.table);

        ProgramRun check;
        const auto checked = check.runCheck();
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_NE(checked.output.find("recordserver holds an unfinished migration of an "
                                      "interrupted run: running migrator again will undo it first"),
                  std::string::npos)
            << checked.output;
        expectRerunFinishes(true);
    }
}

// A target a run left partly written without the record (an older program,
// rows written by hand) is refused, naming every table that holds rows.
TEST_F(InterruptionTest, APartialMigrationWithoutTheRecordIsRefusedNamingItsTables) {
    prepareSite();
    pauseWritesTo(kTarget, "IoPin2Camera");
    Session holder(kTarget);
    holder.exec(std::string("SELECT pg_advisory_lock(") + kPauseKey + ")");
    ProgramRun run;
    const pid_t program = run.startMode("Server");
    const std::string backend = awaitPausedBackend(kTarget);
    ::kill(program, SIGKILL);
    run.wait(program);
    holder.close();
    awaitBackendGone(backend);
    stopPausing(kTarget, "IoPin2Camera");
    test_support::execSql(
        kTarget, std::string("COMMENT ON DATABASE recordserver IS '") + kSiteComment + "';");
    const SiteState before = siteState();

    ProgramRun again;
    EXPECT_EQ(again.runMode("Server").exitCode, 1);
    // The migrated rows only: the newer release's own rows from 2000000000 up
    // are no finding.
    const std::pair<const char*, const char*> written[] = {
        {"DeviceProperty", R"( WHERE "DeviceID" < 2000000000)"},
        {"IoPin", R"( WHERE "ID" < 2000000000)"},
        {"IoPin2Camera", ""}};
    for (const auto& [table, migrated] : written) {
        const std::string rows = test_support::queryValue(
            kTarget, std::string("SELECT count(*) FROM \"") + table + "\"" + migrated);
        EXPECT_TRUE(logged(again, std::string("Target check: \"") + table + "\" already holds " +
                                      rows +
                                      " rows: this target holds part of an earlier migration"))
            << again.logText();
    }
    EXPECT_EQ(siteState(), before);
}

TEST_F(InterruptionTest, AFinishedMigrationStaysRefusedAndUnchanged) {
    prepareSite();
    ProgramRun first;
    ASSERT_EQ(first.runMode("Server").exitCode, 0) << first.logText();
    ASSERT_EQ(siteState(), *clean_);
    for (const char* mode : {"Server", "Server"}) {
        ProgramRun again;
        EXPECT_EQ(again.runMode(mode).exitCode, 1);
        EXPECT_FALSE(logged(again, kInterruptedLine));
        EXPECT_EQ(siteState(), *clean_);
        EXPECT_EQ(targetComment(), kSiteComment);
        const auto checked = again.runCheck();
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_EQ(checked.output.find("unfinished"), std::string::npos) << checked.output;
    }
}

struct HeldLock {
    const char* database;
    const char* table;
    const char* statement;
    const char* label;
};

const HeldLock kHeldLocks[] = {
    {kTarget, "Device", R"(SELECT count(*) FROM "Device")", "Target"},
    {kTarget, "DeviceProperty", R"(LOCK TABLE "DeviceProperty" IN SHARE MODE)", "Target"},
    {kSource, "DeviceProperty", R"(LOCK TABLE "DeviceProperty" IN SHARE MODE)", "Source"},
};

TEST_F(InterruptionTest, AnotherSessionsLockOnAWrittenTableRefusesTheRunBeforeAnyWrite) {
    for (const HeldLock& lock : kHeldLocks) {
        SCOPED_TRACE(std::string(lock.database) + " " + lock.table);
        prepareSite();
        Session other(lock.database);
        other.exec("SET application_name TO 'forgotten window'");
        other.exec("BEGIN");
        other.exec(lock.statement);
        const std::string pid = other.value("SELECT pg_backend_pid()::text");
        const SiteState before = siteState();
        const std::string finding = std::string(lock.label) +
                                    " check: another session holds a lock on \"" + lock.table +
                                    "\"";

        ProgramRun run;
        const auto checked = run.runCheck();
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_NE(checked.output.find(finding), std::string::npos) << checked.output;
        EXPECT_NE(checked.output.find("process " + pid +
                                      ", application 'forgotten window', "
                                      "client local socket, since "),
                  std::string::npos)
            << checked.output;
        EXPECT_EQ(run.runMode("Server").exitCode, 1);
        EXPECT_TRUE(logged(run,
                           "The migration was not started: nothing was changed in any "
                           "database."));
        EXPECT_EQ(siteState(), before);

        other.close();
        expectRerunFinishes(false);
    }
}

// A lock taken after the check passed: the blocked statement fails once the
// lock limit is reached (shortened here through PGOPTIONS, which
// the program keeps), the rollback meets the same lock and cannot finish, and
// the same command succeeds once the session has ended.
TEST_F(InterruptionTest, ALockTakenDuringTheRunEndsItAndTheSameCommandLaterFinishesIt) {
    prepareSite();
    pauseWritesTo(kTarget, "IoPin");
    Session holder(kTarget);
    holder.exec(std::string("SELECT pg_advisory_lock(") + kPauseKey + ")");
    ::setenv("PGOPTIONS", "-c lock_timeout=1s", 1);
    ProgramRun run;
    const pid_t program = run.startMode("Server");
    ::unsetenv("PGOPTIONS");
    awaitPausedBackend(kTarget);
    Session other(kTarget);
    other.exec("BEGIN");
    other.exec(R"(LOCK TABLE "PortProperty" IN SHARE MODE)");
    holder.close();
    const auto result = run.wait(program);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(run.logText().find("Failed to Execute SQL: ERROR:  canceling statement due to lock "
                                 "timeout"),
              std::string::npos)
        << run.logText();
    EXPECT_TRUE(run.logText().ends_with(kFinishBanner));
    EXPECT_NE(targetComment(), kSiteComment);  // not undone: still recorded as unfinished

    other.close();
    stopPausing(kTarget, "IoPin");
    expectRerunFinishes(true);
}

// The record is the target database's comment, which only its owner may set:
// a target the login role does not own stops the run before its first step,
// with the server's own line, and nothing is written.
TEST_F(InterruptionTest, ATargetTheLoginRoleDoesNotOwnIsLeftUntouched) {
    prepareSite();
    ASSERT_TRUE(
        test_support::execAsSuperuser("ALTER DATABASE recordserver OWNER TO CURRENT_USER;"));
    const SiteState before = siteState();
    ProgramRun run;
    EXPECT_EQ(run.runMode("Server").exitCode, 1) << run.logText();
    EXPECT_TRUE(
        logged(run, "Failed to Execute SQL: ERROR:  must be owner of database recordserver"))
        << run.logText();
    EXPECT_EQ(run.logText().find("Begin to migrate table"), std::string::npos) << run.logText();
    EXPECT_EQ(siteState(), before);
    EXPECT_EQ(targetComment(), kSiteComment);
    // Back to the login role, which the later tests' resets drop it as.
    EXPECT_TRUE(
        test_support::execAsSuperuser("ALTER DATABASE recordserver OWNER TO lumencourtvault;"));
}

}  // namespace
