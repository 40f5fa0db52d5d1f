// The shared pieces of the source statements: each must give the text the
// statements built from it carried before they shared it, since a clean
// run's statements stay byte for byte the same.
#include "rules/source_sql.hpp"

#include <gtest/gtest.h>

#include <string>

#include "rules/device_types.hpp"

namespace {

using namespace source_sql;

// Each piece is compared with its full text, so any change in spacing, quoting or clause order
// shows up.
TEST(SourceSql, PiecesGiveTheStatementsTexts) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    // true quotes each item and false leaves it bare; items are joined by ", ". A qualified piece
    // prefixes its columns with "PortProperty". and deviceFirst puts the DeviceID test before the
    // Name test. $1 is the statement's device parameter. A given separator replaces the " AND "
    // between the two halves of sameAddressAs.
    const Case cases[] = {
        {"quoted types", list(kExcludedCameraTypes, true), "'15', '16', '21', '31', '32', '41'"},
        {"plain categories", list(kUnitMemberCategories, false), "9, 10, 14"},
        {"empty list", list({}, true), ""},
        {"named", propertyNamed("C", kServerPort), "\"C\".\"Name\" = 'Server Port'"},
        {"named unqualified", propertyNamed("", "Remote ID"), "\"Name\" = 'Remote ID'"},
        {"value, name first",
         addressValueOf(kServerName, {.qualified = true, .deviceFirst = false}),
         "(SELECT \"Value\" FROM \"PortProperty\" WHERE \"PortProperty\".\"Name\" = 'Server "
         "Name' AND \"PortProperty\".\"DeviceID\" = $1)"},
        {"value, device first",
         addressValueOf(kServerPort, {.qualified = false, .deviceFirst = true}),
         "(SELECT \"Value\" FROM \"PortProperty\" WHERE \"DeviceID\" = $1 AND \"Name\" = 'Server "
         "Port')"},
        {"same address", sameAddressAs("A", "B", {.qualified = false, .deviceFirst = false}),
         "\"A\".\"Name\" = 'Server Name' AND \"A\".\"Value\" = (SELECT \"Value\" FROM "
         "\"PortProperty\" WHERE \"Name\" = 'Server Name' AND \"DeviceID\" = $1) AND "
         "\"B\".\"Name\" = 'Server Port' AND \"B\".\"Value\" = (SELECT \"Value\" FROM "
         "\"PortProperty\" WHERE \"Name\" = 'Server Port' AND \"DeviceID\" = $1)"},
        {"same address, own separator",
         sameAddressAs("C", "D", {.qualified = true, .deviceFirst = true}, "\t\tAND "),
         "\"C\".\"Name\" = 'Server Name' AND \"C\".\"Value\" = (SELECT \"Value\" FROM "
         "\"PortProperty\" WHERE \"PortProperty\".\"DeviceID\" = $1 AND \"PortProperty\".\"Name\" "
         "= 'Server Name')\t\tAND \"D\".\"Name\" = 'Server Port' AND \"D\".\"Value\" = (SELECT "
         "\"Value\" FROM \"PortProperty\" WHERE \"PortProperty\".\"DeviceID\" = $1 AND "
         "\"PortProperty\".\"Name\" = 'Server Port')"},
        {"join", joinAddressRow("Host", "\"Device\".\"ID\"", kServerName),
         "JOIN \"PortProperty\" AS \"Host\" ON \"Host\".\"DeviceID\" = \"Device\".\"ID\" AND "
         "\"Host\".\"Name\" = 'Server Name'"},
        {"local", isLocal("A"), "\"A\".\"Name\" = 'Remote ID' AND \"A\".\"Value\" = '0'"},
        {"local IDs", localDeviceIds(),
         "SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Remote ID' AND \"Value\" "
         "= '0'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

// A generic camera is a library device unless its model is a generic one;
// no other type becomes one, whatever its model.
TEST(DeviceTypes, LibraryDeviceRule) {
    // The set of generic models is passed in directly, so the rule is checked apart from any
    // catalogue.
    const std::set<std::string> generic = {"HVX-KP201", "HVX-KH29U"};
    struct Case {
        int type;
        const char* model;
        bool library;
    };
    // For type 60, a model outside the set makes a library device, the empty model too. Types 61
    // and 50 never do, even with a model that makes a type-60 device one.
    const Case cases[] = {
        {60, "HVX-KP201", false}, {60, "HVX-KH29U", false}, {60, "HVX-KB21", true},
        {60, "", true},           {61, "HVX-KB21", false},  {50, "HVX-KB21", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLibraryDevice(generic, c.type, c.model), c.library) << c.type << " " << c.model;
    // Only those two types take their model from "Type Name".
    for (int type : {15, 48, 59, 62}) EXPECT_FALSE(modelIsTypeName(type)) << type;
    // Of the types checked here, only 60 and 61 take their model from "Type Name".
    for (int type : {60, 61}) EXPECT_TRUE(modelIsTypeName(type)) << type;
}

}  // namespace
