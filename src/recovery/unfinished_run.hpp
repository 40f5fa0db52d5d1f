// The record of an unfinished server migration: the comment of the target
// database, set durably before the run writes its first row and cleared in the
// same transaction as the run's durable end (the layouts' commit). A run
// killed at any point between leaves it behind, and the next run finds it on
// the server itself, from whatever folder it is started. The comment the
// database had before is kept inside the record and put back when it is cleared.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "db/db_connection.hpp"

namespace unfinished_run {

// Whether `targetDatabase` carries the record, read on any connection of the
// server; nothing when the query failed (logged by the connection).
std::optional<bool> isRecorded(db::DbConnection& connection, const std::string& targetDatabase);

// Sets the record on `targetDatabase` (when it is not set already) in a commit
// that waits for the disk, with whatever `alsoInCommit` writes (when given).
// False when a statement failed.
bool record(db::DbConnection& connection, const std::string& targetDatabase,
            const std::function<bool()>& alsoInCommit = {});

// Makes every commit so far durable, as db::commitDurably with
// `sequenceName`, and clears the record of `targetDatabase` in that very
// commit, putting the earlier comment back, with whatever `alsoInCommit`
// writes (when given). False when a statement failed: then nothing of it is
// committed and the record stays.
bool clearDurably(db::DbConnection& connection, const std::string& targetDatabase,
                  const std::string& sequenceName, const std::function<bool()>& alsoInCommit = {});

}  // namespace unfinished_run
