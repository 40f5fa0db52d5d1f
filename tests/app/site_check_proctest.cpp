// The site check as the operator meets it: the program refuses a site whose
// data the chain cannot carry over, names every finding, and leaves every
// database exactly as it was (no step ran, no rollback, no layouts); a clean
// site migrates with no line of the check in its log.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;

namespace {

// The three databases a run can touch. Every site under test is loaded into kSource, and
// TargetRows SQL goes into kTarget. siteState snapshots all three.
constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";
// Matched as a substring. It must appear in the log of every refused run and must be absent from
// the first, successful run of the second-run test, so its wording has to match the program's log
// line exactly.
constexpr const char* kNotStarted =
    "The migration was not started: nothing was changed in any database.";

// Two cameras at their own addresses, the first with a schedule, an audio
// device under it, and a Type-17 camera whose "NTSC" the chain's first step
// would turn into the system's "PAL".
constexpr const char* kCleanSite = R"SQL(
    INSERT INTO "Device" VALUES (17, 9, 55, false, 0), (18, 9, 55, false, 0), (19, 9, 17, false, 0),
                                (20, 14, 55, false, 1);
    INSERT INTO "PortProperty" VALUES (17, 'Server Name', '10.0.0.5'), (17, 'Server Port', '80'),
        (18, 'Server Name', '10.0.0.7'), (18, 'Server Port', '80'),
        (19, 'Server Name', '10.0.0.9'), (19, 'Server Port', '80'),
        (20, 'Server Name', '10.0.0.5'), (20, 'Server Port', '80');
    INSERT INTO "DeviceProperty" SELECT d, n, v FROM (VALUES (17), (18)) AS ids(d),
        (VALUES ('Remote ID', '0'), ('Category', 'Camera'), ('Type', 'HVX-KG21'), ('Name', 'Cam'),
                ('Video Codec', 'JPEG'), ('TV Standard', 'PAL'), ('Type Name', 'HVX-KG21'),
                ('Default Resolution', '640x480')) AS props(n, v);
    INSERT INTO "DeviceProperty" VALUES (19, 'Remote ID', '0'), (19, 'Category', 'Camera'),
        (19, 'Type', 'HVX-KF23'), (19, 'Name', 'Old'), (19, 'TV Standard', 'NTSC'),
        (20, 'Remote ID', '0'), (20, 'Category', 'Audio'), (20, 'Name', 'Cam'), (20, 'Parent ID', '17');
    INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "StartTime", "IsContinuousRecording")
        VALUES (5, 17, 1, '2001-01-01 00:00:00', true);
    INSERT INTO "Layout" ("ID", "Name") VALUES (1, 'Hall');)SQL";

// Everything a run could change: every table's rows and every sequence.
struct SiteState {
    // One map per database, each filled from tableChecksums and keyed by table. A change in any
    // table's rows shows up as an unequal map.
    std::map<std::string, std::string> source, target, client;
    // Sequence rows of all three databases, appended in kSource, kTarget, kClient order. A run
    // that only advanced a sequence (PostgreSQL does not give back a value taken by a failed
    // INSERT) therefore still counts as a change.
    test_support::Rows sequences;
    // The defaulted comparison covers all four members, so EXPECT_EQ can compare two whole
    // snapshots.
    bool operator==(const SiteState&) const = default;
};

test_support::Rows sequencePositions(const std::string& database) {
    // Ordering by sequence name keeps the rows of two calls in the same order, so an unchanged
    // database yields equal vectors.
    return test_support::query(database,
                               "SELECT sequencename, last_value FROM pg_sequences "
                               "ORDER BY 1");
}

SiteState siteState() {
    // The sequences member starts empty and is filled by the loop below.
    SiteState state{test_support::tableChecksums(kSource),
                    test_support::tableChecksums(kTarget),
                    test_support::tableChecksums(kClient),
                    {}};
    for (const char* database : {kSource, kTarget, kClient})
        for (auto& row : sequencePositions(database)) state.sequences.push_back(row);
    return state;
}

