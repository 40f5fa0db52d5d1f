// The server chain, as a table: number, name, operation. The order is fixed:
// later steps read what earlier ones wrote into the target (the Device step
// takes its property templates from the DeviceProperty rows, the adjustments
// work on the migrated rows), and the first step normalises the source itself.
#include "app/chain.hpp"

#include "migration/migrator.hpp"

namespace {
using M = Migrator;
using P = const std::string&;

constexpr ChainStep kServerChain[] = {
    {1, "TV standard normalisation", [](M& m, P) { return m.normaliseTvStandard(); }},
    {2, "DeviceProperty migration", [](M& m, P) { return m.migrateDeviceProperty(); }},
    {3, "IoPin migration", [](M& m, P) { return m.migrateIoPin(); }},
    {4, "IoPin2Camera migration", [](M& m, P) { return m.migrateIoPin2Camera(); }},
    {5, "PortProperty copy", [](M& m, P) { return m.migratePortProperty(); }},
    {6, "Device migration", [](M& m, P) { return m.migrateDevice(); }},
    {7, "Audio2Camera migration", [](M& m, P) { return m.migrateAudio2Camera(); }},
    {8, "CameraGroup migration", [](M& m, P) { return m.migrateCameraGroup(); }},
    {9, "CameraGroup2Camera migration", [](M& m, P) { return m.migrateCameraGroup2Camera(); }},
    {10, "StorageLocation migration", [](M& m, P path) { return m.migrateStorageLocation(path); }},
    {11, "Camera2StorageLocation migration", [](M& m, P) { return m.migrateCamera2StorageLocation(); }},
    {12, "MotionDetectionInfo migration", [](M& m, P) { return m.migrateMotionDetectionInfo(); }},
    {13, "MotionDetectionPoint copy", [](M& m, P) { return m.migrateTable("MotionDetectionPoint", 6); }},
    {14, "Schedule migration", [](M& m, P) { return m.migrateSchedule(); }},
    {15, "MotionDetectionSchedule migration", [](M& m, P) { return m.migrateMotionDetectionSchedule(); }},
    {16, "CleanupJobSchedule migration", [](M& m, P) { return m.migrateCleanupJobSchedules(); }},
    {17, "Schedule2IoPin migration", [](M& m, P) { return m.migrateSchedule2IoPin(); }},
    {18, "DynamicMask migration", [](M& m, P) { return m.migrateDynamicMask(); }},
    {19, "Limitation migration", [](M& m, P) { return m.migrateLimitation(); }},
    {20, "MetaFilter migration", [](M& m, P) { return m.migrateMetaFilter(); }},
    {21, "SystemOutputPin copy", [](M& m, P) { return m.migrateTable("SystemOutputPin", 6); }},
    {22, "StorageSetting insert", [](M& m, P) { return m.insertStorageSetting(); }},
    {23, "SystemAlertSetting migration", [](M& m, P) { return m.migrateSystemAlertSetting(); }},
    {24, "IoPin adjustment", [](M& m, P) { return m.adjustIoPin(); }},
    {25, "Device name sanitising", [](M& m, P) { return m.adjustDeviceNames(); }},
    {26, "VMD mode adjustment", [](M& m, P) { return m.adjustVmdModes(); }},
};
}  // namespace

std::span<const ChainStep> serverChain() { return kServerChain; }

bool runServerChain(Migrator& migrator, const std::string& storagePath) {
    for (const ChainStep& step : serverChain())
        if (!step.run(migrator, storagePath)) return false;
    return true;
}
