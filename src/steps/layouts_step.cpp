// The layout migration as a step of the run: the target connection moves to
// the client database, the layout unit (src/layout) writes the layouts there
// from the source, and what it counted is kept for the run's report.
#include "common/log.hpp"
#include "layout/layouts.hpp"
#include "steps/migrator.hpp"

bool Migrator::migrateLayouts(bool serverMode) {
    writeLog("Begin to migrate table: Layout", nullptr, 0);
    target->close();
    if (!target->connect(clientDatabaseName)) return false;
    // Counts of an earlier call stand until this one has read the source's layouts.
    layout::LayoutCounts counts{layoutsMigrated, layoutsLeftOut};
    const bool migrated =
        layout::migrateLayouts(*source, *target, serverMode, cameraDeviceIds, counts);
    layoutsMigrated = counts.migrated;
    layoutsLeftOut = counts.leftOut;
    if (!migrated) return false;
    writeLog("Finished migrating table: Layout", nullptr, 0);
    return true;
}

bool Migrator::cleanupLayouts() { return layout::removeLayouts(*target); }
