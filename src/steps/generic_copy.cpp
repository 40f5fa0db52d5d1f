// Generic copy: reading a whole source table, writing a ResultTable into a
// target table with a generated INSERT, and the complete copy of a table whose
// rows need no rewriting, with its ID sequence re-seated.
#include <string>

#include "common/log.hpp"
#include "db/statements.hpp"
#include "steps/migrator.hpp"

bool Migrator::selectAll(db::ResultTable& table, const std::string& tableName,
                         const std::string& orderColumn) {
    return source->exec(db::selectAllStatement(tableName, orderColumn), &table);
}

bool Migrator::copyRows(db::ResultTable& table, const std::string& tableName, int columnCount,
                        bool useNextval, const std::string& sequenceName) {
    return db::insertRows(table, *target,
                          db::insertStatement(tableName, columnCount, useNextval, sequenceName),
                          useNextval);
}

bool Migrator::queueCopyRows(db::ResultTable& table, const std::string& tableName,
                             int columnCount) {
    return db::queueRows(table, *target, db::insertStatement(tableName, columnCount, false, ""),
                         false);
}

bool Migrator::finishCopyStep(const std::string& tableName, bool copied, db::DbConnection& maxFrom,
                              const std::string& sequenceName, bool finishLineWhenEmpty) {
    db::ResultTable maximum;
    if (!maxFrom.exec("SELECT MAX(\"ID\") FROM \"" + tableName + "\";", &maximum)) return false;
    const std::string value = maximum.text(0, 0);
    if (!value.empty()) {
        if (!db::setSequence(*target, sequenceName, value, true)) return false;
    }
    if (!value.empty() || finishLineWhenEmpty)
        writeLog("Finished migrating table: ", tableName.c_str(), 0);
    // A row refused for any reason but a foreign key left every later row
    // unwritten: that must fail the step, not pass for success.
    return copied;
}

bool Migrator::migrateTable(const std::string& tableName, int columnCount) {
    writeLog("Begin to migrate table: ", tableName.c_str(), 0);
    db::ResultTable rows;
    if (!selectAll(rows, tableName, "")) return false;
    const bool copied = copyRows(rows, tableName, columnCount, false, "");
    const auto sequence = sequenceByTable.find(tableName);
    if (sequence == sequenceByTable.end()) {
        writeLog("Finished migrating table: ", tableName.c_str(), 0);
        return copied;
    }
    if (!copied) return false;
    return finishCopyStep(tableName, copied, *target, sequence->second);
}