// A site the check must refuse: the SQL that makes the clean site bad and the
// lines the check must write for it.
struct BadSite {
    const char* name;
    // SQL run on the source after kCleanSite. It adds only the rows that make the site bad.
    const char* sql;
    // Listed in the exact order the check writes them. expectRefused compares whole vectors, so an
    // extra, missing or reordered line fails the case.
    std::vector<std::string> findings;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const BadSite& site, std::ostream* out) { *out << site.name; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Keeps every line containing " check: ", so "Source check:" and "Target check:" findings are both
// collected. It works on console output and on log messages alike, in their original order.
std::vector<std::string> checkLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(" check: ") != std::string::npos) found.push_back(line);
    return found;
}

// Runs migrator-check and then the program on the prepared site and checks
// that both refused it with exactly these finding lines and that nothing changed.
void expectRefused(const std::vector<std::string>& findings) {
    // Taken before either run, so both comparisons below measure against the prepared site as it
    // was loaded.
    const SiteState before = siteState();
    ProgramRun run;
    // The check runs first and on its own. It must exit 1, print exactly the findings, and leave
    // the snapshot unchanged.
    const auto check = run.runCheck();
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_EQ(checkLines(lines(check.output)), findings) << check.output;
    EXPECT_EQ(siteState(), before);

    // The full migration is then started on the same site and must also refuse with exit code 1.
    const auto result = run.runMode("Server");
    EXPECT_EQ(result.exitCode, 1) << result.output;

    // The log must hold the same finding lines, in the same order, as the check's console output.
    EXPECT_EQ(checkLines(run.logMessages()), findings) << run.logText();
    const std::string log = run.logText();
    // kNotStarted must be present and no "Begin to migrate table" line may appear. Together these
    // show the refusal came before the first chain step.
    EXPECT_NE(log.find(kNotStarted), std::string::npos) << log;
    EXPECT_EQ(log.find("Begin to migrate table"), std::string::npos) << log;
    // Compared again after the migration attempt: nothing a step, rollback or layout clean-up
    // would do may have reached any database.
    EXPECT_EQ(siteState(), before);
}

// The chain's first step would have set it to the system's "PAL".
void expectTypeSeventeenStandardUntouched() {
    // kCleanSite gives device 19 the value "NTSC". Reading it back unchanged names directly the
    // step that must not have run.
    EXPECT_EQ(test_support::queryValue(kSource, R"(SELECT "Value" FROM "DeviceProperty" WHERE
                                                   "DeviceID" = 19 AND "Name" = 'TV Standard')"),
              "NTSC");
}

class RefusedSiteTest : public ::testing::TestWithParam<BadSite> {};

TEST_P(RefusedSiteTest, NamesTheFindingExitsOneAndChangesNothing) {
    // Each case starts from reset databases and the clean site. Only its own SQL is added, so each
    // finding list belongs to one shape.
    test_support::resetNamedDatabases();
    test_support::execSql(kSource, kCleanSite);
    test_support::execSql(kSource, GetParam().sql);
    expectRefused(GetParam().findings);
    expectTypeSeventeenStandardUntouched();
}

