// The site check: one query per kind of finding, so that it costs the same
// handful of statements on a site of ten cameras or of thousands. The older
// release keeps device settings as name/value rows that nothing keeps unique;
// the migration's statements join on some of those names or read them through
// a subquery, and a second row then fails a statement or doubles the rows it
// writes. The check looks for second rows exactly where a statement reads them.
#include "check/site_check.hpp"

#include <map>
#include <set>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/read_snapshot.hpp"
#include "db/result_table.hpp"
#include "db/statements.hpp"
#include "recovery/unfinished_run.hpp"
#include "rules/device_types.hpp"
#include "rules/source_sql.hpp"
#include "rules/utf8_walk.hpp"
#include "rules/written_tables.hpp"

namespace site_check {
namespace {

// The devices whose property rows a statement reads, as SELECTs of their IDs.
const std::string kLocalDevices = source_sql::localDeviceIds();
const std::string kLiveUnitMembers =
    "SELECT \"ID\" FROM \"Device\" WHERE NOT \"Deleted\" AND \"Category\" IN (" +
    source_sql::list(source_sql::kUnitMemberCategories, false) + ")";
const std::string kLiveGenericAndLibraryMembers =
    kLiveUnitMembers + " AND \"Type\" IN (" +
    source_sql::list({kGenericCameraType, kLibraryDeviceType}, false) + ")";
const std::string kFourChannelIoBoxes =
    "SELECT \"ID\" FROM \"Device\" WHERE \"Category\" = 10 AND \"Type\" = " +
    std::to_string(kEncoderUnitType);
const std::string kLocalFourChannelDevices =
    "SELECT \"ID\" FROM \"Device\" WHERE \"Type\" = " + std::to_string(kEncoderUnitType) +
    " AND \"ID\" IN (" + kLocalDevices + ")";
constexpr const char* kScheduledCameras =
    "SELECT \"CameraID\" FROM \"Schedule\" WHERE \"ID\" NOT IN (SELECT \"ScheduleID\" FROM "
    "\"CleanupJobSchedule\")";

// A property a statement joins on or reads through a subquery by name, for the
// devices that statement reads.
struct PropertyRead {
    const char* table;
    const char* name;
    const std::string& devices;
};

// clang-format off
const PropertyRead kPropertyReads[] = {
    // Device step: a unit's address through subqueries, its members by joins;
    // two rows fail the subquery or write a member twice.
    {"PortProperty", source_sql::kServerName, kLiveUnitMembers},
    {"PortProperty", source_sql::kServerPort, kLiveUnitMembers},
    // Device step: the model of generic and library devices (first row taken).
    {"DeviceProperty", "Type Name", kLiveGenericAndLibraryMembers},
    // Device step: the channels in use at a four-channel unit.
    {"DeviceProperty", "Channel", kFourChannelIoBoxes},
    // DeviceProperty step: the device list joins these on every local device;
    // a second row lists the device twice and writes all its rows twice. Its
    // "Name" rows are also the ones the name adjustment reads by subquery.
    {"DeviceProperty", "Remote ID", kLocalDevices},
    {"DeviceProperty", "Name", kLocalDevices},
    {"DeviceProperty", "Category", kLocalDevices},
    {"DeviceProperty", "Video Codec", kLocalDevices},
    {"DeviceProperty", "TV Standard", kLocalDevices},
    {"DeviceProperty", "Type Name", kLocalDevices},
    // DeviceProperty step: the protocol of a four-channel camera, and the
    // detection areas of a four-channel IO box (its channel by subquery, the
    // watching camera's resolution by join), both at the unit's address.
    {"PortProperty", source_sql::kServerName, kLocalFourChannelDevices},
    {"PortProperty", source_sql::kServerPort, kLocalFourChannelDevices},
    {"DeviceProperty", "Protocol", kLocalFourChannelDevices},
    {"DeviceProperty", "Video Source", kLocalFourChannelDevices},
    {"DeviceProperty", "Channel", kLocalFourChannelDevices},
    {"DeviceProperty", "Default Resolution", kLocalFourChannelDevices},
    // Schedule step: the camera of every schedule that is not a cleanup job's.
    {"DeviceProperty", "Type Name", kScheduledCameras},
    {"DeviceProperty", "Video Codec", kScheduledCameras},
    {"DeviceProperty", "TV Standard", kScheduledCameras},
    {"DeviceProperty", "Default Resolution", kScheduledCameras},
};
// clang-format on

constexpr const char* kPropertyTables[] = {"PortProperty", "DeviceProperty"};

// A live BarioNet IO box is written on its own and again as a member of the
// unit of a camera at its address.
const std::string kBarioNetAtCameraSql =
    "SELECT \"Box\".\"ID\", string_agg(DISTINCT \"Camera\".\"ID\"::text, ', '), "
    "\"BoxName\".\"Value\", \"BoxPort\".\"Value\" FROM \"Device\" AS \"Box\" " +
    source_sql::joinAddressRow("BoxName", "\"Box\".\"ID\"", source_sql::kServerName) + " " +
    source_sql::joinAddressRow("BoxPort", "\"Box\".\"ID\"", source_sql::kServerPort) +
    " JOIN \"PortProperty\" AS \"CameraName\" ON " +
    source_sql::propertyNamed("CameraName", source_sql::kServerName) +
    " AND \"CameraName\".\"Value\" = \"BoxName\".\"Value\" " +
    source_sql::joinAddressRow("CameraPort", "\"CameraName\".\"DeviceID\"",
                               source_sql::kServerPort) +
    " AND \"CameraPort\".\"Value\" = \"BoxPort\".\"Value\" "
    "JOIN \"Device\" AS \"Camera\" ON \"Camera\".\"ID\" = \"CameraName\".\"DeviceID\" "
    "WHERE \"Box\".\"Category\" = 10 AND \"Box\".\"Type\" = 30 AND NOT \"Box\".\"Deleted\" AND "
    "\"Camera\".\"Category\" = 9 AND NOT \"Camera\".\"Deleted\" AND "
    "\"Camera\".\"Type\" NOT IN (" +
    source_sql::list(kExcludedCameraTypes, false) +
    ") "
    "GROUP BY \"Box\".\"ID\", \"BoxName\".\"Value\", \"BoxPort\".\"Value\" ORDER BY 1, 3, 4";

constexpr const char* kServerEncodingSql = "SELECT current_setting('server_encoding')";
// Every text column of the source, with the column that names its row (the
// device for the property tables, else the table's first column).
constexpr const char* kTextColumnsSql =
    "SELECT c.table_name, c.column_name, (SELECT k.column_name FROM "
    "information_schema.columns AS k WHERE k.table_schema = c.table_schema AND "
    "k.table_name = c.table_name AND k.ordinal_position = 1) FROM information_schema.columns AS "
    "c JOIN information_schema.tables AS t ON t.table_schema = c.table_schema AND t.table_name = "
    "c.table_name WHERE c.table_schema = 'public' AND t.table_type = 'BASE TABLE' AND "
    "c.data_type = 'text' ORDER BY 1, c.ordinal_position";
// Bytes outside ASCII; whether they form UTF-8 is decided in the program.
constexpr const char* kNonAsciiPattern = "'[^\\x01-\\x7f]'";
constexpr size_t kTextsShownInFull = 5;

// The ID the storage location step writes, whatever the source holds.
constexpr const char* kStorageLocationIds = "{1}";
// IDs from here up belong to the newer release's own devices.
constexpr const char* kPseudoDeviceIds = "2000000000";

// Sessions other than the check's own that hold a lock on one of the tables
// $1 names in the connection's database. Autovacuum and other server
// processes give their locks up by themselves and are left out.
constexpr const char* kForeignLocksSql =
    "SELECT l.pid, coalesce(a.application_name, ''), CASE WHEN a.client_addr IS NOT NULL THEN "
    "host(a.client_addr) WHEN a.client_port = -1 THEN 'local socket' ELSE 'not shown' END, "
    "coalesce(date_trunc('second', coalesce(a.xact_start, a.backend_start))::text, 'unknown'), "
    "c.relname, l.mode FROM pg_locks AS l JOIN pg_class AS c ON c.oid = l.relation JOIN "
    "pg_stat_activity AS a ON a.pid = l.pid WHERE l.locktype = 'relation' AND l.granted AND "
    "l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND l.pid <> "
    "pg_backend_pid() AND a.backend_type = 'client backend' AND c.relnamespace = "
    "'public'::regnamespace AND c.relname = ANY (string_to_array($1, ',')) ORDER BY 1, 5, 6";

std::string tableName(const WrittenTable& table) { return table.name; }
std::string tableName(const char* table) { return table; }

std::string quoted(const std::string& value) { return "'" + utf8::escapeInvalidBytes(value) + "'"; }

// The query that lists every row of a property that some statement reads twice
// for one device, ordered by device, name and value.
std::string duplicatePropertiesSql(const std::string& table) {
    std::map<std::string, std::string> devicesByName;
    for (const PropertyRead& read : kPropertyReads) {
        if (table != read.table) continue;
        std::string& devices = devicesByName[read.name];
        if (!devices.empty()) devices += " OR ";
        devices += "\"DeviceID\" IN (" + read.devices + ")";
    }
    std::string readRows;
    for (const auto& [name, devices] : devicesByName) {
        if (!readRows.empty()) readRows += " OR ";
        readRows += formatText("(\"Name\" = '%s' AND (%s))", name.c_str(), devices.c_str());
    }
    const std::string quotedTable = "\"" + table + "\"";
    return "SELECT \"Row\".\"DeviceID\", \"Row\".\"Name\", \"Row\".\"Value\", \"Row\".\"Value\" "
           "IS NULL FROM " +
           quotedTable + " AS \"Row\" JOIN (SELECT \"DeviceID\", \"Name\" FROM " + quotedTable +
           " WHERE " + readRows +
           " GROUP BY \"DeviceID\", \"Name\" HAVING count(*) > 1) AS \"Twice\" ON "
           "\"Twice\".\"DeviceID\" = \"Row\".\"DeviceID\" AND \"Twice\".\"Name\" = "
           "\"Row\".\"Name\" ORDER BY 1, 2, 3";
}

bool findDuplicateProperties(db::DbConnection& source, std::vector<std::string>& findings) {
    for (const char* table : kPropertyTables) {
        db::ResultTable rows;
        if (!source.exec(duplicatePropertiesSql(table), &rows)) return false;
        for (int first = 0; first < rows.rowCount();) {
            int next = first;
            std::string values;
            for (; next < rows.rowCount() && rows.text(next, 0) == rows.text(first, 0) &&
                   rows.text(next, 1) == rows.text(first, 1);
                 ++next)
                values +=
                    (values.empty() ? "" : ", ") +
                    (rows.text(next, 3) == "t" ? std::string("NULL") : quoted(rows.text(next, 2)));
            findings.push_back(formatText("Source check: device %s has %d \"%s\" rows in \"%s\": ",
                                          rows.text(first, 0).c_str(), next - first,
                                          utf8::escapeInvalidBytes(rows.text(first, 1)).c_str(),
                                          table) +
                               values);
            first = next;
        }
    }
    return true;
}

bool findBarioNetBoxesAtCameras(db::DbConnection& source, std::vector<std::string>& findings) {
    db::ResultTable boxes;
    if (!source.exec(kBarioNetAtCameraSql, &boxes)) return false;
    for (int row = 0; row < boxes.rowCount(); ++row)
        findings.push_back("Source check: device " + boxes.text(row, 0) +
                           ", a live BarioNet IO box, has the \"Server Name\" and \"Server Port\" "
                           "rows in \"PortProperty\" of camera " +
                           boxes.text(row, 1) + ": " + quoted(boxes.text(row, 2)) + ", " +
                           quoted(boxes.text(row, 3)));
    return true;
}

std::string invalidTextFinding(const db::ResultTable& texts, int row) {
    const std::string table = texts.text(row, 0);
    const std::string column = texts.text(row, 1);
    const std::string key = texts.text(row, 2);
    const std::string property = utf8::escapeInvalidBytes(texts.text(row, 3));
    const std::string value = quoted(texts.text(row, 4));
    if (table == "DeviceProperty" || table == "PortProperty") {
        const std::string what =
            column == "Value" ? "a \"" + property + "\" value" : "a property name";
        return "Source check: device " + key + " has " + what + " in \"" + table +
               "\" that is not UTF-8: " + value;
    }
    return "Source check: row " + key + " of \"" + table + "\" has a \"" + column +
           "\" that is not UTF-8: " + value;
}

// Only a source stored as SQL_ASCII can hold such texts; the server refuses to
// send them to the migration's UTF8 connections.
bool findInvalidTexts(db::DbConnection& source, std::vector<std::string>& findings) {
    db::ResultTable encoding;
    if (!source.exec(kServerEncodingSql, &encoding)) return false;
    if (encoding.text(0, 0) != "SQL_ASCII") return true;

    db::ResultTable columns;
    if (!source.exec(kTextColumnsSql, &columns)) return false;
    // The names come from the server's catalogue; they are quoted all the same.
    std::string sql;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const std::string table = columns.text(row, 0);
        const std::string column = db::sqlIdentifier(columns.text(row, 1));
        const bool propertyTable = table == "DeviceProperty" || table == "PortProperty";
        const std::string key =
            propertyTable ? "\"DeviceID\"" : db::sqlIdentifier(columns.text(row, 2));
        const std::string property = propertyTable ? "\"Name\"" : "''";
        if (!sql.empty()) sql += " UNION ALL ";
        sql += "SELECT ";
        sql += db::sqlLiteral(table);
        sql += ", " + db::sqlLiteral(columns.text(row, 1));
        sql += formatText(", %s::text, %s, %s", key.c_str(), property.c_str(), column.c_str());
        sql += " FROM " + db::sqlIdentifier(table);
        sql += " WHERE " + column + " ~ " + kNonAsciiPattern;
    }
    if (sql.empty()) return true;
    db::ResultTable texts;
    if (!source.exec(sql + " ORDER BY 1, 3, 2, 4", &texts)) return false;
    size_t invalid = 0;
    for (int row = 0; row < texts.rowCount(); ++row) {
        if (utf8::isValidUtf8(texts.text(row, 4))) continue;
        if (++invalid <= kTextsShownInFull) findings.push_back(invalidTextFinding(texts, row));
    }
    if (invalid > kTextsShownInFull)
        findings.push_back(formatText("Source check: %zu more texts in the source are not UTF-8",
                                      invalid - kTextsShownInFull));
    return true;
}

// The written tables the target lacks: the chain would fail at the first.
bool findMissingTables(db::DbConnection& target, std::vector<std::string>& findings,
                       std::set<std::string>& missing) {
    std::string names;
    for (const WrittenTable& table : kWrittenTables)
        names += (names.empty() ? "" : ", ") + db::sqlLiteral(table.name);
    db::ResultTable absent;
    if (!target.exec("SELECT name FROM unnest(ARRAY[" + names +
                         "]::text[]) WITH ORDINALITY AS t(name, position) WHERE "
                         "to_regclass(quote_ident(name)) IS NULL ORDER BY position",
                     &absent))
        return false;
    for (int row = 0; row < absent.rowCount(); ++row) {
        missing.insert(absent.text(row, 0));
        findings.push_back("Target check: " + target.databaseName() + " has no table \"" +
                           absent.text(row, 0) +
                           "\", which the migration writes: this is not a target the "
                           "migration knows");
    }
    return true;
}

// The source's IDs of every table a written table takes its IDs from, as an
// array text, and their maximum (0 for none), by source table.
struct SourceIds {
    std::string ids;
    std::string maximum;
};
std::optional<std::map<std::string, SourceIds>> readSourceIds(db::DbConnection& source) {
    std::set<std::string> tables;
    for (const WrittenTable& table : kWrittenTables)
        if (table.sourceIds) tables.insert(table.sourceIds);
    std::string sql;
    for (const std::string& table : tables)
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + db::sqlLiteral(table) +
               ", coalesce(array_agg(DISTINCT \"ID\")::text, '{}'), coalesce(max(\"ID\"), "
               "0)::text FROM " +
               db::sqlIdentifier(table);
    db::ResultTable rows;
    if (!source.exec(sql, &rows)) return std::nullopt;
    std::map<std::string, SourceIds> byTable;
    for (int row = 0; row < rows.rowCount(); ++row)
        byTable[rows.text(row, 0)] = {rows.text(row, 1), rows.text(row, 2)};
    return byTable;
}

// The condition that picks a written table's rows the chain would meet again.
std::string collidingRows(const WrittenTable& table, const std::map<std::string, SourceIds>& ids) {
    const std::string column = db::sqlIdentifier(table.column);
    const SourceIds source =
        table.sourceIds ? ids.at(table.sourceIds) : SourceIds{kStorageLocationIds, "0"};
    std::string copied = column + " = ANY (" + db::sqlLiteral(source.ids) + "::bigint[])";
    std::string belowPseudo = column + " < " + kPseudoDeviceIds;
    switch (table.collision) {
        case Collision::copiedIds:
            return copied;
        case Collision::copiedOrNumbered:
            return "(" + copied + " OR " + column + " > " + source.maximum + ") AND " + belowPseudo;
        case Collision::numbered:
            return belowPseudo;
        case Collision::none:
            break;
    }
    return "FALSE";
}

// Rows of a migration in the target: rows the chain would write again or
// collide with. "Device" tells a migration that got as far as its devices;
// a target without such devices is looked at table by table, as a run
// stopped earlier leaves it.
bool findEarlierMigration(db::DbConnection& source, db::DbConnection& target,
                          const std::set<std::string>& missing,
                          std::vector<std::string>& findings) {
    const auto ids = readSourceIds(source);
    if (!ids) return false;
    std::string sql;
    for (const WrittenTable& table : kWrittenTables) {
        if (table.collision == Collision::none || missing.count(table.name)) continue;
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") +
               db::sqlLiteral(table.name) + ", count(*), min(" + db::sqlIdentifier(table.column) +
               ")::text, max(" + db::sqlIdentifier(table.column) + ")::text FROM " +
               db::sqlIdentifier(table.name) + " WHERE " + collidingRows(table, *ids);
    }
    db::ResultTable counts;
    if (!sql.empty() && !target.exec(sql, &counts)) return false;
    for (int row = 0; row < counts.rowCount(); ++row)
        if (counts.text(row, 0) == "Device" && textToInt(counts.text(row, 1)) > 0) {
            findings.push_back("Target check: \"Device\" already holds " + counts.text(row, 1) +
                               " rows with \"ID\" below 2000000000 (from " + counts.text(row, 2) +
                               " to " + counts.text(row, 3) +
                               "): this target holds an earlier migration");
            return true;
        }
    for (int row = 0; row < counts.rowCount(); ++row)
        if (textToInt(counts.text(row, 1)) > 0)
            findings.push_back("Target check: \"" + counts.text(row, 0) + "\" already holds " +
                               counts.text(row, 1) +
                               " rows: this target holds part of an earlier migration");
    return true;
}

template <typename Names>
bool findForeignLocks(db::DbConnection& connection, const Names& tables, const char* label,
                      std::vector<std::string>& findings) {
    std::string names;
    for (const auto& table : tables) names += (names.empty() ? "" : ",") + tableName(table);
    db::ResultTable locks;
    if (!connection.execParams(kForeignLocksSql, {names.c_str()}, &locks)) return false;
    for (int row = 0; row < locks.rowCount(); ++row)
        findings.push_back(std::string(label) + " check: another session holds a lock on \"" +
                           locks.text(row, 4) + "\" (" + locks.text(row, 5) + "): process " +
                           locks.text(row, 0) + ", application " + quoted(locks.text(row, 1)) +
                           ", client " + locks.text(row, 2) + ", since " + locks.text(row, 3));
    return true;
}

}  // namespace

