// The constant catalogues the table steps consult: table-to-sequence map,
// child-device counts per model, default property lists, frame rates and the
// property-name sets. Each function builds its catalogue afresh; the Migrator
// holds one copy of each for the run (catalogues.cpp).
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// An ordered list of (property name, default value) rows.
using PropertyDefaults = std::vector<std::pair<std::string, std::string>>;

// The constant catalogues, built once per Migrator (catalogues.cpp).
namespace catalogue {
std::map<std::string, std::string> sequenceByTable();
std::map<std::string, int> audioCountByModel();
std::map<std::string, int> ioBoxCountByModel();
PropertyDefaults encoderPropertyDefaults();
PropertyDefaults commonPropertyDefaults();
PropertyDefaults ioBoxPropertyDefaults();
PropertyDefaults vmdPropertyDefaultsA();
PropertyDefaults vmdPropertyDefaultsB();
PropertyDefaults vmdPropertyDefaultsC();
PropertyDefaults vmdPropertyDefaultsD();
PropertyDefaults audioPropertyDefaults();
std::map<std::string, std::vector<int>> frameRatesByModelCodecStandard();
std::set<std::string> genericCameraModels();
std::set<std::string> deviceLevelPropertyNames();
std::set<std::string> cameraPropertyNames();
std::set<std::string> metaDataPropertyNames();
std::set<std::string> secondaryStreamPropertyNamesA();
std::set<std::string> secondaryStreamPropertyNamesB();
}  // namespace catalogue
