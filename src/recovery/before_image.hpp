// The before-image of a run: a copy, inside the database itself, of every row
// the run's clean-up may reach and of every sequence position, taken before
// the run writes its first row. The clean-up empties whole tables (with
// everything that refers to them), which would also take rows the database
// held before the run: the newer release's own devices and settings, and rows
// of tables the migration does not know. Putting the before-image back after
// the clean-up leaves the database exactly as it was.
//
// It is kept in a schema of its own, so it is never mistaken for data of the
// newer release, and removed once the run is durable.
#pragma once

#include <string>
#include <vector>

#include "db/db_connection.hpp"

namespace before_image {

// The schema the before-image lives in.
inline constexpr const char* kSchema = "migrator_before_image";

// A SELECT of the oids (column "rel") of the tables named in `seeds` that
// exist, and of every table that refers to one of them by a foreign key,
// directly or through others: the tables a TRUNCATE ... CASCADE of the seeds
// empties.
std::string reachedTablesSql(const std::vector<std::string>& seeds);

// Replaces any earlier before-image of the connection's database by one of
// the tables `seeds` reach and of every sequence. Runs in the caller's
// transaction, so that it commits with whatever else the caller commits.
bool save(db::DbConnection& connection, const std::vector<std::string>& seeds);

// The same on a connection of its own to `database`, in one commit that waits
// for the disk.
bool saveDurably(const std::string& database, const std::vector<std::string>& seeds);

// Empties every table of the before-image and puts its rows back, then sets
// every sequence to its saved position: all of it in one transaction. True
// and nothing done when the database holds no before-image.
bool restore(db::DbConnection& connection);

// Removes the before-image, in the caller's transaction.
bool discard(db::DbConnection& connection);

// The same on a connection of its own to `database`.
bool discardIn(const std::string& database);

}  // namespace before_image
