// The database server going away in the middle of a run: a second private
// server, a generated installation large enough that the chain runs for a
// while, an immediate shutdown once the Device step is under way. The program
// must end by itself, with exit code 1, a log line naming the failure and one
// saying that the target could not be emptied.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/second_server.hpp"
#include "support/test_db.hpp"

using test_support::OnSecondServer;
using test_support::ProgramRun;
using test_support::SecondServer;

namespace {

// A server of its own beside the suite's, so stopping it disturbs no other test.
constexpr int kPortOffset = 73;
constexpr auto kRunLimit = std::chrono::seconds(60);

// The every-step fixture plus 1500 cameras, each a unit of its own with the
// properties the DeviceProperty and Device steps work through.
void loadLargeInstallation() {
    test_support::loadSqlFile("lumencourtvault", test_support::fixturePath("every_table.sql"));
    test_support::execSql("lumencourtvault", R"(
        INSERT INTO "Device" SELECT 1000 + g, 9, 55, false, 0 FROM generate_series(1, 1500) g;
        INSERT INTO "PortProperty" SELECT 1000 + g, 'Server Name', '10.1.' || g FROM generate_series(1, 1500) g;
        INSERT INTO "PortProperty" SELECT 1000 + g, 'Server Port', '80' FROM generate_series(1, 1500) g;
        INSERT INTO "DeviceProperty" SELECT 1000 + g, p.name, p.value || CASE WHEN p.name = 'Name' THEN g::text ELSE '' END
            FROM generate_series(1, 1500) g,
                 (VALUES ('Remote ID', '0'), ('Category', 'Camera'), ('Name', 'Cam '), ('Type', 'HVX-KG21'),
                         ('Video Codec', 'jpeg'), ('TV Standard', 'PAL'), ('Default Interval', '100'),
                         ('Default Resolution', '640x480')) AS p(name, value);)");
}

TEST(ServerLossTest, AServerStoppedMidRunEndsTheProgramWithExitOneAndALogLine) {
    SecondServer server(kPortOffset, false);
    ASSERT_TRUE(server.started());
    {
        OnSecondServer on(server);
        loadLargeInstallation();
    }

    ProgramRun run;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("PGHOST", server.socket().c_str(), 1);
        ::setenv("PGPORT", server.port().c_str(), 1);
        if (::chdir(run.dir().c_str()) != 0) ::_exit(127);
        const std::string output = run.dir() + "/.output";
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen("/dev/null", "r", stdin))
            ::_exit(127);
        test_support::execProgram(test_support::programPath(), {"Server", run.basePath()});
        ::_exit(127);
    }

    // Wait until the chain is well under way, then pull the server away.
    const auto start = std::chrono::steady_clock::now();
    while (run.logText().find("Begin to migrate table: Device\n") == std::string::npos &&
           std::chrono::steady_clock::now() - start < kRunLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool chainWasRunning =
        run.logText().find("Finished adjusting VMD modes") == std::string::npos;
    EXPECT_TRUE(server.stopImmediately());

    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - start < kRunLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the program did not end within 60 s of losing its server\n" << run.logText();
    }
    EXPECT_TRUE(chainWasRunning) << "the chain ended before the server was stopped";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string log = run.logText();
    EXPECT_NE(log.find("Failed to Execute SQL: "), std::string::npos) << log;
    EXPECT_NE(log.find("terminat"), std::string::npos) << log;  // the server's own words
    // The rollback cannot reach the target either: one line says so and what
    // to do, instead of one failure per rollback statement.
    const auto lines = run.logMessages();
    const auto starting = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(prefix); });
    };
    EXPECT_EQ(starting("The target database recordserver could not be emptied: the connection to "
                       "it is lost. It stays recorded as unfinished: running the same command "
                       "again empties it first."),
              1)
        << log;
    EXPECT_EQ(starting("Connection Error: "), 1) << log;  // the one attempt to reopen it
    // The statements that met the loss: at most one on each connection in the
    // chain and the rollback's first, when the target had not met it before.
    EXPECT_LE(starting("Failed to Execute SQL: "), 3) << log;
    EXPECT_TRUE(log.ends_with("----------Finished migrating DB data----------\r\n\n"));
    // The run's report says so too, and does not call the target emptied.
    std::ifstream reportFile(run.dir() + "/Log/detail/DB_Migration_Report.txt");
    const std::string report((std::istreambuf_iterator<char>(reportFile)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("\nExit code:  1\nOutcome:    failed at step "), std::string::npos)
        << report;
    EXPECT_NE(report.find("\nRollback:   the target could not be emptied: it stays recorded as "
                          "unfinished, and running the same command again empties it first\n"),
              std::string::npos)
        << report;
    std::printf("server stopped %.1f s into the run\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace
