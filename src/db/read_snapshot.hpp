// One consistent picture of a database: a read-only transaction at REPEATABLE
// READ, in which every statement sees the database as of one moment (that of
// the transaction's first statement), whatever other sessions commit meanwhile.
#pragma once

#include "db/db_connection.hpp"

namespace db {

// Opens the read-only transaction on `connection`, unless a transaction is
// open there already (the picture was taken before). False when the
// statement failed (logged by the connection).
bool beginReadSnapshot(DbConnection& connection);

// Ends the transaction on `connection`, if one is open, also while a stop
// signal is pending. Nothing was written in it, so ending it cannot lose
// anything; on a lost connection the server has ended it with the session.
void endReadSnapshot(DbConnection& connection);

// Ends the read-only transaction of `connection` when it goes out of scope,
// on whichever path.
class ReadSnapshotEnd {
public:
    explicit ReadSnapshotEnd(DbConnection& connection) : connection_(connection) {}
    ~ReadSnapshotEnd() { endReadSnapshot(connection_); }
    ReadSnapshotEnd(const ReadSnapshotEnd&) = delete;
    ReadSnapshotEnd& operator=(const ReadSnapshotEnd&) = delete;

private:
    DbConnection& connection_;
};

}  // namespace db
