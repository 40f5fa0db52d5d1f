// The shared body of the copy steps: read, rewrite, copy, re-seat.
#include "steps/table_copy.hpp"

#include "common/log.hpp"

namespace table_copy {

void keepRowsWhere(db::ResultTable& rows, int column, const char* kept) {
    // rowCount() is read again on every pass, because deleteRow shrinks the table during the walk.
    for (int i = 0; i < rows.rowCount();) {
        if (rows.text(i, column) == kept)
            ++i;
        else
            rows.deleteRow(i);
    }
}

void setColumn(db::ResultTable& rows, int column, const char* value) {
    for (int i = 0; i < rows.rowCount(); ++i) rows.setValue(i, column, value);
}

bool runTableCopy(Migrator& migrator, const TableCopy& copy) {
    writeLog("Begin to migrate table: ", copy.table.c_str(), 0);
    db::ResultTable rows;
    const bool read = copy.selectSql.empty() ? migrator.selectAll(rows, copy.table, "")
                                             : migrator.source->exec(copy.selectSql, &rows);
    if (!read) return false;
    // Calling an empty std::function throws std::bad_function_call, so a step without a rewrite
    // skips this call.
    if (copy.rewrite) copy.rewrite(rows);
    const bool copied =
        migrator.copyRows(rows, copy.table, copy.columns, copy.numberedByTarget, copy.sequence);
    // Without a sequence the step ends here: the finish line is logged even when rows were
    // refused, and the copy's result decides the step.
    if (copy.sequence.empty()) {
        writeLog("Finished migrating table: ", copy.table.c_str(), 0);
        return copied;
    }
    // The copy's result goes to finishCopyStep, which reads the maximum on this connection and
    // re-seats the sequence from it.
    db::DbConnection& maxFrom = copy.maximumFromSource ? *migrator.source : *migrator.target;
    return migrator.finishCopyStep(copy.table, copied, maxFrom, copy.sequence,
                                   copy.finishLineWhenEmpty);
}

}  // namespace table_copy