// Each instance is named after BadSite::name, which must therefore be a valid gtest name. The
// expected lines list a device's values sorted: '320x240' before '640x480', and NULL after 'PAL'.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedSiteTest,
    ::testing::Values(
        BadSite{
            "TwoServerNames",
            R"(INSERT INTO "PortProperty" VALUES (17, 'Server Name', '10.0.0.6'))",
            {R"(Source check: device 17 has 2 "Server Name" rows in "PortProperty": '10.0.0.5', '10.0.0.6')"}},
        BadSite{
            "TwoServerPorts",
            R"(INSERT INTO "PortProperty" VALUES (18, 'Server Port', '8080'))",
            {R"(Source check: device 18 has 2 "Server Port" rows in "PortProperty": '80', '8080')"}},
        BadSite{
            "TwoTvStandards",
            R"(INSERT INTO "DeviceProperty" VALUES (18, 'TV Standard', 'NTSC'))",
            {R"(Source check: device 18 has 2 "TV Standard" rows in "DeviceProperty": 'NTSC', 'PAL')"}},
        BadSite{
            "TwoDefaultResolutionsOnAScheduledCamera",
            R"(INSERT INTO "DeviceProperty" VALUES (17, 'Default Resolution', '320x240'))",
            {R"(Source check: device 17 has 2 "Default Resolution" rows in "DeviceProperty": '320x240', '640x480')"}},
        BadSite{
            "TwoNamesOnACameraWithChildren",
            R"(INSERT INTO "DeviceProperty" VALUES (17, 'Name', 'Gate'))",
            {R"(Source check: device 17 has 2 "Name" rows in "DeviceProperty": 'Cam', 'Gate')"}},
        BadSite{"TwoChannelsOnAChannelIoBox",
                R"SQL(
                INSERT INTO "Device" VALUES (30, 10, 48, false, 2);
                INSERT INTO "PortProperty" VALUES (30, 'Server Name', '10.0.0.5'), (30, 'Server Port', '80');
                INSERT INTO "DeviceProperty" VALUES (30, 'Remote ID', '0'), (30, 'Category', 'IO Box'),
                    (30, 'Channel', '1'), (30, 'Channel', '2'), (30, 'DetectionArea1', '1,1,10,10'))SQL",
                {R"(Source check: device 30 has 2 "Channel" rows in "DeviceProperty": '1', '2')"}},
        BadSite{
            "BarioNetBoxAtACamerasAddress",
            R"SQL(
                INSERT INTO "Device" VALUES (40, 10, 30, false, 3);
                INSERT INTO "PortProperty" VALUES (40, 'Server Name', '10.0.0.5'), (40, 'Server Port', '80'))SQL",
            {R"(Source check: device 40, a live BarioNet IO box, has the "Server Name" and "Server Port" rows in "PortProperty" of camera 17: '10.0.0.5', '80')"}},
        BadSite{
            "SeveralFindingsAreAllListed",
            R"SQL(
                INSERT INTO "PortProperty" VALUES (17, 'Server Name', '10.0.0.6');
                INSERT INTO "DeviceProperty" VALUES (18, 'TV Standard', NULL);
                INSERT INTO "Device" VALUES (40, 10, 30, false, 3);
                INSERT INTO "PortProperty" VALUES (40, 'Server Name', '10.0.0.7'), (40, 'Server Port', '80'))SQL",
            {R"(Source check: device 17 has 2 "Server Name" rows in "PortProperty": '10.0.0.5', '10.0.0.6')",
             R"(Source check: device 18 has 2 "TV Standard" rows in "DeviceProperty": 'PAL', NULL)",
             R"(Source check: device 40, a live BarioNet IO box, has the "Server Name" and "Server Port" rows in "PortProperty" of camera 18: '10.0.0.7', '80')"}}),
    [](const ::testing::TestParamInfo<BadSite>& info) { return std::string(info.param.name); });

