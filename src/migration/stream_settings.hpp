// Video stream settings: the older release's numbers (frame interval, quality
// percentage, resolution index or width, lower-case codec) converted into the
// values the newer release's configuration lists offer.
#pragma once

#include <optional>
#include <string>

#include "db/result_table.hpp"

class Migrator;

// A frame-rate catalogue key: the model, then "+" and the codec and "+" and the
// TV standard, each only when not empty ("HVX-J2+JPEG", "HVX-KF23+PAL").
std::string frameRateCatalogueKey(const std::string& model, const std::string& codec,
                                  const std::string& tvStandard);

// A null or empty TV standard falls back to the system's, then to "PAL".
std::string effectiveTvStandard(const char* tvStandard, const Migrator& migrator);
std::string frameRateKey(const std::string& model, const std::string& codec,
                         const char* tvStandard, const Migrator& migrator);
// The interval (ms) of the catalogued frame rate closest to `interval`.
int convertDefaultInterval(const std::string& model, const char* tvStandard,
                           const Migrator& migrator, const std::string& codec, int interval);
// The catalogued frame rate (fps) closest to the rate of `interval`.
int frameRateForInterval(const std::string& model, const char* tvStandard,
                         const Migrator& migrator, const std::string& codec, int interval);
// A JPEG quality level (isBitRate false) or an MPEG4 bit rate in kbit/s (true).
int convertImageQuality(const std::string& model, const std::string& codec, int quality,
                        bool& isBitRate);
// The resolution name for an old index (camera families) or width (generic
// and library devices); `defaultText` when nothing matches.
std::string resolutionForIndex(const std::string& model, const Migrator& migrator,
                               const char* tvStandard, int width, int index,
                               const std::string& typeName, const std::string& defaultText);

// The "Default Resolution" of the camera that a type-48 IO box watches: the
// camera at the box's server name and port whose video source is the box's
// channel. One read on the source; false when it failed (logged by the
// connection). `resolution` is empty when no camera watches on that channel.
bool readWatchingCameraResolution(const std::string& deviceId, Migrator& migrator,
                                  std::optional<std::string>& resolution);
// A detection area rescaled to the 720x480 image from the resolution of the
// camera it is drawn on; "" when there is no such camera.
std::string scaleDetectionArea(const std::optional<std::string>& cameraResolution,
                               const std::string& area);
// Puts the converted value of `settingName` onto the device's rows: the first
// row of that name gets it, or a row is appended. Texts it creates are kept in
// `store`, which must outlive the table's insert.
void setListProperty(Migrator& migrator, const std::string& settingName, db::ResultTable& table,
                     db::TextStore& store);
