// The Migrator's fixed catalogues: sequences, child-device counts, default
// property rows, frame rates per model and the property-name sets. Every table
// is written out as the newer release defines it; nothing here reads a database.
#include "rules/catalogues.hpp"

#include <optional>

#include "rules/stream_settings.hpp"
#include "rules/written_tables.hpp"

// Joins the non-empty parts with "+", so ("HVX-KE201", "JPEG", "NTSC") gives
// "HVX-KE201+JPEG+NTSC", ("HVX-J2", "MPEG4", "") gives "HVX-J2+MPEG4", and ("HVX-KF23", "", "PAL")
// gives "HVX-KF23+PAL". Callers looking up a rate list must build their key with this same
// function, or the lookup in frameRatesByModelCodecStandard misses.
std::string frameRateCatalogueKey(const std::string& model, const std::string& codec,
                                  const std::string& tvStandard) {
    std::string key = model;
    if (!codec.empty()) key += "+" + codec;
    if (!tvStandard.empty()) key += "+" + tvStandard;
    return key;
}

namespace {

// ---- Child devices per library-device model --------------------------------

// A row gives several models the same counts; an empty count means the model
// is no key of that map, so the Device step falls back to its own default.
struct ChildCountRow {
    // Every model in this list gets the same two counts.
    std::vector<std::string> models;
    // Zero and empty differ: zero makes the model a key with no children of that kind, while empty
    // leaves it out of the map altogether.
    std::optional<int> audio;
    std::optional<int> ioBox;
};

// Built once on the first call and handed out by reference, so each later call reuses the same
// rows.
const std::vector<ChildCountRow>& childCountRows() {
    static const std::vector<ChildCountRow> rows = {
        {{"HVX-KA201", "HVX-KA203"}, 1, 1},
        {{"HVX-KB21", "HVX-KB23", "HVX-KB25", "HVX-KB27"}, 1, 1},
        {{"HVX-KB21U", "HVX-KB23U", "HVX-KB25U", "HVX-KB27U"}, 1, 1},
        {{"HVX-KB21R", "HVX-KB23R", "HVX-KB25R", "HVX-KB27R"}, 1, 1},
        {{"HVE-KC201", "HVE-KC203"}, 0, std::nullopt},
        {{"HVX-KC201", "HVX-KC203"}, std::nullopt, 0},
        {{"HVE-KD201", "HVE-KD201S", "HVE-KD203", "HVE-KD205"}, 1, 1},
    };
    return rows;
}

// `column` picks which count to read, audio or ioBox, so one loop serves both public maps. A model
// listed in two rows would keep the count of the later row, since map assignment overwrites.
std::map<std::string, int> childCounts(std::optional<int> ChildCountRow::*column) {
    std::map<std::string, int> counts;
    for (const ChildCountRow& row : childCountRows()) {
        // Skips rows whose count is empty: for the "HVE-KC201" row the audio map gets the key with
        // 0, and the ioBox map gets no key.
        if (!(row.*column)) continue;
        for (const std::string& model : row.models) counts[model] = *(row.*column);
    }
    return counts;
}

// ---- Frame rates per model, codec and TV standard --------------------------

// One group: every model offers the same rates with every codec of the group.
// An empty codec or standard is left out of the key (the model's key then
// carries no codec, or no standard).
struct FrameRateGroup {
    // Each of these models is combined with every codec and every standard below.
    std::vector<std::string> models;
    std::vector<std::string> codecs;
    // Pairs rather than a map, so a group may carry only one standard, or a single empty one that
    // keeps the standard out of the key.
    std::vector<std::pair<std::string, std::vector<int>>> ratesByStandard;
};

// Static like childCountRows: built on the first call, shared afterwards.
const std::vector<FrameRateGroup>& frameRateGroups() {
    static const std::vector<FrameRateGroup> groups = {
        {{"HVX-KE201", "HVX-KE203", "HVX-KE205", "HVX-KF25", "HVX-KG27", "HVX-KH23", "HVX-KH27"},
         {"JPEG", "MPEG4"},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 8, 12, 16, 20, 25}}}},
        {{"HVX-J2", "HVX-J4"},
         {"JPEG", "MPEG4"},
         {{"", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}}}},
        {{"HVX-KH21", "HVX-KH25", "HVX-KF21", "HVX-KG21", "HVX-KG23"},
         {"JPEG", "MPEG4"},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25}}}},
        {{"HVX-KF23", "HVX-KG2", "HVX-L21"},
         {""},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25}}}},
        {{"HVX-KM21"},
         {""},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 17, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 17, 20, 25}}}},
        {{"HVE-W207"},
         {"JPEG", "MPEG4"},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 7, 10, 15, 30}}, {"PAL", {1, 2, 3, 4, 5, 6, 8, 12, 25}}}},
        {{"HVE-W203", "HVE-W205"},
         {""},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 8, 12, 16, 20, 25}}}},
        {{"Library Device"},
         {"JPEG", "MPEG4", "H.264"},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}},
          {"PAL", {1, 2, 3, 4, 5, 6, 8, 12, 16, 20, 25}}}},
        {{"HVX-KP201", "HVX-KG25", "HVX-KQ201", "HVX-KQ201T", "HVX-KQ203", "HVX-KR21", "HVX-KR21T",
          "HVX-KR23"},
         {"JPEG", "MPEG4"},
         {{"", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}}}},
        {{"HVX-KH29U"},
         {"JPEG", "MPEG4", "H.264"},
         {{"NTSC", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30}}}},
        {{"HVX-KH29R"},
         {"JPEG", "MPEG4", "H.264"},
         {{"PAL", {1, 2, 3, 4, 5, 6, 8, 12, 16, 20, 25}}}},
    };
    return groups;
}

}  // namespace

