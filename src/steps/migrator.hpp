// Migrator: the one object of a run and the migration engine's interface. It
// owns the two connections, the fixed catalogues the table steps consult, the
// values one step computes for later ones, and every step of the migration as
// an operation returning success. The application (src/app) drives it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/db_connection.hpp"
#include "db/result_table.hpp"
#include "rules/catalogues.hpp"
#include "rules/stream_settings.hpp"

class Migrator {
public:
    // Creates both connections unconnected, fills the catalogues and logs the
    // begin banner. Touches no database.
    Migrator();
    // Logs the finish banner, then closes source and target.
    ~Migrator();
    Migrator(const Migrator&) = delete;
    Migrator& operator=(const Migrator&) = delete;

    // ---- Catalogues and run values, in declaration order ----
    // The catalogues themselves; the members below name each of them.
    const Catalogues catalogues;
    const std::map<std::string, std::string>& sequenceByTable = catalogues.sequenceByTable;
    const std::map<std::string, int>& audioCountByModel = catalogues.audioCountByModel;
    const std::map<std::string, int>& ioBoxCountByModel = catalogues.ioBoxCountByModel;
    const PropertyDefaults& encoderPropertyDefaults = catalogues.encoderPropertyDefaults;
    const PropertyDefaults& commonPropertyDefaults = catalogues.commonPropertyDefaults;
    const PropertyDefaults& ioBoxPropertyDefaults = catalogues.ioBoxPropertyDefaults;
    const PropertyDefaults& vmdPropertyDefaultsA = catalogues.vmdPropertyDefaultsA;
    const PropertyDefaults& vmdPropertyDefaultsB = catalogues.vmdPropertyDefaultsB;
    const PropertyDefaults& vmdPropertyDefaultsC = catalogues.vmdPropertyDefaultsC;
    const PropertyDefaults& vmdPropertyDefaultsD = catalogues.vmdPropertyDefaultsD;
    const PropertyDefaults& audioPropertyDefaults = catalogues.audioPropertyDefaults;
    const std::map<std::string, std::vector<int>>& frameRatesByModelCodecStandard =
        catalogues.frameRatesByModelCodecStandard;
    const std::set<std::string>& genericCameraModels = catalogues.genericCameraModels;
    // The system's TV standard as found in the source; absent when it had none.
    std::optional<std::string> systemTvStandard;
    // Source camera IDs the Device step has written.
    std::set<int> cameraDeviceIds;
    const std::set<std::string>& deviceLevelPropertyNames = catalogues.deviceLevelPropertyNames;
    const std::set<std::string>& cameraPropertyNames = catalogues.cameraPropertyNames;
    const std::set<std::string>& metaDataPropertyNames = catalogues.metaDataPropertyNames;
    const std::set<std::string>& secondaryStreamPropertyNamesA =
        catalogues.secondaryStreamPropertyNamesA;
    const std::set<std::string>& secondaryStreamPropertyNamesB =
        catalogues.secondaryStreamPropertyNamesB;
    std::unique_ptr<db::DbConnection> source = std::make_unique<db::DbConnection>();
    std::unique_ptr<db::DbConnection> target = std::make_unique<db::DbConnection>();
    // Per device: whether the secondary stream settings are the ones in use.
    bool useSecondaryStream = false;
    // What the run did that no table tells afterwards, for the run's report:
    // cameras the last name adjustment renamed, layouts the last layout
    // migration wrote and left out past the first 100.
    int renamedCameras = 0;
    int layoutsMigrated = 0;
    int layoutsLeftOut = 0;

    // What the stream conversions read of the run: the catalogues, the
    // system's TV standard and which stream is in use.
    StreamContext streamContext() const;

