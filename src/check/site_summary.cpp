// The migration summary of migrator-check: one query for the units, one for
// the camera names, two counts; the per-unit rules are the Device step's own.
#include "check/site_summary.hpp"

#include <algorithm>

#include "common/format.hpp"
#include "db/result_table.hpp"
#include "platform/codepage.hpp"
#include "rules/catalogues.hpp"
#include "rules/device_names.hpp"
#include "rules/device_types.hpp"
#include "rules/source_sql.hpp"

namespace site_check {
namespace {

// The live devices at an address, and per address the camera that starts its
// unit (the lowest ID among the cameras the Device step starts units with).
const std::string kUnitsWith =
    "WITH \"Member\" AS (SELECT \"Device\".\"ID\", \"Device\".\"Category\", \"Device\".\"Type\", "
    "\"Host\".\"Value\" AS \"Host\", \"Port\".\"Value\" AS \"Port\" FROM \"Device\" " +
    source_sql::joinAddressRow("Host", "\"Device\".\"ID\"", source_sql::kServerName) + " " +
    source_sql::joinAddressRow("Port", "\"Device\".\"ID\"", source_sql::kServerPort) +
    " "
    "WHERE NOT \"Device\".\"Deleted\" AND \"Device\".\"Category\" IN (" +
    source_sql::list(source_sql::kUnitMemberCategories, false) +
    ")), "
    "\"Unit\" AS (SELECT DISTINCT ON (\"Host\", \"Port\") \"ID\", \"Type\", \"Host\", \"Port\" "
    "FROM \"Member\" WHERE \"Category\" = 9 AND \"Type\" NOT IN (" +
    source_sql::list(kExcludedCameraTypes, false) +
    ") "
    "ORDER BY \"Host\", \"Port\", \"ID\") ";

enum UnitColumn {
    kUnitType = 1,
    kUnitTypeName,
    kUnitCameras,
    kUnitAudio,
    kUnitIoBoxes,
    kUnitLocal,
};

const std::string kUnitsSql =
    kUnitsWith +
    "SELECT \"Unit\".\"ID\", \"Unit\".\"Type\", coalesce((SELECT min(\"Value\") FROM "
    "\"DeviceProperty\" WHERE \"DeviceID\" = \"Unit\".\"ID\" AND \"Name\" = 'Type Name'), ''), "
    "count(*) FILTER (WHERE \"Member\".\"Category\" = 9), "
    "count(*) FILTER (WHERE \"Member\".\"Category\" = 14), "
    "count(*) FILTER (WHERE \"Member\".\"Category\" = 10), \"Unit\".\"ID\" IN (" +
    source_sql::localDeviceIds() +
    ") "
    "FROM \"Unit\" JOIN \"Member\" ON "
    "\"Member\".\"Host\" = \"Unit\".\"Host\" AND \"Member\".\"Port\" = \"Unit\".\"Port\" "
    "GROUP BY \"Unit\".\"ID\", \"Unit\".\"Type\" ORDER BY 1";

// Only local devices bring their "Name" rows along.
const std::string kCameraNamesSql =
    kUnitsWith +
    "SELECT \"DeviceProperty\".\"Value\" FROM \"DeviceProperty\" JOIN \"Member\" ON "
    "\"Member\".\"ID\" = \"DeviceProperty\".\"DeviceID\" WHERE \"DeviceProperty\".\"Name\" = "
    "'Name' AND \"Member\".\"Category\" = 9 AND (\"Member\".\"Host\", \"Member\".\"Port\") IN "
    "(SELECT \"Host\", \"Port\" FROM \"Unit\") AND \"Member\".\"ID\" IN (" +
    source_sql::localDeviceIds() + ") ORDER BY \"Member\".\"ID\"";

constexpr const char* kBarioNetBoxesSql =
    "SELECT count(*) FROM \"Device\" WHERE NOT \"Deleted\" AND \"Category\" = 10 AND \"Type\" = 30";
// Only the first 100 layouts in name order are looked at, deleted ones included.
constexpr const char* kLayoutsSql =
    "SELECT count(*) FROM (SELECT \"Deleted\" FROM \"Layout\" ORDER BY \"Name\" LIMIT 100) AS "
    "\"First\" WHERE NOT \"Deleted\"";

// The children one unit gets, by the rules the Device step applies: none when
// the camera starting it is another server's, which ends up deleted.
void addUnit(const db::ResultTable& units, int row, const Catalogues& catalogues,
             MigrationSummary& summary) {
    summary.cameras += textToInt(units.text(row, kUnitCameras));
    if (units.text(row, kUnitLocal) != "t") return;
    int type = textToInt(units.text(row, kUnitType));
    std::string typeName = modelNameByDeviceType(type);
    if (modelIsTypeName(type)) {
        typeName = units.text(row, kUnitTypeName);
        cutToBaseName(typeName);
        if (isLibraryDevice(catalogues.genericCameraModels, type, typeName))
            type = kLibraryDeviceType;
    }
    if (type == kEncoderUnitType) ++summary.encoders;
    summary.audioDevices +=
        std::max(0, requiredAudioDevices(catalogues.audioCountByModel, typeName, type) -
                        textToInt(units.text(row, kUnitAudio)));
    summary.ioBoxes +=
        std::max(0, requiredIoBoxDevices(catalogues.ioBoxCountByModel, typeName, type) -
                        textToInt(units.text(row, kUnitIoBoxes)));
}

bool readCount(db::DbConnection& source, const char* sql, int& count) {
    db::ResultTable result;
    if (!source.exec(sql, &result)) return false;
    count = textToInt(result.text(0, 0));
    return true;
}

}  // namespace

std::optional<MigrationSummary> summarizeMigration(db::DbConnection& source) {
    MigrationSummary summary;
    db::ResultTable units, names;
    if (!source.exec(kUnitsSql, &units) || !source.exec(kCameraNamesSql, &names) ||
        !readCount(source, kBarioNetBoxesSql, summary.barioNetBoxes) ||
        !readCount(source, kLayoutsSql, summary.layouts))
        return std::nullopt;

    const Catalogues catalogues;
    for (int row = 0; row < units.rowCount(); ++row) addUnit(units, row, catalogues, summary);

    const platform::AnsiCodePage codePage;
    DeviceNameSanitizer sanitizer(codePage);
    for (int row = 0; row < names.rowCount(); ++row) {
        const std::string name = names.text(row, 0);
        const std::string newName = sanitizer.sanitizeDeviceName(name);
        if (newName != name) summary.renamedCameras.emplace_back(name, newName);
    }
    return summary;
}

std::vector<std::string> summaryLines(const MigrationSummary& summary) {
    std::vector<std::string> lines = {
        "Site check: no findings, the site can be migrated. The migration would take:",
        formatText("  cameras: %d", summary.cameras),
        formatText("  BarioNet IO boxes: %d", summary.barioNetBoxes),
        formatText("  encoder units to be created: %d", summary.encoders),
        formatText("  IO boxes to be created: %d", summary.ioBoxes),
        formatText("  audio devices to be created: %d", summary.audioDevices),
        formatText("  layouts: %d", summary.layouts),
        formatText("  camera names that will be changed: %zu", summary.renamedCameras.size()),
    };
    // The suffix numbers are those of the run only if it meets the names in
    // this order; the new form shows what kind of change it is.
    for (const auto& [name, newName] : summary.renamedCameras)
        lines.push_back(formatText("    %s -> %s", name.c_str(), newName.c_str()));
    return lines;
}

}  // namespace site_check
