// Motion-detection configurations and the links between recording schedules
// and them. The schedule links run after the Schedule step (they join the
// source's schedules) and after MotionDetectionInfo is in the target, whose
// names they take over.
#include <map>
#include <set>
#include <string>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "steps/migrator.hpp"
#include "steps/table_copy.hpp"

namespace {

enum InfoColumn { kCameraId = 1, kName = 2, kClearedText = 3 };

bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// The ASCII names of each camera's configurations: the names they keep.
std::map<int, std::set<std::string>> keptNamesByCamera(const db::ResultTable& rows) {
    std::map<int, std::set<std::string>> kept;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (isAscii(rows.text(i, kName)))
            kept[textToInt(rows.getValue(i, kCameraId))].insert(rows.text(i, kName));
    return kept;
}

// The newer release cannot show non-ASCII configuration names, so each such
// configuration is named "Configuration001", "Configuration002", ... in the
// order its camera's rows arrive; ASCII names stay and take no number. A
// number whose name one of the camera's ASCII configurations already carries
// is passed over: schedule links find configurations by name, so two of one
// camera must never share one.
void renameNonAsciiConfigurations(db::ResultTable& rows, db::TextStore& names) {
    const std::map<int, std::set<std::string>> keptNames = keptNamesByCamera(rows);
    int currentCamera = 0;
    int counter = 1;
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setValue(i, kClearedText, "");
        if (isAscii(rows.text(i, kName))) continue;
        const int camera = textToInt(rows.getValue(i, kCameraId));
        if (camera != currentCamera) {
            currentCamera = camera;
            counter = 1;
        }
        const auto taken = keptNames.find(camera);
        std::string name;
        do name = formatText("Configuration%03d", counter++);
        while (taken != keptNames.end() && taken->second.contains(name));
        rows.setValue(i, kName, names.keep(name));
    }
}

}  // namespace

bool Migrator::migrateMotionDetectionInfo() {
    db::TextStore generatedNames;
    return table_copy::runTableCopy(
        *this, {.table = "MotionDetectionInfo",
                .columns = 17,
                .rewrite =
                    [&generatedNames](db::ResultTable& rows) {
                        renameNonAsciiConfigurations(rows, generatedNames);
                    },
                .selectSql = "SELECT * FROM \"MotionDetectionInfo\" ORDER BY \"CameraID\"",
                .sequence = "MotionDetectionInfo_ID_seq"});
}

bool Migrator::migrateMotionDetectionSchedule() {
    writeLog("Begin to migrate table: ", "MotionDetectionSchedule", 0);
    // Each link with the ID of the configuration it names on its schedule's camera.
    db::ResultTable joined;
    if (!source->exec("SELECT \"MotionDetectionSchedule\".*, \"MotionDetectionInfo\".\"ID\" "
                      "FROM \"MotionDetectionSchedule\" "
                      "INNER JOIN \"MotionDetectionInfo\" ON \"MotionDetectionInfo\".\"Name\" = "
                      "\"MotionDetectionSchedule\".\"MotionDetectionInfoName\" "
                      "INNER JOIN \"Schedule\" ON \"MotionDetectionSchedule\".\"ScheduleID\" = "
                      "\"Schedule\".\"ID\" "
                      "WHERE \"MotionDetectionInfo\".\"CameraID\" = \"Schedule\".\"CameraID\";",
                      &joined))
        return false;

    // Configuration IDs were kept, so the target's name for the ID is the name
    // the link must carry (a generated one where the configuration was renamed).
    // A link whose name fits two configurations of its camera comes back once
    // per configuration; it is written once, for the first, since a second row
    // with the same link ID would fail the whole run.
    db::TextStore names;
    db::ResultTable links;
    std::set<std::string> linkIds;
    for (int i = 0; i < joined.rowCount(); ++i) {
        if (!linkIds.insert(joined.text(i, 0)).second) continue;
        db::ResultTable name;
        if (!target->execParams("SELECT \"Name\" FROM \"MotionDetectionInfo\" WHERE \"ID\" = $1;",
                                {joined.getValue(i, 3)}, &name))
            return false;
        if (name.rowCount() == 0) continue;
        links.appendRow(
            {joined.getValue(i, 0), joined.getValue(i, 1), names.keep(name.text(0, 0))});
    }
    const bool copied = copyRows(links, "MotionDetectionSchedule", 3, false, "");
    const bool added = addPinTriggeredMotionSchedules();
    writeLog("Finished migrating table: ", "MotionDetectionSchedule", 0);
    return copied && added;
}

bool Migrator::addPinTriggeredMotionSchedules() {
    db::ResultTable maximum;
    if (!target->exec("SELECT MAX(\"ID\") FROM \"MotionDetectionSchedule\";", &maximum))
        return false;
    const std::string highest = maximum.text(0, 0);
    if (!db::setSequence(*target, "MotionDetectionSchedule_ID_seq", highest.empty() ? "1" : highest,
                         true))
        return false;

    // Alarm-recording schedules without a configuration that were triggered by
    // a camera's motion-detection pin, with each configuration of that camera
    // that some link uses.
    db::ResultTable pinSchedules;
    if (!source->exec(
            "SELECT \"Schedule\".\"ID\", \"MotionDetectionInfo\".\"Name\", "
            "\"MotionDetectionInfo\".\"ID\" "
            "FROM \"MotionDetectionInfo\" "
            "INNER JOIN \"IoPin\" ON \"MotionDetectionInfo\".\"CameraID\" = "
            "\"IoPin\".\"PinNumber\" "
            "AND \"Type\" = '1001' "
            "INNER JOIN \"Schedule2IoPin\" ON \"Schedule2IoPin\".\"IoBoxID\" = "
            "\"IoPin\".\"IoBoxID\" "
            "AND \"Schedule2IoPin\".\"PinNumber\" = \"IoPin\".\"PinNumber\" "
            "INNER JOIN \"Schedule\" ON \"Schedule\".\"ID\" = \"Schedule2IoPin\".\"ScheduleID\" "
            "AND \"Schedule\".\"ID\" NOT IN (SELECT \"ScheduleID\" FROM "
            "\"MotionDetectionSchedule\") "
            "AND \"Schedule\".\"IsAlarmRecording\" = 'TRUE' "
            "WHERE \"MotionDetectionInfo\".\"Name\" IN (SELECT \"MotionDetectionInfoName\" FROM "
            "\"MotionDetectionSchedule\") "
            "ORDER BY \"Schedule\".\"ID\";",
            &pinSchedules))
        return false;
    db::ResultTable targetNames;
    if (!target->exec("SELECT \"ID\", \"Name\" FROM \"MotionDetectionInfo\";", &targetNames))
        return false;
    // The first name of each configuration ID, looked up once per schedule.
    std::map<std::string, const char*> nameById;
    for (int n = 0; n < targetNames.rowCount(); ++n)
        nameById.emplace(targetNames.text(n, 0), targetNames.getValue(n, 1));

    // One link per schedule, naming the configuration of its first row.
    db::ResultTable added;
    int lastSchedule = 0;
    for (int i = 0; i < pinSchedules.rowCount(); ++i) {
        const int schedule = textToInt(pinSchedules.getValue(i, 0));
        if (schedule == lastSchedule) continue;
        lastSchedule = schedule;
        const auto name = nameById.find(pinSchedules.text(i, 2));
        if (name != nameById.end())
            added.appendRow({"", pinSchedules.getValue(i, 0), name->second});
    }
    return copyRows(added, "MotionDetectionSchedule", 3, true, "MotionDetectionSchedule_ID_seq");
}
