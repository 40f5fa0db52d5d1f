// The device-name adjustment, run once every device and property is in the
// target: camera names with forbidden characters or too many units are made
// legal, channel parents and dependent IO Box/audio devices follow them.
#include "rules/device_names.hpp"

#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "platform/notice.hpp"
#include "steps/migrator.hpp"

bool Migrator::adjustDeviceNames() {
    writeLog("Begin to adjust Device Names");
    db::ResultTable names;
    if (!target->exec("SELECT \"Value\", \"DeviceID\", \"Type\", \"ParentID\", \"Category\" "
                      "FROM \"DeviceProperty\", \"Device\" WHERE \"DeviceID\" = \"ID\" AND "
                      "\"Name\" = 'Name' AND \"Category\" IN (9, 14, 10) ORDER BY \"Category\"",
                      &names))
        return false;

    const platform::AnsiCodePage codePage;
    DeviceNameSanitizer sanitizer(codePage);
    std::vector<std::string> changeList;
    for (int row = 0; row < names.rowCount(); ++row) {
        const std::string name = names.text(row, 0);
        const std::string deviceId = names.text(row, 1);
        const std::string type = names.text(row, 2);
        const std::string parentId = names.text(row, 3);
        const std::string category = names.text(row, 4);

        const std::string newName = sanitizer.sanitizeDeviceName(name);
        if (newName != name && category == "9") {
            changeList.push_back(
                DecodeUtf8String(formatText("%s -> %s", name.c_str(), newName.c_str()), codePage));
            if (!target->queueExec(
                    "UPDATE \"DeviceProperty\" SET \"Value\" = " + db::sqlLiteral(newName) +
                    " WHERE \"DeviceID\" = " + deviceId + " AND \"Name\" = 'Name'"))
                return false;
            // A channel's unit carries the channel's name when it has only one
            // name to show; it follows the rename then, and only then.
            if (type == "48" &&
                !target->queueExec(
                    "UPDATE \"DeviceProperty\" SET \"Value\" = " + db::sqlLiteral(newName) +
                    " FROM \"Device\" WHERE \"DeviceID\" = " + parentId +
                    " AND \"Name\" = 'Name' AND \"Value\" = " + db::sqlLiteral(name)))
                return false;
        }
        // IO Box and audio devices under a device show their parent's name.
        if (category != "9" && parentId != "0" &&
            !target->queueExec(
                formatText("UPDATE \"DeviceProperty\" SET \"Value\" = (SELECT \"Value\" FROM "
                           "\"DeviceProperty\" WHERE \"DeviceID\" = %s AND \"Name\" = 'Name') "
                           "WHERE \"DeviceID\" = %s AND \"Name\" = 'Name'",
                           parentId.c_str(), deviceId.c_str())))
            return false;
    }

    // The updates went out without waiting (nothing in the loop reads what
    // they wrote back); their answers come in before anything is logged.
    if (!target->drain()) return false;

    renamedCameras = static_cast<int>(changeList.size());
    if (!changeList.empty()) {
        writeLog("Illegal Camera names are found and changed as following:");
        for (const std::string& entry : changeList) writeLog("\t" + entry);
        platform::showWarningNotice("Database Migration",
                                    "Some camera names are changed. Check DB_Migration_Log.txt");
    }
    writeLog("Finished adjusting Device Names");
    return true;
}
