// Statement helpers: the bulk insert of a ResultTable, truncation, sequence
// re-seating, the one way a data value is pasted into statement text, and the
// texts of the whole-table read and of the row insert every copy sends.
#pragma once

#include <initializer_list>
#include <string>

#include "db/db_connection.hpp"
#include "db/result_table.hpp"

namespace db {

// Sends `insertSql` once per remaining row (from the table's cursor on), with
// the row's cells as parameters, column 0 left out when `skipFirstColumn`,
// each its own transaction. The rows are queued (see DbConnection::queueParams)
// and every answer is handled before it returns. Stops at the first failing
// row: the rows before it stay written, and so may rows already sent after
// it, which the caller's clean-up removes with the rest.
bool insertRows(ResultTable& table, DbConnection& connection, const std::string& insertSql,
                bool skipFirstColumn);

// The same rows queued without waiting for their answers, which the
// connection's next read, drain or statement handles, in order. For a loop
// that writes between reads: its writes then cost no round trip of their own.
bool queueRows(ResultTable& table, DbConnection& connection, const std::string& insertSql,
               bool skipFirstColumn);

// Brings the planner's statistics of each table up to date (ANALYZE), so that
// the statements after a step that has just filled them are planned for what
// they hold rather than for an empty table.
bool analyzeTables(DbConnection& connection, std::initializer_list<const char*> tableNames);

// TRUNCATE TABLE "name" CASCADE; - tables referring to it are emptied with it.
bool truncateTable(DbConnection& connection, const std::string& tableName);

// The next value of the sequence becomes 1.
bool resetSequence(DbConnection& connection, const std::string& sequenceName);

// With isCalled the next value is value + 1, otherwise value itself.
bool setSequence(DbConnection& connection, const std::string& sequenceName,
                 const std::string& value, bool isCalled);

// Makes every commit made so far on the connection's server durable: one
// commit that waits until the write-ahead log is flushed to disk, by setting
// `sequenceName` to its own position. Leaves the session committing
// synchronously.
bool commitDurably(DbConnection& connection, const std::string& sequenceName);

// A data value as an SQL string literal: between apostrophes, each apostrophe
// doubled. The server runs with standard_conforming_strings, so nothing else
// needs escaping; ordinary values read exactly as they would pasted bare.
std::string sqlLiteral(const std::string& value);

// A name read from the server's catalogue as an SQL identifier: between
// double quotes, each double quote doubled.
std::string sqlIdentifier(const std::string& name);

// True for an optional minus sign followed by one or more ASCII digits and
// nothing else: the only texts pasted into statements unquoted as numbers.
bool isPlainInteger(const std::string& value);

// SELECT * FROM "tableName", with ORDER BY "orderColumn" unless it is empty.
std::string selectAllStatement(const std::string& tableName, const std::string& orderColumn);

// The INSERT of one row into `tableName`, for insertRows or queueRows. It
// names no columns: the values fill the table's columns in their declared
// order. With `useNextval` the first column takes NEXTVAL of `sequenceName`
// and the row's own first value (the source ID) is not sent.
std::string insertStatement(const std::string& tableName, int columnCount, bool useNextval,
                            const std::string& sequenceName);

}  // namespace db
