// Device type codes of the older release and the model names they stand for.
#pragma once

#include <string>

// "HVX-KM21" for 15, ..., "Auto Connect" for 62; "" for any code without a name.
std::string modelNameByDeviceType(int typeCode);
