// The client layout migration over the two connections it is given: the
// source, which it reads the older client's layouts from, and the client
// database, which it writes the newer client's layouts to and removes them
// from again. Knows nothing of the run that owns the connections.
#pragma once

#include <set>

#include "db/db_connection.hpp"

namespace layout {

// What one migration did that no table tells afterwards, for the run's report.
struct LayoutCounts {
    int migrated = 0;
    // Layouts past the first 100 that would have been migrated.
    int leftOut = 0;
};

// Removes the layouts an earlier or failed migration wrote to `client` (from
// ID 1000 on, with every monitor sequence) and re-seats both ID sequences.
// Every statement is tried; true when every one of them succeeded. Logs, and
// fails, when the connection is lost and cannot be opened again.
bool removeLayouts(db::DbConnection& client);

// Removes what an earlier run left (removeLayouts), then writes the source's
// layouts to `client`, numbering them as the client's sequences will. In
// server mode the frames show, and cycle through, only the cameras in
// `cameraDeviceIds`. Reads in the source's open picture, or in a picture of
// its own ended before it returns. `counts` is reset once the source's
// layouts are read and then follows the migration; false at the first
// failed statement, with what was written before it left in place.
bool migrateLayouts(db::DbConnection& source, db::DbConnection& client, bool serverMode,
                    const std::set<int>& cameraDeviceIds, LayoutCounts& counts);

}  // namespace layout
