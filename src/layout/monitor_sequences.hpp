// The cameras of a layout's monitor frames: which camera a frame shows, and,
// in server mode, the camera sequences a frame cycles through. Reads the
// image-control-camera rows of one layout (image control ID, camera ID,
// sequence marker, ordered by image control, longest duration first) and the
// source camera IDs the Device step has written.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/result_table.hpp"

namespace layout {

// Rows of texts, ready to be written with copyRows.
using TextRows = std::vector<std::vector<std::string>>;

// A frame holds at most this many cameras in its sequence.
inline constexpr int kMaxSequenceCameras = 16;

// Whether any camera row of the image control is part of a sequence.
bool frameHasSequence(const db::ResultTable& frameCameras, const std::string& imageControlId);

// The first camera of the image control that is not part of a sequence and
// that the Device step has written; "0" when there is none.
std::string frameCamera(const db::ResultTable& frameCameras, const std::string& imageControlId,
                        const std::set<int>& knownCameras);

// One "CDB_T_LayoutMonitorSequence" row per frame that has sequence cameras,
// unless the frame is listed in `excludedFrames`. `itemByFrame` maps an image
// control ID to the layout item ID of its frame.
TextRows monitorSequenceRows(const db::ResultTable& frameCameras,
                             const std::map<int, std::string>& itemByFrame,
                             const std::set<int>& excludedFrames);

// The "CDB_T_LayoutMonitorSequenceItem" rows of those sequences: the known
// cameras only, at most kMaxSequenceCameras per frame, at positions 0, 1, 2...
TextRows monitorSequenceItemRows(const db::ResultTable& frameCameras,
                                 const std::map<int, std::string>& itemByFrame,
                                 const std::set<int>& excludedFrames,
                                 const std::set<int>& knownCameras);

}  // namespace layout
