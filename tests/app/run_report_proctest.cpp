// The run's report beside the log, checked against what the run left in the
// databases and wrote in the log: a generated site's rows per step, rows left
// out and devices; how every kind of ending is stated; a report folder that
// cannot be written changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::execSql;
using test_support::ProgramRun;
using test_support::queryValue;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";

std::string reportPath(const ProgramRun& run) {
    return run.dir() + "/Log/detail/DB_Migration_Report.txt";
}

std::string readReport(const ProgramRun& run) {
    std::ifstream in(reportPath(run), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The report read back the way a script would: "Key: value" lines, and the
// rows of the steps and rows-left-out tables split at blanks.
struct ParsedReport {
    std::map<std::string, std::string> fields;
    std::vector<std::vector<std::string>> steps;    // Step Result Table Inserted ... Name...
    std::vector<std::vector<std::string>> leftOut;  // Table Key Rows MissingIDs

    explicit ParsedReport(const std::string& text) {
        std::vector<std::vector<std::string>>* table = nullptr;
        for (const std::string& line : lines(text)) {
            if (line.empty()) {
                table = nullptr;
            } else if (line.starts_with("Step ")) {
                table = &steps;
            } else if (line.starts_with("Table ") && line.find("MissingIDs") != std::string::npos) {
                table = &leftOut;
            } else if (table && line != "none") {
                table->push_back(words(line));
            } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
                const size_t value = line.find_first_not_of(' ', colon + 1);
                fields[line.substr(0, colon)] =
                    value == std::string::npos ? "" : line.substr(value);
            }
        }
    }
    long long number(const std::string& key) const {
        const auto found = fields.find(key);
        return found == fields.end() ? -1 : std::stoll(found->second);
    }
};

long long count(const std::string& database, const std::string& sql) {
    return std::stoll(queryValue(database, sql));
}

// Rows of every base table, summed.
long long allRows(const std::string& database) {
    long long rows = 0;
    for (const auto& [table, sum] : test_support::tableChecksums(database))
        rows += std::stoll(sum.substr(0, sum.find(' ')));
    return rows;
}

class GeneratedSiteReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetNamedDatabases();
        const std::string sql = test_support::generatedInstallation(40, 1);
        ASSERT_FALSE(sql.empty()) << "tools/generate_installation did not run";
        std::string error;
        ASSERT_TRUE(test_support::tryExecSql(kSource, sql, &error)) << error;
    }
};

