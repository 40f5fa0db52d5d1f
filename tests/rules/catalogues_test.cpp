// Unit tests of the catalogues and the device-type tables: sizes,
// first and last rows, and the keys that are easy to get wrong (suffix letters,
// keys with and without codec or TV standard, models in only one count map).
#include "rules/catalogues.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "rules/device_types.hpp"

namespace {

// Built once on first use and shared by every test in this file.
const Catalogues& catalogues() {
    static const Catalogues instance;
    return instance;
}

TEST(Catalogues, FrameRateKeysAreEveryGroupCombination) {
    const auto& rates = catalogues().frameRatesByModelCodecStandard;
    EXPECT_EQ(rates.size(), 96u);
    struct Case {
        const char* key;
        bool present;
    };
    // Keys join the model, an optional codec and an optional TV standard with "+"; which parts a
    // model takes is fixed per model, so the wrong shape is absent (HVX-KF23 needs "+PAL", KE201
    // has no H.264). Lookups are case-sensitive, and suffix letters are separate models: KH29U and
    // KH29R have keys while plain KH29 has none.
    const Case cases[] = {
        {"HVX-J2+JPEG", true},
        {"HVX-J2+JPEG+NTSC", false},
        {"HVX-J4+MPEG4", true},
        {"HVX-KF23+PAL", true},
        {"HVX-KF23+JPEG+PAL", false},
        {"HVX-KF23", false},
        {"HVX-KE201+JPEG+NTSC", true},
        {"HVX-KE201+H.264+NTSC", false},
        {"HVX-KM21+NTSC", true},
        {"HVX-KM21+PAL", true},
        {"HVE-W207+MPEG4+PAL", true},
        {"HVE-W203+NTSC", true},
        {"Library Device+H.264+PAL", true},
        {"Generic Camera+JPEG+PAL", false},
        {"HVX-KR21T+MPEG4", true},
        {"HVX-KR21T+MPEG4+PAL", false},
        {"HVX-KH29U+H.264+NTSC", true},
        {"HVX-KH29U+H.264+PAL", false},
        {"HVX-KH29R+JPEG+PAL", true},
        {"HVX-KH29R+JPEG+NTSC", false},
        {"HVX-KH29+JPEG+PAL", false},
        {"HVX-KG2+NTSC", true},
        {"HVX-KG21+JPEG+PAL", true},
        {"HVX-KG2+JPEG+PAL", false},
        {"hvx-j2+jpeg", false},
    };
    // count is 0 or 1 on a map, so it also shows that no key occurs twice.
    for (const Case& c : cases) EXPECT_EQ(rates.count(c.key), c.present ? 1u : 0u) << c.key;
}

TEST(Catalogues, FrameRateListsPerStandard) {
    const auto& rates = catalogues().frameRatesByModelCodecStandard;
    struct Case {
        const char* key;
        std::vector<int> list;
    };
    // Twelve rates up to 30; used both by a key without a standard part and by the library
    // device's NTSC key.
    const std::vector<int> ntsc = {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30};
    // In these cases PAL lists end at 25 and NTSC lists at 30; the models differ in the steps
    // between.
    const Case cases[] = {
        {"HVX-KH21+JPEG+PAL", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25}},
        {"HVX-L21+PAL", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25}},
        {"HVX-KM21+NTSC", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 17, 20, 25, 30}},
        {"HVE-W207+JPEG+NTSC", {1, 2, 3, 4, 5, 6, 7, 10, 15, 30}},
        {"HVE-W207+JPEG+PAL", {1, 2, 3, 4, 5, 6, 8, 12, 25}},
        {"HVX-KH29R+H.264+PAL", {1, 2, 3, 4, 5, 6, 8, 12, 16, 20, 25}},
        {"HVX-KQ203+JPEG", ntsc},
        {"Library Device+JPEG+NTSC", ntsc},
    };
    for (const Case& c : cases) {
        const auto found = rates.find(c.key);
        ASSERT_NE(found, rates.end()) << c.key;
        EXPECT_EQ(found->second, c.list) << c.key;
    }
    // The closest-rate walks stop early, which is only right on ascending lists.
    for (const auto& [key, list] : rates)
        EXPECT_EQ(std::adjacent_find(list.begin(), list.end(), std::greater_equal<int>()),
                  list.end())
            << key;
}

