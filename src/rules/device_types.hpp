// Device type codes of the older release: the model names they stand for,
// the kinds of device the migration tells apart by them, the camera types it
// leaves out, and the children a unit of each type must have.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>

inline constexpr int kEncoderUnitType = 48;
inline constexpr int kGenericCameraType = 60;
inline constexpr int kLibraryDeviceType = 61;

// Camera types the newer release has no device for: no unit is written for
// them, and the site check counts none.
inline constexpr std::initializer_list<int> kExcludedCameraTypes = {15, 16, 21, 31, 32, 41};

// Whether the newer release knows `model` as a generic camera model.
bool isGenericModel(const std::set<std::string>& genericCameraModels, const std::string& model);

// A generic camera or a library device: its model is the one its "Type Name"
// property names, not the one of its type code.
bool modelIsTypeName(int typeCode);

// A generic camera (type 60) whose model is not a generic one is a library
// device (type 61), and so is the unit it belongs to.
bool isLibraryDevice(const std::set<std::string>& genericCameraModels, int typeCode,
                     const std::string& model);

// "HVX-KM21" for 15, ..., "Auto Connect" for 62; "" for any code without a name.
std::string modelNameByDeviceType(int typeCode);

// A "Type Name" of a U or R variant of the HVX-KB2x models becomes its base name.
void cutToBaseName(std::string& typeName);

// How many audio and IO box devices a unit of this type and model must have;
// a library device (61) looks its model up in the catalogue given.
int requiredAudioDevices(const std::map<std::string, int>& audioCountByModel,
                         const std::string& modelName, int typeCode);
int requiredIoBoxDevices(const std::map<std::string, int>& ioBoxCountByModel,
                         const std::string& modelName, int typeCode);
