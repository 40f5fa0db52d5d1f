// Device type codes of the older release and the model names they stand for.
#pragma once

#include <map>
#include <string>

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
