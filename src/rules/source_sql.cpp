// The shared pieces of the statements on the older release's tables.
#include "rules/source_sql.hpp"

namespace source_sql {
namespace {

// The alias must point to a string; an empty one gives just the quoted column, otherwise both are
// quoted and joined by a dot, as "PortProperty"."DeviceID".
std::string column(const char* alias, const char* name) {
    const std::string quoted = std::string("\"") + name + "\"";
    return *alias ? std::string("\"") + alias + "\"." + quoted : quoted;
}

}  // namespace

std::string list(std::initializer_list<int> values, bool quoted) {
    std::string text;
    for (int value : values) {
        const std::string item = std::to_string(value);
        // Each item after the first gets ", " before it, since the text is no longer empty; an
        // empty list gives an empty text.
        text += (text.empty() ? "" : ", ") + (quoted ? "'" + item + "'" : item);
    }
    return text;
}

std::string propertyNamed(const char* alias, const char* property) {
    return column(alias, "Name") + " = '" + property + "'";
}

std::string addressValueOf(const char* property, AddressForm form) {
    // The qualified form puts the subquery's own table name before its columns; either way the
    // device is the statement's first parameter, $1.
    const char* table = form.qualified ? "PortProperty" : "";
    const std::string name = propertyNamed(table, property);
    const std::string device = column(table, "DeviceID") + " = $1";
    return "(SELECT \"Value\" FROM \"PortProperty\" WHERE " +
           (form.deviceFirst ? device + " AND " + name : name + " AND " + device) + ")";
}

std::string sameAddressAs(const char* nameAlias, const char* portAlias, AddressForm form,
                          const char* separator) {
    // Each part requires the row to carry the property's name and a value equal to device $1's
    // value of that same property.
    const auto part = [&](const char* alias, const char* property) {
        return propertyNamed(alias, property) + " AND " + column(alias, "Value") + " = " +
               addressValueOf(property, form);
    };
    return part(nameAlias, kServerName) + separator + part(portAlias, kServerPort);
}

std::string joinAddressRow(const char* alias, const char* device, const char* property) {
    return std::string("JOIN \"PortProperty\" AS \"") + alias + "\" ON " +
           column(alias, "DeviceID") + " = " + device + " AND " + propertyNamed(alias, property);
}

// With an empty alias the columns stay unqualified, which lets localDeviceIds read straight from
// "DeviceProperty".
std::string isLocal(const char* alias) {
    return propertyNamed(alias, "Remote ID") + " AND " + column(alias, "Value") + " = '0'";
}

std::string localDeviceIds() {
    return "SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE " + isLocal("");
}

}  // namespace source_sql
