// The shape most table steps share: read a source table, filter or rewrite its
// rows in memory, copy them into the target and, where the table has an ID
// sequence, re-seat it from a maximum (Migrator::finishCopyStep).
#pragma once

#include <functional>
#include <string>

#include "db/result_table.hpp"
#include "steps/migrator.hpp"

namespace table_copy {

// Keeps only the rows whose cell at `column` is exactly `kept` (a missing or
// NULL cell reads as the empty text). Deleting moves the next row into the
// removed one's place, so that row is examined before the walk goes on.
void keepRowsWhere(db::ResultTable& rows, int column, const char* kept);

// Sets the cell at `column` of every row to `value`; rows too short to have
// that column are left alone. `value` must outlive the table's insert.
void setColumn(db::ResultTable& rows, int column, const char* value);

// One copy step, described by its differences from the plain copy.
struct TableCopy {
    std::string table{};
    int columns = 0;
    // Applied to the rows between reading and writing; may be empty.
    std::function<void(db::ResultTable&)> rewrite{};
    // The statement that reads the rows; empty for SELECT * of the table.
    std::string selectSql{};
    // The target's ID sequence: re-seated to MAX("ID") after the copy, and the
    // source of new IDs when `numberedByTarget`. Empty: nothing is re-seated.
    std::string sequence{};
    // Rows get NEXTVAL of `sequence` instead of their source ID.
    bool numberedByTarget = false;
    // The maximum is read from the source table rather than the target's.
    bool maximumFromSource = false;
    // Whether the finish line is written when that maximum is empty.
    bool finishLineWhenEmpty = true;
};

// Logs the begin line, reads, rewrites, copies, re-seats and logs the finish
// line. False when the read, the maximum or the re-seat fails, and when any
// row was refused for a reason other than a foreign key (the insert stops at
// that row, so later rows are lost and the run must not pass for a success).
bool runTableCopy(Migrator& migrator, const TableCopy& copy);

}  // namespace table_copy
