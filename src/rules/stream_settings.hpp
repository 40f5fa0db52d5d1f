// Video stream settings: the older release's numbers (frame interval, quality
// percentage, resolution index or width, lower-case codec) converted into the
// values the newer release's configuration lists offer.
#pragma once

#include <optional>
#include <string>

#include "db/result_table.hpp"
#include "rules/catalogues.hpp"

// What the conversions read besides their arguments: the frame-rate
// catalogue, the system's TV standard (as the source gave it) and whether the
// device's secondary stream settings are the ones in use.
struct StreamContext {
    const Catalogues& catalogues;
    std::optional<std::string> systemTvStandard = std::nullopt;
    bool useSecondaryStream = false;
};

// A frame-rate catalogue key: the model, then "+" and the codec and "+" and the
// TV standard, each only when not empty ("HVX-J2+JPEG", "HVX-KF23+PAL").
std::string frameRateCatalogueKey(const std::string& model, const std::string& codec,
                                  const std::string& tvStandard);

// A null or empty TV standard falls back to the system's, then to "PAL".
std::string effectiveTvStandard(const char* tvStandard, const StreamContext& context);
std::string frameRateKey(const std::string& model, const std::string& codec, const char* tvStandard,
                         const StreamContext& context);
// The interval (ms) of the catalogued frame rate closest to `interval`.
int convertDefaultInterval(const std::string& model, const char* tvStandard,
                           const StreamContext& context, const std::string& codec, int interval);
// The catalogued frame rate (fps) closest to the rate of `interval`.
int frameRateForInterval(const std::string& model, const char* tvStandard,
                         const StreamContext& context, const std::string& codec, int interval);
// A JPEG quality level (isBitRate false) or an MPEG4 bit rate in kbit/s (true).
int convertImageQuality(const std::string& model, const std::string& codec, int quality,
                        bool& isBitRate);
// The resolution name for an old index (camera families) or width (generic
// and library devices); `defaultText` when nothing matches.
std::string resolutionForIndex(const std::string& model, const StreamContext& context,
                               const char* tvStandard, int width, int index,
                               const std::string& typeName, const std::string& defaultText);

// Puts the converted value of `settingName` onto the device's rows: the first
// row of that name gets it, or a row is appended. Texts it creates are kept in
// `store`, which must outlive the table's insert.
void setListProperty(const StreamContext& context, const std::string& settingName,
                     db::ResultTable& table, db::TextStore& store);
