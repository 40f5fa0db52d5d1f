// The server chain, as a table: number, name, the table it is about (in the
// target unless named with its database), operation. The order is fixed:
// later steps read what earlier ones wrote into the target (the Device step
// takes its property templates from the DeviceProperty rows, the adjustments
// work on the migrated rows), and the first step normalises the source itself.
#include "app/chain.hpp"

#include "app/run_report.hpp"
#include "db/read_snapshot.hpp"
#include "steps/migrator.hpp"

namespace {
// The one step that writes the source (its TV standard rows). Once it has
// committed, the rest of the run reads the source as one picture, taken when
// the next step begins: writes by others after that moment are not migrated,
// and no step sees a moment another step did not.
constexpr int kLastStepWritingTheSource = 1;

using M = Migrator;
using P = const std::string&;

// One row a step; the table reads best with a row to a line.
// clang-format off
constexpr ChainStep kServerChain[] = {
    {1, "TV standard normalisation", "lumencourtvault.DeviceProperty", [](M& m, P) { return m.normaliseTvStandard(); }},
    {2, "DeviceProperty migration", "DeviceProperty", [](M& m, P) { return m.migrateDeviceProperty(); }},
    {3, "IoPin migration", "IoPin", [](M& m, P) { return m.migrateIoPin(); }},
    {4, "IoPin2Camera migration", "IoPin2Camera", [](M& m, P) { return m.migrateIoPin2Camera(); }},
    {5, "PortProperty copy", "PortProperty", [](M& m, P) { return m.migratePortProperty(); }},
    {6, "Device migration", "Device", [](M& m, P) { return m.migrateDevice(); }},
    {7, "Audio2Camera migration", "Audio2Camera", [](M& m, P) { return m.migrateAudio2Camera(); }},
    {8, "CameraGroup migration", "CameraGroup", [](M& m, P) { return m.migrateCameraGroup(); }},
    {9, "CameraGroup2Camera migration", "CameraGroup2Camera", [](M& m, P) { return m.migrateCameraGroup2Camera(); }},
    {10, "StorageLocation migration", "StorageLocation", [](M& m, P path) { return m.migrateStorageLocation(path); }},
    {11, "Camera2StorageLocation migration", "Camera2StorageLocation", [](M& m, P) { return m.migrateCamera2StorageLocation(); }},
    {12, "MotionDetectionInfo migration", "MotionDetectionInfo", [](M& m, P) { return m.migrateMotionDetectionInfo(); }},
    {13, "MotionDetectionPoint copy", "MotionDetectionPoint", [](M& m, P) { return m.migrateTable("MotionDetectionPoint", 6); }},
    {14, "Schedule migration", "Schedule", [](M& m, P) { return m.migrateSchedule(); }},
    {15, "MotionDetectionSchedule migration", "MotionDetectionSchedule", [](M& m, P) { return m.migrateMotionDetectionSchedule(); }},
    {16, "CleanupJobSchedule migration", "CleanupJobSchedule", [](M& m, P) { return m.migrateCleanupJobSchedules(); }},
    {17, "Schedule2IoPin migration", "Schedule2IoPin", [](M& m, P) { return m.migrateSchedule2IoPin(); }},
    {18, "DynamicMask migration", "DynamicMask", [](M& m, P) { return m.migrateDynamicMask(); }},
    {19, "Limitation migration", "Limitation", [](M& m, P) { return m.migrateLimitation(); }},
    {20, "MetaFilter migration", "MetaFilter", [](M& m, P) { return m.migrateMetaFilter(); }},
    {21, "SystemOutputPin copy", "SystemOutputPin", [](M& m, P) { return m.migrateTable("SystemOutputPin", 6); }},
    {22, "StorageSetting insert", "StorageSetting", [](M& m, P) { return m.insertStorageSetting(); }},
    {23, "SystemAlertSetting migration", "SystemAlertSetting", [](M& m, P) { return m.migrateSystemAlertSetting(); }},
    {24, "IoPin adjustment", "IoPin", [](M& m, P) { return m.adjustIoPin(); }},
    {25, "Device name sanitising", "DeviceProperty", [](M& m, P) { return m.adjustDeviceNames(); }},
    {26, "VMD mode adjustment", "DeviceProperty", [](M& m, P) { return m.adjustVmdModes(); }},
};
// clang-format on
}  // namespace

std::span<const ChainStep> serverChain() { return kServerChain; }

bool runServerChain(Migrator& migrator, const std::string& storagePath, RunReport& report) {
    for (const ChainStep& step : serverChain()) {
        const StepLabel label{std::to_string(step.number), step.name, step.table};
        const bool readsThePicture = step.number > kLastStepWritingTheSource;
        if (!report.recordStep(label, [&] {
                return (!readsThePicture || db::beginReadSnapshot(*migrator.source)) &&
                       step.run(migrator, storagePath);
            }))
            return false;
    }
    return true;
}
