// The constant catalogues the table steps consult: table-to-sequence map,
// child-device counts per model, default property lists, frame rates and the
// property-name sets. Each function builds its catalogue afresh; a Catalogues
// holds one copy of each, and the Migrator holds one Catalogues for the run
// (catalogues.cpp).
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// An ordered list of (property name, default value) rows.
using PropertyDefaults = std::vector<std::pair<std::string, std::string>>;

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

// Every catalogue, built once: what the pure rules look things up in. Its
// members are named as the Migrator's, which holds one for the run.
struct Catalogues {
    const std::map<std::string, std::string> sequenceByTable = catalogue::sequenceByTable();
    const std::map<std::string, int> audioCountByModel = catalogue::audioCountByModel();
    const std::map<std::string, int> ioBoxCountByModel = catalogue::ioBoxCountByModel();
    const PropertyDefaults encoderPropertyDefaults = catalogue::encoderPropertyDefaults();
    const PropertyDefaults commonPropertyDefaults = catalogue::commonPropertyDefaults();
    const PropertyDefaults ioBoxPropertyDefaults = catalogue::ioBoxPropertyDefaults();
    const PropertyDefaults vmdPropertyDefaultsA = catalogue::vmdPropertyDefaultsA();
    const PropertyDefaults vmdPropertyDefaultsB = catalogue::vmdPropertyDefaultsB();
    const PropertyDefaults vmdPropertyDefaultsC = catalogue::vmdPropertyDefaultsC();
    const PropertyDefaults vmdPropertyDefaultsD = catalogue::vmdPropertyDefaultsD();
    const PropertyDefaults audioPropertyDefaults = catalogue::audioPropertyDefaults();
    const std::map<std::string, std::vector<int>> frameRatesByModelCodecStandard =
        catalogue::frameRatesByModelCodecStandard();
    const std::set<std::string> genericCameraModels = catalogue::genericCameraModels();
    const std::set<std::string> deviceLevelPropertyNames = catalogue::deviceLevelPropertyNames();
    const std::set<std::string> cameraPropertyNames = catalogue::cameraPropertyNames();
    const std::set<std::string> metaDataPropertyNames = catalogue::metaDataPropertyNames();
    const std::set<std::string> secondaryStreamPropertyNamesA =
        catalogue::secondaryStreamPropertyNamesA();
    const std::set<std::string> secondaryStreamPropertyNamesB =
        catalogue::secondaryStreamPropertyNamesB();
};