TEST_F(GeneratedSiteReportTest, NumbersMatchTheDatabasesAndTheLog) {
    // One local camera made one of another server: the run writes it and marks it deleted.
    execSql(kSource, R"(UPDATE "DeviceProperty" SET "Value" = '7' WHERE "Name" = 'Remote ID'
        AND "DeviceID" = (SELECT min("ID") FROM "Device" WHERE "Category" = 9 AND NOT "Deleted"
                          AND "Type" NOT IN (15, 21, 26, 48)))");
    const long long targetBefore = allRows(kTarget);
    const long long alertRowsBefore =
        count(kTarget, R"(SELECT count(*) FROM "SystemAlertSetting")");
    const long long clientBefore = allRows(kClient);
    const char* const wholeCopies[] = {
        "IoPin2Camera",    "Audio2Camera",           "CameraGroup",          "CameraGroup2Camera",
        "StorageLocation", "Camera2StorageLocation", "MotionDetectionPoint", "Schedule2IoPin",
        "SystemOutputPin", "StorageSetting"};
    // The target as shipped holds rows of its own in some of them.
    std::map<std::string, long long> rowsBefore;
    for (const char* table : wholeCopies)
        rowsBefore[table] = count(kTarget, std::string("SELECT count(*) FROM \"") + table + "\"");
    const std::string sourceMaxId = queryValue(kSource, R"(SELECT max("ID") FROM "Device")");
    ProgramRun run;
    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string text = readReport(run);
    const ParsedReport report(text);
    EXPECT_EQ(report.fields.at("Mode"), "Server") << text;
    EXPECT_EQ(report.fields.at("Outcome"), "finished");
    EXPECT_EQ(report.number("Exit code"), 0);

    // The 26 chain steps in order, the layouts, the totals.
    ASSERT_EQ(report.steps.size(), 28u) << text;
    for (size_t k = 0; k < 26; ++k) EXPECT_EQ(report.steps[k][0], std::to_string(k + 1));
    EXPECT_EQ(report.steps[26][0], "-");
    EXPECT_EQ(report.steps[27][0], "total");
    std::map<std::string, long long> insertedInto;
    long long targetNet = 0, leftOut = 0;
    for (size_t k = 0; k < 27; ++k) {
        const auto& step = report.steps[k];
        EXPECT_EQ(step[1], "done") << step[0];
        insertedInto[step[2]] += std::stoll(step[3]);
        if (k >= 1 && k < 26) targetNet += std::stoll(step[3]) - std::stoll(step[5]);
        leftOut += std::stoll(step[6]);
    }
    EXPECT_EQ(std::stoll(report.steps[27][6]), leftOut);

    // Rows per table against the databases: the target grew by what the
    // server steps inserted less what they deleted, the client by what the
    // layouts inserted, and the copy steps wrote their table whole (beside
    // what the target held before).
    // The alert step empties its table with a TRUNCATE, whose rows the server
    // does not count: the target's own alert row goes uncounted.
    EXPECT_EQ(allRows(kTarget) - targetBefore, targetNet - alertRowsBefore);
    EXPECT_EQ(allRows(kClient) - clientBefore, insertedInto["newlcv.CDB_T_Layout"]);
    for (const char* table : wholeCopies)
        EXPECT_EQ(insertedInto[table],
                  count(kTarget, std::string("SELECT count(*) FROM \"") + table + "\"") -
                      rowsBefore[table])
            << table;

    // Rows left out: one per refusal line of the log, by the table and the
    // device the server named.
    const std::string log = run.logText();
    const std::regex refusal(
        "Remove data of cameras which are no longer used in LCV Ad: ERROR:  [^\\n]* on table "
        "\"(\\w+)\" violates foreign key constraint[^\\n]*\\n[^\\n]*DETAIL:  Key "
        "\\((\\w+)\\)=\\((\\d+)\\)");
    std::map<std::string, std::pair<long long, std::set<long long>>> fromLog;
    long long refusalLines = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), refusal);
         it != std::sregex_iterator(); ++it) {
        auto& entry = fromLog[(*it)[1].str() + " " + (*it)[2].str()];
        ++entry.first;
        entry.second.insert(std::stoll((*it)[3].str()));
    }
    for (const std::string& line : run.logMessages())
        refusalLines += line.starts_with("Remove data of cameras which are no longer used");
    EXPECT_GT(refusalLines, 0) << "the generated site is meant to have refused rows";
    EXPECT_EQ(leftOut, refusalLines);
    std::map<std::string, std::pair<long long, std::set<long long>>> fromReport;
    for (const auto& row : report.leftOut) {
        ASSERT_EQ(row.size(), 4u);
        auto& entry = fromReport[row[0] + " " + row[1]];
        entry.first = std::stoll(row[2]);
        std::istringstream ids(row[3]);
        for (std::string id; std::getline(ids, id, ',');) entry.second.insert(std::stoll(id));
    }
    EXPECT_EQ(fromReport, fromLog) << text;

    // Devices against the target, renamed cameras and layouts against the log.
    const std::string created = "SELECT count(*) FROM \"Device\" WHERE \"ID\" > " + sourceMaxId +
                                " AND \"ID\" < 2000000000 AND \"Category\" = ";
    std::string sourceLive;
    for (const auto& row :
         test_support::query(kSource, R"(SELECT "ID" FROM "Device" WHERE NOT "Deleted")"))
        sourceLive += (sourceLive.empty() ? "" : ",") + row[0];
    long long renamed = 0, layoutsLeftOut = 0;
    for (const std::string& line : run.logMessages()) {
        renamed += line.starts_with("\t");
        layoutsLeftOut += line.starts_with("Layout past the first 100 not migrated");
    }
    const std::pair<const char*, long long> devices[] = {
        {"Cameras migrated",
         count(kTarget, R"(SELECT count(*) FROM "Device" WHERE "Category" = 9 AND NOT "Deleted")")},
        {"Encoder units created", count(kTarget, created + "16")},
        {"IO boxes created", count(kTarget, created + "10")},
        {"Audio devices created", count(kTarget, created + "14")},
        {"Devices of another server (deleted)",
         count(kTarget, "SELECT count(*) FROM \"Device\" WHERE \"Deleted\" AND \"ID\" IN (" +
                            sourceLive + ")")},
        {"Cameras renamed (listed in the log)", renamed},
        {"Layouts migrated",
         count(kClient, R"(SELECT count(*) FROM "CDB_T_Layout" WHERE "ID" >= 1000)")},
        {"Layouts past the first 100 left out", layoutsLeftOut},
    };
    for (const auto& [what, expected] : devices) EXPECT_EQ(report.number(what), expected) << what;
    EXPECT_GT(report.number("Encoder units created") + report.number("IO boxes created"), 0);
    EXPECT_GT(renamed, 0);
    EXPECT_GT(report.number("Devices of another server (deleted)"), 0);
}

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(GeneratedSiteReportTest, AnUnwritableReportFolderChangesNothingElse) {
    // A directory where the report file belongs: not even root can write it.
    ProgramRun blocked;
    std::filesystem::create_directories(reportPath(blocked));
    const auto withoutReport = blocked.runMode("Server");

    SetUp();
    ProgramRun normal;
    const auto withReport = normal.runMode("Server");
    ASSERT_EQ(withReport.exitCode, 0) << withReport.output;
    EXPECT_EQ(withoutReport.exitCode, withReport.exitCode);
    // The console gains one line on standard error, at the very end. (The
    // Windows build's console lines come from two C runtimes, the program's
    // and libpq.dll's, which writes the server's notices and flushes them when
    // the process ends: there the refusal is among the last lines, and the
    // other lines are the same lines, not in the same order.)
    const std::string& all = withoutReport.output;
    const size_t refusalAt = test_support::windowsBuild()
                                 ? all.find("The run's report could not be written to ")
                                 : all.rfind('\n', all.size() - 2) + 1;
    ASSERT_NE(refusalAt, std::string::npos) << all;
    const std::string added = all.substr(refusalAt, all.find('\n', refusalAt) + 1 - refusalAt);
    const std::string before = all.substr(0, refusalAt) + all.substr(refusalAt + added.size());
    if (test_support::windowsBuild())
        EXPECT_EQ(sortedLines(before), sortedLines(withReport.output));
    else
        ASSERT_EQ(before, withReport.output);
    EXPECT_TRUE(added.starts_with("The run's report could not be written to " +
                                  test_support::programPathOf(blocked.dir())))
        << added;
    // Windows: backslashes, and the C runtime's word for opening a folder as a file.
    const std::string refusal = test_support::windowsBuild()
                                    ? "\\Log\\detail\\DB_Migration_Report.txt: Permission denied\n"
                                    : "/Log/detail/DB_Migration_Report.txt: Is a directory\n";
    EXPECT_TRUE(added.ends_with(refusal)) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    EXPECT_EQ(blocked.logMessages(), normal.logMessages());
    EXPECT_TRUE(std::filesystem::is_regular_file(reportPath(normal)));
}

