// The rescaling of a four-channel IO box's detection areas: the watching
// camera's resolution is read from the source, the area scaled to 720x480.
#include "steps/detection_area.hpp"

#include <climits>
#include <cmath>

#include "common/format.hpp"
#include "rules/source_sql.hpp"
#include "steps/migrator.hpp"

namespace {

// Detection areas are drawn on the watching camera's image; the newer release
// draws them on a 720x480 image.
struct AreaScale {
    const char* resolution;
    double x;
    double y;
};

constexpr AreaScale kAreaScales[] = {
    {"320x240", 2.25, 2.0},
    {"640x480", 1.125, 1.0},
};

constexpr source_sql::AddressForm kAddressForm = {.qualified = false, .deviceFirst = true};

const std::string kWatchingCameraResolutionSql =
    "SELECT \"A\".\"Value\" FROM \"DeviceProperty\" AS \"A\", \"DeviceProperty\" AS \"B\", "
    "\"PortProperty\" AS \"C\", \"PortProperty\" AS \"D\"\t\t"
    "WHERE \"A\".\"Name\" = 'Default Resolution' AND \"A\".\"DeviceID\" = \"B\".\"DeviceID\"\t\t"
    "AND \"B\".\"Name\" = 'Video Source' AND \"B\".\"Value\" = 'Input ' || (SELECT \"Value\" "
    "FROM \"DeviceProperty\" WHERE \"Name\" = 'Channel' AND \"DeviceID\" = $1)\t\t"
    "AND \"C\".\"DeviceID\" = \"A\".\"DeviceID\" AND \"D\".\"DeviceID\" = \"A\".\"DeviceID\"\t\t"
    "AND " +
    source_sql::propertyNamed("C", source_sql::kServerName) + " AND " +
    source_sql::propertyNamed("D", source_sql::kServerPort) + "\t\tAND \"C\".\"Value\" = " +
    source_sql::addressValueOf(source_sql::kServerName, kAddressForm) +
    "\t\tAND \"D\".\"Value\" = " +
    source_sql::addressValueOf(source_sql::kServerPort, kAddressForm) + ";";

// Truncated toward zero and kept inside the int range, so that absurd stored
// coordinates cannot overflow the conversion.
int scaleCoordinate(int value, double factor) {
    const double scaled = std::trunc(value * factor);
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(scaled);
}

}  // namespace

bool readWatchingCameraResolution(const std::string& deviceId, Migrator& migrator,
                                  std::optional<std::string>& resolution) {
    db::ResultTable rows;
    const char* params[] = {deviceId.c_str()};
    // A failed read is passed on: storing the empty text instead would
    // report a box without its areas as migrated.
    if (!migrator.source->execParams(kWatchingCameraResolutionSql, 1, params, &rows)) return false;
    resolution.reset();
    if (rows.rowCount() > 0) resolution = rows.text(0, 0);
    return true;
}

std::string scaleDetectionArea(const std::optional<std::string>& cameraResolution,
                               const std::string& area) {
    // No camera watches on that channel: the area has no image to be drawn on.
    if (!cameraResolution) return "";

    double xFactor = 1.0, yFactor = 1.0;
    for (const auto& scale : kAreaScales) {
        if (cameraResolution->find(scale.resolution) != std::string::npos) {
            xFactor = scale.x;
            yFactor = scale.y;
            break;
        }
    }

    // x1,y1,x2,y2: an area without three commas has no coordinates to scale,
    // and inventing some would corrupt it, so it is kept as it stands.
    int coordinates[4];
    std::string::size_type start = 0;
    for (int i = 0; i < 3; ++i) {
        const auto comma = area.find(',', start);
        if (comma == std::string::npos) return area;
        coordinates[i] = textToInt(area.substr(start, comma - start));
        start = comma + 1;
    }
    coordinates[3] = textToInt(area.substr(start));

    return formatText("%d,%d,%d,%d", scaleCoordinate(coordinates[0], xFactor),
                      scaleCoordinate(coordinates[1], yFactor),
                      scaleCoordinate(coordinates[2], xFactor),
                      scaleCoordinate(coordinates[3], yFactor));
}
