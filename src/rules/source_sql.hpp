// Pieces of the statements on the older release's tables that several
// statements share, so that each rule they state is written once: which
// devices stand at one network address (the "Server Name" and "Server Port"
// rows of "PortProperty"), which devices are local, which categories make up
// a unit and which camera types are left out. The steps build their
// statements from them, and the site check its reads, so the two cannot
// drift apart. Each function gives the text exactly as the statements carry it.
#pragma once

#include <initializer_list>
#include <string>

namespace source_sql {

// The two "PortProperty" rows that give a device its network address.
inline constexpr const char* kServerName = "Server Name";
inline constexpr const char* kServerPort = "Server Port";

// The categories of a unit's members: cameras, IO boxes, audio devices.
inline constexpr std::initializer_list<int> kUnitMemberCategories = {9, 10, 14};

// Values as an SQL list: "9, 10, 14", or quoted "'9', '10', '14'".
std::string list(std::initializer_list<int> values, bool quoted);

// How a subquery on "PortProperty" writes its condition: with the table's
// name before each column or without, the device before the name or after.
struct AddressForm {
    bool qualified;
    bool deviceFirst;
};

// `alias`."Name" = 'property' ("Name" = 'property' for an empty alias).
std::string propertyNamed(const char* alias, const char* property);

// The value of device $1's `property` row:
// (SELECT "Value" FROM "PortProperty" WHERE ...).
std::string addressValueOf(const char* property, AddressForm form);

// The rows `nameAlias` and `portAlias` of "PortProperty" hold device $1's
// address: both names and values, the two parts joined by `separator`.
std::string sameAddressAs(const char* nameAlias, const char* portAlias, AddressForm form,
                          const char* separator = " AND ");

// JOIN "PortProperty" AS `alias` ON `alias`."DeviceID" = `device` AND its
// "Name" is `property`.
std::string joinAddressRow(const char* alias, const char* device, const char* property);

// A local device: its "Remote ID" row of "DeviceProperty" holds '0' (the
// columns of `alias`, or unqualified for an empty alias).
std::string isLocal(const char* alias);
// The IDs of the local devices.
std::string localDeviceIds();

}  // namespace source_sql
