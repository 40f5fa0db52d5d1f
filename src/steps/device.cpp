// The Device step: rebuilds the target's device inventory from the source's
// live cameras and BarioNet IO boxes, one physical unit (network address) at a
// time, creating the encoder, audio and IO box devices the newer release
// models separately. Relies on the DeviceProperty and PortProperty steps having
// filled the target's property tables (the templates of created devices).
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "rules/device_types.hpp"
#include "rules/source_sql.hpp"
#include "steps/migrator.hpp"

namespace {

// Columns of a Device row: the source's five, then the target's two new ones.
enum DeviceColumn { kId, kCategory, kType, kDeleted, kIndexOrder, kTypeName, kParentId };
constexpr int kTargetDeviceColumns = 7;

constexpr int kIoBoxCategory = 10;
constexpr int kAudioCategory = 14;
constexpr int kEncoderCategory = 16;

const std::string kLiveDevicesSql =
    "SELECT * FROM \"Device\" WHERE \"Deleted\" = 'false' AND \"Category\" = '10' AND "
    "\"Type\" = '30' UNION SELECT * FROM \"Device\" WHERE \"Deleted\" = 'false' AND "
    "\"Category\" = '9' AND \"Type\" NOT IN (" +
    source_sql::list(kExcludedCameraTypes, true) + ") ORDER BY \"ID\";";

const std::string kGroupSql =
    "SELECT \"Device\".\"ID\", \"Device\".\"Category\", \"Device\".\"Type\", "
    "\"Device\".\"Deleted\", \"Device\".\"IndexOrder\", ' ' AS \"TypeName\", '0' AS "
    "\"ParentID\" FROM \"Device\", \"PortProperty\" AS \"A\", \"PortProperty\" AS \"B\" WHERE " +
    source_sql::sameAddressAs("A", "B", {.qualified = true, .deviceFirst = false}) +
    " AND \"B\".\"DeviceID\" = \"A\".\"DeviceID\" AND \"A\".\"DeviceID\" = \"Device\".\"ID\" AND "
    "\"Device\".\"Category\" IN (" +
    source_sql::list(source_sql::kUnitMemberCategories, true) +
    ") AND \"Device\".\"Deleted\" = 'FALSE' ;";

const char* const kTypeNameSql =
    "SELECT \"Value\" FROM \"DeviceProperty\", \"Device\" WHERE \"Device\".\"ID\" = "
    "\"DeviceProperty\".\"DeviceID\" AND \"DeviceProperty\".\"Name\" = 'Type Name' AND "
    "\"Device\".\"ID\" = $1;";

// Only a live IO box holds its channel: the channel of a deleted one is free again.
const std::string kChannelsInUseSql =
    "SELECT \"DeviceProperty\".\"Value\" FROM \"PortProperty\" AS \"A\", \"PortProperty\" AS "
    "\"B\", \"DeviceProperty\", \"Device\" WHERE " +
    source_sql::sameAddressAs("A", "B", {.qualified = false, .deviceFirst = false}) +
    " AND \"A\".\"DeviceID\" = \"B\".\"DeviceID\" AND \"A\".\"DeviceID\" = \"Device\".\"ID\" AND "
    "\"Device\".\"Category\" = '10' AND \"Device\".\"Deleted\" = 'FALSE' AND "
    "\"DeviceProperty\".\"DeviceID\" = \"A\".\"DeviceID\" AND \"DeviceProperty\".\"Name\" = "
    "'Channel';";

const std::string kLastIndexOrderSql =
    "SELECT \"Device\".\"IndexOrder\" FROM \"PortProperty\" AS \"A\", \"PortProperty\" AS "
    "\"B\", \"Device\" WHERE " +
    source_sql::sameAddressAs("A", "B", {.qualified = true, .deviceFirst = true}) +
    " AND \"A\".\"DeviceID\" = \"B\".\"DeviceID\" AND \"A\".\"DeviceID\" = \"Device\".\"ID\" "
    "ORDER BY \"A\".\"DeviceID\" DESC;";

// A device without an address is a unit of its own: its own IndexOrder is the
// last one "at its address".
const char* const kOwnIndexOrderSql = "SELECT \"IndexOrder\" FROM \"Device\" WHERE \"ID\" = $1;";

// The devices the DeviceProperty step gave properties in the target. A written
// device without any is marked deleted once every unit is in.
const char* const kDevicesWithPropertiesSql =
    "SELECT DISTINCT \"DeviceID\" FROM \"DeviceProperty\";";

// Run on the target once every unit is in: the HVX-KH29 family's own type
// code, property rows left without a device, and devices left without
// properties. One statement each, so that the server's count of the rows each
// one changed reaches the run's report.
const char* const kFinishInventorySql[] = {
    "UPDATE \"DeviceProperty\" SET \"Value\" = 'HVX-KH29' WHERE \"Name\" = 'Type' AND "
    "\"DeviceID\" IN (SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Type Name' "
    "AND \"Value\" LIKE 'HVX-KH29%');",
    "UPDATE \"Device\" SET \"Type\" = '63' WHERE \"TypeName\" LIKE 'HVX-KH29%';",
    "DELETE FROM \"DeviceProperty\" WHERE \"DeviceID\" < 2000000000 AND \"DeviceID\" NOT IN "
    "(SELECT \"ID\" FROM \"Device\");",
    "DELETE FROM \"PortProperty\" WHERE \"DeviceID\" NOT IN (SELECT \"ID\" FROM \"Device\");",
    "UPDATE \"Device\" SET \"Deleted\" = TRUE WHERE \"ID\" IN (SELECT \"ID\" FROM \"Device\" "
    "EXCEPT SELECT \"DeviceID\" FROM \"DeviceProperty\")",
};

// One physical unit while it is written: the source camera that starts it and
// what its walk has found so far.
struct Unit {
    std::string id;
    // The camera's Type; becomes "61" when a group member turns out a library device.
    std::string type;
    std::string encoderId;
    int indexOrderCounter = 0;
    std::string typeNameText;
    int audioMembers = 0;
    int ioBoxMembers = 0;
    // False for a camera without properties in the target (one of another
    // server, whose properties were not migrated): it ends up deleted, so
    // nothing is created for it that would outlive it as a nameless device.
    bool staysLive = true;

