// The tables that tie cameras to audio devices, camera groups and storage
// locations. Audio2Camera reads the target's Device table, so it runs after the
// Device step has written the devices and their DeviceProperty names.
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/log.hpp"
#include "steps/migrator.hpp"
#include "steps/table_copy.hpp"

namespace {

// Columns of the device list read from the target.
enum DeviceColumn { kDeviceId = 0, kParentId = 1, kType = 2, kCategory = 3 };

// A parent device and one of its audio channel devices, held as whole ID texts.
struct AudioParent {
    std::string parentId;
    std::string audioId;
};
using AudioParentList = std::vector<AudioParent>;

// Link positions: "0" for the parent itself, "1".."4" for up to four cameras.
constexpr const char* kLinkPositions[] = {"0", "1", "2", "3", "4"};
constexpr int kMaxCameraLinks = 4;

// The device list's rows by ID, and each parent's rows in list order, so that
// a site with thousands of devices and links is not searched row by row.
class DeviceIndex {
public:
    explicit DeviceIndex(const db::ResultTable& devices) {
        for (int i = 0; i < devices.rowCount(); ++i) {
            rowById_.emplace(devices.text(i, kDeviceId), i);
            rowsByParent_[devices.text(i, kParentId)].push_back(i);
        }
    }
    // The row of the device with this ID, or -1.
    int find(const std::string& id) const {
        const auto row = rowById_.find(id);
        return row == rowById_.end() ? -1 : row->second;
    }
    const std::vector<int>& children(const std::string& parentId) const {
        static const std::vector<int> kNone;
        const auto rows = rowsByParent_.find(parentId);
        return rows == rowsByParent_.end() ? kNone : rows->second;
    }

private:
    std::unordered_map<std::string, int> rowById_;
    std::unordered_map<std::string, std::vector<int>> rowsByParent_;
};

// Keeps the links that the newer release models the same way. A link from a
// channel device of a multi-channel unit to a sibling camera is dropped and its
// unit remembered, so that the unit's links can be rebuilt afterwards.
void filterSourceLinks(db::ResultTable& links, const db::ResultTable& devices,
                       const DeviceIndex& index, AudioParentList& parents) {
    for (int i = 0; i < links.rowCount();) {
        bool keep = true;
        const int audio = index.find(links.text(i, 0));
        if (audio >= 0 && devices.text(audio, kType) != "48") {
            keep = devices.text(audio, kParentId) == links.text(i, 1);
        } else if (audio >= 0) {
            const int linked = index.find(links.text(i, 1));
            if (linked >= 0) {
                keep = false;
                if (devices.text(linked, kParentId) == devices.text(audio, kParentId))
                    parents.push_back(
                        {devices.text(audio, kParentId), devices.text(audio, kDeviceId)});
            }
        }
        if (keep)
            ++i;
        else
            links.deleteRow(i);
    }
}

// A unit keeps only its first audio channel (by name); the others are marked
// deleted and the remembered links of the unit are pointed at the first one.
bool keepOneAudioChannelPerParent(Migrator& migrator, AudioParentList& parents) {
    db::ResultTable channels;
    if (!migrator.target->exec(
            "SELECT \"DeviceID\", \"ParentID\", \"Value\" FROM \"Device\", \"DeviceProperty\" "
            "WHERE \"DeviceID\" = \"ID\" AND \"Name\" = 'Name' AND \"Type\" = 48 AND "
            "\"Category\" = 14 "
            "ORDER BY \"ParentID\", \"Value\"",
            &channels))
        return false;
    std::string currentParent = "-1";
    std::string firstChannel;
    for (int i = 0; i < channels.rowCount(); ++i) {
        const std::string channel = channels.text(i, 0);
        if (channels.text(i, 1) != currentParent) {
            currentParent = channels.text(i, 1);
            firstChannel = channel;
            continue;
        }
        for (AudioParent& entry : parents)
            if (entry.audioId == channel) entry.audioId = firstChannel;
        // The ID comes from an integer column, so it is pasted as it stands.
        // Queued: nothing here reads the marks back.
        if (!migrator.target->queueExec("UPDATE \"Device\" SET \"Deleted\" = TRUE WHERE \"ID\" = " +
                                        channel))
            return false;
    }
    return migrator.target->drain();
}

// One set of links per unit: its audio channel to the unit ("0") and to the
// unit's first four cameras in the device list's order (highest IndexOrder
// first). `parents` must not change while `links` is in use: the rows point
// into its texts.
void rebuildParentLinks(db::ResultTable& links, const db::ResultTable& devices,
                        const DeviceIndex& index, AudioParentList& parents) {
    links.clear();
    std::sort(parents.begin(), parents.end(), [](const AudioParent& a, const AudioParent& b) {
        return std::tie(a.parentId, a.audioId) < std::tie(b.parentId, b.audioId);
    });
    std::string currentParent = "-1";
    for (const AudioParent& entry : parents) {
        if (entry.parentId == currentParent) continue;
        currentParent = entry.parentId;
        links.appendRow({entry.audioId.c_str(), entry.parentId.c_str(), kLinkPositions[0]});
        int cameras = 0;
        for (const int d : index.children(entry.parentId)) {
            if (cameras == kMaxCameraLinks) break;
            if (devices.text(d, kCategory) != "9") continue;
            ++cameras;
            links.appendRow(
                {entry.audioId.c_str(), devices.getValue(d, kDeviceId), kLinkPositions[cameras]});
        }
    }
}

}  // namespace

