// The oldest PostgreSQL server the program's statements run on, and the line
// that refuses an older one before anything is read or written.
#pragma once

#include <optional>
#include <string>

namespace db {

// server_version_num of PostgreSQL 12. Putting a before-image back leaves
// generated columns to the server by pg_attribute's attgenerated, which
// PostgreSQL 12 introduced; everything else the statements use is older:
// OVERRIDING SYSTEM VALUE and pg_stat_activity's backend_type (10),
// lock_timeout (9.3), aggregate FILTER (9.4), the regnamespace type (9.5),
// the table name in an error's fields (9.3).
inline constexpr int kOldestServerVersion = 120000;

// A server_version_num as people write it: "15.4" from 10 on, "9.6.24" before.
std::string serverVersionText(int versionNumber);

// The one line that refuses a server older than kOldestServerVersion, naming
// the version found and the oldest supported; nothing for a server that will do.
std::optional<std::string> serverVersionRefusal(int versionNumber);

}  // namespace db
