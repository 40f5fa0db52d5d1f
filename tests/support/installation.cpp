/*
 * Reads SQL fixtures and run reports from disk, lists the begin and finish log lines of each
 * server-chain step, and builds database-wide snapshots that a failed or repeated run is compared
 * by. publicTables feeds both tableChecksums and databaseDump; its `replacedRows` lets a caller
 * read a table's rows through its own SELECT, as runFolderMasked does for StorageLocation.
 * rolledBackTables grows the fixed rollback list along foreign keys, and nonEmptyRolledBackTables
 * and sequenceNextValues check what a rollback left. siteState joins masked recordserver
 * checksums, plain newlcv checksums and both databases' sequence positions into one comparable
 * value.
 */
#include "support/installation.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "db/statements.hpp"
#include "rules/catalogues.hpp"
#include "support/test_db.hpp"

namespace test_support {
namespace {

// The tables a failed server run must empty (the rest hang off them).
const char* const kRollbackTables[] = {
    "Device",       "StorageLocation", "DeviceProperty",     "IoPin",      "IoPin2Camera",
    "PortProperty", "CameraGroup",     "DynamicMask",        "MetaFilter", "SystemOutputPin",
    "Limitation",   "StorageSetting",  "SystemAlertSetting",
};

// Double quotes keep the case of mixed-case names such as DeviceProperty, which the server would
// otherwise fold to lower case.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Every base table of the public schema, by name, with what its rows are read
// from: the table itself, or the statement `replacedRows` gives for it.
std::vector<std::pair<std::string, std::string>> publicTables(
    const std::string& database, const std::map<std::string, std::string>& replacedRows) {
    std::vector<std::pair<std::string, std::string>> tables;
    for (const auto& row : query(database,
                                 "SELECT table_name FROM information_schema.tables WHERE "
                                 "table_schema = 'public' AND table_type = 'BASE TABLE' "
                                 "ORDER BY 1")) {
        // A replacement is wrapped in parentheses so that it can stand after FROM as a subquery
        // aliased r, just like a quoted table name.
        const auto replaced = replacedRows.find(row[0]);
        tables.emplace_back(
            row[0], replaced != replacedRows.end() ? "(" + replaced->second + ")" : quoted(row[0]));
    }
    return tables;
}
using db::sqlLiteral;

}  // namespace

// The folder comes from the MIGRATOR_SOURCE_DIR macro that the test build defines.
std::string sourceDirectory() { return MIGRATOR_SOURCE_DIR; }

std::string fixturePath(const std::string& name) {
    return std::string(MIGRATOR_SOURCE_DIR) + "/tests/app/fixtures/" + name;
}

// The file is read in binary and sent as one execSql call; the ASSERT_TRUE returns from this
// function only, so callers that must stop need to check for a fatal failure themselves.
void loadSqlFile(const std::string& database, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    execSql(database, text.str());
}

// The stream is not checked: when the report does not exist, nothing is read and the result is "".
std::string runReport(const std::string& runDir) {
    std::ifstream in(runDir + "/Log/detail/DB_Migration_Report.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<StepLines>& chainStepLines() {
    // The list is built once, on the first call, by the lambda; step 1 writes neither line.
    static const std::vector<StepLines> lines = [] {
        std::vector<StepLines> steps = {{1, "", ""}};
        auto table = [&](int step, const std::string& name) {
            steps.push_back(
                {step, "Begin to migrate table: " + name, "Finished migrating table: " + name});
        };
        const char* const copied[] = {"DeviceProperty",
                                      "IoPin",
                                      "IoPin2Camera",
                                      "PortProperty",
                                      "Device",
                                      "Audio2Camera",
                                      "CameraGroup",
                                      "CameraGroup2Camera",
                                      "StorageLocation",
                                      "Camera2StorageLocation",
                                      "MotionDetectionInfo",
                                      "MotionDetectionPoint",
                                      "Schedule",
                                      "MotionDetectionSchedule",
                                      "CleanupJobSchedule",
                                      "Schedule2IoPin",
                                      "DynamicMask",
                                      "Limitation",
                                      "MetaFilter",
                                      "SystemOutputPin"};
        int step = 2;
        // Copied tables take steps 2 to 21 in the listed order, for example DeviceProperty 2,
        // Device 6 and SystemOutputPin 21, so the fixed steps below continue at 22.
        for (const char* name : copied) table(step++, name);
        // Steps 22 and 23 write only a begin line.
        steps.push_back({22, "Insert data into StorageSetting", ""});
        steps.push_back({23, "Insert data into SystemAlertSetting", ""});
        steps.push_back({24, "Begin to adjust table: IoPin", "Finished adjusting table: IoPin"});
        steps.push_back({25, "Begin to adjust Device Names", "Finished adjusting Device Names"});
        steps.push_back({26, "Begin to adjust VMD modes", "Finished adjusting VMD modes"});
        return steps;
    }();
    return lines;
}

std::map<std::string, std::string> tableChecksums(
    const std::string& database, const std::map<std::string, std::string>& replacedRows) {
    // One statement for all tables: every connection costs an authentication.
    std::string sql;
    // Each table contributes one SELECT giving its name and "count md5", where md5 is taken over
    // the row texts joined by newlines in sorted order, so storage order does not change the sum.
    for (const auto& [table, rows] : publicTables(database, replacedRows)) {
        if (!sql.empty()) sql += " UNION ALL ";
        // coalesce covers an empty table, whose string_agg is NULL: it yields "0 " followed by the
        // md5 of the empty text instead of NULL.
        sql += "SELECT " + sqlLiteral(table) +
               ", count(*) || ' ' || md5(coalesce(string_agg(r::text, E'\\n' ORDER BY r::text), "
               "'')) FROM " +
               rows + " AS r";
    }
    std::map<std::string, std::string> sums;
    for (const auto& row : query(database, sql)) sums[row[0]] = row[1];
    return sums;
}

std::vector<std::string> rolledBackTables(const std::string& database) {
    // Starting from the fixed list, each pass adds every table whose foreign key references a
    // table already in the set; passes repeat until one adds nothing, so chains of any depth are
    // found, whatever order the constraints come in.
    std::set<std::string> tables(std::begin(kRollbackTables), std::end(kRollbackTables));
    const Rows references =
        query(database,
              "SELECT DISTINCT child.relname, parent.relname FROM pg_constraint c "
              "JOIN pg_class child ON child.oid = c.conrelid "
              "JOIN pg_class parent ON parent.oid = c.confrelid "
              "WHERE c.contype = 'f'");
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& reference : references)
            if (tables.count(reference[1]) && tables.insert(reference[0]).second) grew = true;
    }
    // Returned in the set's sorted order, without duplicates.
    return {tables.begin(), tables.end()};
}

