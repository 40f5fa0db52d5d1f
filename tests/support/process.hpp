// Running the migrator program as a process, in a scratch working folder that
// holds the dump file, with its log under that folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The migrator program under test (MIGRATOR_BIN overrides the built one).
std::string programPath();
// The migrator-check program under test.
std::string checkProgramPath();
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

    std::string basePath() const { return dir_ + "/Recordings1"; }
    const std::string& dir() const { return dir_; }
    std::string logFile() const { return dir_ + "/Log/detail/DB_Migration_Log.txt"; }
    std::string logText() const;
    // The log's messages without stamps.
    std::vector<std::string> logMessages() const;

private:
    ProcessResult runProgram(const std::string& program,
                             const std::vector<std::string>& arguments) const;

    std::string dir_;
};

}  // namespace test_support
