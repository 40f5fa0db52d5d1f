// The I/O pins of devices and the tables that point at them, and the later
// adjustment that gives the four channel pins of a multi-channel unit one set
// of settings. The adjustment relies on the Device and DeviceProperty steps
// having written the channel devices (Type 48) with their 'Channel' property.
#include <string>

#include "common/log.hpp"
#include "app/migrator.hpp"
#include "db/statements.hpp"
#include "migration/table_copy.hpp"

namespace {

// A pin whose index-7 value is anything but "0" is switched on at index 6.
void switchOnPinsWithInterval(db::ResultTable& rows) {
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.text(i, 7) != "0")
            rows.setValue(i, 6, "TRUE");
}

}  // namespace

bool Migrator::migrateIoPin() {
    // The maximum comes from the source: the sequence must clear every source
    // ID even where a row was refused. An empty source writes no finish line.
    return table_copy::runTableCopy(*this, {.table = "IoPin",
                                            .columns = 9,
                                            .rewrite = switchOnPinsWithInterval,
                                            .sequence = "IoPin_ID_seq",
                                            .maximumFromSource = true,
                                            .finishLineWhenEmpty = false});
}

bool Migrator::migrateIoPin2Camera() {
    return table_copy::runTableCopy(
        *this, {.table = "IoPin2Camera", .columns = 4, .rewrite = [](db::ResultTable& rows) {
                    table_copy::keepRowsWhere(rows, 2, "0");
                }});
}

bool Migrator::migrateSchedule2IoPin() {
    return table_copy::runTableCopy(
        *this, {.table = "Schedule2IoPin", .columns = 5, .rewrite = [](db::ResultTable& rows) {
                    table_copy::keepRowsWhere(rows, 3, "0");
                }});
}

namespace {

// Columns of the channel pin query.
enum PinColumn {
    kPinId = 0,
    kIoBoxId = 2,
    kEnable = 4,
    kPulse = 5,
    kPulseInterval = 6,
    kInvert = 7,
};
constexpr int kChannelsPerUnit = 4;

// The SET clause pieces of one group, taken from its first enabled pin.
struct PinSettings {
    std::string enable, pulse, interval, invert;
    bool decided() const { return !enable.empty(); }
    std::string setClause() const { return enable + pulse + interval + invert; }
};

// The deciding pin's settings. An interval of "0" leaves the group's intervals
// as they are; so does one that is not a plain integer (a NULL interval reads
// as the empty text), which could not stand in the statement as a number.
PinSettings settingsOf(const db::ResultTable& pins, int row) {
    PinSettings settings;
    settings.enable = "\"Enable\" = TRUE ";
    if (pins.text(row, kPulse) == "t") {
        settings.pulse = ", \"Pulse\" = TRUE ";
        const std::string interval = pins.text(row, kPulseInterval);
        if (interval != "0" && db::isPlainInteger(interval))
            settings.interval = ", \"PulseInterval\" = " + interval + " ";
    } else {
        settings.pulse = ", \"Pulse\" = FALSE ";
        settings.interval = ", \"PulseInterval\" =  0 ";
    }
    settings.invert =
        pins.text(row, kInvert) == "t" ? ", \"Invert\" = TRUE " : ", \"Invert\" = FALSE ";
    return settings;
}

}  // namespace

bool Migrator::adjustIoPin() {
    writeLog("Begin to adjust table: ", "IoPin", 0);
    db::ResultTable pins;
    // Ordered so that every four rows are the same pin of channels 1 to 4 of
    // one unit.
    if (!target->exec(
            "SELECT \"IoPin\".\"ID\", \"ParentID\", \"IoPin\".\"IoBoxID\", \"IoPin\".\"Name\", "
            "\"IoPin\".\"Enable\", \"Pulse\", \"PulseInterval\", \"Invert\", \"Value\" "
            "FROM \"IoPin\", \"Device\", \"DeviceProperty\" "
            "WHERE \"IoBoxID\" = \"Device\".\"ID\" AND \"IoBoxID\" = \"DeviceID\" AND "
            "\"Device\".\"Type\" = 48 AND \"DeviceProperty\".\"Name\" = 'Channel' AND "
            "\"PinNumber\" < 5 "
            "ORDER BY \"ParentID\", \"IoPin\".\"Name\", \"Value\";",
            &pins))
        return false;

    // Pin IDs and IoBoxIDs come from integer columns and are pasted as they stand.
    std::string idList = "(";
    std::string scheduleLinks;
    PinSettings settings;
    for (int i = 0; i < pins.rowCount(); ++i) {
        const int r = i % kChannelsPerUnit;
        const bool last = r == kChannelsPerUnit - 1;
        idList += pins.text(i, kPinId) + (last ? "); " : ", ");
        const std::string ioBox = pins.text(i, kIoBoxId);
        if (r == 0)
            scheduleLinks =
                "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = " + ioBox + " WHERE \"IoBoxID\" IN (";
        else
            scheduleLinks += ioBox + (last ? ");" : ", ");
        if (!settings.decided() && pins.text(i, kEnable) == "t")
            settings = settingsOf(pins, i);
        if (!last)
            continue;

        if (settings.decided() && !target->exec("UPDATE \"IoPin\" SET " + settings.setClause() +
                                                "WHERE \"ID\" IN " + idList))
            return false;
        // Schedules follow the unit's first channel whether or not a pin is enabled.
        if (!target->exec(scheduleLinks))
            return false;
        idList = "(";
        settings = PinSettings{};
    }
    writeLog("Finished adjusting table: ", "IoPin", 0);
    return true;
}
