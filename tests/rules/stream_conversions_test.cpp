// Unit tests of the video stream conversions: frame-rate keys and the closest
// catalogued rate, quality levels and bit rates, resolution names by index and
// by width, and the TV-standard fallbacks.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>

#include "rules/stream_settings.hpp"

namespace {

// No system TV standard, the primary stream.
const StreamContext& context() {
    static const Catalogues catalogues;
    static const StreamContext instance{catalogues};
    return instance;
}

TEST(StreamConversions, FrameRateKeys) {
    struct Case {
        const char* model;
        const char* codec;
        const char* standard;
        const char* key;
    };
    const Case cases[] = {
        {"HVX-KE201", "mpeg4", "NTSC", "HVX-KE201+MPEG4+NTSC"},
        {"HVX-KE201", "jpeg", nullptr, "HVX-KE201+JPEG+PAL"},
        {"HVX-J2", "jpeg", "NTSC", "HVX-J2+JPEG"},
        {"HVX-KR21T", "Mpeg4", "PAL", "HVX-KR21T+MPEG4"},
        {"HVX-KF23", "jpeg", "PAL", "HVX-KF23+PAL"},
        {"HVX-KM21", "", "NTSC", "HVX-KM21+NTSC"},
        {"Library Device", "h.264", "", "Library Device+H.264+PAL"},
        {"HVX-KH29U", "h.264", "NTSC", "HVX-KH29U+H.264+NTSC"},
        // Every standard but "NTSC" is PAL, however it is spelled.
        {"HVE-W203", "", "pal", "HVE-W203+PAL"},
        {"HVE-W207", "jpeg", "ntsc", "HVE-W207+JPEG+PAL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameRateKey(c.model, c.codec, c.standard, context()), c.key) << c.key;
}

// Every catalogued key is reachable: the key rule and the catalogue agree on
// which models carry a codec and which a TV standard.
TEST(StreamConversions, EveryCatalogueKeyIsBuiltByTheKeyRule) {
    for (const auto& [key, rates] : context().catalogues.frameRatesByModelCodecStandard) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t plus; (plus = key.find('+', start)) != std::string::npos; start = plus + 1)
            parts.push_back(key.substr(start, plus - start));
        parts.push_back(key.substr(start));
        std::string codec;
        std::string standard = "PAL";
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "NTSC" || parts[i] == "PAL")
                standard = parts[i];
            else
                codec = parts[i];
        }
        std::string lowerCodec;
        for (char ch : codec)
            lowerCodec += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(frameRateKey(parts[0], lowerCodec, standard.c_str(), context()), key);
        EXPECT_FALSE(rates.empty()) << key;
    }
}

TEST(StreamConversions, IntervalToClosestCataloguedRate) {
    struct Case {
        const char* model;
        const char* standard;
        const char* codec;
        int interval;
        int storedInterval;  // convertDefaultInterval
        int frameRate;       // frameRateForInterval
    };
    const Case cases[] = {
        {"HVX-KE201", "NTSC", "jpeg", 70, 67, 15},
        {"HVX-KM21", "NTSC", "", 100, 100, 10},
        // 1000 ms is exactly 1 fps.
        {"HVX-KE201", "NTSC", "jpeg", 1000, 1000, 1},
        // Longer than the slowest rate: the slowest one.
        {"HVX-KE201", "NTSC", "jpeg", 5000, 1000, 1},
        // 0 or less aims at 1000 fps: the fastest catalogued rate.
        {"HVX-KE201", "NTSC", "jpeg", 0, 33, 30},
        {"HVX-KE201", "PAL", "jpeg", -5, 40, 25},
        {"HVE-W207", "NTSC", "mpeg4", 50, 67, 15},
        // 143 ms is 7 fps, offered for NTSC only. For PAL the interval walk
        // finds 125 ms (8 fps: 18 ms off, 6 fps: 24 ms off), while the rate
        // walk finds 7 fps equally far from 6 and 8 and keeps the earlier, 6.
        {"HVE-W207", "NTSC", "jpeg", 143, 143, 7},
        {"HVE-W207", "PAL", "jpeg", 143, 125, 6},
        // 75 ms: 83 ms (12 fps) is 8 ms off, 63 ms (16 fps) 12 ms off.
        {"HVX-KE205", "PAL", "mpeg4", 75, 83, 12},
        {"HVX-KE205", "PAL", "mpeg4", 375, 333, 3},
        // Extreme values read from a row are walked without overflow.
        {"HVX-KE201", "NTSC", "jpeg", INT_MIN, 33, 30},
        {"HVX-KE201", "NTSC", "jpeg", INT_MAX, 1000, 1},
        // No catalogue entry: unchanged, or 1000 / interval (30 for none).
        {"HVX-KZ99", "NTSC", "jpeg", 70, 70, 14},
        {"HVX-KZ99", "NTSC", "jpeg", 0, 0, 30},
        {"HVX-KE201", "NTSC", "JPEG-MPEG4", 250, 250, 4},
        {"Generic Camera", "PAL", "jpeg", 40, 40, 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convertDefaultInterval(c.model, c.standard, context(), c.codec, c.interval),
                  c.storedInterval)
            << c.model << " " << c.standard << " " << c.interval;
        EXPECT_EQ(frameRateForInterval(c.model, c.standard, context(), c.codec, c.interval),
                  c.frameRate)
            << c.model << " " << c.standard << " " << c.interval;
    }
}

