// Putting converted stream settings onto one device's property rows. Relies on
// the device's "TV Standard" value having been normalised and on the stream
// conversions of this folder.
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "rules/stream_settings.hpp"

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The index of the first row named `name` at or after `from`, or -1.
int findRow(const db::ResultTable& table, std::string_view name, int from = 0) {
    for (int row = from; row < table.rowCount(); ++row) {
        const char* rowName = table.getValue(row, 1);
        if (rowName && name == rowName) return row;
    }
    return -1;
}

// The index of the last row named `name`, or -1.
int findLastRow(const db::ResultTable& table, std::string_view name) {
    int found = -1;
    for (int row = findRow(table, name); row >= 0; row = findRow(table, name, row + 1)) found = row;
    return found;
}

// The lists whose values are computed from the device's interval or quality.
enum class ComputedList { JpegFrameRate, Mpeg4FrameRate, JpegQuality, Mpeg4BitRate, None };

struct ComputedListName {
    const char* part;
    ComputedList kind;
};

// "Schedule ..." and "Alarm ..." lists are converted like their plain names.
constexpr ComputedListName kComputedLists[] = {
    {"Jpeg Frame Rate List", ComputedList::JpegFrameRate},
    {"Mpeg4 Frame Rate List", ComputedList::Mpeg4FrameRate},
    {"Jpeg Quality List", ComputedList::JpegQuality},
    {"Mpeg4 BitRate List", ComputedList::Mpeg4BitRate},
};

ComputedList computedListOf(const std::string& settingName) {
    for (const auto& list : kComputedLists)
        if (contains(settingName, list.part)) return list.kind;
    return ComputedList::None;
}

bool isFrameRateList(ComputedList kind) {
    return kind == ComputedList::JpegFrameRate || kind == ComputedList::Mpeg4FrameRate;
}

// What the computed lists depend on, read from the device's rows.
struct StreamFacts {
    std::string model;
    const char* tvStandard = nullptr;
    int interval = -1;
    int quality = -1;
    bool libraryDevice = false;
    bool genericNonVariantCamera = false;
};

bool isStandardVariant(const std::string& typeName) {
    return typeName == "HVX-KH29U" || typeName == "HVX-KH29R";
}

StreamFacts collectStreamFacts(const StreamContext& context, const db::ResultTable& table,
                               bool frameRateList) {
    const std::string intervalName =
        context.useSecondaryStream ? "Default Interval Secondary" : "Default Interval";
    const std::string qualityName =
        context.useSecondaryStream ? "Default Image Quality Secondary" : "Default Image Quality";
    StreamFacts facts;
    bool haveModel = false, haveStandard = false, haveInterval = false, haveQuality = false;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (haveModel && haveStandard && haveInterval && haveQuality) break;
        const std::string name = table.text(row, 1);
        const std::string value = table.text(row, 2);
        if (name == "Type") {
            if (value == "Library Device") facts.libraryDevice = true;
            if (value == "Generic Camera" &&
                !isStandardVariant(table.text(findRow(table, "Type Name"), 2)))
                facts.genericNonVariantCamera = true;
            // A frame-rate list needs a real model to find the catalogued rates;
            // the pseudo-models leave that to the "Type Name" row.
            const bool pseudoModel = value == "Generic Camera" || value == "Library Device";
            if (!(frameRateList && pseudoModel)) {
                facts.model = value;
                haveModel = true;
            }
        } else if (frameRateList && name == "Type Name") {
            if (!haveModel) {
                facts.model = value;
                haveModel = true;
            }
        } else if (name == "TV Standard") {
            facts.tvStandard = table.getValue(row, 2);
            haveStandard = true;
        } else if (name == intervalName) {
            facts.interval = textToInt(value);
            haveInterval = true;
        } else if (name == qualityName) {
            facts.quality = textToInt(value);
            haveQuality = true;
        }
    }
    return facts;
}

std::string frameRateText(const StreamFacts& facts, const StreamContext& context,
                          const std::string& codec) {
    const int rate =
        frameRateForInterval(facts.model, facts.tvStandard, context, codec, facts.interval);
    if (facts.genericNonVariantCamera) return formatText("%d", rate);
    if (facts.libraryDevice) return formatText("%dfps", rate);
    return formatText("%d fps", rate);
}

std::string computedListText(ComputedList kind, const StreamFacts& facts,
                             const StreamContext& context) {
    bool isBitRate = false;
    switch (kind) {
        case ComputedList::JpegFrameRate:
            return frameRateText(facts, context, "JPEG");
        case ComputedList::Mpeg4FrameRate:
            return frameRateText(facts, context, "MPEG4");
        case ComputedList::JpegQuality:
            return formatText("Level %d",
                              convertImageQuality(facts.model, "JPEG", facts.quality, isBitRate));
        case ComputedList::Mpeg4BitRate: {
            const int bitRate = convertImageQuality(facts.model, "MPEG4", facts.quality, isBitRate);
            return facts.libraryDevice ? formatText("%dkbit/s", bitRate)
                                       : formatText("%d kbps", bitRate);
        }
        case ComputedList::None:
            break;
    }
    return "";
}

// The first row of that name gets the value; without one a row is appended for
// the table's device. A table without rows names no device, so nothing is added.
void storeSetting(db::ResultTable& table, const std::string& settingName, const char* value,
                  db::TextStore& store) {
    const int row = findRow(table, settingName);
    if (row >= 0) {
        table.setValue(row, 2, value);
        return;
    }
    if (table.rowCount() == 0) return;
    table.appendRow({table.getValue(0, 0), store.keep(settingName), value});
}

}  // namespace

void setListProperty(const StreamContext& context, const std::string& settingName,
                     db::ResultTable& table, db::TextStore& store) {
    const char* value = nullptr;
    if (contains(settingName, "Video Codec")) {
        // Every codec setting takes the device's current codec; without one
        // there is nothing to say.
        const int codecRow = findRow(table, "Video Codec");
        if (codecRow < 0) return;
        value = table.getValue(codecRow, 2);
    } else if (contains(settingName, "Jpeg Resolution List") ||
               contains(settingName, "Mpeg4 Resolution List")) {
        // Without a resolution the setting is stored as NULL.
        const int resolutionRow =
            findLastRow(table, context.useSecondaryStream ? "Default Resolution Secondary"
                                                          : "Default Resolution");
        value = table.getValue(resolutionRow, 2);
    } else {
        const ComputedList kind = computedListOf(settingName);
        const StreamFacts facts = collectStreamFacts(context, table, isFrameRateList(kind));
        value = store.keep(computedListText(kind, facts, context));
    }
    storeSetting(table, settingName, value, store);
}
