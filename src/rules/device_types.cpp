// Device type codes of the older release: the model name each code stands for,
// which generic camera is a library device, and how many audio and IO box
// child devices a unit of that type must have in the newer release, which
// models them as devices of their own.
#include "rules/device_types.hpp"

#include <algorithm>
#include <map>
#include <vector>

std::string modelNameByDeviceType(int typeCode) {
    // clang-format off
    static const std::map<int, std::string> names = {
        {15, "HVX-KM21"},
        {16, "HVE-W201"},
        {17, "HVX-KF23"},
        {20, "HVX-KG2"},
        {21, "HVE-W203"},
        {24, "HVX-L21"},
        {26, "Remote Camera"},
        {40, "HVX-J2"},
        {41, "HVE-W205"},
        {42, "HVX-KH21"},
        {45, "HVX-KH25"},
        {47, "HVX-KF21"},
        {48, "HVE-W207"},
        {49, "HVX-J4"},
        {50, "HVX-KE203"},
        {51, "HVX-KF25"},
        {52, "HVX-KG27"},
        {53, "HVX-KH23"},
        {54, "HVX-KH27"},
        {55, "HVX-KG21"},
        {56, "HVX-KG23"},
        {58, "HVX-KE201"},
        {59, "HVX-KE205"},
        {60, "Generic Camera"},
        {61, "Library Device"},
        {62, "Auto Connect"},
    };
    // clang-format on
    const auto found = names.find(typeCode);
    return found == names.end() ? std::string() : found->second;
}

namespace {

bool listed(const std::vector<int>& codes, int typeCode) {
    return std::find(codes.begin(), codes.end(), typeCode) != codes.end();
}

// A library device (type 61) can stand for any camera model, so its child
// count comes from the model's entry; a model without one gets a single child.
int libraryDeviceCount(const std::map<std::string, int>& countByModel,
                       const std::string& modelName) {
    const auto found = countByModel.find(modelName);
    return found == countByModel.end() ? 1 : found->second;
}

}  // namespace

void cutToBaseName(std::string& typeName) {
    // The U and R variants of these models are written under their base name.
    static constexpr const char* kBaseNameModels[] = {"HVX-KB21", "HVX-KB23", "HVX-KB25",
                                                      "HVX-KB27"};
    static constexpr size_t kBaseNameLength = 8;
    for (const char* model : kBaseNameModels) {
        if (typeName.find(model) != std::string::npos) {
            typeName.resize(kBaseNameLength);
            return;
        }
    }
}

int requiredAudioDevices(const std::map<std::string, int>& audioCountByModel,
                         const std::string& modelName, int typeCode) {
    static const std::vector<int> oneAudio = {40, 42, 45, 47, 48, 49, 50, 51,
                                              52, 53, 54, 56, 58, 59, 60};
    if (typeCode == kLibraryDeviceType) return libraryDeviceCount(audioCountByModel, modelName);
    return listed(oneAudio, typeCode) ? 1 : 0;
}

int requiredIoBoxDevices(const std::map<std::string, int>& ioBoxCountByModel,
                         const std::string& modelName, int typeCode) {
    static const std::vector<int> oneIoBox = {17, 20, 24, 40, 42, 45, 47, 49, 50,
                                              51, 52, 53, 54, 55, 56, 58, 59, 60};
    // The four-channel encoder carries one IO box per channel.
    if (typeCode == kEncoderUnitType) return 4;
    if (typeCode == kLibraryDeviceType) return libraryDeviceCount(ioBoxCountByModel, modelName);
    return listed(oneIoBox, typeCode) ? 1 : 0;
}

bool isGenericModel(const std::set<std::string>& genericCameraModels, const std::string& model) {
    return genericCameraModels.count(model) > 0;
}

bool modelIsTypeName(int typeCode) {
    return typeCode == kGenericCameraType || typeCode == kLibraryDeviceType;
}

bool isLibraryDevice(const std::set<std::string>& genericCameraModels, int typeCode,
                     const std::string& model) {
    return typeCode == kGenericCameraType && !isGenericModel(genericCameraModels, model);
}