    // ---- Generic copy (generic_copy.cpp) ----
    bool selectAll(db::ResultTable& table, const std::string& tableName,
                   const std::string& orderColumn);
    bool copyRows(db::ResultTable& table, const std::string& tableName, int columnCount,
                  bool useNextval, const std::string& sequenceName);
    // copyRows without NEXTVAL whose rows are queued: their answers are
    // handled by the target's next read or drain (db::queueRows).
    bool queueCopyRows(db::ResultTable& table, const std::string& tableName, int columnCount);
    bool migrateTable(const std::string& tableName, int columnCount);
    // The common end of a copy step: reads MAX("ID") of `tableName` on
    // `maxFrom`, re-seats `sequenceName` on the target to it (is_called TRUE)
    // when the table is not empty, and writes the finish line (for an empty
    // table only when `finishLineWhenEmpty`). Fails when a statement fails or
    // when the copy itself did not succeed (`copied`).
    bool finishCopyStep(const std::string& tableName, bool copied, db::DbConnection& maxFrom,
                        const std::string& sequenceName, bool finishLineWhenEmpty = true);

    // ---- Rollback (migrator.cpp: thin calls into src/recovery) ----
    // True when every statement of it succeeded. Ends with the target's
    // before-image put back, when it has one.
    bool rollbackTarget();
    // The tables whose rows the target's before-image holds (with every table
    // that refers to them): those the rollback empties and those the chain writes.
    static std::vector<std::string> beforeImageTables();
    // Saves the target's before-image in the caller's transaction.
    bool saveTargetBeforeImage();

    // ---- Device inventory (device.cpp, device_properties.cpp) ----
    bool migratePortProperty();
    bool migrateDevice();
    int requiredAudioDevices(const std::string& modelName, int typeCode) const;
    int requiredIoBoxDevices(const std::string& modelName, int typeCode) const;
    // The IndexOrder of the device with the highest ID at `deviceId`'s address
    // (its own when it has none); no value when a statement failed (logged).
    std::optional<int> lastIndexOrderAtServer(const std::string& deviceId);
    // The three write the new device's rows through the target's queue
    // (queueCopyRows); its next read or drain handles their answers.
    bool createDevice(const std::string& typeCode, int indexOrder, const std::string& category,
                      const std::string& typeName, const std::string& parentId, std::string& newId);
    bool createDeviceProperties(const char* channel, const std::string& templateDeviceId,
                                const std::string& newDeviceId, int category);
    bool copyPortProperties(const std::string& sourceDeviceId, const std::string& newDeviceId);
    // The two halves of copyPortProperties: the source device's port rows
    // read (so that the read can be made while the target still works
    // through its queue), then queued for the new device.
    bool readPortProperties(const std::string& sourceDeviceId, db::ResultTable& ports);
    bool queuePortProperties(db::ResultTable& ports, const std::string& newDeviceId);

    // ---- Camera settings (tv_standard.cpp, device_property.cpp) ----
    bool normaliseTvStandard();
    bool migrateDeviceProperty();

    // ---- Recording and storage (schedule.cpp, cleanup_jobs.cpp, storage.cpp) ----
    bool migrateSchedule();
    bool addCameraSchedules(int& runningNumber);
    bool migrateCleanupJobSchedules();
    bool migrateStorageLocation(const std::string& storagePath);
    bool insertStorageSetting();
    bool migrateSystemAlertSetting();

    // ---- Groups, I/O and detection (camera_links.cpp, io_pin.cpp,
    //      motion_detection.cpp, masks.cpp) ----
    bool migrateAudio2Camera();
    bool migrateCameraGroup();
    bool migrateCameraGroup2Camera();
    bool migrateCamera2StorageLocation();
    bool migrateIoPin();
    bool migrateIoPin2Camera();
    bool migrateSchedule2IoPin();
    bool adjustIoPin();
    bool migrateMotionDetectionInfo();
    bool migrateMotionDetectionSchedule();
    bool addPinTriggeredMotionSchedules();
    bool migrateDynamicMask();
    bool migrateLimitation();
    bool migrateMetaFilter();

    // ---- Adjustments (device_names.cpp, vmd_modes.cpp) ----
    bool adjustDeviceNames();
    bool adjustVmdModes();

    // ---- Client layouts (layouts_step.cpp, over the layout unit in src/layout) ----
    // The client database the layouts are written to; tests point it elsewhere.
    std::string clientDatabaseName = "newlcv";
    // Points the target connection at the client database for the rest of
    // the run and migrates the source's layouts into it.
    bool migrateLayouts(bool serverMode);
    // Removes the migrated layouts on the target connection; true when every
    // statement of it succeeded.
    bool cleanupLayouts();
};
