// What the two builds do differently on purpose, seen from outside: the same
// runs, with one expectation per platform. The Windows build runs under Wine
// (MIGRATOR_LAUNCHER=wine, see support/process.hpp); every other process test
// expects the same of both builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;

namespace {

// The value each build must show.
struct PerPlatform {
    std::string linux, windows;
    const std::string& expected() const { return test_support::windowsBuild() ? windows : linux; }
};

// Sets an environment variable for the scope (and for the programs started in it).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(PlatformDifferencesTest, LogLineEndsAndThePathSeparatorOfTheLogFolder) {
    // A run without the dump file: the log folders, one log line, the report
    // (refused here by a directory in its place, so that its path is named).
    ProgramRun run(false);
    std::filesystem::create_directories(run.dir() + "/Log/detail/DB_Migration_Report.txt");
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string base = run.basePath().substr(0, run.basePath().size() - 11);
    const struct {
        const char* difference;
        std::string seen;
        PerPlatform expected;
    } cases[] = {
        // The log is a text-mode file on Windows: CRLF line ends.
        {"log line end", run.logBytes().substr(run.logBytes().rfind('.')), {".\n", ".\r\n"}},
        // The folders are joined with the platform's separator.
        {"report path in the refusal",
         result.output.substr(result.output.find(" to ") + 4, base.size() + 35),
         {base + "/Log/detail/DB_Migration_Report.txt",
          base + "\\Log\\detail\\DB_Migration_Report.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.seen, c.expected.expected()) << c.difference;
    // Either way the folders are those of the one path.
    EXPECT_TRUE(std::filesystem::is_directory(run.dir() + "/Log/detail"));
}

TEST(PlatformDifferencesTest, RenamedCamerasTheCodePageAndTheNotice) {
    test_support::resetNamedDatabases();
    test_support::execSql("lumencourtvault", R"SQL(
        INSERT INTO "Device" VALUES (1, 9, 55, false, 0);
        INSERT INTO "PortProperty" VALUES (1, 'Server Name', '10.0.0.1'), (1, 'Server Port', '80');
        INSERT INTO "DeviceProperty" VALUES (1, 'Remote ID', '0'), (1, 'Category', 'Camera'),
            (1, 'Type', 'HVX-KG21'), (1, 'Name', 'Café:1');)SQL");
    // Linux: the locale's character set, UTF-8 here; Windows: the ANSI code
    // page Wine derives from the same locale, Western European (1252).
    const ScopedVariable locale("LC_ALL", "C.UTF-8");
    ProgramRun run;
    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string log = run.logText();
    const bool consoleNotice =
        result.output.find("*** Database Migration ***") != std::string::npos;
    const struct {
        const char* difference;
        std::string seen;
        PerPlatform expected;
    } cases[] = {
        {"change list in the code page",
         log.substr(log.find("\t") + 1, log.find("\n", log.find("\t")) - log.find("\t") - 1),
         {"Café:1 -> _Café_1_001", "Caf\xE9:1 -> _Caf\xE9_1_001"}},
        // Windows shows a message box (returning at once without a display).
        {"notice on the console", consoleNotice ? "yes" : "no", {"yes", "no"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.seen, c.expected.expected()) << c.difference;
    EXPECT_NE(log.find("Illegal Camera names are found and changed as following:"),
              std::string::npos);
    EXPECT_NE(log.find("Finished adjusting Device Names"), std::string::npos);
}

}  // namespace
