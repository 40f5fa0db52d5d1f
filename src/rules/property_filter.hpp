// The property filter: which DeviceProperty rows a device keeps in the newer
// release, by its category, type code and the property's name.
#pragma once

#include <string>

#include "rules/catalogues.hpp"

bool keepDeviceProperty(const Catalogues& catalogues, const std::string& category, int typeCode,
                        const std::string& name, bool standardVariantModel);
