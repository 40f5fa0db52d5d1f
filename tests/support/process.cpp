/*
 * Starts the migrator and migrator-check programs under test in a ProgramRun's scratch folder,
 * either natively or through the launcher named by MIGRATOR_LAUNCHER. Blocking runs go through
 * std::system with a shell command built by programCommand. startMode instead forks and execs
 * directly through execProgram, so the test holds the child's process ID. Both paths send standard
 * output and error to <folder>/.output, which run and wait read back and then delete; because they
 * share that one file, a started process must be waited for before another run in the same folder.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

// Wraps text in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, since its
// unopened buffer supplies no characters.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The environment variable wins over the path compiled in as MIGRATOR_BIN, so one test binary can
// run another build.
std::string programPath() {
    const char* binary = std::getenv("MIGRATOR_BIN");
    return binary ? binary : MIGRATOR_BIN;
}

std::string checkProgramPath() {
    const char* binary = std::getenv("MIGRATOR_CHECK_BIN");
    return binary ? binary : MIGRATOR_CHECK_BIN;
}

namespace {

// Empty when MIGRATOR_LAUNCHER is unset; windowsBuild takes any non-empty value as the Windows
// build.
std::string launcher() {
    const char* value = std::getenv("MIGRATOR_LAUNCHER");
    return value ? value : "";
}

// A Windows libpq cannot reach a Unix socket folder: the private server
// listens on 127.0.0.1 at the same port.
std::string launcherHost() {
    const char* host = std::getenv("PGHOST");
    if (!windowsBuild()) return host ? host : "";
    return host && host[0] != '/' ? host : "127.0.0.1";
}

}  // namespace

bool windowsBuild() { return !launcher().empty(); }

// Wine's own diagnostics would mix with the program's output.
std::string wineDebug() {
    const char* value = std::getenv("WINEDEBUG");
    return value ? value : "-all";
}

// Without a display Wine's message boxes return at once: the box of renamed
// cameras never holds a process test (scripts/check-package-windows.sh shows
// it under Xvfb).
std::string programCommand(const std::string& program) {
    if (!windowsBuild()) return shellQuote(program);
    return "env -u DISPLAY PGHOST=" + shellQuote(launcherHost()) +
           " WINEDEBUG=" + shellQuote(wineDebug()) + " " + shellQuote(launcher()) + " " +
           shellQuote(program);
}

void execProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    // Unlike programCommand this changes the process's own environment, which touches only the
    // forked child that exec then replaces.
    if (windowsBuild()) {
        ::setenv("PGHOST", launcherHost().c_str(), 1);
        ::setenv("WINEDEBUG", wineDebug().c_str(), 1);
        ::unsetenv("DISPLAY");
        words.push_back(launcher());
    }
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings held by words, so words must stay alive until execvp; data() of
    // a non-const string gives the char* execvp takes.
    for (std::string& word : words) argv.push_back(word.data());
    // execvp needs the terminating null; under Wine argv[0] is the launcher, found through PATH.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
}

std::string programPathOf(const std::string& path) {
    // All paths natively, and empty or relative paths under Wine, pass unchanged; under Wine
    // /tmp/migrator-run-ab12/Recordings1 becomes Z:\tmp\migrator-run-ab12\Recordings1.
    if (!windowsBuild() || path.empty() || path[0] != '/') return path;
    std::string windowsPath = "Z:" + path;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    return windowsPath;
}

std::string sourceDir() { return MIGRATOR_SOURCE_DIR; }

bool execAsSuperuser(const std::string& sql) {
    // MIGRATOR_TEST_PGPORT is a string literal joined to the adjacent literal at compile time, so
    // the script is told the suite's own port.
    const std::string command = "MIGRATOR_PGPORT=" MIGRATOR_TEST_PGPORT " " +
                                shellQuote(sourceDir() + "/scripts/test-server.sh") + " admin " +
                                shellQuote(sql);
    return std::system(command.c_str()) == 0;
}

std::string generatedInstallation(int cameras, int seed) {
    const std::string command =
        "python3 " + shellQuote(sourceDir() + "/tools/generate_installation") + " --cameras " +
        std::to_string(cameras) + " --seed " + std::to_string(seed);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string sql;
    char chunk[65536];
    // Reads the generator's standard output in 64 KiB chunks until fread returns zero.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) sql.append(chunk, n);
    // pclose gives the generator's wait status; anything but a zero exit discards what was read,
    // so callers get an empty string.
    return ::pclose(pipe) == 0 ? sql : std::string();
}

ProgramRun::ProgramRun(bool withDumpFile) {
    // mkdtemp replaces XXXXXX inside pattern in place, so on success pattern already holds the
    // created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "migrator-run-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    // The temporary ofstream writes "dump" and closes at the end of the statement, so the file
    // exists before any run.
    if (withDumpFile) std::ofstream(dir_ + "/LCVDBDump.dat") << "dump";
}

ProgramRun::~ProgramRun() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing inside a destructor.
    if (!dir_.empty() && !std::getenv("KEEP_TEST_DB")) std::filesystem::remove_all(dir_, ignored);
}

ProcessResult ProgramRun::run(const std::vector<std::string>& arguments) const {
    return runProgram(programPath(), arguments);
}

ProcessResult ProgramRun::runCheck() const { return runProgram(checkProgramPath(), {}); }

ProcessResult ProgramRun::runProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) const {
    // The && skips the program when cd fails, and the program's relative paths resolve inside the
    // scratch folder.
    std::string command = "cd " + shellQuote(dir_) + " && " + programCommand(program);
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
    const std::string outputFile = dir_ + "/.output";
    // Standard input from /dev/null makes any read by the program see end of file at once instead
    // of waiting.
    command += " >" + shellQuote(outputFile) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult result;
    // system returns a wait status; a program ended by a signal leaves exitCode at -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = readFile(outputFile);
    std::filesystem::remove(outputFile);
    return result;
}

pid_t ProgramRun::startMode(const std::string& mode) const {
    const std::string program = programPath();
    const std::string base = basePath();
    const std::string outputFile = dir_ + "/.output";
    const pid_t child = ::fork();
    if (child != 0) return child;
    // In the child (the test program has one thread): the streams, then the program.
    const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int input = ::open("/dev/null", O_RDONLY);
    if (::chdir(dir_.c_str()) != 0 || output < 0 || input < 0) ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    // execProgram returns only when the exec failed; the _exit that follows skips atexit handlers
    // and stdio buffers copied from the test process.
    execProgram(program, {mode, base});
    ::_exit(127);
}

ProcessResult ProgramRun::wait(pid_t process) const {
    int status = 0;
    ProcessResult result;
    // exitCode keeps its default -1 when waitpid fails or a signal ended the child.
    if (::waitpid(process, &status, 0) == process && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    const std::string outputFile = dir_ + "/.output";
    result.output = readFile(outputFile);
    std::filesystem::remove(outputFile);
    return result;
}

std::string ProgramRun::logBytes() const { return readFile(logFile()); }

std::string ProgramRun::logText() const {
    const std::string bytes = logBytes();
    if (!windowsBuild()) return bytes;
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

std::vector<std::string> ProgramRun::logMessages() const {
    // Lines of 27 or more characters lose their first 27, the stamp; shorter lines are kept whole,
    // so a 30-character line keeps only its last 3.
    constexpr size_t kStampWidth = 27;
    std::vector<std::string> lines;
    std::istringstream in(logText());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() >= kStampWidth ? line.substr(kStampWidth) : line);
    return lines;
}

}  // namespace test_support
