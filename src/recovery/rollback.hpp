// Rollback of a failed run over the target connection alone: the written
// tables emptied, their sequences set back, the before-image put back.
#pragma once

#include <map>
#include <string>

#include "db/db_connection.hpp"

namespace rollback {

// True when every statement of it succeeded. `sequenceByTable` names the
// sequences set back by name (the pins' among them, reset first).
bool rollbackTarget(db::DbConnection& target,
                    const std::map<std::string, std::string>& sequenceByTable);

}  // namespace rollback
