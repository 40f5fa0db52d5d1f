// Property rows of devices the Device step creates, and the lookup of one
// property's value in a set of DeviceProperty rows (used by later steps too).
#pragma once

#include <string>

#include "db/result_table.hpp"

// In DeviceProperty rows ("DeviceID", "Name", "Value"): the "Value" of the
// first row whose "Name" is exactly `name`; "" when there is none.
std::string propertyValue(const db::ResultTable& table, const std::string& name);
