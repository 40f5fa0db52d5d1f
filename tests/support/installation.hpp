// Whole installations for process tests: SQL fixture files, the log lines each
// server-chain step writes, and the database-wide views a failed run is judged
// by (per-table checksums, the tables a rollback empties, sequence positions).
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// The project's source folder.
std::string sourceDirectory();
// The path of a fixture under tests/app/fixtures.
std::string fixturePath(const std::string& name);
// Runs a whole SQL file on `database`; a failure fails the calling test.
void loadSqlFile(const std::string& database, const std::string& path);
// The report a run of the program wrote under its folder `runDir` ("" when none).
std::string runReport(const std::string& runDir);

// The lines a chain step writes when it begins and when it finishes, as the
// step writes them (empty where the step writes no such line).
struct StepLines {
    int step;
    std::string begin;
    std::string finish;
};
const std::vector<StepLines>& chainStepLines();

// md5 of every base table's rows (sorted by their text), by table name.
// `replacedRows` maps a table name to a SELECT that stands in for its rows.
std::map<std::string, std::string> tableChecksums(
    const std::string& database, const std::map<std::string, std::string>& replacedRows = {});

// The tables a rollback of the target must leave empty: the tables it
// truncates and, transitively, every table that references one of them.
std::vector<std::string> rolledBackTables(const std::string& database);
// Row counts of those tables that are not empty, as "table=count".
std::vector<std::string> nonEmptyRolledBackTables(const std::string& database);
// NEXTVAL of each sequence a rollback resets, as "sequence=value" (calling it
// advances the sequences).
std::vector<std::string> sequenceNextValues(const std::string& database);

// Everything a run leaves in recordserver and newlcv: each table's checksum
// (the storage location's path masked, since each run's folder is new) and
// each sequence's position.
struct SiteState {
    std::map<std::string, std::string> target, client;
    std::vector<std::vector<std::string>> sequences;
    bool operator==(const SiteState&) const = default;
};
void PrintTo(const SiteState& state, std::ostream* out);
SiteState siteState();

// The whole contents of `database` as text: every base table of the public
// schema with its rows (as row texts, sorted), then every sequence with its
// last value and whether it was called; `replacedRows` as for tableChecksums.
std::string databaseDump(const std::string& database,
                         const std::map<std::string, std::string>& replacedRows = {});
// The storage location's rows without their path.
const std::map<std::string, std::string>& runFolderMasked();

}  // namespace test_support