// How each ending is stated, and that the report's exit code is the process's.
struct Ending {
    const char* name;
    std::function<void()> prepare;  // on freshly reset databases
    bool dumpFile;
    const char* mode;
    int exitCode;
    std::vector<std::string> expected;  // "Key: value" pairs, as "Key=value"
    std::string lastStep;               // "<number> <result>" of the last step row, "" for none
};

void injectFault(const std::string& database, const std::string& table) {
    test_support::installFault(database, table, "INSERT", "", "injected fault");
}

void everyTable() {
    test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
}

TEST(RunReportEndingTest, EveryEndingIsStatedWithItsExitCode) {
    const Ending endings[] = {
        {"finished in client mode",
         everyTable,
         true,
         "Client",
         0,
         {"Mode=Client", "Outcome=finished"},
         "- done"},
        {"no dump file",
         [] {},
         false,
         "Server",
         0,
         {"Outcome=no LCVDBDump.dat in the working folder: nothing was done"},
         ""},
        {"connection failed",
         [] { execSql("postgres", "DROP DATABASE recordserver WITH (FORCE)"); },
         true,
         "Server",
         1,
         {"Outcome=a connection failed: nothing was changed"},
         ""},
        {"refused by the check",
         [] {
             everyTable();
             execSql(kTarget,
                     R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (1, 9, 1))");
         },
         true,
         "Server",
         1,
         {"Outcome=refused by the site check: nothing was changed in any database"},
         ""},
        {"a chain step failed",
         [] {
             everyTable();
             injectFault(kTarget, "Device");
         },
         true,
         "Server",
         1,
         {"Outcome=failed at step 6 (Device migration)", "Rollback=the target was emptied again"},
         "6 failed"},
        {"the layouts failed in client mode",
         [] {
             everyTable();
             injectFault(kClient, "CDB_T_LayoutItemImage");
         },
         true,
         "Client",
         1,
         {"Mode=Client", "Outcome=failed in the layout migration",
          "Clean-up=the migrated layouts were removed"},
         "- failed"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        test_support::resetNamedDatabases();
        ending.prepare();
        ProgramRun run(ending.dumpFile);
        const auto result = run.runMode(ending.mode);
        EXPECT_EQ(result.exitCode, ending.exitCode) << result.output;
        const std::string text = readReport(run);
        const ParsedReport report(text);
        EXPECT_EQ(report.number("Exit code"), result.exitCode) << text;
        for (const std::string& pair : ending.expected) {
            const size_t equals = pair.find('=');
            const auto found = report.fields.find(pair.substr(0, equals));
            ASSERT_NE(found, report.fields.end()) << pair << "\n" << text;
            EXPECT_EQ(found->second, pair.substr(equals + 1)) << text;
        }
        const std::string last = report.steps.size() < 2
                                     ? ""
                                     : report.steps[report.steps.size() - 2][0] + " " +
                                           report.steps[report.steps.size() - 2][1];
        EXPECT_EQ(last, ending.lastStep) << text;
        // The devices are counted only for a server migration that went through.
        EXPECT_EQ(report.fields.count("Cameras migrated"), 0u) << text;
        EXPECT_EQ(report.fields.count("Layouts migrated"),
                  ending.lastStep.starts_with("-") ? 1u : 0u)
            << text;
    }
    // Without arguments there is no base folder: neither log nor report.
    ProgramRun run;
    EXPECT_EQ(run.run({"Server"}).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(run.dir() + "/Log"));
}

}  // namespace
