// Monitor frame cameras and camera sequences of the client layout migration,
// built from one layout's image-control-camera rows.
#include "layout/monitor_sequences.hpp"

#include <optional>

#include "common/format.hpp"

namespace layout {
namespace {

// Positions in an "ImageControl2Camera" row.
constexpr int kImageControlColumn = 0;
constexpr int kCameraColumn = 1;
constexpr int kSequenceColumn = 2;  // "0" for the frame's fixed camera

// The sequence every migrated frame starts with.
const std::vector<std::string> kSequenceSettings = {"0", "10", "30"};
constexpr const char* kSequenceItemKind = "1";

bool inSequence(const db::ResultTable& rows, int row) {
    return rows.text(row, kSequenceColumn) != "0";
}

// The item ID of the row's frame when the frame's sequence is migrated.
const std::string* sequenceFrameItem(const db::ResultTable& rows, int row,
                                     const std::map<int, std::string>& itemByFrame,
                                     const std::set<int>& excludedFrames) {
    if (!inSequence(rows, row)) return nullptr;
    const int frame = textToInt(rows.getValue(row, kImageControlColumn));
    const auto item = itemByFrame.find(frame);
    if (item == itemByFrame.end() || excludedFrames.count(frame) != 0) return nullptr;
    return &item->second;
}

bool isKnownCamera(const db::ResultTable& rows, int row, const std::set<int>& knownCameras) {
    return knownCameras.count(textToInt(rows.getValue(row, kCameraColumn))) != 0;
}

}  // namespace

bool frameHasSequence(const db::ResultTable& frameCameras, const std::string& imageControlId) {
    for (int row = 0; row < frameCameras.rowCount(); ++row)
        if (frameCameras.text(row, kImageControlColumn) == imageControlId &&
            inSequence(frameCameras, row))
            return true;
    return false;
}

std::string frameCamera(const db::ResultTable& frameCameras, const std::string& imageControlId,
                        const std::set<int>& knownCameras) {
    for (int row = 0; row < frameCameras.rowCount(); ++row)
        if (frameCameras.text(row, kImageControlColumn) == imageControlId &&
            !inSequence(frameCameras, row) && isKnownCamera(frameCameras, row, knownCameras))
            return frameCameras.text(row, kCameraColumn);
    return "0";
}

TextRows monitorSequenceRows(const db::ResultTable& frameCameras,
                             const std::map<int, std::string>& itemByFrame,
                             const std::set<int>& excludedFrames) {
    // The rows come grouped by image control, so a change of image control
    // starts the next frame's sequence.
    TextRows rows;
    std::optional<std::string> previousFrame;
    for (int row = 0; row < frameCameras.rowCount(); ++row) {
        const std::string frame = frameCameras.text(row, kImageControlColumn);
        if (frame == previousFrame) continue;
        const std::string* item = sequenceFrameItem(frameCameras, row, itemByFrame, excludedFrames);
        if (item == nullptr) continue;
        std::vector<std::string> sequence = {*item};
        sequence.insert(sequence.end(), kSequenceSettings.begin(), kSequenceSettings.end());
        rows.push_back(std::move(sequence));
        previousFrame = frame;
    }
    return rows;
}

TextRows monitorSequenceItemRows(const db::ResultTable& frameCameras,
                                 const std::map<int, std::string>& itemByFrame,
                                 const std::set<int>& excludedFrames,
                                 const std::set<int>& knownCameras) {
    // Unknown cameras and those beyond the limit leave no gap: the position
    // is the number of cameras the frame has so far.
    TextRows rows;
    std::optional<std::string> previousFrame;
    int position = 0;
    for (int row = 0; row < frameCameras.rowCount(); ++row) {
        const std::string* item = sequenceFrameItem(frameCameras, row, itemByFrame, excludedFrames);
        if (item == nullptr) continue;
        const std::string frame = frameCameras.text(row, kImageControlColumn);
        if (frame != previousFrame) {
            position = 0;
            previousFrame = frame;
        }
        if (position >= kMaxSequenceCameras || !isKnownCamera(frameCameras, row, knownCameras))
            continue;
        rows.push_back({*item, std::to_string(position), kSequenceItemKind,
                        frameCameras.text(row, kCameraColumn)});
        ++position;
    }
    return rows;
}

}  // namespace layout
