// Fresh targets of the newer release, as sites have them: as shipped (with
// the newer release's own devices, properties, pin, alert and storage
// settings), the same with numbered storage settings, and empty. On each,
// every way a run can end: the check finds nothing, and the databases end
// either as a clean first run leaves them or exactly as they were before.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

using test_support::FreshTarget;
using test_support::ProgramRun;
using test_support::SiteState;
using test_support::siteState;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";
constexpr const char* kUnfinishedLine =
    "recordserver holds an unfinished migration of an interrupted run: running migrator again "
    "will undo it first.";

void prepareSite(FreshTarget target) {
    test_support::resetNamedDatabases(target);
    test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
    // A layout of the client's own among the user layouts, and its numbering
    // moved on: the layouts' undo must give both back.
    test_support::execSql(kClient, R"(INSERT INTO "CDB_T_Layout" ("ID", "Name") VALUES
        (7, 'Built-in wall'), (1000, 'Made on the newer client');
        SELECT setval('"Layout_ID_seq"', 1000, TRUE);)");
}

// The check's lines, as the program logs them before it refuses a run.
bool hasFindings(const std::string& text) {
    return text.find("Target check: ") != std::string::npos ||
           text.find("Source check: ") != std::string::npos ||
           text.find("Site check could not be completed.") != std::string::npos;
}

enum class Ending { failedStep, stopSignal, kill };

struct EndingCase {
    const char* name;
    Ending ending;
    const char* database;
    const char* table;
    // For a failed step: the rows the fault refuses. The rows the target
    // held before must still go back in.
    const char* refusedRows = "";
};

const EndingCase kEndings[] = {
    {"a failed step early", Ending::failedStep, kTarget, "IoPin", "NEW.\"ID\" < 2000000000"},
    {"a failed step in the middle", Ending::failedStep, kTarget, "Schedule"},
    {"a failed step late", Ending::failedStep, kTarget, "SystemAlertSetting",
     "NEW.\"AlertVideoLoss\""},
    {"a stop signal in the chain", Ending::stopSignal, kTarget, "Device"},
    {"a stop signal in the layouts", Ending::stopSignal, kClient, "CDB_T_Layout"},
    {"SIGKILL before the Device step", Ending::kill, kTarget, "DeviceProperty"},
    {"SIGKILL in the Device step", Ending::kill, kTarget, "Device"},
    {"SIGKILL in the layouts", Ending::kill, kClient, "CDB_T_Layout"},
};

// Starts the server run, lets it wait at the first insert into the case's
// table, sends `signalNumber` and lets it go on; the run's result.
test_support::ProcessResult interrupt(const ProgramRun& run, const EndingCase& c,
                                      int signalNumber) {
    test_support::pauseWritesTo(c.database, c.table);
    test_support::Session holder(c.database);
    holder.exec(std::string("SELECT pg_advisory_lock(") + test_support::kPauseKey + ")");
    const pid_t program = run.startMode("Server");
    const std::string backend = test_support::awaitPausedBackend(c.database);
    ::kill(program, signalNumber);
    holder.close();
    const auto result = run.wait(program);
    // A killed program's statement in flight still commits after it died.
    test_support::awaitBackendGone(backend);
    test_support::stopPausing(c.database, c.table);
    return result;
}

class FreshTargetTest : public ::testing::TestWithParam<FreshTarget> {};

