// The I/O pins of devices and the tables that point at them, and the later
// adjustment that gives the same pin of every channel of a multi-channel unit
// one set of settings. The adjustment relies on the Device and DeviceProperty steps
// having written the channel devices (Type 48) with their 'Channel' property.
#include <string>

#include "common/log.hpp"
#include "db/statements.hpp"
#include "steps/migrator.hpp"
#include "steps/table_copy.hpp"

namespace {

// A pin whose index-7 value is anything but "0" is switched on at index 6.
void switchOnPinsWithInterval(db::ResultTable& rows) {
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.text(i, 7) != "0") rows.setValue(i, 6, "TRUE");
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
    kParentId = 1,
    kIoBoxId = 2,
    kPinName = 3,
    kEnable = 4,
    kPulse = 5,
    kPulseInterval = 6,
    kInvert = 7,
};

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

// One group: the rows [first, end) of the pin query, the same pin of every
// channel of one unit.
struct PinGroup {
    int first, end;
};

// The group starting at `first` runs as long as the unit and the pin name stay
// the same. A unit lacking a pin on one channel gives a shorter group instead
// of pulling the next unit's pins into its own.
PinGroup groupAt(const db::ResultTable& pins, int first) {
    int end = first + 1;
    while (end < pins.rowCount() && pins.text(end, kParentId) == pins.text(first, kParentId) &&
           pins.text(end, kPinName) == pins.text(first, kPinName))
        ++end;
    return {first, end};
}

// Gives every pin of the group the settings of its first enabled pin, and
// points the schedule links of the group's boxes at its first box. Both
// updates are queued: no later group reads what an earlier one wrote.
bool adjustPinGroup(db::DbConnection& target, const db::ResultTable& pins, PinGroup group) {
    // Pin IDs and IoBoxIDs come from integer columns and are pasted as they stand.
    std::string idList = "(";
    std::string otherBoxes;
    PinSettings settings;
    for (int row = group.first; row < group.end; ++row) {
        const bool last = row == group.end - 1;
        idList += pins.text(row, kPinId) + (last ? "); " : ", ");
        if (row > group.first) otherBoxes += pins.text(row, kIoBoxId) + (last ? ");" : ", ");
        if (!settings.decided() && pins.text(row, kEnable) == "t") settings = settingsOf(pins, row);
    }
    if (settings.decided() && !target.queueExec("UPDATE \"IoPin\" SET " + settings.setClause() +
                                                "WHERE \"ID\" IN " + idList))
        return false;
    // Schedules follow the first box whether or not a pin is enabled; a group
    // of one box has no other box to take links from.
    if (otherBoxes.empty()) return true;
    return target.queueExec(
        "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = " + pins.text(group.first, kIoBoxId) +
        " WHERE \"IoBoxID\" IN (" + otherBoxes);
}

}  // namespace

bool Migrator::adjustIoPin() {
    writeLog("Begin to adjust table: ", "IoPin", 0);
    db::ResultTable pins;
    // Ordered so that the same pin of one unit's channels 1 to 4 follow each other.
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

    for (int first = 0; first < pins.rowCount();) {
        const PinGroup group = groupAt(pins, first);
        if (!adjustPinGroup(*target, pins, group)) return false;
        first = group.end;
    }
    if (!target->drain()) return false;
    writeLog("Finished adjusting table: ", "IoPin", 0);
    return true;
}