    bool isEncoderUnit() const { return type == "48"; }
    bool hasEncoder() const { return !encoderId.empty(); }
    int typeCode() const { return textToInt(type); }
    // Everything created for a four-channel unit hangs under its encoder.
    const std::string& childParent() const { return hasEncoder() ? encoderId : id; }
};

using DeviceIds = std::unordered_set<std::string>;

bool readDevicesWithProperties(Migrator& migrator, DeviceIds& ids) {
    db::ResultTable rows;
    if (!migrator.target->exec(kDevicesWithPropertiesSql, &rows)) return false;
    for (int row = 0; row < rows.rowCount(); ++row) ids.insert(rows.text(row, 0));
    return true;
}

bool writeBarioNetBox(Migrator& migrator, const db::ResultTable& devices, int row) {
    db::ResultTable box;
    box.appendRow({devices.getValue(row, kId), devices.getValue(row, kCategory),
                   devices.getValue(row, kType), devices.getValue(row, kDeleted),
                   devices.getValue(row, kIndexOrder), "BarioNet IO Box", "0"});
    return migrator.queueCopyRows(box, "Device", kTargetDeviceColumns);
}

// A created device takes the port rows of the unit's camera. They are read
// from the source first, while the target is still writing what was queued
// before; the target receives its statements in the same order as ever.
bool createEncoder(Migrator& migrator, Unit& unit) {
    ++unit.indexOrderCounter;
    db::ResultTable ports;
    return migrator.readPortProperties(unit.id, ports) &&
           migrator.createDevice("48", unit.indexOrderCounter, "16", "HVE-W207", "0",
                                 unit.encoderId) &&
           migrator.createDeviceProperties(nullptr, unit.id, unit.encoderId, kEncoderCategory) &&
           migrator.queuePortProperties(ports, unit.encoderId);
}

// The devices at the unit's address. A camera without an address has no
// group by that rule; it is then a unit of its own, so it is neither lost nor
// are children created for it left pointing at an unwritten parent.
bool readGroup(Migrator& migrator, const Unit& unit, const db::ResultTable& devices, int row,
               db::ResultTable& group) {
    if (!migrator.source->execParams(kGroupSql, {unit.id.c_str()}, &group)) return false;
    if (group.rowCount() > 0) return true;
    // What the target answered so far is logged before this line, as it came.
    if (!migrator.target->drain()) return false;
    writeLog("Device without Server Name and Server Port migrated as a unit of its own: ",
             unit.id.c_str(), 0);
    group.appendRow({devices.getValue(row, kId), devices.getValue(row, kCategory),
                     devices.getValue(row, kType), devices.getValue(row, kDeleted),
                     devices.getValue(row, kIndexOrder), " ", "0"});
    return true;
}

// The model name of a generic or library device is its "Type Name" property;
// a generic camera of a model the newer release does not know generically is
// a library device, and so is the unit it belongs to.
bool readLibraryTypeName(Migrator& migrator, Unit& unit, db::ResultTable& group, int row) {
    db::ResultTable typeName;
    if (!migrator.source->execParams(kTypeNameSql, {group.getValue(row, kId)}, &typeName))
        return false;
    if (typeName.rowCount() > 0) {
        unit.typeNameText = typeName.text(0, 0);
        if (isLibraryDevice(migrator.genericCameraModels, textToInt(group.text(row, kType)),
                            unit.typeNameText)) {
            group.setValue(row, kType, "61");
            unit.type = "61";
        }
    }
    cutToBaseName(unit.typeNameText);
    return true;
}

bool walkGroup(Migrator& migrator, Unit& unit, db::ResultTable& group, db::TextStore& texts) {
    unit.audioMembers = 0;
    unit.ioBoxMembers = 0;
    for (int row = 0; row < group.rowCount(); ++row) {
        const std::string category = group.text(row, kCategory);
        if (category == "14") ++unit.audioMembers;
        if (category == "10") ++unit.ioBoxMembers;
        if (category == "9") migrator.cameraDeviceIds.insert(textToInt(group.text(row, kId)));

        const std::string type = group.text(row, kType);
        if (modelIsTypeName(textToInt(type))) {
            if (!readLibraryTypeName(migrator, unit, group, row)) return false;
        } else {
            unit.typeNameText = modelNameByDeviceType(textToInt(type));
        }
        group.setValue(row, kTypeName, texts.keep(unit.typeNameText));

        const char* parent = unit.hasEncoder() ? texts.keep(unit.encoderId)
                             : category == "9" ? "0"
                                               : texts.keep(unit.id);
        group.setValue(row, kParentId, parent);
    }
    return true;
}

bool createChild(Migrator& migrator, Unit& unit, int category, const char* channel) {
    ++unit.indexOrderCounter;
    std::string newId;
    const std::string parent = unit.childParent();
    db::ResultTable ports;  // read first, as for the encoder
    return migrator.readPortProperties(unit.id, ports) &&
           migrator.createDevice(unit.type, unit.indexOrderCounter, std::to_string(category),
                                 unit.typeNameText, parent, newId) &&
           migrator.createDeviceProperties(channel, parent, newId, category) &&
           migrator.queuePortProperties(ports, newId);
}

bool createAudioChildren(Migrator& migrator, Unit& unit) {
    const int required = migrator.requiredAudioDevices(unit.typeNameText, unit.typeCode());
    for (int k = unit.audioMembers; k < required; ++k)
        if (!createChild(migrator, unit, kAudioCategory, nullptr)) return false;
    return true;
}

// The channels of a four-channel unit that none of its IO boxes watches yet.
bool readFreeChannels(Migrator& migrator, const Unit& unit, std::vector<std::string>& free) {
    free = {"1", "2", "3", "4"};
    if (!unit.isEncoderUnit()) return true;
    db::ResultTable used;
    if (!migrator.source->execParams(kChannelsInUseSql, {unit.id.c_str()}, &used)) return false;
    for (int row = 0; row < used.rowCount(); ++row) std::erase(free, used.text(row, 0));
    return true;
}

bool createIoBoxChildren(Migrator& migrator, Unit& unit) {
    const int required = migrator.requiredIoBoxDevices(unit.typeNameText, unit.typeCode());
    if (unit.ioBoxMembers >= required) return true;
    std::vector<std::string> freeChannels;
    if (!readFreeChannels(migrator, unit, freeChannels)) return false;
    // When every channel is taken, further boxes share the last one handed out.
    const char* channel = nullptr;
    size_t nextChannel = 0;
    for (int k = unit.ioBoxMembers; k < required; ++k) {
        if (unit.isEncoderUnit() && nextChannel < freeChannels.size())
            channel = freeChannels[nextChannel++].c_str();
        if (!createChild(migrator, unit, kIoBoxCategory, channel)) return false;
    }
    return true;
}

// Writes the unit the camera in `row` starts: encoder first, then every
// device at its address, then the audio and IO box devices it still lacks.
bool writeUnit(Migrator& migrator, const db::ResultTable& devices, int row,
               const DeviceIds& withProperties) {
    Unit unit;
    unit.id = devices.text(row, kId);
    unit.type = devices.text(row, kType);
    unit.staysLive = withProperties.count(unit.id) > 0;
    const std::optional<int> lastIndexOrder = migrator.lastIndexOrderAtServer(unit.id);
    if (!lastIndexOrder) return false;
    unit.indexOrderCounter = *lastIndexOrder;
    if (unit.staysLive && unit.isEncoderUnit() && !createEncoder(migrator, unit)) return false;

    db::ResultTable group;
    db::TextStore texts;
    if (!readGroup(migrator, unit, devices, row, group)) return false;
    if (!walkGroup(migrator, unit, group, texts)) return false;
    if (!migrator.queueCopyRows(group, "Device", kTargetDeviceColumns)) return false;

    if (!unit.staysLive) return true;
    return createAudioChildren(migrator, unit) && createIoBoxChildren(migrator, unit);
}

bool finishDeviceInventory(Migrator& migrator) {
    for (const char* sql : kFinishInventorySql)
        if (!migrator.target->exec(sql)) return false;
    return true;
}

}  // namespace

