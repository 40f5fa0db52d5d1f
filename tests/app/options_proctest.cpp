// The two programs' argument lists as an operator types them: --help and
// --version answer on standard output without touching a database or the
// disk; a stray argument keeps its old meaning for migrator and is refused by
// migrator-check. And migrator-check days before the newer release exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;

namespace {

// exitCode starts at -1, the same value runWithoutServer stores when the program did not exit
// normally, such as when a signal ended it.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` in `folder` with standard output and error kept apart, its
// libpq pointed at a socket folder no server listens in: a program that
// tried a database would fail.
Outcome runWithoutServer(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& arguments) {
    // PGHOST is set only for this one shell command, so the test process's own environment is left
    // alone.
    std::string command = "cd '" + folder + "' && PGHOST=/nonexistent-socket-folder " +
                          test_support::programCommand(program);
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    // The two capture files go into the parent of the run folder, so the entry count taken before
    // and after the run sees only what the program itself created.
    const std::string out = folder + "/../stdout", err = folder + "/../stderr";
    // Standard input comes from /dev/null, so a program that reads input gets end of file at once
    // instead of waiting.
    command += " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    // WIFEXITED is false when a signal ended the shell, and that case is reported as -1 rather
    // than as a status read from the wrong bits.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    // Removing both files leaves the parent folder as it was before the next parameter runs.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}

struct ArgumentCase {
    const char* name;
    bool check;  // migrator-check rather than migrator
    std::vector<std::string> arguments;
    int exitCode;
    // An empty prefix would match any text, so an empty value here makes the test require that the
    // stream stay completely empty.
    std::string outStart, errStart;
};

// gtest prints a parameter with this overload, so failure messages show the case name instead of
// raw struct bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

// Both version expectations are built from the MIGRATOR_VERSION macro, so they follow whatever
// value the test build defines.
const std::string kVersion = MIGRATOR_VERSION;

class ArgumentListTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentListTest, AnswersWithoutTouchingDatabaseOrDisk) {
    const ArgumentCase& c = GetParam();
    ProgramRun run;
    const std::string program =
        c.check ? test_support::checkProgramPath() : test_support::programPath();
    // The folder's entry count before the run is compared with the count afterwards, which shows
    // that no file or folder was created.
    const auto entriesBefore = std::distance(std::filesystem::directory_iterator(run.dir()), {});

    const Outcome outcome = runWithoutServer(run.dir(), program, c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.starts_with(c.outStart)) << outcome.out;
    EXPECT_TRUE(outcome.err.starts_with(c.errStart)) << outcome.err;
    if (c.outStart.empty()) {
        EXPECT_EQ(outcome.out, "");
    }
    if (c.errStart.empty()) {
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.dir()), {}), entriesBefore);
    EXPECT_FALSE(std::filesystem::exists(run.dir() + "/Log"));
}

// The last argument names each instance after its case, for example
// BothPrograms/ArgumentListTest.AnswersWithoutTouchingDatabaseOrDisk/check_help. migrator takes
// "--verbose" as a mode with no basePath and refuses it on standard output with exit 1.
// migrator-check refuses any extra argument on standard error with exit 2, even one that follows
// --help.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ArgumentListTest,
    ::testing::Values(
        ArgumentCase{
            "migrator_help", false, {"--help"}, 0, "Usage: migrator <mode> <basePath>\n", ""},
        ArgumentCase{
            "migrator_version", false, {"--version"}, 0, "migrator " + kVersion + "\n", ""},
        ArgumentCase{"migrator_stray_argument",
                     false,
                     {"--verbose"},
                     1,
                     "Not enough parameters. Migration tool will exit.\n",
                     ""},
        ArgumentCase{"check_help", true, {"--help"}, 0, "Usage: migrator-check\n", ""},
        ArgumentCase{
            "check_version", true, {"--version"}, 0, "migrator-check " + kVersion + "\n", ""},
        ArgumentCase{"check_stray_argument", true, {"Server"}, 2, "", "Usage: migrator-check\n"},
        ArgumentCase{
            "check_help_and_more", true, {"--help", "now"}, 2, "", "Usage: migrator-check\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The newer release not yet installed: the source is still checked in full.
class CheckBeforeNewerReleaseTest : public ::testing::Test {
protected:
    // After the reset, the target and client databases are dropped, so only lumencourtvault is
    // left, as on a site where the newer release is not installed.
    void SetUp() override {
        test_support::resetNamedDatabases();
        test_support::execSql("postgres", "DROP DATABASE recordserver WITH (FORCE);");
        test_support::execSql("postgres", "DROP DATABASE newlcv WITH (FORCE);");
    }
    void TearDown() override { test_support::resetNamedDatabases(); }

    // string_agg joins the names that exist in sorted order. The result "lumencourtvault" alone
    // shows that the check created neither of the others.
    static std::string databases() {
        return test_support::queryValue(
            "postgres",
            "SELECT string_agg(datname, ',' ORDER BY datname) FROM pg_database "
            "WHERE datname IN ('lumencourtvault', 'recordserver', 'newlcv')");
    }
};

constexpr const char* kBothMissing =
    "The databases recordserver and newlcv do not exist yet: their checks were skipped.\n";

TEST_F(CheckBeforeNewerReleaseTest, ACleanSourcePassesAndNothingIsCreated) {
    ProgramRun run;
    const auto check = run.runCheck();
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_TRUE(check.output.starts_with(kBothMissing)) << check.output;
    EXPECT_NE(check.output.find("the site can be migrated"), std::string::npos) << check.output;
    EXPECT_EQ(databases(), "lumencourtvault");
}

TEST_F(CheckBeforeNewerReleaseTest, ASourceFindingStillRefusesTheSite) {
    // Device 17 gets two "Name" rows, 'Gate' and 'Yard', so the source check reports "has 2" and
    // lists both values.
    test_support::execSql("lumencourtvault", R"(
        INSERT INTO "Device" VALUES (17, 9, 55, false, 0);
        INSERT INTO "DeviceProperty" VALUES (17, 'Remote ID', '0'), (17, 'Name', 'Gate'),
                                            (17, 'Name', 'Yard');)");
    ProgramRun run;
    const auto check = run.runCheck();
    EXPECT_EQ(check.exitCode, 1) << check.output;
    // The whole output is compared, so the skip notice, the single finding and the refusal line
    // must be the only lines, in that order.
    EXPECT_EQ(check.output, std::string(kBothMissing) +
                                "Source check: device 17 has 2 \"Name\" rows in "
                                "\"DeviceProperty\": 'Gate', 'Yard'\n"
                                "The site cannot be migrated as it stands: resolve the findings "
                                "above and run migrator-check again.\n");
    EXPECT_EQ(databases(), "lumencourtvault");
}

TEST_F(CheckBeforeNewerReleaseTest, OnlyTheClientDatabaseMissingIsNamedAlone) {
    // Only recordserver is recreated from the template, so the notice names newlcv alone and uses
    // the singular wording.
    test_support::execSql("postgres", "CREATE DATABASE recordserver TEMPLATE migrator_tpl_target;");
    ProgramRun run;
    const auto check = run.runCheck();
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_TRUE(check.output.starts_with(
        "The database newlcv does not exist yet: its checks were skipped.\n"))
        << check.output;
}

}  // namespace
