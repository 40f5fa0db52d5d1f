// The DeviceProperty step: copies the property rows of every local device into
// the target, renamed, filtered and converted for the newer release. Relies on
// the source's "TV Standard" values and systemTvStandard set by the step before.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "rules/device_types.hpp"
#include "rules/property_filter.hpp"
#include "rules/source_sql.hpp"
#include "rules/stream_settings.hpp"
#include "steps/detection_area.hpp"
#include "steps/migrator.hpp"

namespace {

const std::string kLocalDevicesSql =
    "SELECT \"A\".\"DeviceID\", \"C\".\"Value\", \"Device\".\"Type\", \"B\".\"Value\", "
    "\"D\".\"Value\", \"E\".\"Value\", \"F\".\"Value\"\t\tFROM \"DeviceProperty\" AS \"A\"\t\t"
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"B\" ON \"A\".\"DeviceID\" = \"B\".\"DeviceID\" AND "
    "\"B\".\"Name\" = 'Name'\t\t"
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"C\" ON \"A\".\"DeviceID\" = \"C\".\"DeviceID\" AND "
    "\"C\".\"Name\" = 'Category'\t\t"
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"D\" ON \"A\".\"DeviceID\" = \"D\".\"DeviceID\" AND "
    "\"D\".\"Name\" = 'Video Codec'\t\t"
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"E\" ON \"A\".\"DeviceID\" = \"E\".\"DeviceID\" AND "
    "\"E\".\"Name\" = 'TV Standard'\t\t"
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"F\" ON \"A\".\"DeviceID\" = \"F\".\"DeviceID\" AND "
    "\"F\".\"Name\" = 'Type Name'\t\t"
    "LEFT OUTER JOIN \"Device\" ON \"Device\".\"ID\" = \"A\".\"DeviceID\"\t\t"
    "WHERE " +
    source_sql::isLocal("A") + ";";

constexpr const char* kDevicePropertiesSql =
    "SELECT * FROM \"DeviceProperty\" WHERE \"DeviceID\" = $1;";

// A channel of a four-channel encoder takes the protocol of the unit's first
// input, found through the server name and port they share.
const std::string kUnitProtocolSql =
    "SELECT \"A\".\"Value\" FROM \"DeviceProperty\" AS \"A\", \"DeviceProperty\" AS \"B\", "
    "\"PortProperty\" AS \"C\", \"PortProperty\" AS \"D\"\t\t"
    "WHERE \"A\".\"DeviceID\" = \"B\".\"DeviceID\" AND \"A\".\"DeviceID\" = \"C\".\"DeviceID\" AND "
    "\"C\".\"DeviceID\" = \"D\".\"DeviceID\"\t\tAND " +
    source_sql::sameAddressAs("C", "D", {.qualified = false, .deviceFirst = true}, "\t\tAND ") +
    "\t\tAND \"A\".\"Name\" = 'Protocol' AND \"B\".\"Name\" = 'Video Source' AND \"B\".\"Value\" = "
    "'Input 1';";

constexpr const char* kMotionDetectionIdSql =
    "SELECT \"ID\" FROM \"MotionDetectionInfo\" WHERE \"CameraID\" = $1;";

// One row of the device list.
struct DeviceInfo {
    std::string id;
    std::string category;
    std::string type;  // "" for a device without a "Device" row
    std::string videoCodec;
    std::string tvStandard;
    std::string typeName;
};

DeviceInfo deviceInfoAt(const db::ResultTable& devices, int row) {
    // Column 3, the device's name, is not needed by this step.
    return {devices.text(row, 0), devices.text(row, 1), devices.text(row, 2),
            devices.text(row, 4), devices.text(row, 5), devices.text(row, 6)};
}

// What the identity pass learns about one device.
struct DeviceIdentity {
    bool libraryDevice = false;
    bool standardVariantModel = false;
    std::string defaultCodec;
    std::string currentCodec;
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

int findRow(const db::ResultTable& table, std::string_view name) {
    for (int row = 0; row < table.rowCount(); ++row) {
        const char* rowName = table.getValue(row, 1);
        if (rowName && name == rowName) return row;
    }
    return -1;
}

// The U and R variants of these models are stored under the base name.
constexpr const char* kCutModels[] = {"HVX-KB21", "HVX-KB23", "HVX-KB25", "HVX-KB27"};

DeviceIdentity reviseIdentity(const Migrator& migrator, db::ResultTable& rows,
                              db::TextStore& store) {
    DeviceIdentity identity;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const std::string name = rows.text(row, 1);
        if (name == "Default Video Codec") {
            identity.defaultCodec = rows.text(row, 2);
        } else if (name == "Video Codec") {
            identity.currentCodec = rows.text(row, 2);
        } else if (name == "Type Name") {
            std::string typeName = rows.text(row, 2);
            for (const char* model : kCutModels) {
                if (contains(typeName, model)) {
                    typeName = typeName.substr(0, 8);
                    rows.setValue(row, 2, store.keep(typeName));
                    break;
                }
            }
            if (!isGenericModel(migrator.genericCameraModels, typeName)) {
                // Not a generic model: an empty name takes the type's, a named
                // one makes the device a library device.
                const int typeRow = findRow(rows, "Type");
                if (typeRow >= 0) {
                    if (typeName.empty()) {
                        rows.setValue(row, 2, rows.getValue(typeRow, 2));
                    } else {
                        rows.setValue(typeRow, 2, "Library Device");
                        identity.libraryDevice = true;
                    }
                }
            } else if (typeName == "HVX-KH29U" || typeName == "HVX-KH29R") {
                identity.standardVariantModel = true;
            }
        }
    }
    return identity;
}

// A dual-codec camera streaming its second codec is configured through its
// secondary stream settings.
bool usesSecondaryStream(const DeviceIdentity& identity) {
    return (identity.defaultCodec == "JPEG-MPEG4" && identity.currentCodec == "MPEG4") ||
           (identity.defaultCodec == "MPEG4-JPEG" && identity.currentCodec == "JPEG");
}

struct Replacement {
    const char* from;
    const char* to;
};

// The newer release shares the recordings with fixed credentials.
constexpr Replacement kSharingCredentials[] = {
    {"Sharing ReadOnly", "1"},
    {"Sharing ReadOnly UserName", "guest"},
    {"Sharing ReadOnly Password", "kovel"},
    {"Sharing FullControl", "1"},
    {"Sharing FullControl UserName", "admin"},
    {"Sharing FullControl Password", "sarpe"},
};

constexpr Replacement kUpperCaseCodecs[] = {
    {"jpeg", "JPEG"}, {"mpeg4", "MPEG4"}, {"h.264", "H.264"}};

template <std::size_t N>
const char* replacementFor(const Replacement (&replacements)[N], std::string_view from) {
    for (const Replacement& r : replacements)
        if (from == r.from) return r.to;
    return nullptr;
}

enum class RowOutcome { Kept, Filtered, Failed };

// The rules for one row, the first that applies deciding; the first four keep
// the row whatever the filter would say.
RowOutcome rewriteRow(Migrator& migrator, const DeviceInfo& device, const DeviceIdentity& identity,
                      db::ResultTable& rows, int row, db::TextStore& store) {
    const std::string name = rows.text(row, 1);
    const std::string value = rows.text(row, 2);

    if (name == "UserName") {
        rows.setValue(row, 1, "User Name");
        return RowOutcome::Kept;
    }
    if (const char* credential = replacementFor(kSharingCredentials, name)) {
        rows.setValue(row, 2, credential);
        return RowOutcome::Kept;
    }
    if (name == "Mount Angle" && (value == "90 degrees" || value == "270 degrees")) {
        rows.setValue(row, 2, "0 degrees");
        return RowOutcome::Kept;
    }
    if (device.type == "48" && device.category == "Camera" && name == "Protocol") {
        db::ResultTable protocol;
        const char* params[] = {device.id.c_str()};
        if (!migrator.source->execParams(kUnitProtocolSql, 1, params, &protocol))
            return RowOutcome::Failed;
        if (protocol.rowCount() > 0) rows.setValue(row, 2, store.keep(protocol.text(0, 0)));
        return RowOutcome::Kept;
    }
    if ((identity.libraryDevice || identity.standardVariantModel) &&
        contains(name, "Video Codec")) {
        if (const char* upper = replacementFor(kUpperCaseCodecs, value))
            rows.setValue(row, 2, upper);
        return RowOutcome::Kept;
    }
    const int typeCode = identity.libraryDevice ? 61 : textToInt(device.type);
    return keepDeviceProperty(migrator.catalogues, device.category, typeCode, name,
                              identity.standardVariantModel)
               ? RowOutcome::Kept
               : RowOutcome::Filtered;
}

// Applies the row rules to every row; returns false when a query failed.
bool rewriteRows(Migrator& migrator, const DeviceInfo& device, const DeviceIdentity& identity,
                 db::ResultTable& rows, db::TextStore& store, bool& tvStandardKept) {
    int row = 0;
    while (row < rows.rowCount()) {
        switch (rewriteRow(migrator, device, identity, rows, row, store)) {
            case RowOutcome::Failed:
                return false;
            case RowOutcome::Filtered:
                rows.deleteRow(row);  // the next row moves into this place
                break;
            case RowOutcome::Kept:
                if (rows.text(row, 1) == "TV Standard") tvStandardKept = true;
                ++row;
                break;
        }
    }
    return true;
}

// False when the read of the watching camera's resolution failed.
bool completeIoBox(Migrator& migrator, const DeviceInfo& device, db::ResultTable& rows,
                   db::TextStore& store) {
    const int pollRow = findRow(rows, "Poll Interval");
    if (pollRow >= 0) rows.setValue(pollRow, 2, "250");
    if (device.type != "48") return true;
    // The detection areas of an encoder channel are redrawn for the image size
    // of the newer release. They are all drawn on the same camera's image:
    // its resolution is read at the first area and kept for the others.
    bool resolutionRead = false;
    std::optional<std::string> cameraResolution;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (!contains(rows.text(row, 1), "DetectionArea")) continue;
        if (!resolutionRead) {
            if (!readWatchingCameraResolution(device.id, migrator, cameraResolution)) return false;
            resolutionRead = true;
        }
        rows.setValue(row, 2, store.keep(scaleDetectionArea(cameraResolution, rows.text(row, 2))));
    }
    return true;
}

