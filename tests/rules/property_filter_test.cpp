// Unit tests of the property filter: which rows each device kind and type keeps,
// with the IO box detection families, the library-device exceptions and the
// generic camera's variant flag.
#include "rules/property_filter.hpp"

#include <gtest/gtest.h>

#include "rules/catalogues.hpp"

namespace {

const Catalogues& catalogues() {
    static const Catalogues instance;
    return instance;
}

struct Case {
    const char* category;
    int type;
    const char* name;
    bool variant;
    bool keep;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(keepDeviceProperty(catalogues(), c.category, c.type, c.name, c.variant), c.keep)
            << c.category << " type " << c.type << " \"" << c.name << "\" variant " << c.variant;
}

TEST(PropertyFilter, IoBoxDetectionFamilies) {
    check({
        // Library device: the two unattended-detection names go, the rest of
        // the widest family stays.
        {"IO Box", 61, "DetectionType", false, false},
        {"IO Box", 61, "UnattendedDetectionTime", false, false},
        {"IO Box", 61, "MinObjectWidth", false, true},
        {"IO Box", 50, "DetectionType", false, true},
        {"IO Box", 50, "UnattendedDetectionTime", false, true},
        // The widest family reaches every narrower one.
        {"IO Box", 59, "Activity Area", false, true},
        {"IO Box", 52, "MDDisableDuration", false, true},
        {"IO Box", 54, "Channel", false, true},
        // Family D only.
        {"IO Box", 48, "DetectionArea1", false, true},
        {"IO Box", 48, "DetectionArea2", false, true},
        {"IO Box", 48, "Channel", false, true},
        {"IO Box", 48, "Threshold", false, false},
        {"IO Box", 48, "Threshold1", false, false},
        // Family B and below.
        {"IO Box", 17, "Activity Area", false, true},
        {"IO Box", 41, "Sensitivity", false, true},
        {"IO Box", 21, "Threshold4", false, true},
        {"IO Box", 24, "Sensitivity2", false, true},
        {"IO Box", 20, "PositionMode", false, false},
        // Family C and below.
        {"IO Box", 40, "Threshold3", false, true},
        {"IO Box", 55, "Channel", false, true},
        {"IO Box", 56, "Activity Area", false, false},
        {"IO Box", 42, "DetectionType", false, false},
        // A type in no family: common and IO box names only.
        {"IO Box", 16, "Poll Interval", false, true},
        {"IO Box", 16, "Manufacturer", false, true},
        {"IO Box", 16, "DetectionArea1", false, false},
        {"IO Box", 16, "Threshold", false, false},
        {"IO Box", 16, "Activity Area", false, false},
        {"IO Box", 16, "Channel", false, false},
        {"IO Box", 30, "Sharing FullControl Password", false, true},
        // Camera names are not IO box names.
        {"IO Box", 50, "Video Codec", false, false},
        {"IO Box", 50, "Audio Quality", false, false},
    });
}

TEST(PropertyFilter, CameraNameSetsByType) {
    check({
        {"Camera", 60, "Default Interval Secondary", true, true},
        {"Camera", 60, "Use Meta Data", true, true},
        {"Camera", 60, "Light Funnel Mode", true, false},
        {"Camera", 60, "Default Interval Secondary", false, true},
        {"Camera", 60, "Light Funnel Mode", false, true},
        {"Camera", 60, "Use Meta Data", false, false},
        {"Camera", 60, "Default Video Codec", false, true},
        {"Camera", 55, "Video Codec", false, true},
        {"Camera", 55, "Port", false, true},
        {"Camera", 55, "Default Interval Secondary", false, false},
        {"Camera", 55, "Use Meta Data", false, false},
        {"Camera", 57, "Active VMF ID", false, false},
        {"Camera", 50, "Resolution Secondary", false, true},
        {"Camera", 54, "Default Active VMF ID", false, true},
        {"Camera", 58, "Image Quality Secondary", false, true},
        {"Camera", 59, "Light Funnel Mode", false, false},
        {"Camera", 61, "Use Meta Data", false, true},
        {"Camera", 61, "Interval Secondary", false, false},
        {"Camera", 17, "TV Standard", false, true},
        {"Camera", 17, "Default Active VMF ID", false, false},
        // Camera names are exact and case-sensitive; IO box names don't apply.
        {"Camera", 50, "tv standard", false, false},
        {"Camera", 50, "Poll Interval", false, false},
        {"Camera", 50, "Threshold", false, false},
    });
}

TEST(PropertyFilter, AudioAndOtherCategories) {
    check({
        {"Audio", 50, "Audio Quality", false, true},
        {"Audio", 50, "Sampling Frequency", false, true},
        {"Audio", 0, "Sharing ReadOnly UserName", false, true},
        {"Audio", 50, "Poll Interval", false, false},
        {"Audio", 50, "Video Codec", false, false},
        {"Encoder", 48, "Name", false, false},
        {"Encoder", 48, "Camera Max Count", false, false},
        {"", 50, "Name", false, false},
        {"camera", 50, "Name", false, false},
        {"IOBox", 50, "Poll Interval", false, false},
    });
}

}  // namespace
