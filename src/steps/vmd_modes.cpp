// The VMD mode adjustment, the last server step: derives each camera's
// 'Use Meta Data', 'Default Active VMF ID', 'Use VMD' and 'Last IoBox Id'
// properties from the MetaFilter and IoPin rows the earlier steps migrated.
#include <string>

#include "common/log.hpp"
#include "db/statements.hpp"
#include "steps/migrator.hpp"

namespace {

// The single value a lookup gives, or nothing when it found no row.
bool firstValue(db::DbConnection& target, const std::string& sql, std::string& value, bool& found) {
    db::ResultTable result;
    if (!target.execParams(sql, {}, &result)) return false;
    found = result.rowCount() > 0;
    if (found) value = result.text(0, 0);
    return true;
}

// A meta-data camera without a chosen filter gets its lowest filter pack, or
// stops using meta data when it has none.
bool chooseDefaultFilters(db::DbConnection& target) {
    db::ResultTable cameras;
    if (!target.execParams("SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"DeviceID\" IN "
                           "(SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Default "
                           "Active VMF ID' AND \"Value\" = '0') "
                           "AND \"Name\" = 'Use Meta Data' AND \"Value\" = '1'",
                           {}, &cameras))
        return false;
    for (int row = 0; row < cameras.rowCount(); ++row) {
        const std::string deviceId = cameras.text(row, 0);
        std::string packNo;
        bool hasFilter = false;
        if (!firstValue(target,
                        "SELECT \"PackNo\" FROM \"MetaFilter\" WHERE \"DeviceID\" = " + deviceId +
                            " ORDER BY \"PackNo\" LIMIT 1",
                        packNo, hasFilter))
            return false;
        const std::string update =
            hasFilter
                ? "UPDATE \"DeviceProperty\" SET \"Value\" = " + db::sqlLiteral(packNo) +
                      " WHERE \"DeviceID\" = " + deviceId +
                      " AND \"Name\" = 'Default Active VMF ID'"
                : "UPDATE \"DeviceProperty\" SET \"Value\" = '0' WHERE \"DeviceID\" = " + deviceId +
                      " AND \"Name\" = 'Use Meta Data'";
        if (!target.queueExec(update)) return false;
    }
    return true;
}

// Meta data is evaluated by the VMD engine, so those cameras use VMD and are
// not tied to an IO box.
bool enableVmdForMetaData(db::DbConnection& target) {
    const std::string usesMetaData =
        "(SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Use Meta Data' AND "
        "\"Value\" = '1')";
    return target.queueExec(
               "UPDATE \"DeviceProperty\" SET \"Value\" = '1' WHERE \"Name\" = 'Use VMD' AND "
               "\"DeviceID\" IN " +
               usesMetaData) &&
           target.queueExec(
               "UPDATE \"DeviceProperty\" SET \"Value\" = '0' WHERE \"Name\" = 'Last IoBox Id' "
               "AND \"DeviceID\" IN " +
               usesMetaData);
}

// A camera whose motion-detection pin is enabled uses VMD through that pin.
bool enableVmdForMotionPins(db::DbConnection& target) {
    db::ResultTable cameras;
    if (!target.execParams("SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"DeviceID\" IN "
                           "(SELECT \"PinNumber\" FROM \"IoPin\" WHERE \"Enable\" = TRUE AND "
                           "\"Type\" = 1001) AND \"Name\" = 'Use VMD' AND \"Value\" = '0'",
                           {}, &cameras))
        return false;
    for (int row = 0; row < cameras.rowCount(); ++row) {
        const std::string deviceId = cameras.text(row, 0);
        if (!target.queueExec(
                "UPDATE \"DeviceProperty\" SET \"Value\" = '1' WHERE \"DeviceID\" = " + deviceId +
                " AND \"Name\" = 'Use VMD'") ||
            !target.queueExec(
                "UPDATE \"DeviceProperty\" SET \"Value\" = '2' WHERE \"DeviceID\" = " + deviceId +
                " AND \"Name\" = 'Last IoBox Id'"))
            return false;
    }
    return true;
}

bool switchOnVmd(db::DbConnection& target, const std::string& cameraId) {
    return target.queueExec("UPDATE \"DeviceProperty\" SET \"Value\" = '1' WHERE \"DeviceID\" = " +
                            cameraId + " AND \"Name\" = 'Use VMD' AND \"Value\" = '0'");
}

// An enabled pin of a channel device belongs to the camera of that channel
// under the same unit. A channel without a 'Channel' value, or a unit without
// a camera on that input, names no camera: the pin is skipped.
bool enableVmdForChannelPin(db::DbConnection& target, const std::string& box,
                            const std::string& parent) {
    std::string channel;
    bool found = false;
    if (!firstValue(target,
                    "SELECT \"Value\" FROM \"DeviceProperty\" WHERE \"DeviceID\" = " + box +
                        " AND \"Name\" = 'Channel'",
                    channel, found))
        return false;
    if (!found) return true;
    std::string camera;
    if (!firstValue(target,
                    "SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"DeviceID\" IN "
                    "(SELECT \"ID\" FROM \"Device\" WHERE \"ParentID\" = " +
                        parent + " AND \"Category\" = 9) AND \"Name\" = 'Video Source' AND " +
                        "\"Value\" = " + db::sqlLiteral("Input " + channel),
                    camera, found))
        return false;
    if (!found) return true;
    return switchOnVmd(target, camera);
}

// Pins of these types turn motion detection on for the device they belong to.
bool enableVmdForEnabledPins(db::DbConnection& target) {
    db::ResultTable pins;
    if (!target.execParams("SELECT \"IoBoxID\" FROM \"IoPin\" WHERE \"Enable\" = TRUE AND "
                           "\"Type\" IN (1004, 1002, 1)",
                           {}, &pins))
        return false;
    for (int pin = 0; pin < pins.rowCount(); ++pin) {
        const std::string box = pins.text(pin, 0);
        db::ResultTable devices;
        if (!target.execParams(
                "SELECT \"ParentID\", \"Type\" FROM \"Device\" WHERE \"ID\" = " + box, {},
                &devices))
            return false;
        for (int row = 0; row < devices.rowCount(); ++row) {
            const std::string parent = devices.text(row, 0);
            const bool ok = devices.text(row, 1) == "48"
                                ? enableVmdForChannelPin(target, box, parent)
                                : switchOnVmd(target, parent);
            if (!ok) return false;
        }
    }
    return true;
}

}  // namespace

// The order matters: a camera switched on for its meta data no longer has
// 'Use VMD' '0', so the motion-pin pass leaves its 'Last IoBox Id' at '0'.
// Every update is queued and every read goes behind them (execParams), in
// the order the statements are listed: a read sees each write before it and
// waits for their answers in its own round trip.
bool Migrator::adjustVmdModes() {
    writeLog("Begin to adjust VMD modes");
    db::DbConnection& db = *target;
    // The lookups of the enabled pins, one per pin, join "Device" and
    // "DeviceProperty", which the chain filled and nothing has analysed yet:
    // planned for empty tables, the search of a unit's camera by its 'Video
    // Source' takes the ("Name", "Value") index, which holds that row of every
    // camera, and grows with the site. The statistics are brought up to date
    // here and not earlier: the name adjustment and the audio links order
    // their rows only in part, and the plan decides the rest of that order
    // (which renamed camera gets which number), as it did before.
    if (!db::analyzeTables(db, {"Device", "DeviceProperty"}) || !chooseDefaultFilters(db) ||
        !enableVmdForMetaData(db) || !enableVmdForMotionPins(db) || !enableVmdForEnabledPins(db) ||
        !db.drain())
        return false;
    writeLog("Finished adjusting VMD modes");
    return true;
}