bool Migrator::migrateDevice() {
    writeLog("Begin to migrate table: ", "Device", 0);
    db::ResultTable maximum;
    if (!source->exec("SELECT MAX(\"ID\") FROM \"Device\";", &maximum)) return false;
    const std::string maxId = maximum.text(0, 0);
    if (maxId.empty()) {
        writeLog("Finished migrating table: ", "Device", 0);
        return true;
    }
    // Devices created below are numbered above every source ID.
    if (!db::setSequence(*target, "Device_ID_seq", maxId, true)) return false;

    db::ResultTable devices;
    if (!source->exec(kLiveDevicesSql, &devices)) return false;
    DeviceIds withProperties;
    if (!readDevicesWithProperties(*this, withProperties)) return false;
    for (int row = 0; row < devices.rowCount(); ++row) {
        printProgress();
        if (cameraDeviceIds.count(textToInt(devices.text(row, kId))) > 0) continue;
        const bool written = devices.text(row, kCategory) == "10"
                                 ? writeBarioNetBox(*this, devices, row)
                                 : writeUnit(*this, devices, row, withProperties);
        if (!written) return false;
    }
    endProgressLine();

    if (!finishDeviceInventory(*this)) return false;
    writeLog("Finished migrating table: ", "Device", 0);
    return true;
}