bool SourceReader::open(const std::string& sourceDatabase) {
    return connection_.connect(sourceDatabase,
                               {.clientEncoding = "SQL_ASCII", .logSuccess = false}) &&
           db::beginReadSnapshot(connection_);
}

SourceReader::~SourceReader() { db::endReadSnapshot(connection_); }

std::optional<std::vector<std::string>> findSourceProblems(SourceReader& source) {
    std::vector<std::string> findings;
    if (!findDuplicateProperties(source.connection(), findings) ||
        !findBarioNetBoxesAtCameras(source.connection(), findings) ||
        !findInvalidTexts(source.connection(), findings) ||
        !findForeignLocks(source.connection(), kWrittenSourceTables, "Source", findings))
        return std::nullopt;
    return findings;
}

bool findTargetProblems(SourceReader& source, db::DbConnection& target,
                        std::vector<std::string>& findings) {
    // A migration this program left unfinished is undone by the next run
    // before it writes anything: no finding.
    const std::optional<bool> unfinished =
        unfinished_run::isRecorded(target, target.databaseName());
    std::set<std::string> missing;
    return unfinished && findMissingTables(target, findings, missing) &&
           (*unfinished || findEarlierMigration(source.connection(), target, missing, findings)) &&
           findForeignLocks(target, kWrittenTables, "Target", findings);
}

std::optional<std::vector<std::string>> findProblems(SourceReader& source,
                                                     db::DbConnection& target) {
    auto findings = findSourceProblems(source);
    if (!findings || !findTargetProblems(source, target, *findings)) return std::nullopt;
    return findings;
}

std::optional<std::vector<std::string>> missingDatabases(
    db::DbConnection& connection, const std::vector<std::string>& databases) {
    std::vector<std::string> missing;
    for (const std::string& name : databases) {
        db::ResultTable found;
        if (!connection.execParams("SELECT 1 FROM pg_database WHERE datname = $1", {name.c_str()},
                                   &found))
            return std::nullopt;
        if (found.rowCount() == 0) missing.push_back(name);
    }
    return missing;
}

bool siteIsReadyForMigration(const std::string& sourceDatabase, db::DbConnection& target) {
    SourceReader source;
    const auto findings = source.open(sourceDatabase) ? findProblems(source, target) : std::nullopt;
    if (findings && findings->empty()) return true;
    if (!findings)
        writeLog(kIncompleteLine);
    else
        for (const std::string& finding : *findings) writeLog(finding);
    writeLog(kNotStartedLine);
    return false;
}

}  // namespace site_check
