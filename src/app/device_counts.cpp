// Device counts for the run's report, read from the databases after the chain
// rather than gathered in the Device step: what the target holds is the
// answer, whatever path through the step put it there.
#include "app/device_counts.hpp"

#include "db/result_table.hpp"
#include "steps/migrator.hpp"

namespace {
// The source's highest device ID (every device the migration creates is
// numbered above it) and its live devices as an array literal.
const char* const kSourceDevicesSql =
    "SELECT COALESCE(MAX(\"ID\"), 0), '{' || COALESCE(string_agg(\"ID\"::text, ',') "
    "FILTER (WHERE NOT \"Deleted\"), '') || '}' FROM \"Device\"";

// Created devices by their category: 16 encoder units, 10 IO boxes, 14 audio.
// The newer release's own devices, from 2000000000 up, are none of the run's.
const char* const kTargetDevicesSql =
    "SELECT count(*) FILTER (WHERE \"Category\" = 9 AND NOT \"Deleted\"), "
    "count(*) FILTER (WHERE \"ID\" > $1 AND \"Category\" = 16), "
    "count(*) FILTER (WHERE \"ID\" > $1 AND \"Category\" = 10), "
    "count(*) FILTER (WHERE \"ID\" > $1 AND \"Category\" = 14), "
    "count(*) FILTER (WHERE \"Deleted\" AND \"ID\" = ANY ($2::bigint[])) FROM \"Device\" "
    "WHERE \"ID\" < 2000000000";
}  // namespace

std::optional<DeviceCounts> countTargetDevices(Migrator& migrator) {
    db::ResultTable source;
    if (!migrator.source->exec(kSourceDevicesSql, &source)) return std::nullopt;
    db::ResultTable target;
    if (!migrator.target->execParams(kTargetDevicesSql,
                                     {source.getValue(0, 0), source.getValue(0, 1)}, &target))
        return std::nullopt;
    auto number = [&](int column) { return std::stoll(target.text(0, column)); };
    return DeviceCounts{number(0), number(1), number(2), number(3), number(4)};
}