// Types without a second codec or without a default-codec choice.
constexpr const char* kJpegOnlyTypes[] = {"20", "17", "24", "21", "41"};
constexpr const char* kNoDefaultCodecTypes[] = {"20", "17", "24", "21", "41", "55", "56",
                                                "42", "45", "40", "49", "47", "48"};

enum class Exclusion { None, NoDefaultCodec, JpegOnly };

struct StreamSetting {
    const char* name;
    Exclusion exclusion;
};

// The order is the order the appended rows get.
constexpr StreamSetting kStreamSettings[] = {
    {"Video Codec", Exclusion::None},
    {"Default Video Codec", Exclusion::NoDefaultCodec},
    {"Schedule Video Codec", Exclusion::None},
    {"Alarm Video Codec", Exclusion::None},
    {"Jpeg Frame Rate List", Exclusion::None},
    {"Jpeg Resolution List", Exclusion::None},
    {"Jpeg Quality List", Exclusion::None},
    {"Schedule Jpeg Frame Rate List", Exclusion::None},
    {"Schedule Jpeg Resolution List", Exclusion::None},
    {"Schedule Jpeg Quality List", Exclusion::None},
    {"Alarm Jpeg Frame Rate List", Exclusion::None},
    {"Alarm Jpeg Resolution List", Exclusion::None},
    {"Alarm Jpeg Quality List", Exclusion::None},
    {"Mpeg4 Frame Rate List", Exclusion::JpegOnly},
    {"Mpeg4 Resolution List", Exclusion::JpegOnly},
    {"Mpeg4 BitRate List", Exclusion::JpegOnly},
    {"Schedule Mpeg4 Frame Rate List", Exclusion::JpegOnly},
    {"Schedule Mpeg4 Resolution List", Exclusion::JpegOnly},
    {"Schedule Mpeg4 BitRate List", Exclusion::JpegOnly},
    {"Alarm Mpeg4 Frame Rate List", Exclusion::JpegOnly},
    {"Alarm Mpeg4 Resolution List", Exclusion::JpegOnly},
    {"Alarm Mpeg4 BitRate List", Exclusion::JpegOnly},
};