TEST(StreamConversions, MissingTvStandardFallsBackToTheSystemsThenPal) {
    const Catalogues catalogues;
    StreamContext m{catalogues};
    // PAL lists of HVX-KM21 end at 25 fps, NTSC lists at 30 fps.
    EXPECT_EQ(frameRateForInterval("HVX-KM21", nullptr, m, "", 0), 25);
    EXPECT_EQ(effectiveTvStandard(nullptr, m), "PAL");
    m.systemTvStandard = "";
    EXPECT_EQ(effectiveTvStandard("", m), "PAL");
    m.systemTvStandard = "NTSC";
    EXPECT_EQ(effectiveTvStandard(nullptr, m), "NTSC");
    EXPECT_EQ(effectiveTvStandard("", m), "NTSC");
    EXPECT_EQ(effectiveTvStandard("PAL", m), "PAL");
    EXPECT_EQ(frameRateForInterval("HVX-KM21", nullptr, m, "", 0), 30);
    EXPECT_EQ(frameRateForInterval("HVX-KM21", "", m, "", 0), 30);
    EXPECT_EQ(frameRateForInterval("HVX-KM21", "PAL", m, "", 0), 25);
    EXPECT_EQ(resolutionForIndex("HVE-W207", m, nullptr, 0, 13, "", "d"), "720x480 (Field)");
}

TEST(StreamConversions, ImageQuality) {
    struct Case {
        const char* model;
        const char* codec;
        int quality;
        int result;
        bool isBitRate;
    };
    const Case cases[] = {
        {"HVX-KM21", "JPEG", 100, 19, false},
        {"HVX-KM21", "jpeg", 99, 19, false},
        {"HVX-KM21", "JPEG", 0, 10, false},
        {"HVX-J2", "JPEG", 50, 3, false},
        {"HVX-J2", "JPEG", 100, 10, false},
        {"HVX-KG23", "jpeg", 99, 5, false},
        {"HVX-KE201", "JPEG", -1, 1, false},
        {"HVX-KE201", "JPEG", 100, 10, false},
        {"HVX-KE201", "JPEG", 55, 6, false},
        {"", "JPEG", 30, 4, false},
        // Out of range percentages stay within the offered levels.
        {"HVX-KE201", "JPEG", 250, 10, false},
        {"HVX-KE201", "JPEG", -40, 1, false},
        {"HVX-KM21", "JPEG", 1000, 19, false},
        // Anything but exactly "JPEG" or "jpeg" is a bit rate.
        {"HVX-KE201", "Jpeg", 50, 1024, true},
        {"HVX-KE201", "MPEG4", -1, 0, true},
        {"HVX-KE201", "MPEG4", 50, 1024, true},
        {"HVX-KE201", "mpeg4", 25, 512, true},
        {"HVX-KE201", "MPEG4", 0, 64, true},
        {"HVX-KE201", "MPEG4", 100, 2048, true},
        {"HVX-KE201", "h.264", 75, 1536, true},
        {"HVX-KE201", "MPEG4", INT_MAX, 2048, true},
        {"HVX-KE201", "MPEG4", INT_MIN, 0, true},
    };
    for (const Case& c : cases) {
        bool isBitRate = !c.isBitRate;
        EXPECT_EQ(convertImageQuality(c.model, c.codec, c.quality, isBitRate), c.result)
            << c.model << " " << c.codec << " " << c.quality;
        EXPECT_EQ(isBitRate, c.isBitRate) << c.model << " " << c.codec << " " << c.quality;
    }
}