// Any stored IndexOrder, -1 included, is a value; only a failed statement
// gives none.
std::optional<int> Migrator::lastIndexOrderAtServer(const std::string& deviceId) {
    db::ResultTable indexOrder;
    if (!source->execParams(kLastIndexOrderSql, {deviceId.c_str()}, &indexOrder))
        return std::nullopt;
    if (indexOrder.rowCount() == 0 &&
        !source->execParams(kOwnIndexOrderSql, {deviceId.c_str()}, &indexOrder))
        return std::nullopt;
    return textToInt(indexOrder.text(0, 0));
}

bool Migrator::createDevice(const std::string& typeCode, int indexOrder,
                            const std::string& category, const std::string& typeName,
                            const std::string& parentId, std::string& newId) {
    // The next ID is read behind the rows still queued (execParams), in the
    // same round trip as their answers; the row itself is queued.
    db::ResultTable next;
    if (!target->execParams("SELECT NEXTVAL('\"Device_ID_seq\"');", {}, &next)) return false;
    newId = next.text(0, 0);
    const std::string indexOrderText = std::to_string(indexOrder);
    return target->queueParams("INSERT INTO \"Device\" VALUES ($1, $2, $3, $4, $5, $6, $7);",
                               {newId.c_str(), category.c_str(), typeCode.c_str(), "FALSE",
                                indexOrderText.c_str(), typeName.c_str(), parentId.c_str()});
}