// An older Windows installation kept its texts in an SQL_ASCII database, some
// of them Latin-1; the server refuses to send those to a UTF8 client.
TEST(SiteCheckTest, LatinOneTextsInAnSqlAsciiSourceAreNamedAndTheRunRefused) {
    test_support::resetNamedDatabases();
    // The source is recreated as SQL_ASCII with the C locale. PostgreSQL refuses an encoding that
    // differs from template1's unless template0 is the template.
    test_support::execSql("postgres", "DROP DATABASE lumencourtvault WITH (FORCE);");
    test_support::execSql("postgres",
                          "CREATE DATABASE lumencourtvault ENCODING 'SQL_ASCII' "
                          "LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;");
    // The schema must be loaded again, because the database was just dropped and recreated empty.
    test_support::loadSqlFile(kSource, test_support::sourceDirectory() + "/db/source.sql");
    test_support::execSql(kSource, kCleanSite);
    // Valid UTF-8 stays readable and is no finding; Latin-1 bytes are.
    test_support::execSql(kSource, R"SQL(
        UPDATE "DeviceProperty" SET "Value" = 'Café' WHERE "DeviceID" = 18 AND "Name" = 'Name';
        UPDATE "DeviceProperty" SET "Value" = E'Caf\xe9' WHERE "DeviceID" = 17 AND "Name" = 'Name';
        INSERT INTO "DeviceProperty" VALUES (17, E'Beschreibung \xfc', 'x');
        UPDATE "Layout" SET "Name" = E'Entr\xe9e' WHERE "ID" = 1;)SQL");
    // Three findings in this order: device 17's property name, then its "Name" value, then Layout
    // row 1. Device 18's 'Café' is valid UTF-8 and yields none. The bad bytes appear as \xNN
    // escapes in the lines.
    expectRefused({
        R"(Source check: device 17 has a property name in "DeviceProperty" that is not UTF-8: 'Beschreibung \xfc')",
        R"(Source check: device 17 has a "Name" value in "DeviceProperty" that is not UTF-8: 'Caf\xe9')",
        R"(Source check: row 1 of "Layout" has a "Name" that is not UTF-8: 'Entr\xe9e')",
    });
    // The refusal must also hold for this source, so device 19's standard stays "NTSC".
    expectTypeSeventeenStandardUntouched();
}

// Run twice, the chain would fail at the first kept ID and its rollback would
// empty everything configured in the newer release since the first run.
TEST(SiteCheckTest, ASecondRunOverAMigratedTargetKeepsTheFirstMigrationWhole) {
    test_support::resetNamedDatabases();
    test_support::execSql(kSource, kCleanSite);
    {
        // The first run has its own scope and ProgramRun. It must migrate with no check line and
        // without kNotStarted, which shows the clean site passes on an empty target.
        ProgramRun first;
        const auto result = first.runMode("Server");
        ASSERT_EQ(result.exitCode, 0) << first.logText();
        const std::string log = first.logText();
        EXPECT_EQ(log.find(" check: "), std::string::npos) << log;
        EXPECT_EQ(log.find(kNotStarted), std::string::npos) << log;
    }
    // A non-zero device count proves the first run wrote Device rows. The refusal expected next is
    // built from the target's own count and maximum below 2000000000. Its lower bound 17 is the
    // smallest device ID in kCleanSite.
    const std::string devices =
        test_support::queryValue(kTarget, R"(SELECT count(*) FROM "Device")");
    ASSERT_NE(devices, "0");
    // The newer release's own device (2000000000) is no part of it.
    expectRefused({R"(Target check: "Device" already holds )" +
                   test_support::queryValue(
                       kTarget, R"(SELECT count(*) FROM "Device" WHERE "ID" < 2000000000)") +
                   R"( rows with "ID" below 2000000000 (from 17 to )" +
                   test_support::queryValue(
                       kTarget, R"(SELECT max("ID") FROM "Device" WHERE "ID" < 2000000000)") +
                   R"(): this target holds an earlier migration)"});
}

// What a fresh target of the newer release holds is no finding, however much
// of it there is; rows the chain would write again or collide with are, and so
// is a table the chain writes that the target lacks.
struct TargetRows {
    const char* name;
    // Run on the target after the reset, before any migration.
    const char* sql;  // run on the target as shipped
    // An empty list means the site must pass both the check and the migration.
    std::vector<std::string> findings;
};

void PrintTo(const TargetRows& rows, std::ostream* out) { *out << rows.name; }

class TargetRowsTest : public ::testing::TestWithParam<TargetRows> {};

