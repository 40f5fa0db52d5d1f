// The system-wide storage configuration: the default storage location made
// from the program's second argument, the fixed storage setting, and the alert
// setting derived from the source's cameras and storage locations.
#include <string>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "steps/migrator.hpp"

namespace {

// The count in the first cell of `sql`'s result, read on `connection`.
bool countIsPositive(db::DbConnection& connection, const char* sql, db::ResultTable& table,
                     bool& positive) {
    if (!connection.exec(sql, &table)) return false;
    positive = textToInt(table.getValue(0, 0)) > 0;
    return true;
}

}  // namespace

bool Migrator::migrateStorageLocation(const std::string& storagePath) {
    writeLog("Begin to migrate table: ", "StorageLocation", 0);
    db::ResultTable location;
    location.appendRow({"1",        "1",     "7",     "Default", storagePath.c_str(),
                        "52428800", "TRUE",  "FALSE", "1",       "10",
                        "3",        "30",    "0",     "FALSE",   "1",
                        "1",        "FALSE", "2",     "10",      "TRUE",
                        "2",        "10",    "23"});
    const bool copied = copyRows(location, "StorageLocation", 23, false, "");
    if (!db::setSequence(*target, "StorageLocation_ID_seq", "1", true)) return false;
    // The finish line marks the end of the step; a refused row has already
    // been logged and still fails it.
    writeLog("Finished migrating table: ", "StorageLocation", 0);
    return copied;
}

bool Migrator::insertStorageSetting() {
    writeLog("Insert data into StorageSetting", 0);
    return target->exec(
        "INSERT INTO \"StorageSetting\"\t\t(\"CleanupEnable\", \"CleanupStartTime\", "
        "\"StorageMode\")\t\tVALUES ('TRUE', '0', '1');");
}

bool Migrator::migrateSystemAlertSetting() {
    writeLog("Insert data into SystemAlertSetting", 0);
    db::ResultTable table;
    bool videoLoss = false;
    if (!countIsPositive(*source,
                         "SELECT COUNT(*) FROM \"DeviceProperty\"\t\tWHERE \"Name\" = "
                         "'Alert VIDEO LOSS' AND \"Value\" = '1';",
                         table, videoLoss))
        return false;
    bool diskFull = false;
    if (!countIsPositive(*source,
                         "SELECT COUNT(*) FROM \"StorageLocation\"\t\tWHERE "
                         "\"SystemAlertDiskFull\" = 'TRUE';",
                         table, diskFull))
        return false;

    table.clear();
    table.appendRow({videoLoss ? "TRUE" : "FALSE", diskFull ? "TRUE" : "FALSE", "TRUE", "TRUE",
                     "2700000", "0"});
    // The row replaces whatever the target held; if emptying the table fails
    // the insert would leave two settings rows, so the step fails instead.
    if (!db::truncateTable(*target, "SystemAlertSetting")) return false;
    return copyRows(table, "SystemAlertSetting", 6, false, "");
}
