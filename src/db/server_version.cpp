// The server version check: a pure decision on the number the server reports
// when the connection is made (libpq's PQserverVersion, server_version_num).
#include "db/server_version.hpp"

namespace db {

std::string serverVersionText(int versionNumber) {
    const int major = versionNumber / 10000;
    // From 10 on the number is major * 10000 + minor; before, the major
    // version had two parts: 9.6.24 is 90624.
    if (major >= 10) return std::to_string(major) + "." + std::to_string(versionNumber % 10000);
    return std::to_string(major) + "." + std::to_string(versionNumber / 100 % 100) + "." +
           std::to_string(versionNumber % 100);
}

std::optional<std::string> serverVersionRefusal(int versionNumber) {
    if (versionNumber >= kOldestServerVersion) return std::nullopt;
    return "The database server runs PostgreSQL " + serverVersionText(versionNumber) +
           ", older than PostgreSQL " + std::to_string(kOldestServerVersion / 10000) +
           ", the oldest version the migration supports: nothing was read or changed.";
}

}  // namespace db