template <std::size_t N>
bool isOneOf(const std::string& type, const char* const (&types)[N]) {
    for (const char* t : types)
        if (type == t) return true;
    return false;
}

bool appliesTo(const StreamSetting& setting, const std::string& type) {
    switch (setting.exclusion) {
        case Exclusion::None:
            return true;
        case Exclusion::NoDefaultCodec:
            return !isOneOf(type, kNoDefaultCodecTypes);
        case Exclusion::JpegOnly:
            return !isOneOf(type, kJpegOnlyTypes);
    }
    return true;
}

std::string intervalModel(const DeviceInfo& device) {
    if (device.type == "60") return device.typeName;
    const int type = textToInt(device.type);
    return (type >= 15 && type <= 62) ? modelNameByDeviceType(type) : "";
}

bool completeCamera(Migrator& migrator, const DeviceInfo& device, bool tvStandardKept,
                    db::ResultTable& rows, db::TextStore& store) {
    const char* id = store.keep(device.id);
    if (!tvStandardKept)
        rows.appendRow({id, "TV Standard", store.keep(migrator.systemTvStandard.value_or("PAL"))});
    rows.appendRow({id, "Eflip Mode", "0"});
    rows.appendRow({id, "Use VMD", "0"});
    rows.appendRow({id, "Last IoBox Id", "1"});

    db::ResultTable motionDetection;
    const char* params[] = {id};
    if (!migrator.source->execParams(kMotionDetectionIdSql, 1, params, &motionDetection))
        return false;
    rows.appendRow({id, "MotionDetection Active ID",
                    motionDetection.rowCount() > 0 ? store.keep(motionDetection.text(0, 0)) : "0"});

    const std::string intervalName =
        migrator.useSecondaryStream ? "Default Interval Secondary" : "Default Interval";
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.text(row, 1) != intervalName) continue;
        const int interval = convertDefaultInterval(
            intervalModel(device), device.tvStandard.c_str(), migrator.streamContext(),
            device.videoCodec, textToInt(rows.getValue(row, 2)));
        rows.setValue(row, 2, store.keep(std::to_string(interval)));
    }

    for (const StreamSetting& setting : kStreamSettings)
        if (appliesTo(setting, device.type))
            setListProperty(migrator.streamContext(), setting.name, rows, store);
    return true;
}

