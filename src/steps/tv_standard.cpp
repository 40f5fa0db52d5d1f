// TV standard normalisation: the first step of the server chain. It decides the
// system's TV standard from the devices that carry one and makes the source's
// Type-17 cameras agree with it, before any property is copied.
#include "steps/migrator.hpp"

namespace {

// Type-17 devices are left out of the choice: their own value is the one being
// normalised, so it must not decide the outcome. On a site with PAL and NTSC
// cameras the lowest device ID decides (its lowest value, should it carry two),
// so the same data gives the same standard on every run.
constexpr const char* kChooseStandardSql =
    "SELECT \"DeviceProperty\".\"Value\" FROM \"DeviceProperty\"\t\t"
    "INNER JOIN \"Device\" ON \"Device\".\"ID\" = \"DeviceProperty\".\"DeviceID\"\t\t"
    "WHERE \"Name\" = 'TV Standard' AND \"Value\" IS NOT NULL AND \"Value\" <> ''\t\t"
    "AND \"Device\".\"Type\" <> '17'\t\t"
    "ORDER BY \"DeviceProperty\".\"DeviceID\", \"DeviceProperty\".\"Value\" ;";

constexpr const char* kSetPalSql =
    "UPDATE \"DeviceProperty\" SET \"Value\" = 'PAL'\t\t"
    "WHERE \"DeviceID\" IN (SELECT \"ID\" FROM \"Device\" WHERE \"Type\" = '17' AND \"Category\" = "
    "'9')\t\tAND \"Name\" = 'TV Standard' ;";

constexpr const char* kSetNtscSql =
    "UPDATE \"DeviceProperty\" SET \"Value\" = 'NTSC'\t\t"
    "WHERE \"DeviceID\" IN (SELECT \"ID\" FROM \"Device\" WHERE \"Type\" = '17' AND \"Category\" = "
    "'9')\t\tAND \"Name\" = 'TV Standard' ;";

}  // namespace

bool Migrator::normaliseTvStandard() {
    db::ResultTable values;
    if (!source->exec(kChooseStandardSql, &values)) return false;
    // The first row decides; the text is kept whole, however long.
    if (values.rowCount() > 0) systemTvStandard = values.text(0, 0);

    // As everywhere else in the system, only the exact text "NTSC" means NTSC:
    // a "pal" or any other value must not turn the cameras to NTSC while the
    // rest of the migration treats the system as PAL.
    const bool ntsc = systemTvStandard && *systemTvStandard == "NTSC";
    return source->exec(ntsc ? kSetNtscSql : kSetPalSql);
}
