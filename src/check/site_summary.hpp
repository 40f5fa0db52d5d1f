// What a migration of the site would take, read from the source alone for
// migrator-check: the devices it writes and creates, the layouts, and the
// camera names it will change. Counts follow the Device step's rules for each
// unit (the devices at one address), taken from the camera that starts it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/db_connection.hpp"

namespace site_check {

struct MigrationSummary {
    int cameras = 0;
    int barioNetBoxes = 0;
    int encoders = 0;
    int ioBoxes = 0;
    int audioDevices = 0;
    int layouts = 0;
    // Camera names the name adjustment will change, as (old, new).
    std::vector<std::pair<std::string, std::string>> renamedCameras;
};

// Nothing when a query failed (the connection layer has logged why).
std::optional<MigrationSummary> summarizeMigration(db::DbConnection& source);

// The summary as the lines migrator-check prints.
std::vector<std::string> summaryLines(const MigrationSummary& summary);

}  // namespace site_check
