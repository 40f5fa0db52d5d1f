// DbConnection: one libpq connection, and the single place that decides which
// database errors stop a step (all of them but a foreign-key refusal).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/result_table.hpp"
#include "db/write_queue.hpp"
#include "db/write_tally.hpp"

typedef struct pg_conn PGconn;

namespace db {

// Every database of the system is reached with this one login.
inline constexpr const char* kLoginRole = "lumencourtvault";
inline constexpr const char* kLoginPassword = "quorvelantismox";

// How a connection is opened. The site check reads the source as raw bytes
// (client encoding SQL_ASCII, which the server passes through unconverted) and
// must add no line to the log of a clean run.
struct ConnectOptions {
    const char* clientEncoding = "UTF8";
    bool logSuccess = true;
};

struct PgConnDeleter {
    void operator()(PGconn* connection) const;
};

class DbConnection {
public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens `databaseName` on the local server (libpq's default host and port)
    // with the fixed login and client encoding UTF8, in the one startup
    // exchange, no statement run: the session is named "migrator", its
    // commits do not wait for the disk (synchronous_commit off) and its waits
    // for another session's lock are limited (lock_timeout, 30 s unless the
    // operator's PGOPTIONS gives a limit). Logs "Successfully connected to "
    // on success, "Connection Error: " with libpq's text on failure, and
    // leaves the handle null then. A server older than kOldestServerVersion
    // (db/server_version.hpp) is refused the same way, with one line naming
    // its version; a pending stop signal refuses it without a line. A
    // connection the object already held is finished first. `options`
    // change the encoding and silence the success line.
    bool connect(const std::string& databaseName, const ConnectOptions& options = {});

    // Finishes the libpq connection (when open) and marks the object unconnected.
    void close();

    // Run one statement; a TUPLES_OK result is loaded into `table` when given.
    // False (and nothing logged) while unconnected, once the connection is
    // lost, or once a stop signal arrived (platform::stopRequested); false
    // with "Failed to Execute SQL: " and the server's text on an error, except
    // a foreign-key violation (SQLSTATE 23503, whatever the server's
    // language), which is logged as a removed row and counts as success.
    bool exec(const std::string& sql, ResultTable* table = nullptr);
    // The same with text parameters $1..$n; a null entry is SQL NULL. Behind
    // queued writes it does not wait for them before it is sent: it joins the
    // queue, and their answers are handled, in order, before its own, so one
    // round trip serves them all. A failure among them is logged as by drain
    // and fails the call. A read that follows writes goes this way, with no
    // parameters where it has none.
    bool execParams(const std::string& sql, int paramCount, const char* const* paramValues,
                    ResultTable* table = nullptr);
    bool execParams(const std::string& sql, const std::vector<const char*>& params,
                    ResultTable* table = nullptr) {
        return execParams(sql, static_cast<int>(params.size()), params.data(), table);
    }

    // Runs one query and hands its rows to `onRow` one at a time, as they
    // arrive (libpq's single-row mode): a large result is never held whole.
    // Each row is a table of one row, valid until onRow returns. Queued writes
    // are drained first, as by exec. False when the statement fails, logged as
    // by exec (the rows before the failure have been handed on), and when
    // onRow returns false: the rest of the result is then read and dropped,
    // so that the connection stays usable.
    bool forEachRow(const std::string& sql, const std::function<bool(ResultTable&)>& onRow);

    // Queued writes: a statement whose result only says success or failure is
    // sent without waiting for its answer (libpq's pipeline mode), prepared
    // once per connection and executed by name, with a Sync after it so that
    // it stays its own transaction. Results are handled in the order sent, by
    // the same rules as exec: a foreign-key refusal logs its line and counts
    // as success. At most kMaxInFlight statements wait for their answers; a
    // queue call that needs a free place handles the oldest first. False when
    // a statement could not be sent or a result handled so far failed: that
    // failure is logged once, and the results of every statement sent after
    // it are drained without log lines. The queue is the connection's
    // WriteQueue (db/write_queue.hpp), which says why the bound is what it is.
    static constexpr int kMaxInFlight = WriteQueue::kMaxInFlight;
    bool queueParams(const std::string& sql, int paramCount, const char* const* paramValues);
    bool queueParams(const std::string& sql, const std::vector<const char*>& params) {
        return queueParams(sql, static_cast<int>(params.size()), params.data());
    }
    // A queued write given as one whole statement without parameters (an
    // adjustment's UPDATE with its IDs in the text): sent as it stands and not
    // prepared, since such a text is rarely sent twice. Results as above.
    bool queueExec(const std::string& sql);
    // Handles the results of every queued statement, in order, and leaves
    // pipeline mode. False, as above, when one of them failed, and when
    // pipeline mode could not be left: that is logged as a failed statement
    // and the connection counts as lost from then on. exec and execParams
    // drain first, so a read sees every write queued before it.
    bool drain();
    int inFlight() const { return queue_.inFlight(); }

    // Runs a clean-up after a failure, whose statements are each attempted
    // whatever the others gave and may safely run twice. A connection found
    // lost (a server restart, an ended backend), before the clean-up or in it,
    // is opened again once to the same database and the clean-up run there.
    // False when the clean-up could not reach the database: the connection
    // could not be opened again, or was lost once more.
    bool runCleanup(const std::function<void()>& statements);

    bool connected() const { return connected_; }
    bool hasHandle() const { return handle_ != nullptr; }
    const std::string& databaseName() const { return databaseName_; }
    // Connected once, but the server no longer answers on this connection.
    bool lost() const;
    // A transaction is open on the connection (an aborted one included).
    bool inTransaction() const;

    // Every result from now on is counted in `tally` (null: none), whichever
    // database the object connects to later; the tally must outlive it.
    void setWriteTally(WriteTally* tally) { tally_ = tally; }

private:
    // The queue sends and reads on the handle, and sorts its answers here.
    friend class WriteQueue;

    bool handleResult(PGresult* raw, ResultTable* table);
    void report(const char* prefix, const char* message) const;
    // Connected, not lost, and no stop signal pending: every statement passes here.
    bool usable() const;

    std::unique_ptr<PGconn, PgConnDeleter> handle_;
    bool connected_ = false;
    // The database of the last connect, opened again by runCleanup.
    std::string databaseName_;
    WriteTally* tally_ = nullptr;
    WriteQueue queue_{*this};
};

}  // namespace db