std::vector<std::string> nonEmptyRolledBackTables(const std::string& database) {
    std::string sql;
    for (const std::string& table : rolledBackTables(database)) {
        if (!sql.empty()) sql += " UNION ALL ";
        // HAVING without GROUP BY drops the single count row of an empty table, so an empty result
        // means every rolled-back table is empty; a table with three rows gives "Device=3".
        sql += "SELECT " + sqlLiteral(table) + " || '=' || count(*) FROM " + quoted(table) +
               " HAVING count(*) > 0";
    }
    std::vector<std::string> nonEmpty;
    for (const auto& row : query(database, sql)) nonEmpty.push_back(row[0]);
    return nonEmpty;
}

std::vector<std::string> sequenceNextValues(const std::string& database) {
    // IoPin_ID_seq is added beside the catalogue's sequences; the set merges duplicates and orders
    // the names.
    std::set<std::string> sequences = {"IoPin_ID_seq"};
    for (const auto& [table, sequence] : catalogue::sequenceByTable()) sequences.insert(sequence);
    std::string sql;
    for (const std::string& sequence : sequences) {
        if (!sql.empty()) sql += " UNION ALL ";
        // The name is quoted before being made a literal so that NEXTVAL resolves it with its case
        // kept; each call advances every listed sequence by one.
        sql += "SELECT " + sqlLiteral(sequence) + " || '=' || NEXTVAL(" +
               sqlLiteral(quoted(sequence)) + ")";
    }
    std::vector<std::string> values;
    for (const auto& row : query(database, sql)) values.push_back(row[0]);
    return values;
}

const std::map<std::string, std::string>& runFolderMasked() {
    // to_jsonb turns each row into one JSON object and "- 'Path'" removes that key, so the row
    // text no longer depends on the run's folder.
    static const std::map<std::string, std::string> masked = {
        {"StorageLocation", "SELECT to_jsonb(s) - 'Path' FROM \"StorageLocation\" AS s"}};
    return masked;
}

// googletest prints a SiteState through this in failure messages: target checksums, then client
// checksums, then sequences.
void PrintTo(const SiteState& state, std::ostream* out) {
    for (const auto* tables : {&state.target, &state.client})
        for (const auto& [table, checksum] : *tables) *out << "\n  " << table << " " << checksum;
    for (const auto& row : state.sequences) *out << "\n  " << row[0] << " = " << row[1];
}

SiteState siteState() {
    const std::string sequencesSql =
        "SELECT sequencename, last_value::text FROM pg_sequences ORDER BY 1";
    // recordserver's sequences come first, then newlcv's, each sorted by name, so equal states
    // compare equal row by row.
    Rows sequences = query("recordserver", sequencesSql);
    for (auto& row : query("newlcv", sequencesSql)) sequences.push_back(row);
    return {tableChecksums("recordserver", runFolderMasked()), tableChecksums("newlcv"), sequences};
}

std::string databaseDump(const std::string& database,
                         const std::map<std::string, std::string>& replacedRows) {
    // The "C" collation sorts byte-wise, so the dump does not depend on the server's locale.
    std::string dump;
    for (const auto& [table, rows] : publicTables(database, replacedRows)) {
        dump += "table " + table + "\n";
        for (const auto& line : query(
                 database, "SELECT r::text FROM " + rows + " AS r ORDER BY r::text COLLATE \"C\""))
            dump += "  " + line[0] + "\n";
    }
    // A sequence whose last_value is NULL shows "-".
    for (const auto& row : query(database,
                                 "SELECT sequencename, coalesce(last_value::text, '-') FROM "
                                 "pg_sequences ORDER BY sequencename COLLATE \"C\""))
        dump += "sequence " + row[0] + " " + row[1] + "\n";
    return dump;
}

}  // namespace test_support
