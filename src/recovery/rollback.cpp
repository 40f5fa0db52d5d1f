// Rollback of a failed run: the chain writes row by row without a transaction,
// so undoing it means emptying the migrated tables (their dependents go with
// them through CASCADE) and setting their ID sequences back to 1. The
// emptying takes whatever those tables held, so the before-image taken before
// the run's first row is put back afterwards: the target ends as it was.
// Which tables and sequences those are comes from the written tables.
#include "recovery/rollback.hpp"

#include <algorithm>

#include "common/log.hpp"
#include "db/statements.hpp"
#include "recovery/before_image.hpp"
#include "rules/written_tables.hpp"

namespace rollback {
namespace {

// The sequences the target's catalogue ties to a column of a table the
// truncations empty (OWNED BY, or an identity column), by name. A table
// without one has none to reset.
constexpr const char* kOwnedSequencesSql =
    "SELECT DISTINCT s.relname FROM pg_depend AS d JOIN pg_class AS s ON s.oid = d.objid WHERE "
    "d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass AND s.relkind = "
    "'S' AND d.deptype IN ('a', 'i') AND d.refobjid IN (";
}  // namespace

bool rollbackTarget(db::DbConnection& target,
                    const std::map<std::string, std::string>& sequenceByTable) {
    // The pins' sequence, reset first of all, before those the catalogue finds.
    const std::string pinSequence = sequenceByTable.at("IoPin");
    // Every statement is attempted whatever the previous ones gave; failures
    // are logged where they happen.
    bool emptied = true;
    const bool reached = target.runCleanup([&] {
        emptied = true;
        for (const std::string& table : truncatedTables())
            emptied &= db::truncateTable(target, table);
        db::ResultTable owned;
        emptied &=
            target.exec(std::string(kOwnedSequencesSql) +
                            before_image::reachedTablesSql(truncatedTables()) + ") ORDER BY 1",
                        &owned);
        emptied &= db::resetSequence(target, pinSequence);
        // The catalogue's own sequences follow below; the pins' is reset above.
        for (int row = 0; row < owned.rowCount(); ++row) {
            const std::string sequence = owned.text(row, 0);
            const bool listed =
                sequence == pinSequence ||
                std::any_of(sequenceByTable.begin(), sequenceByTable.end(),
                            [&](const auto& entry) { return entry.second == sequence; });
            if (!listed) emptied &= db::resetSequence(target, sequence);
        }
        for (const auto& [table, sequence] : sequenceByTable)
            emptied &= db::resetSequence(target, sequence);
        emptied &= before_image::restore(target);
    });
    // Rows of the failed run may still be in the target; the record of the
    // unfinished run has the next run empty it before it writes.
    if (!reached) {
        const std::string& name = target.databaseName();
        writeLog("The target database " + name +
                     " could not be emptied: the connection to it is lost. It stays recorded "
                     "as unfinished: running the same command again empties it first.",
                 1);
    }
    return reached && emptied;
}

}  // namespace rollback