TEST_P(TargetRowsTest, OnlyRowsTheChainWouldMeetAgainAreFindings) {
    test_support::resetNamedDatabases();
    test_support::execSql(kSource, kCleanSite);
    test_support::execSql(kTarget, GetParam().sql);
    // A non-empty finding list takes the refusal path and ends the case there. Otherwise both the
    // check and the migration must succeed.
    if (!GetParam().findings.empty()) {
        expectRefused(GetParam().findings);
        return;
    }
    // Stricter than checkLines: only lines beginning "Target check: " or "Source check: " count as
    // findings here.
    const auto findings = [](const std::vector<std::string>& text) {
        std::vector<std::string> found;
        for (const std::string& line : text)
            if (line.starts_with("Target check: ") || line.starts_with("Source check: "))
                found.push_back(line);
        return found;
    };
    ProgramRun run;
    const auto check = run.runCheck();
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // A passing check must still list no finding, not merely exit 0.
    EXPECT_EQ(findings(lines(check.output)), std::vector<std::string>{}) << check.output;
    EXPECT_EQ(run.runMode("Server").exitCode, 0) << run.logText();
    // The migration's log must also be free of finding lines, even though the run succeeded.
    EXPECT_EQ(findings(run.logMessages()), std::vector<std::string>{}) << run.logText();
}

// The first case holds target rows that are no finding, including a DeviceProperty row
// (2000000009) with no Device row. The third case expects one line per table, in the order
// DeviceProperty, StorageLocation, Schedule. Their counts, 2, 1 and 2, are every row inserted
// there.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TargetRowsTest,
    ::testing::Values(
        TargetRows{"TheNewerReleasesOwnRowsInAnyNumber",
                   R"SQL(
            INSERT INTO "StorageSetting" ("CleanupEnable", "CleanupStartTime", "StorageMode")
                VALUES (TRUE, 0, 1), (FALSE, 30, 3);
            INSERT INTO "SystemAlertSetting" VALUES (TRUE, TRUE, FALSE, FALSE, 1000, 2);
            INSERT INTO "Device" VALUES (2000000007, 14, 0, FALSE, 0, '', 0), (5, 10, 0, FALSE, 0, '', 0);
            INSERT INTO "DeviceProperty" VALUES (2000000007, 'Name', 'Server Audio'),
                (2000000009, 'Name', 'No device row'), (5, 'Name', 'Own box');
            INSERT INTO "IoPin" VALUES (2000000001, 5, 2, 1, 'Own input', TRUE, FALSE, '0', FALSE);
            INSERT INTO "CameraGroup" VALUES (40, 'Own group', '', 0, 0);)SQL",
                   {}},
        TargetRows{
            "ADeviceOfTheSource",
            R"(INSERT INTO "Device" VALUES (18, 9, 55, FALSE, 0, 'HVX-KG21', 0))",
            {R"(Target check: "Device" already holds 1 rows with "ID" below 2000000000 (from 18 to 18): this target holds an earlier migration)"}},
        TargetRows{
            "RowsOfTheSourcesDevicesAndIds",
            R"SQL(
            INSERT INTO "DeviceProperty" VALUES (18, 'Name', 'Cam'), (21, 'Name', 'A created child');
            INSERT INTO "StorageLocation" ("ID", "Name") VALUES (1, 'Default');
            INSERT INTO "Schedule" ("ID", "CameraID") VALUES (5, 2000000000), (99, 2000000000))SQL",
            {R"(Target check: "DeviceProperty" already holds 2 rows: this target holds part of an earlier migration)",
             R"(Target check: "StorageLocation" already holds 1 rows: this target holds part of an earlier migration)",
             R"(Target check: "Schedule" already holds 2 rows: this target holds part of an earlier migration)"}},
        TargetRows{
            "AWrittenTableIsMissing",
            R"(DROP TABLE "Limitation")",
            {R"(Target check: recordserver has no table "Limitation", which the migration writes: this is not a target the migration knows)"}}),
    [](const ::testing::TestParamInfo<TargetRows>& info) { return std::string(info.param.name); });

