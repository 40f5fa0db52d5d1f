// The device-name adjustment, run once every device and property is in the
// target: camera names with forbidden characters or too many units are made
// legal, channel parents and dependent IO Box/audio devices follow them.
#include "migration/device_names.hpp"

#include <string_view>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "migration/migrator.hpp"
#include "rules/utf8_walk.hpp"
#include "platform/notice.hpp"

namespace {

// Characters the newer release refuses in a device name (they are path,
// list or markup separators somewhere in its tools).
constexpr std::string_view kForbiddenCharacters = "\\/:,;*?\"<>|[]";

// A changed name, prefix and suffix included, must fit the limit as well.
constexpr int kNameLimit = 32;
constexpr const char* kPrefix = "_";

// The walk errors have no line end of their own; they get one here so the next
// log entry does not run into them.
void logWalkError(const std::string& text) { writeLog(text + "\n", 2); }

bool isForbidden(char c) { return kForbiddenCharacters.find(c) != std::string_view::npos; }

}  // namespace

std::string DecodeUtf8String(const std::string& text, const platform::AnsiCodePage& codePage) {
    std::string result;
    for (size_t position = 0; position < text.size();) {
        const utf8::Character character = utf8::readCharacter(text, position);
        if (character.error != utf8::WalkError::none) {
            std::string message = utf8::errorMessage(character.error);
            if (character.error == utf8::WalkError::illegalFollowing) message += ": " + text;
            logWalkError(message);
            return result;
        }
        if (character.ascii)
            result += text[position];
        else
            result += character.unit ? codePage.bytesOf(*character.unit) : "_";
        position += character.length;
    }
    return result;
}

std::string DeviceNameSanitizer::sanitizeDeviceName(const std::string& name) {
    // What a changed name may keep of its own: the limit less prefix and the
    // suffix it would get (27 units while the suffixes have three digits).
    const std::string suffix = formatText("_%03d", suffixCounter_ + 1);
    const int keptUnits =
        kNameLimit - static_cast<int>(std::string_view(kPrefix).size() + suffix.size());
    std::string copy = name;
    int units = 0;
    int limit = kNameLimit;
    size_t cutPoint = 0;
    bool forbiddenFound = false;
    bool tooLong = false;
    for (size_t position = 0; position < copy.size();) {
        if (units <= keptUnits) cutPoint = position;
        if (units >= limit) {
            tooLong = true;
            break;
        }
        const utf8::Character character = utf8::readCharacter(copy, position);
        if (character.error != utf8::WalkError::none) {
            logWalkError(utf8::errorMessage(character.error));
            return copy;
        }
        if (character.ascii) {
            if (isForbidden(copy[position])) {
                copy[position] = '_';
                forbiddenFound = true;
                limit = keptUnits;
            }
            ++units;
        } else if (character.unit) {
            units += static_cast<int>(codePage_.bytesOf(*character.unit).size());
        }
        position += character.length;
    }
    // The limit is tested before each character, so the last character can
    // carry the name past it unnoticed: 31 units and a 3-unit character make
    // 34, and a forbidden character found late leaves more than the units a
    // changed name may keep. Such a name is too long as well.
    if (units > limit) tooLong = true;
    if (!forbiddenFound && !tooLong) return copy;
    if (tooLong) copy.resize(cutPoint);
    ++suffixCounter_;
    return kPrefix + copy + suffix;
}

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
            changeList.push_back(DecodeUtf8String(name + " -> " + newName, codePage));
            if (!target->queueExec("UPDATE \"DeviceProperty\" SET \"Value\" = " +
                              db::sqlLiteral(newName) + " WHERE \"DeviceID\" = " + deviceId +
                              " AND \"Name\" = 'Name'"))
                return false;
            // A channel's unit carries the channel's name when it has only one
            // name to show; it follows the rename then, and only then.
            if (type == "48" &&
                !target->queueExec("UPDATE \"DeviceProperty\" SET \"Value\" = " +
                              db::sqlLiteral(newName) + " FROM \"Device\" WHERE \"DeviceID\" = " +
                              parentId + " AND \"Name\" = 'Name' AND \"Value\" = " +
                              db::sqlLiteral(name)))
                return false;
        }
        // IO Box and audio devices under a device show their parent's name.
        if (category != "9" && parentId != "0" &&
            !target->queueExec("UPDATE \"DeviceProperty\" SET \"Value\" = (SELECT \"Value\" FROM "
                          "\"DeviceProperty\" WHERE \"DeviceID\" = " +
                          parentId + " AND \"Name\" = 'Name') WHERE \"DeviceID\" = " + deviceId +
                          " AND \"Name\" = 'Name'"))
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
