// The site check: reads the source and the target before anything is changed
// and finds the data the migration cannot carry over as it stands (property
// rows a statement reads that appear twice, a BarioNet IO box at a camera's
// address, texts that are not UTF-8 in an SQL_ASCII source) and a target that
// already holds a migration (a migration this program left unfinished aside:
// the next run undoes it), and other sessions holding locks on the tables the
// run writes. Used by the migration before its first step and
// by migrator-check on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/db_connection.hpp"

namespace site_check {

// The line that ends a run the check stopped.
inline constexpr const char* kNotStartedLine =
    "The migration was not started: nothing was changed in any database.";

// The line when a query of the check failed.
inline constexpr const char* kIncompleteLine = "Site check could not be completed.";

// The check's own read-only connection to the source, opened quietly with
// client encoding SQL_ASCII so that every text arrives as the bytes stored.
// Everything it reads is one picture of the source: open() begins a read-only
// transaction at REPEATABLE READ, which the reader ends when it goes.
class SourceReader {
public:
    SourceReader() = default;
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    bool open(const std::string& sourceDatabase);
    db::DbConnection& connection() { return connection_; }

private:
    db::DbConnection connection_;
};

// One log line per finding, in a fixed order: duplicated property rows, BarioNet
// IO boxes at a camera's address, texts that are not UTF-8, a target already
// migrated (or partly migrated by a run that left no unfinished-run record),
// locks other sessions hold on the target's and the source's written tables.
// Empty for a site that can be migrated; nothing when a query failed (the
// connection layer has logged why).
std::optional<std::vector<std::string>> findProblems(SourceReader& source,
                                                     db::DbConnection& target);
// The same in two halves: the source's findings, and the target's appended to
// them, for a check that may find the newer release not yet installed.
std::optional<std::vector<std::string>> findSourceProblems(SourceReader& source);
// The target's findings compare its rows with the source's IDs.
bool findTargetProblems(SourceReader& source, db::DbConnection& target,
                        std::vector<std::string>& findings);

// Those of `databases` the server does not hold, in the order given; nothing
// when the query failed. Asked on any connection: the list of databases is
// the server's, not one database's.
std::optional<std::vector<std::string>> missingDatabases(db::DbConnection& connection,
                                                         const std::vector<std::string>& databases);

// The check as the migration runs it: opens its reader on `sourceDatabase`,
// logs every finding and then kNotStartedLine. True (and nothing logged) when
// the migration may start.
bool siteIsReadyForMigration(const std::string& sourceDatabase, db::DbConnection& target);

}  // namespace site_check
