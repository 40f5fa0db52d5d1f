// Rollback of a failed run: the chain writes row by row without a transaction,
// so undoing it means emptying the migrated tables (their dependents go with
// them through CASCADE) and setting their ID sequences back to 1.
#include "app/migrator.hpp"
#include "db/statements.hpp"

namespace {
// In this order; every other migrated table refers to one of these.
constexpr const char* kTruncatedTables[] = {
    "Device",      "StorageLocation", "DeviceProperty",  "IoPin",      "IoPin2Camera",
    "PortProperty", "CameraGroup",    "DynamicMask",     "MetaFilter", "SystemOutputPin",
    "Limitation",  "StorageSetting",  "SystemAlertSetting",
};
}  // namespace

void Migrator::rollbackTarget() {
    // Every statement is attempted whatever the previous ones gave; failures
    // are logged where they happen.
    for (const char* table : kTruncatedTables) db::truncateTable(*target, table);
    db::resetSequence(*target, "IoPin_ID_seq");
    for (const auto& [table, sequence] : sequenceByTable) db::resetSequence(*target, sequence);
}