bool Migrator::migrateAudio2Camera() {
    writeLog("Begin to migrate table: ", "Audio2Camera", 0);
    db::ResultTable links;
    if (!selectAll(links, "Audio2Camera", "")) return false;
    db::ResultTable devices;
    if (!target->exec("SELECT \"ID\", \"ParentID\", \"Type\", \"Category\", \"IndexOrder\" FROM "
                      "\"Device\" ORDER BY \"ParentID\", \"IndexOrder\" DESC;",
                      &devices))
        return false;

    AudioParentList parents;
    const DeviceIndex index(devices);
    filterSourceLinks(links, devices, index, parents);
    // A row refused for any reason but a foreign key ends this insert there and
    // the links after it are lost: the step goes on like the other copy steps,
    // but it fails.
    const bool linksCopied = copyRows(links, "Audio2Camera", 3, false, "");

    if (!keepOneAudioChannelPerParent(*this, parents)) return false;
    rebuildParentLinks(links, devices, index, parents);
    const bool rebuiltCopied = copyRows(links, "Audio2Camera", 3, false, "");
    writeLog("Finished migrating table: ", "Audio2Camera", 0);
    return linksCopied && rebuiltCopied;
}

bool Migrator::migrateCameraGroup() {
    return table_copy::runTableCopy(
        *this, {.table = "CameraGroup",
                .columns = 5,
                .rewrite = [](db::ResultTable& rows) { table_copy::setColumn(rows, 4, "0"); },
                .sequence = "CameraGroup_KeyID_seq"});
}

bool Migrator::migrateCameraGroup2Camera() {
    // Only memberships with nothing at index 4 are carried over.
    return table_copy::runTableCopy(
        *this, {.table = "CameraGroup2Camera", .columns = 5, .rewrite = [](db::ResultTable& rows) {
                    table_copy::keepRowsWhere(rows, 4, "");
                }});
}

bool Migrator::migrateCamera2StorageLocation() {
    // Every camera records into the one storage location the newer release
    // starts with (ID 1); index 2 takes the fixed value 23.
    return table_copy::runTableCopy(
        *this,
        {.table = "Camera2StorageLocation", .columns = 3, .rewrite = [](db::ResultTable& rows) {
             table_copy::setColumn(rows, 1, "1");
             table_copy::setColumn(rows, 2, "23");
         }});
}
