// The property filter: a DeviceProperty row goes to the newer release only
// when that release knows its name for the device's kind and type. Cameras,
// IO boxes and audio devices each have their own allowed names.
#include "rules/property_filter.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "rules/catalogues.hpp"

namespace {

using NameSet = const std::set<std::string> Catalogues::*;
using DefaultList = const PropertyDefaults Catalogues::*;

bool hasName(const PropertyDefaults& defaults, const std::string& name) {
    return std::any_of(defaults.begin(), defaults.end(),
                       [&](const auto& row) { return row.first == name; });
}

// ---- Cameras ----------------------------------------------------------------

// The name sets a camera type adds to the device-level and camera names. The
// variant flag matters only where a row gives it (type 60: the two "HVX-KH29"
// variants are full cameras, other generic cameras have the generic extras).
struct CameraExtras {
    int firstType;
    int lastType;
    std::optional<bool> variant;
    std::vector<NameSet> sets;
};

const std::vector<CameraExtras>& cameraExtras() {
    static const std::vector<CameraExtras> rows = {
        {50,
         54,
         std::nullopt,
         {&Catalogues::secondaryStreamPropertyNamesB, &Catalogues::metaDataPropertyNames}},
        {58,
         59,
         std::nullopt,
         {&Catalogues::secondaryStreamPropertyNamesB, &Catalogues::metaDataPropertyNames}},
        {60,
         60,
         true,
         {&Catalogues::secondaryStreamPropertyNamesB, &Catalogues::metaDataPropertyNames}},
        {60, 60, false, {&Catalogues::secondaryStreamPropertyNamesA}},
        {61, 61, std::nullopt, {&Catalogues::metaDataPropertyNames}},
    };
    return rows;
}

bool keepCameraProperty(const Catalogues& catalogues, int typeCode, const std::string& name,
                        bool standardVariantModel) {
    std::vector<NameSet> allowed = {&Catalogues::deviceLevelPropertyNames,
                                    &Catalogues::cameraPropertyNames};
    for (const CameraExtras& row : cameraExtras()) {
        if (typeCode < row.firstType || typeCode > row.lastType) continue;
        if (row.variant && *row.variant != standardVariantModel) continue;
        allowed.insert(allowed.end(), row.sets.begin(), row.sets.end());
    }
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](NameSet set) { return (catalogues.*set).count(name) > 0; });
}

// ---- IO boxes -----------------------------------------------------------------

// The detection families of IO boxes, widest first. A box's type picks its
// entry family; it keeps the names of that family and of every family below
// it. A type in no family keeps only the names every IO box has.
struct IoBoxFamily {
    std::vector<int> entryTypes;
    DefaultList defaults;
};

const std::vector<IoBoxFamily>& ioBoxFamilies() {
    static const std::vector<IoBoxFamily> families = {
        {{50, 51, 52, 53, 54, 58, 59, 60, 61}, &Catalogues::vmdPropertyDefaultsA},
        {{17, 20, 21, 24, 41}, &Catalogues::vmdPropertyDefaultsB},
        {{40, 42, 45, 47, 49, 55, 56}, &Catalogues::vmdPropertyDefaultsC},
        {{48}, &Catalogues::vmdPropertyDefaultsD},
    };
    return families;
}

// Every IO box, whatever its type, keeps these.
const std::vector<DefaultList>& ioBoxBaseDefaults() {
    static const std::vector<DefaultList> lists = {&Catalogues::commonPropertyDefaults,
                                                   &Catalogues::ioBoxPropertyDefaults};
    return lists;
}

bool keepIoBoxProperty(const Catalogues& catalogues, int typeCode, const std::string& name) {
    // A library device's IO box takes the widest family's names except these
    // two, which the newer release does not offer for it.
    if (typeCode == 61 && (name == "DetectionType" || name == "UnattendedDetectionTime"))
        return false;
    for (DefaultList list : ioBoxBaseDefaults())
        if (hasName(catalogues.*list, name)) return true;
    const std::vector<IoBoxFamily>& families = ioBoxFamilies();
    const auto entry = std::find_if(families.begin(), families.end(), [&](const IoBoxFamily& f) {
        return std::find(f.entryTypes.begin(), f.entryTypes.end(), typeCode) != f.entryTypes.end();
    });
    return std::any_of(entry, families.end(), [&](const IoBoxFamily& family) {
        return hasName(catalogues.*family.defaults, name);
    });
}

// ---- Audio devices --------------------------------------------------------------

bool keepAudioProperty(const Catalogues& catalogues, const std::string& name) {
    return hasName(catalogues.commonPropertyDefaults, name) ||
           hasName(catalogues.audioPropertyDefaults, name);
}

}  // namespace

bool keepDeviceProperty(const Catalogues& catalogues, const std::string& category, int typeCode,
                        const std::string& name, bool standardVariantModel) {
    if (category == "Camera")
        return keepCameraProperty(catalogues, typeCode, name, standardVariantModel);
    if (category == "IO Box") return keepIoBoxProperty(catalogues, typeCode, name);
    if (category == "Audio") return keepAudioProperty(catalogues, name);
    // Any other kind (an empty category included) keeps nothing here.
    return false;
}
