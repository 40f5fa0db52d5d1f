// Video stream conversions: the older release's frame intervals, quality
// percentages and resolution indexes or widths become the values the newer
// release's configuration lists offer for the camera's model.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rules/stream_settings.hpp"

namespace {

bool isOneOf(const std::string& text, const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool isNtsc(const char* tvStandard, const StreamContext& context) {
    return effectiveTvStandard(tvStandard, context) == "NTSC";
}

const std::vector<int>* catalogueRates(const std::string& model, const char* tvStandard,
                                       const StreamContext& context, const std::string& codec) {
    const auto& catalogue = context.catalogues.frameRatesByModelCodecStandard;
    const auto found = catalogue.find(frameRateKey(model, codec, tvStandard, context));
    return found == catalogue.end() ? nullptr : &found->second;
}

// Walks the ascending rates and returns valueOf(rate) of the one closest to
// `target`, stopping at the first rate that is no closer than the best so far,
// so on equal distance the earlier rate wins; 0 for an empty list. Distances
// are taken in 64 bits: the target may be any int read from a row.
template <typename ValueOf>
int closestRateValue(const std::vector<int>& rates, long long target, ValueOf valueOf) {
    int result = 0;
    long long bestDistance = 0;
    bool first = true;
    for (int rate : rates) {
        const int value = valueOf(rate);
        const long long distance = std::llabs(target - value);
        if (!first && distance >= bestDistance) break;
        result = value;
        bestDistance = distance;
        first = false;
    }
    return result;
}

int intervalOfRate(int rate) { return static_cast<int>(std::lround(1000.0 / rate)); }

// ---- Image quality ------------------------------------------------------------

// JPEG quality levels: the models whose lists offer fewer levels, and the one
// with a finer scale; every other model uses the general row.
struct QualityLevels {
    std::vector<std::string> models;
    int levelAtFull;  // the level for a quality of 100
    int divisor;      // otherwise quality / divisor + base
    int base;
};

const std::vector<QualityLevels>& qualityLevelRows() {
    static const std::vector<QualityLevels> rows = {
        {{"HVX-J2", "HVX-J4", "HVX-KH21", "HVX-KH25", "HVX-KF21", "HVX-KG21", "HVX-KG23"},
         10,
         20,
         1},
        {{"HVX-KM21"}, 19, 10, 10},
    };
    return rows;
}
const QualityLevels kGeneralQualityLevels = {{}, 10, 10, 1};

// The MPEG4 bit rates (kbit/s) the newer release offers, ascending.
const std::vector<int> kBitRates = {64, 128, 256, 384, 512, 768, 1024, 1536, 2048};

// ---- Resolutions ----------------------------------------------------------------

// A run of old resolution indexes and the name it becomes; `pal` is given only
// where the PAL name differs from the NTSC one.
struct IndexSpan {
    int first;
    int last;
    const char* ntsc;
    const char* pal = nullptr;
};

struct IndexFamily {
    std::vector<std::string> models;
    std::vector<IndexSpan> spans;
};

const std::vector<IndexFamily>& resolutionFamilies() {
    static const std::vector<IndexFamily> families = {
        {{"HVX-KE201", "HVX-KE203", "HVX-KE205", "HVX-KF25", "HVX-KG27", "HVX-KH23", "HVX-KH27",
          "HVX-J2", "HVX-J4", "HVX-KH21", "HVX-KH25", "HVX-KF21", "HVX-KG21", "HVX-KG23"},
         {{1, 6, "160x120"}, {7, 9, "320x240"}, {10, 15, "640x480"}, {16, 16, "384x288"}}},
        {{"HVX-KF23", "HVX-KG2", "HVX-L21", "HVE-W203", "HVE-W205"},
         {{1, 6, "160x120"},
          {7, 9, "320x240"},
          {10, 10, "640x480 (Field)"},
          {11, 11, "640x480 (Frame)"},
          {12, 12, "640x480 (Auto)"},
          {13, 13, "736x544 (Field)"},
          {14, 14, "736x544 (Frame)"},
          {15, 15, "736x544 (Auto)"},
          {16, 16, "320x240"}}},
        {{"HVX-KM21"},
         {{1, 3, "90x60", "90x72"},
          {4, 6, "180x121", "180x144"},
          {7, 9, "360x243", "360x288"},
          {10, 15, "720x486", "720x576"},
          {16, 16, "360x243", "360x288"}}},
        {{"HVE-W207"},
         {{1, 9, "320x240"},
          {10, 10, "640x480 (Field)"},
          {11, 12, "640x480 (Frame)"},
          {13, 13, "720x480 (Field)", "720x576 (Field)"},
          {14, 15, "720x480 (Frame)", "720x576 (Frame)"},
          {16, 16, "320x240"}}},
        {{"HVE-W201"},
         {{1, 6, "176x112", "176x144"},
          {7, 9, "352x240", "352x288"},
          {10, 15, "704x480", "704x576"},
          {16, 16, "352x240", "352x288"}}},
    };
    return families;
}

// What one old image width becomes for a device without resolution indexes.
// A null name means the width has no entry for that pseudo-model. Library
// devices of the "HVX-KA" models have a wider aspect, hence their own names.
struct WidthChoice {
    const char* ntsc = nullptr;
    const char* pal = nullptr;         // where it differs from ntsc
    const char* hvxKaModel = nullptr;  // where it differs for "HVX-KA" type names
};

struct WidthRow {
    int width;
    WidthChoice genericCamera;
    WidthChoice libraryDevice;
};

const std::vector<WidthRow>& resolutionWidths() {
    static const std::vector<WidthRow> rows = {
        {160, {"160x120"}, {}},
        {320, {"320x240"}, {"320x240", nullptr, "320x192"}},
        {384, {"384x288"}, {"384x288"}},
        {640, {"640x480"}, {"640x480", nullptr, "640x368"}},
        {704, {"704x480"}, {}},
        {720, {}, {"720x480", "720x576"}},
        {768, {"768x576"}, {"768x576"}},
        {800, {}, {"800x480"}},
        {960, {"960x720"}, {}},
        {1024, {}, {"1024x576"}},
        {1280, {"1280x720"}, {"1280x720"}},
    };
    return rows;
}

std::string resolutionByIndex(const std::string& model, bool ntsc, int index,
                              const std::string& defaultText) {
    for (const IndexFamily& family : resolutionFamilies()) {
        if (!isOneOf(model, family.models)) continue;
        for (const IndexSpan& span : family.spans)
            if (index >= span.first && index <= span.last)
                return (ntsc || span.pal == nullptr) ? span.ntsc : span.pal;
        return defaultText;
    }
    return defaultText;
}

std::string resolutionByWidth(const std::string& model, bool ntsc, int width,
                              const std::string& typeName, const std::string& defaultText) {
    const auto row = std::find_if(resolutionWidths().begin(), resolutionWidths().end(),
                                  [&](const WidthRow& r) { return r.width == width; });
    if (row == resolutionWidths().end()) return defaultText;
    const WidthChoice& choice = model == "Generic Camera" ? row->genericCamera : row->libraryDevice;
    if (choice.ntsc == nullptr) return defaultText;
    if (choice.hvxKaModel != nullptr && typeName.find("HVX-KA") != std::string::npos)
        return choice.hvxKaModel;
    return (ntsc || choice.pal == nullptr) ? choice.ntsc : choice.pal;
}

}  // namespace

std::string effectiveTvStandard(const char* tvStandard, const StreamContext& context) {
    if (tvStandard != nullptr && *tvStandard != '\0') return tvStandard;
    // An empty system standard is as good as none.
    if (context.systemTvStandard && !context.systemTvStandard->empty())
        return *context.systemTvStandard;
    return "PAL";
}

std::string frameRateKey(const std::string& model, const std::string& codec, const char* tvStandard,
                         const StreamContext& context) {
    // Models whose rates depend only on the codec, and models whose rates
    // depend only on the TV standard; every other model's on both.
    static const std::vector<std::string> byCodec = {
        "HVX-J2",     "HVX-J4",    "HVX-KP201", "HVX-KG25",  "HVX-KQ201",
        "HVX-KQ201T", "HVX-KQ203", "HVX-KR21",  "HVX-KR21T", "HVX-KR23"};
    static const std::vector<std::string> byStandard = {"HVX-KF23", "HVX-KG2",  "HVX-L21",
                                                        "HVX-KM21", "HVE-W203", "HVE-W205"};
    std::string upperCodec = codec;
    for (char& c : upperCodec) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only "NTSC" selects the NTSC rates; every other standard text is PAL,
    // whatever its spelling, so it must find the PAL rates too.
    const std::string standard = isNtsc(tvStandard, context) ? "NTSC" : "PAL";
    if (isOneOf(model, byCodec)) return frameRateCatalogueKey(model, upperCodec, "");
    if (isOneOf(model, byStandard)) return frameRateCatalogueKey(model, "", standard);
    return frameRateCatalogueKey(model, upperCodec, standard);
}

int convertDefaultInterval(const std::string& model, const char* tvStandard,
                           const StreamContext& context, const std::string& codec, int interval) {
    const std::vector<int>* rates = catalogueRates(model, tvStandard, context, codec);
    if (rates == nullptr) return interval;
    return closestRateValue(*rates, interval, intervalOfRate);
}

int frameRateForInterval(const std::string& model, const char* tvStandard,
                         const StreamContext& context, const std::string& codec, int interval) {
    const std::vector<int>* rates = catalogueRates(model, tvStandard, context, codec);
    if (rates == nullptr) return interval < 1 ? 30 : 1000 / interval;
    const int target = static_cast<int>(std::lround(1000.0 / (interval < 1 ? 1 : interval)));
    return closestRateValue(*rates, target, [](int rate) { return rate; });
}

int convertImageQuality(const std::string& model, const std::string& codec, int quality,
                        bool& isBitRate) {
    if (codec == "JPEG" || codec == "jpeg") {
        isBitRate = false;
        const QualityLevels* levels = &kGeneralQualityLevels;
        for (const QualityLevels& row : qualityLevelRows())
            if (isOneOf(model, row.models)) levels = &row;
        // A percentage outside 0..100 would give a level the list does not
        // offer; -1 (no quality) gives the same level as 0.
        const int percent = std::clamp(quality, 0, 100);
        return percent == 100 ? levels->levelAtFull : percent / levels->divisor + levels->base;
    }
    isBitRate = true;
    // Kept in floating point: a huge quality must not overflow an int.
    const double v = std::trunc(quality / 100.0 * 1984 + 0.5);
    int bitRate = 0;
    for (int entry : kBitRates) {
        if (entry > v + 64) break;
        bitRate = entry;
    }
    return bitRate;
}

std::string resolutionForIndex(const std::string& model, const StreamContext& context,
                               const char* tvStandard, int width, int index,
                               const std::string& typeName, const std::string& defaultText) {
    const bool ntsc = isNtsc(tvStandard, context);
    if (model == "Generic Camera" || model == "Library Device")
        return resolutionByWidth(model, ntsc, width, typeName, defaultText);
    return resolutionByIndex(model, ntsc, index, defaultText);
}
