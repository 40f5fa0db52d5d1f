// Statement helpers shared by every migration step.
#include "db/statements.hpp"

#include <vector>

namespace db {

bool insertRows(ResultTable& table, DbConnection& connection, const std::string& insertSql,
                bool skipFirstColumn) {
    return queueRows(table, connection, insertSql, skipFirstColumn) && connection.drain();
}

bool queueRows(ResultTable& table, DbConnection& connection, const std::string& insertSql,
               bool skipFirstColumn) {
    if (table.rowCount() == 0) return true;
    const int columns = table.columnCount();
    const int first = skipFirstColumn ? 1 : 0;
    std::vector<const char*> params(columns > first ? columns - first : 0);
    ResultTable::Row row;
    while (table.nextRow(row)) {
        for (size_t i = 0; i < params.size(); ++i) {
            const size_t column = i + first;
            params[i] = column < row.size() ? row[column] : nullptr;
        }
        if (!connection.queueParams(insertSql, params)) return false;
    }
    return true;
}

bool analyzeTables(DbConnection& connection, std::initializer_list<const char*> tableNames) {
    for (const char* name : tableNames)
        if (!connection.exec("ANALYZE \"" + std::string(name) + "\";")) return false;
    return true;
}

bool truncateTable(DbConnection& connection, const std::string& tableName) {
    return connection.exec("TRUNCATE TABLE \"" + tableName + "\" CASCADE;");
}

bool resetSequence(DbConnection& connection, const std::string& sequenceName) {
    return connection.exec("SELECT SETVAL ('\"" + sequenceName + "\"', 1, FALSE);");
}

bool setSequence(DbConnection& connection, const std::string& sequenceName,
                 const std::string& value, bool isCalled) {
    const std::string sql =
        "SELECT SETVAL ('\"" + sequenceName + "\"', $1, " + (isCalled ? "TRUE" : "FALSE") + ");";
    return connection.execParams(sql, {value.c_str()});
}

bool commitDurably(DbConnection& connection, const std::string& sequenceName) {
    // The commit has to write a record of its own besides the commit record:
    // PostgreSQL never waits for the flush at the commit of a transaction
    // that wrote nothing else (a bare txid_current(), say), whatever
    // synchronous_commit says. Re-setting a sequence to its own position
    // writes one and changes nothing. The write-ahead log is one for the
    // whole server, so flushing up to this commit flushes every commit made
    // before it.
    const std::string sequence = sqlIdentifier(sequenceName);
    return connection.exec("SET synchronous_commit TO on") &&
           connection.exec("SELECT SETVAL (" + sqlLiteral(sequence) +
                           ", last_value, is_called) FROM " + sequence + ";");
}

namespace {
// `text` between two `quote` characters, each one inside doubled.
std::string enclosed(const std::string& text, char quote) {
    std::string result;
    result.reserve(text.size() + 2);
    result += quote;
    for (char c : text) {
        if (c == quote) result += quote;
        result += c;
    }
    result += quote;
    return result;
}
}  // namespace

std::string sqlLiteral(const std::string& value) { return enclosed(value, '\''); }

std::string sqlIdentifier(const std::string& name) { return enclosed(name, '"'); }

bool isPlainInteger(const std::string& value) {
    size_t i = (!value.empty() && value[0] == '-') ? 1 : 0;
    if (i == value.size()) return false;
    for (; i < value.size(); ++i)
        if (value[i] < '0' || value[i] > '9') return false;
    return true;
}

std::string selectAllStatement(const std::string& tableName, const std::string& orderColumn) {
    std::string sql = "SELECT * FROM \"" + tableName + "\"";
    if (!orderColumn.empty()) sql += " ORDER BY \"" + orderColumn + "\"";
    sql += ";";
    return sql;
}

std::string insertStatement(const std::string& tableName, int columnCount, bool useNextval,
                            const std::string& sequenceName) {
    std::string sql = "INSERT INTO \"" + tableName + "\" VALUES (";
    for (int c = 1; c <= columnCount; ++c) {
        const int n = useNextval ? c - 1 : c;
        if (c == columnCount)
            sql += "$" + std::to_string(n) + ");";
        else if (useNextval && c == 1)
            sql += "NEXTVAL('\"" + sequenceName + "\"'), ";
        else
            sql += "$" + std::to_string(n) + ", ";
    }
    return sql;
}

}  // namespace db
