// Rollback of a failed run: the chain writes row by row without a transaction,
// so undoing it means emptying the migrated tables (their dependents go with
// them through CASCADE) and setting their ID sequences back to 1.
#include "common/log.hpp"
#include "db/statements.hpp"
#include "migration/migrator.hpp"

namespace {
// In this order; every other migrated table refers to one of these.
constexpr const char* kTruncatedTables[] = {
    "Device",      "StorageLocation", "DeviceProperty",  "IoPin",      "IoPin2Camera",
    "PortProperty", "CameraGroup",    "DynamicMask",     "MetaFilter", "SystemOutputPin",
    "Limitation",  "StorageSetting",  "SystemAlertSetting",
};
// Sequences of emptied tables that the catalogue does not list; reset as well,
// so that a run after the rollback numbers its rows as a first run does.
constexpr const char* kFurtherSequences[] = {
    "IoPin_ID_seq",
    "MotionDetectionInfo_ID_seq",
    "MotionDetectionSchedule_ID_seq",
    "StorageSetting_ID_seq",
};
}  // namespace

bool Migrator::rollbackTarget() {
    // Every statement is attempted whatever the previous ones gave; failures
    // are logged where they happen.
    bool emptied = true;
    const bool reached = target->runCleanup([this, &emptied] {
        emptied = true;
        for (const char* table : kTruncatedTables) emptied &= db::truncateTable(*target, table);
        for (const char* sequence : kFurtherSequences)
            emptied &= db::resetSequence(*target, sequence);
        for (const auto& [table, sequence] : sequenceByTable)
            emptied &= db::resetSequence(*target, sequence);
    });
    // Rows of the failed run may still be in the target; the record of the
    // unfinished run has the next run empty it before it writes.
    if (!reached) {
        const std::string& name = target->databaseName();
        writeLog("The target database " + name +
                     " could not be emptied: the connection to it is lost. It stays recorded "
                     "as unfinished: running the same command again empties it first.",
                 1);
    }
    return reached && emptied;
}