namespace catalogue {

// Only tables whose sequence is set become keys, mapped to that sequence's name; the map is
// rebuilt on each call.
std::map<std::string, std::string> sequenceByTable() {
    std::map<std::string, std::string> sequences;
    for (const WrittenTable& table : kWrittenTables)
        if (table.sequence) sequences[table.name] = table.sequence;
    return sequences;
}

// A model missing from this map has no catalogue entry for audio children.
std::map<std::string, int> audioCountByModel() { return childCounts(&ChildCountRow::audio); }

// The same as audioCountByModel, read from the ioBox column of each row.
std::map<std::string, int> ioBoxCountByModel() { return childCounts(&ChildCountRow::ioBox); }

// Name and value of each property row the newer release gives an encoder.
PropertyDefaults encoderPropertyDefaults() {
    return {
        {"Camera Max Count", "4"},
        {"Audio Max Count", "1"},
        {"IoBox Max Count", "4"},
        {"Single Setting", "0"},
    };
}

// Rows every device gets; the empty values are written as empty texts, not left out.
PropertyDefaults commonPropertyDefaults() {
    return {
        {"Name", ""},
        {"Type", ""},
        {"Type Name", ""},
        {"Firmware Version", ""},
        {"Category", ""},
        {"Manufacturer", ""},
        {"Sharing ReadOnly", "1"},
        {"Sharing ReadOnly UserName", "guest"},
        {"Sharing ReadOnly Password", "kovel"},
        {"Sharing FullControl", "1"},
        {"Sharing FullControl UserName", "admin"},
        {"Sharing FullControl Password", "sarpe"},
        {"Remote ServerName", ""},
        {"Remote ID", ""},
        {"Type Alias", ""},
        {"Pre Rec Duration", ""},
        {"Parent ID", ""},
        {"User Name", ""},
        {"Password", ""},
    };
}

// One row only, the poll interval in the newer release's own units.
PropertyDefaults ioBoxPropertyDefaults() { return {{"Poll Interval", "250"}}; }

// The full stops in the third and fourth areas are what the newer release
// itself writes; they are kept as they are.
PropertyDefaults vmdPropertyDefaultsA() {
    // Areas 2 to 4 start disabled but active; area 1 covers the 640 by 480 frame inside a small
    // margin.
    return {
        {"PositionMode", "99"},
        {"DetectionPosition", "99"},
        {"DetectionType", "0"},
        {"UnattendedDetectionTime", "40"},
        {"Threshold", "30"},
        {"Area1Enable", "1"},
        {"Area1Active", "1"},
        {"DetectionArea1", "3,3,637,477"},
        {"Area2Enable", "0"},
        {"Area2Active", "1"},
        {"DetectionArea2", "1,200,100,300"},
        {"Area3Enable", "0"},
        {"Area3Active", "1"},
        {"DetectionArea3", "200,1.300,100"},
        {"Area4Enable", "0"},
        {"Area4Active", "1"},
        {"DetectionArea4", "200,200.300,300"},
        {"MinObjectWidth", "8"},
        {"MinObjectHeight", "8"},
        {"MaxObjectWidth", "639"},
        {"MaxObjectHeight", "479"},
        {"AlarmStreamType", "0"},
    };
}

// A second, shorter default set with its own threshold scale.
PropertyDefaults vmdPropertyDefaultsB() {
    return {
        {"Threshold", "104"},
        {"Sensitivity", "4"},
        {"Activity Area", "1,1,640,480"},
    };
}

// Four areas with one threshold and one sensitivity per area, unlike the single threshold of set
// A.
PropertyDefaults vmdPropertyDefaultsC() {
    return {
        {"Area1Enable", "1"},     {"DetectionArea1", "1,1,640,480"},
        {"Area2Enable", "0"},     {"DetectionArea2", "1,200,100,300"},
        {"Area3Enable", "0"},     {"DetectionArea3", "200,1.300,100"},
        {"Area4Enable", "0"},     {"DetectionArea4", "200,200.300,300"},
        {"AlarmStreamType", "0"}, {"Threshold1", "400"},
        {"Threshold2", "400"},    {"Threshold3", "400"},
        {"Threshold4", "400"},    {"Sensitivity1", "5"},
        {"Sensitivity2", "5"},    {"Sensitivity3", "5"},
        {"Sensitivity4", "5"},    {"MDDisableDuration", "1"},
    };
}

// Two areas left empty and a channel with no value; only the sensitivities carry numbers.
PropertyDefaults vmdPropertyDefaultsD() {
    return {
        {"DetectionArea1", ""}, {"DetectionArea2", ""}, {"Sensitivity1", "10"},
        {"Sensitivity2", "10"}, {"Channel", ""},
    };
}

// The quality and frequency are texts the newer release shows as they stand, not numbers.
PropertyDefaults audioPropertyDefaults() {
    return {
        {"Audio Quality", "G711 64 Kbps"},
        {"Sampling Frequency", "8 kHz"},
        {"Audio Record", "1"},
    };
}

// Expands every group into model × codec × standard keys, each holding the group's whole list. The
// first group gives 7 × 2 × 2 = 28 keys and "Library Device" 1 × 3 × 2 = 6. A key repeated in a
// later group would take that group's list.
std::map<std::string, std::vector<int>> frameRatesByModelCodecStandard() {
    std::map<std::string, std::vector<int>> rates;
    for (const FrameRateGroup& group : frameRateGroups())
        for (const std::string& model : group.models)
            for (const std::string& codec : group.codecs)
                for (const auto& [standard, list] : group.ratesByStandard)
                    rates[frameRateCatalogueKey(model, codec, standard)] = list;
    return rates;
}

// The same ten models that make up the last three frame-rate groups.
std::set<std::string> genericCameraModels() {
    return {"HVX-KP201",  "HVX-KG25",  "HVX-KH29U", "HVX-KH29R", "HVX-KQ201",
            "HVX-KQ201T", "HVX-KQ203", "HVX-KR21",  "HVX-KR21T", "HVX-KR23"};
}

// Built anew on each call, so a caller may change its copy freely.
std::set<std::string> deviceLevelPropertyNames() {
    return {"Category",
            "Type",
            "Name",
            "Manufacturer",
            "Power ON",
            "Power Status",
            "Error Status",
            "Model",
            "Sharing ReadOnly",
            "Sharing ReadOnly UserName",
            "Sharing ReadOnly Password",
            "Sharing FullControl",
            "Sharing FullControl UserName",
            "Sharing FullControl Password",
            "Remote ServerName",
            "Remote ID",
            "Type Alias",
            "Pre Rec Duration",
            "Type Name",
            "Firmware Version",
            "Communication",
            "Remote Communication",
            "Port",
            "Parent ID"};
}

// Names that belong to a camera rather than to the device as a whole.
std::set<std::string> cameraPropertyNames() {
    return {"Video Source",
            "Default Interval",
            "Default Resolution",
            "Default Image Quality",
            "Default Color Level",
            "Interval",
            "Resolution",
            "Image Quality",
            "Color Level",
            "Mount Angle",
            "User Name",
            "Password",
            "Binary Mode",
            "Stream Mode",
            "Old Firmware",
            "TV Standard",
            "Zoom",
            "Focus",
            "Focus Mode",
            "Bright Mode",
            "Bright Exp Mode",
            "Bright Blc Mode",
            "DayNight Mode",
            "Auto PanTilt Speed",
            "Freeze During PTZ Movement",
            "Protocol",
            "Video Codec",
            "Schedule Video Codec",
            "Alarm Video Codec",
            "No Motion Detect During PTZ Movement",
            "Alert VIDEO LOSS",
            "Camera Platform",
            "Control Number",
            "Use VMD",
            "Last IoBox Id",
            "Eflip Mode",
            "Stream Type",
            "MotionDetection Active ID",
            "Visibility Enhancer Mode",
            "XDNR Mode"};
}

// "Default Video Codec" is also in both secondary-stream sets.
std::set<std::string> metaDataPropertyNames() {
    return {"Use Meta Data", "Default Active VMF ID", "Active VMF ID", "Default Video Codec"};
}

// Every name of set B plus six more: the generic, revision and light funnel names.
std::set<std::string> secondaryStreamPropertyNamesA() {
    return {"Default Interval Secondary",
            "Default Resolution Secondary",
            "Default Image Quality Secondary",
            "Interval Secondary",
            "Resolution Secondary",
            "Image Quality Secondary",
            "Default Video Codec",
            "Generic Version",
            "Limitation Revision",
            "Parameter Revision",
            "Light Funnel Mode",
            "Light Funnel Threshold",
            "Light Funnel HoldTime"};
}

// The secondary-stream names without the six extra names of set A.
std::set<std::string> secondaryStreamPropertyNamesB() {
    return {"Default Interval Secondary",
            "Default Resolution Secondary",
            "Default Image Quality Secondary",
            "Interval Secondary",
            "Resolution Secondary",
            "Image Quality Secondary",
            "Default Video Codec"};
}

}  // namespace catalogue
