// Running the migrator program as a process, in a scratch working folder that
// holds the dump file, with its log under that folder.
//
// The one launcher setting: with MIGRATOR_LAUNCHER=wine (and MIGRATOR_BIN,
// MIGRATOR_CHECK_BIN naming migrator.exe and migrator-check.exe) every program
// a process test starts is the Windows build, run through Wine, reaching the
// server over TCP on 127.0.0.1 (a socket folder in PGHOST is replaced) and
// handed its base path in Windows form (Z:\tmp\...). Where the platforms
// differ, a test asks windowsBuild() and names the difference in its cases.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The migrator program under test (MIGRATOR_BIN overrides the built one).
std::string programPath();
// The migrator-check program under test (MIGRATOR_CHECK_BIN overrides it).
std::string checkProgramPath();
// True when the programs under test are the Windows build run through Wine.
bool windowsBuild();
// The shell command that starts `program` through the launcher (if any), with
// the environment the launcher needs in front; arguments follow it.
std::string programCommand(const std::string& program);
// Replaces the calling (forked) process by `program` with `arguments`,
// through the launcher; returns only when that failed.
void execProgram(const std::string& program, const std::vector<std::string>& arguments);
// A path of this machine as the program under test names it: as it stands
// natively, Z:\ and backslashes under Wine.
std::string programPathOf(const std::string& path);
// The project's source folder (for tools and scripts the tests run).
std::string sourceDir();
// The SQL that tools/generate_installation writes for this scale and seed;
// empty when the generator could not be run or failed.
std::string generatedInstallation(int cameras, int seed);

// Runs SQL on the suite's server as its superuser, through
// scripts/test-server.sh; false when it failed.
bool execAsSuperuser(const std::string& sql);

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// A scratch working folder for one program run. The second argument handed to
// the program is <folder>/Recordings1 (11 characters after the folder), so the
// log lands in <folder>/Log/detail/DB_Migration_Log.txt.
class ProgramRun {
public:
    explicit ProgramRun(bool withDumpFile = true);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Runs the program with these arguments (none added).
    ProcessResult run(const std::vector<std::string>& arguments) const;
    // Runs migrator-check in the folder, without arguments.
    ProcessResult runCheck() const;
    // Runs `migrator <mode> <folder>/Recordings1`.
    ProcessResult runMode(const std::string& mode) const { return run({mode, basePath()}); }

    // Starts `migrator <mode> <folder>/Recordings1` without waiting for it, so
    // that a test can signal it; its process ID.
    pid_t startMode(const std::string& mode) const;
    // Waits for a program started with startMode; exit code -1 when a signal
    // ended it.
    ProcessResult wait(pid_t process) const;

    // The second argument, in the form of the program under test (programPathOf).
    std::string basePath() const { return programPathOf(dir_ + "/Recordings1"); }
    const std::string& dir() const { return dir_; }
    std::string logFile() const { return dir_ + "/Log/detail/DB_Migration_Log.txt"; }
    // The log's text as the program wrote it. The Windows build writes the
    // log in text mode, which stores each "\n" as "\r\n"; that is read back
    // as text mode reads it, so the same expectations hold for both builds.
    std::string logText() const;
    // The log file's bytes as stored (CRLF line ends from the Windows build).
    std::string logBytes() const;
    // The log's messages without stamps.
    std::vector<std::string> logMessages() const;

private:
    ProcessResult runProgram(const std::string& program,
                             const std::vector<std::string>& arguments) const;

    std::string dir_;
};

}  // namespace test_support