TEST(StreamConversions, ResolutionByIndex) {
    struct Case {
        const char* model;
        const char* standard;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {"HVE-W207", "NTSC", 13, "720x480 (Field)"},
        {"HVE-W207", "PAL", 13, "720x576 (Field)"},
        {"HVE-W207", "NTSC", 15, "720x480 (Frame)"},
        {"HVE-W207", "PAL", 12, "640x480 (Frame)"},
        {"HVE-W207", "PAL", 1, "320x240"},
        {"HVE-W207", "NTSC", 0, "default"},
        {"HVE-W207", "NTSC", 17, "default"},
        {"HVX-KM21", "NTSC", 3, "90x60"},
        {"HVX-KM21", "PAL", 3, "90x72"},
        {"HVX-KM21", "NTSC", 4, "180x121"},
        {"HVX-KM21", "pal", 9, "360x288"},
        {"HVX-KM21", "NTSC", 15, "720x486"},
        {"HVX-KM21", "PAL", 16, "360x288"},
        {"HVX-KE201", "NTSC", 6, "160x120"},
        {"HVX-KG23", "PAL", 12, "640x480"},
        {"HVX-J4", "PAL", 16, "384x288"},
        {"HVX-KF23", "NTSC", 12, "640x480 (Auto)"},
        {"HVE-W205", "PAL", 14, "736x544 (Frame)"},
        {"HVX-L21", "NTSC", 16, "320x240"},
        {"HVE-W201", "NTSC", 1, "176x112"},
        {"HVE-W201", "PAL", 10, "704x576"},
        {"HVX-KZ99", "NTSC", 10, "default"},
        {"", "NTSC", 10, "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolutionForIndex(c.model, context(), c.standard, 640, c.index, "", "default"),
                  c.name)
            << c.model << " " << c.standard << " " << c.index;
}

TEST(StreamConversions, ResolutionByWidth) {
    struct Case {
        const char* model;
        const char* standard;
        int width;
        const char* typeName;
        const char* name;
    };
    const Case cases[] = {
        {"Generic Camera", "NTSC", 160, "", "160x120"},
        {"Generic Camera", "NTSC", 640, "HVX-KA201", "640x480"},
        {"Generic Camera", "PAL", 704, "", "704x480"},
        {"Generic Camera", "PAL", 720, "", "default"},
        {"Generic Camera", "NTSC", 960, "", "960x720"},
        {"Generic Camera", "NTSC", 1024, "", "default"},
        {"Generic Camera", "NTSC", 1280, "", "1280x720"},
        {"Library Device", "NTSC", 640, "HVX-KA201", "640x368"},
        {"Library Device", "NTSC", 640, "HVX-KB21", "640x480"},
        {"Library Device", "PAL", 320, "HVX-KA203", "320x192"},
        {"Library Device", "PAL", 320, "", "320x240"},
        {"Library Device", "NTSC", 160, "", "default"},
        {"Library Device", "NTSC", 720, "", "720x480"},
        {"Library Device", "PAL", 720, "", "720x576"},
        {"Library Device", "PAL", 800, "", "800x480"},
        {"Library Device", "PAL", 1024, "HVX-KA201", "1024x576"},
        {"Library Device", "PAL", 768, "", "768x576"},
        {"Library Device", "PAL", 641, "", "default"},
        // The camera families go by index, not by width.
        {"HVX-KE201", "NTSC", 640, "", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            resolutionForIndex(c.model, context(), c.standard, c.width, 0, c.typeName, "default"),
            c.name)
            << c.model << " " << c.width << " " << c.typeName;
}

}  // namespace