// The summary of migrator-check on a clean site is what the migration then
// does: the same cameras, created devices, layouts and changed names.
TEST(SiteCheckTest, TheCheckOnACleanGeneratedSiteSummarisesWhatTheMigrationThenDoes) {
    test_support::resetNamedDatabases();
    // generatedInstallation returns the SQL of a generated site. An empty string means the
    // generator did not run.
    const std::string sql = test_support::generatedInstallation(60, 5);
    ASSERT_FALSE(sql.empty()) << "tools/generate_installation did not run";
    test_support::execSql(kSource, sql);
    // Two cameras of another server, each starting a unit of its own: the
    // migration creates nothing for them, and neither may the summary.
    test_support::execSql(kSource, R"(
        INSERT INTO "Device" VALUES (900001, 9, 55, false, 0), (900002, 9, 48, false, 0);
        INSERT INTO "PortProperty" VALUES (900001, 'Server Name', '10.99.0.1'),
            (900001, 'Server Port', '80'), (900002, 'Server Name', '10.99.0.2'),
            (900002, 'Server Port', '80');
        INSERT INTO "DeviceProperty" VALUES (900001, 'Remote ID', '7'),
            (900001, 'Name', 'Branch cam'), (900002, 'Remote ID', '7'),
            (900002, 'Name', 'Branch encoder');)");
    // Taken after the extra cameras are added, so only changes made by the check itself can make
    // the comparison fail.
    const SiteState before = siteState();

    ProgramRun run;
    const auto check = run.runCheck();
    ASSERT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(siteState(), before);
    std::map<std::string, std::string> summary;
    // Matches an indented line of letters and spaces, a colon and a whole number. For example, "
    // cameras: 42" gives summary["cameras"] = "42". Exactly 7 such lines are required, one for
    // each key compared below.
    const std::regex count(R"(^  ([a-zA-Z ]+): (\d+)$)");
    for (const std::string& line : lines(check.output))
        if (std::smatch match; std::regex_match(line, match, count)) summary[match[1]] = match[2];
    ASSERT_EQ(summary.size(), 7u) << check.output;

    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << run.logText();
    // Devices the migration created are those above the source's highest ID and below 2000000000.
    // The lambda counts them per category; the summary keys compared below pair 16 with encoder
    // units, 10 with IO boxes and 14 with audio devices.
    const std::string sourceMax =
        test_support::queryValue(kSource, R"(SELECT max("ID") FROM "Device")");
    const auto created = [&](int category) {
        return test_support::queryValue(
            kTarget, R"(SELECT count(*) FROM "Device" WHERE "ID" > )" + sourceMax +
                         R"( AND "ID" < 2000000000 AND "Category" = )" + std::to_string(category));
    };
    // Counts every category-9 row of the target, deleted or not, against the summary's camera
    // count.
    EXPECT_EQ(
        summary["cameras"],
        test_support::queryValue(kTarget, R"(SELECT count(*) FROM "Device" WHERE "Category" = 9)"));
    // BarioNet boxes are matched by Type 30 across the whole target.
    EXPECT_EQ(
        summary["BarioNet IO boxes"],
        test_support::queryValue(kTarget, R"(SELECT count(*) FROM "Device" WHERE "Type" = 30)"));
    EXPECT_EQ(summary["encoder units to be created"], created(16));
    EXPECT_EQ(summary["IO boxes to be created"], created(10));
    EXPECT_EQ(summary["audio devices to be created"], created(14));
    // Layouts are the client's CDB_T_Layout rows with ID 1000 or above.
    EXPECT_EQ(summary["layouts"],
              test_support::queryValue(
                  kClient, R"(SELECT count(*) FROM "CDB_T_Layout" WHERE "ID" >= 1000)"));
    int renamed = 0;
    // Each renamed camera appears in the log as a line starting with a tab. The summary's count of
    // name changes must equal the number of such lines.
    for (const std::string& line : run.logMessages()) renamed += line.starts_with("\t") ? 1 : 0;
    EXPECT_EQ(summary["camera names that will be changed"], std::to_string(renamed));
    // Both counts must be non-zero. Otherwise the site would not exercise created IO boxes and
    // renames, and the equalities above could hold as 0 = 0.
    EXPECT_NE(summary["IO boxes to be created"], "0");
    EXPECT_NE(summary["camera names that will be changed"], "0");
}

}  // namespace
