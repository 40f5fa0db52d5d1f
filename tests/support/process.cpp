#include "support/process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string programPath() {
    const char* binary = std::getenv("MIGRATOR_BIN");
    return binary ? binary : MIGRATOR_BIN;
}

std::string checkProgramPath() { return MIGRATOR_CHECK_BIN; }

std::string sourceDir() { return MIGRATOR_SOURCE_DIR; }

std::string generatedInstallation(int cameras, int seed) {
    const std::string command = "python3 " + shellQuote(sourceDir() + "/tools/generate_installation") +
                                " --cameras " + std::to_string(cameras) + " --seed " + std::to_string(seed);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string sql;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) sql.append(chunk, n);
    return ::pclose(pipe) == 0 ? sql : std::string();
}

ProgramRun::ProgramRun(bool withDumpFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "migrator-run-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    if (withDumpFile) std::ofstream(dir_ + "/LCVDBDump.dat") << "dump";
}

ProgramRun::~ProgramRun() {
    std::error_code ignored;
    if (!dir_.empty() && !std::getenv("KEEP_TEST_DB")) std::filesystem::remove_all(dir_, ignored);
}

ProcessResult ProgramRun::run(const std::vector<std::string>& arguments) const {
    return runProgram(programPath(), arguments);
}

ProcessResult ProgramRun::runCheck() const { return runProgram(checkProgramPath(), {}); }

ProcessResult ProgramRun::runProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) const {
    std::string command = "cd " + shellQuote(dir_) + " && " + shellQuote(program);
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
    const std::string outputFile = dir_ + "/.output";
    command += " >" + shellQuote(outputFile) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = readFile(outputFile);
    std::filesystem::remove(outputFile);
    return result;
}

std::string ProgramRun::logText() const { return readFile(logFile()); }

std::vector<std::string> ProgramRun::logMessages() const {
    constexpr size_t kStampWidth = 27;
    std::vector<std::string> lines;
    std::istringstream in(logText());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() >= kStampWidth ? line.substr(kStampWidth) : line);
    return lines;
}

}  // namespace test_support