// Each map has 20 models, but not the same ones: HVE-KC201/203 are only in the audio map and
// HVX-KC201/203 only in the I/O-box map.
TEST(Catalogues, ChildCountsByModel) {
    const Catalogues& m = catalogues();
    EXPECT_EQ(m.audioCountByModel.size(), 20u);
    EXPECT_EQ(m.ioBoxCountByModel.size(), 20u);
    struct Case {
        const char* model;
        std::optional<int> audio;
        std::optional<int> ioBox;
    };
    // nullopt means the model must be missing from that map; HVX-KB21X and HVX-KA show that keys
    // match whole names only, with no prefix match.
    const Case cases[] = {
        {"HVX-KA201", 1, 1},
        {"HVX-KB21", 1, 1},
        {"HVX-KB27U", 1, 1},
        {"HVX-KB23R", 1, 1},
        {"HVE-KC201", 0, std::nullopt},
        {"HVE-KC203", 0, std::nullopt},
        {"HVX-KC201", std::nullopt, 0},
        {"HVX-KC203", std::nullopt, 0},
        {"HVE-KD201S", 1, 1},
        {"HVE-KD205", 1, 1},
        {"HVX-KB21X", std::nullopt, std::nullopt},
        {"HVX-KA", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto audio = m.audioCountByModel.find(c.model);
        const auto ioBox = m.ioBoxCountByModel.find(c.model);
        if (c.audio) {
            ASSERT_NE(audio, m.audioCountByModel.end()) << c.model;
            EXPECT_EQ(audio->second, *c.audio) << c.model;
        } else {
            EXPECT_EQ(audio, m.audioCountByModel.end()) << c.model;
        }
        if (c.ioBox) {
            ASSERT_NE(ioBox, m.ioBoxCountByModel.end()) << c.model;
            EXPECT_EQ(ioBox->second, *c.ioBox) << c.model;
        } else {
            EXPECT_EQ(ioBox, m.ioBoxCountByModel.end()) << c.model;
        }
    }
}

TEST(Catalogues, PropertyDefaultListsInRowOrder) {
    const Catalogues& m = catalogues();
    using Row = std::pair<std::string, std::string>;
    struct Case {
        const char* list;
        // A reference into the shared catalogue, so the lists are checked as stored, not as
        // copies.
        const PropertyDefaults& rows;
        size_t size;
        Row first;
        Row last;
    };
    const Case cases[] = {
        {"encoder",
         m.encoderPropertyDefaults,
         4,
         {"Camera Max Count", "4"},
         {"Single Setting", "0"}},
        {"common", m.commonPropertyDefaults, 19, {"Name", ""}, {"Password", ""}},
        {"ioBox", m.ioBoxPropertyDefaults, 1, {"Poll Interval", "250"}, {"Poll Interval", "250"}},
        {"vmdA", m.vmdPropertyDefaultsA, 22, {"PositionMode", "99"}, {"AlarmStreamType", "0"}},
        {"vmdB", m.vmdPropertyDefaultsB, 3, {"Threshold", "104"}, {"Activity Area", "1,1,640,480"}},
        {"vmdC", m.vmdPropertyDefaultsC, 18, {"Area1Enable", "1"}, {"MDDisableDuration", "1"}},
        {"vmdD", m.vmdPropertyDefaultsD, 5, {"DetectionArea1", ""}, {"Channel", ""}},
        {"audio",
         m.audioPropertyDefaults,
         3,
         {"Audio Quality", "G711 64 Kbps"},
         {"Audio Record", "1"}},
    };
    for (const Case& c : cases) {
        // ASSERT stops the test before front() and back(), which must not be called on an empty
        // list.
        ASSERT_EQ(c.rows.size(), c.size) << c.list;
        EXPECT_EQ(c.rows.front(), c.first) << c.list;
        EXPECT_EQ(c.rows.back(), c.last) << c.list;
    }
    // Rows in the middle whose exact text matters: passwords and the areas
    // with full stops.
    EXPECT_EQ(m.commonPropertyDefaults[8], Row("Sharing ReadOnly Password", "kovel"));
    // Some passwords and areas sit at fixed positions; vmdA and vmdC share the area texts but at
    // different indexes (13 and 16 against 5 and 7).
    EXPECT_EQ(m.commonPropertyDefaults[11], Row("Sharing FullControl Password", "sarpe"));
    EXPECT_EQ(m.vmdPropertyDefaultsA[13], Row("DetectionArea3", "200,1.300,100"));
    EXPECT_EQ(m.vmdPropertyDefaultsA[16], Row("DetectionArea4", "200,200.300,300"));
    EXPECT_EQ(m.vmdPropertyDefaultsC[5], Row("DetectionArea3", "200,1.300,100"));
    EXPECT_EQ(m.vmdPropertyDefaultsC[7], Row("DetectionArea4", "200,200.300,300"));
}

TEST(Catalogues, NameSetsAndSequences) {
    const Catalogues& m = catalogues();
    EXPECT_EQ(m.deviceLevelPropertyNames.size(), 24u);
    EXPECT_EQ(m.cameraPropertyNames.size(), 40u);
    EXPECT_EQ(m.metaDataPropertyNames.size(), 4u);
    EXPECT_EQ(m.secondaryStreamPropertyNamesA.size(), 13u);
    EXPECT_EQ(m.secondaryStreamPropertyNamesB.size(), 7u);
    EXPECT_EQ(m.genericCameraModels.size(), 10u);
    // The shorter secondary-stream set is the first seven of the longer one.
    for (const std::string& name : m.secondaryStreamPropertyNamesB)
        EXPECT_EQ(m.secondaryStreamPropertyNamesA.count(name), 1u) << name;
    // HVX-KH29U counts as generic while HVX-KE201, which has frame-rate keys of its own, does not.
    EXPECT_EQ(m.genericCameraModels.count("HVX-KH29U"), 1u);
    EXPECT_EQ(m.genericCameraModels.count("HVX-KE201"), 0u);

    // begin and rbegin give the alphabetically first and last table, so the map is ordered by
    // table name; CameraGroup's sequence is named after KeyID, not ID.
    ASSERT_EQ(m.sequenceByTable.size(), 9u);
    EXPECT_EQ(m.sequenceByTable.begin()->first, "CameraGroup");
    EXPECT_EQ(m.sequenceByTable.begin()->second, "CameraGroup_KeyID_seq");
    EXPECT_EQ(m.sequenceByTable.rbegin()->first, "SystemOutputPin");
    EXPECT_EQ(m.sequenceByTable.rbegin()->second, "SystemOutputPin_ID_seq");
    EXPECT_EQ(m.sequenceByTable.at("MotionDetectionPoint"), "MotionDetectionPoint_ID_seq");
}

TEST(DeviceTypes, ModelNameByTypeCode) {
    struct Case {
        int code;
        const char* name;
    };
    // Codes without a model give an empty name, as in the gaps 14, 18, 43 and 57 and out of range
    // at 63 and -1; 26 and 60 to 62 give names, not model numbers.
    const Case cases[] = {
        {14, ""},
        {15, "HVX-KM21"},
        {16, "HVE-W201"},
        {18, ""},
        {26, "Remote Camera"},
        {43, ""},
        {48, "HVE-W207"},
        {50, "HVX-KE203"},
        {57, ""},
        {58, "HVX-KE201"},
        {60, "Generic Camera"},
        {61, "Library Device"},
        {62, "Auto Connect"},
        {63, ""},
        {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(modelNameByDeviceType(c.code), c.name) << c.code;
}

TEST(DeviceTypes, RequiredChildDevices) {
    struct Case {
        const char* model;
        int type;
        int audio;
        int ioBox;
    };
    // With an empty model the counts come from the type alone. For type 61 the count maps decide,
    // and a model missing from a map gives 1: HVX-KC203 is not in the audio map, so audio is 1,
    // while its I/O-box entry of 0 is used.
    const Case cases[] = {
        {"", 17, 0, 1},
        {"", 40, 1, 1},
        {"", 41, 0, 0},
        {"", 48, 1, 4},
        {"", 55, 0, 1},
        {"", 57, 0, 0},
        {"", 60, 1, 1},
        {"", 62, 0, 0},
        {"", 15, 0, 0},
        {"HVE-KC201", 61, 0, 1},
        {"HVX-KC203", 61, 1, 0},
        {"HVX-KB21U", 61, 1, 1},
        {"HVX-unknown", 61, 1, 1},
        // The count maps apply to library devices only.
        {"HVE-KC201", 50, 1, 1},
    };
    const Catalogues& m = catalogues();
    // Each case is checked against both maps with the same model and type, so a type rule and a
    // map entry for one model are tested together.
    for (const Case& c : cases) {
        EXPECT_EQ(requiredAudioDevices(m.audioCountByModel, c.model, c.type), c.audio)
            << c.model << " " << c.type;
        EXPECT_EQ(requiredIoBoxDevices(m.ioBoxCountByModel, c.model, c.type), c.ioBox)
            << c.model << " " << c.type;
    }
}

}  // namespace