// Reads, rewrites and inserts the rows of one device.
bool migrateDeviceRows(Migrator& migrator, const DeviceInfo& device) {
    // Cells rewritten below point into this store; it outlives the insert.
    db::TextStore store;
    db::ResultTable rows;
    const char* params[] = {device.id.c_str()};
    if (!migrator.source->execParams(kDevicePropertiesSql, 1, params, &rows)) return false;

    const DeviceIdentity identity = reviseIdentity(migrator, rows, store);
    migrator.useSecondaryStream = usesSecondaryStream(identity);

    bool tvStandardKept = false;
    if (!rewriteRows(migrator, device, identity, rows, store, tvStandardKept)) return false;

    if (device.category == "IO Box") {
        if (!completeIoBox(migrator, device, rows, store)) return false;
    } else if (device.category == "Camera") {
        if (!completeCamera(migrator, device, tvStandardKept, rows, store)) return false;
    }
    // Queued: their answers are handled while later devices are read, and at
    // the end of the step.
    return migrator.queueCopyRows(rows, "DeviceProperty", 3);
}

}  // namespace

bool Migrator::migrateDeviceProperty() {
    writeLog("Begin to migrate table: DeviceProperty");
    db::ResultTable devices;
    if (!source->exec(kLocalDevicesSql, &devices)) return false;
    for (int row = 0; row < devices.rowCount(); ++row) {
        printProgress();
        if (!migrateDeviceRows(*this, deviceInfoAt(devices, row))) {
            // The rows of the devices before stay written, as when each
            // device waited for its own; their answers are handled here.
            target->drain();
            return false;
        }
    }
    endProgressLine();
    if (!target->drain()) return false;
    writeLog("Finished migrating table: DeviceProperty");
    return true;
}