TEST_P(FreshTargetTest, EveryEndingLeavesTheSiteAsBeforeOrAsACleanRun) {
    prepareSite(GetParam());
    const SiteState before = siteState();
    {
        ProgramRun check;
        const auto checked = check.runCheck();
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_FALSE(hasFindings(checked.output)) << checked.output;
    }
    ProgramRun first;
    ASSERT_EQ(first.runMode("Server").exitCode, 0) << first.logText();
    const SiteState clean = siteState();

    for (const EndingCase& c : kEndings) {
        SCOPED_TRACE(c.name);
        prepareSite(GetParam());
        ProgramRun run;
        if (c.ending == Ending::failedStep) {
            test_support::installFault(c.database, c.table, "INSERT", c.refusedRows,
                                       "injected fault");
            EXPECT_EQ(run.runMode("Server").exitCode, 1) << run.logText();
            EXPECT_EQ(siteState(), before);
        } else if (c.ending == Ending::stopSignal) {
            // SIGTERM; the Windows build under Wine gets SIGINT, its Ctrl-C
            // event, since SIGTERM ends the Wine process outright there.
            const int stop = test_support::windowsBuild() ? SIGINT : SIGTERM;
            EXPECT_EQ(interrupt(run, c, stop).exitCode, 1) << run.logText();
            if (std::string(c.database) == kTarget) {
                EXPECT_EQ(siteState(), before);
            } else {
                // The chain was through: its migration stays, recorded as
                // unfinished, and the same command finishes it.
                EXPECT_EQ(siteState().client, before.client);
                ProgramRun again;
                EXPECT_EQ(again.runMode("Server").exitCode, 0) << again.logText();
                EXPECT_FALSE(hasFindings(again.logText())) << again.logText();
                EXPECT_EQ(siteState(), clean);
            }
        } else {
            EXPECT_EQ(interrupt(run, c, SIGKILL).exitCode, -1);
            ProgramRun check;
            const auto checked = check.runCheck();
            EXPECT_EQ(checked.exitCode, 0) << checked.output;
            EXPECT_NE(checked.output.find(kUnfinishedLine), std::string::npos) << checked.output;
            ProgramRun again;
            EXPECT_EQ(again.runMode("Server").exitCode, 0) << again.logText();
            EXPECT_FALSE(hasFindings(again.logText())) << again.logText();
            EXPECT_EQ(siteState(), clean);
        }
        EXPECT_FALSE(hasFindings(run.logText())) << run.logText();
    }
}

INSTANTIATE_TEST_SUITE_P(, FreshTargetTest,
                         ::testing::Values(FreshTarget::empty, FreshTarget::shipped,
                                           FreshTarget::shippedWithStorageSettingIds),
                         [](const auto& info) {
                             switch (info.param) {
                                 case FreshTarget::empty:
                                     return "Empty";
                                 case FreshTarget::shipped:
                                     return "AsShipped";
                                 case FreshTarget::shippedWithStorageSettingIds:
                                     break;
                             }
                             return "AsShippedWithStorageSettingIds";
                         });

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string siteDump() {
    return "database recordserver\n" +
           test_support::databaseDump(kTarget, test_support::runFolderMasked()) +
           "database newlcv\n" + test_support::databaseDump(kClient);
}

// The whole of a clean run on the target as shipped, table by table and
// sequence by sequence, against a dump checked by hand: the newer release's
// pseudo device keeps its rows, its pin's numbering is re-seated to the
// source's pins, its alert setting is replaced and a storage setting added
// to its own. A failed run gives back the dump taken before it.
TEST(FreshTargetDumpTest, ACleanRunGivesTheCheckedDumpAndAFailedRunTheDumpBefore) {
    // The schedules' times follow the local time zone.
    const char* zone = std::getenv("TZ");
    const std::optional<std::string> savedZone =
        zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC", 1);
    prepareSite(FreshTarget::shipped);
    {
        ProgramRun run;
        ASSERT_EQ(run.runMode("Server").exitCode, 0) << run.logText();
    }
    const std::string expectedPath =
        test_support::fixturePath("shipped_target_after_clean_run.txt");
    const std::string dump = siteDump();
    if (std::getenv("MIGRATOR_WRITE_EXPECTED_DUMP")) std::ofstream(expectedPath) << dump;
    EXPECT_EQ(dump, readFile(expectedPath));

    prepareSite(FreshTarget::shipped);
    const std::string before = siteDump();
    test_support::installFault(kTarget, "MotionDetectionSchedule", "INSERT", "", "injected fault");
    ProgramRun failed;
    EXPECT_EQ(failed.runMode("Server").exitCode, 1) << failed.logText();
    EXPECT_EQ(siteDump(), before);
    if (savedZone)
        ::setenv("TZ", savedZone->c_str(), 1);
    else
        ::unsetenv("TZ");
}

}  // namespace
