// The consistent picture's transaction: opened once, ended on every path.
#include "db/read_snapshot.hpp"

#include "platform/signals.hpp"

namespace db {

bool beginReadSnapshot(DbConnection& connection) {
    if (connection.inTransaction()) return true;
    return connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void endReadSnapshot(DbConnection& connection) {
    if (!connection.inTransaction() || connection.lost()) return;
    // A pending stop signal refuses statements; this one only ends what the
    // run has finished with, and must not leave the transaction open.
    const platform::StopHold ending;
    // ROLLBACK also ends a transaction a failed statement aborted. Its result
    // is not needed: a read-only transaction has nothing to keep, and a
    // server that cannot end it has lost the session, which ends it too.
    connection.exec("ROLLBACK");
}

}  // namespace db
