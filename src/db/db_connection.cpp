// DbConnection: connecting, running statements and sorting their outcomes.
#include "db/db_connection.hpp"

#include <libpq-fe.h>

#include <cstring>

#include "common/log.hpp"
#include "db/server_version.hpp"
#include "platform/signals.hpp"

namespace db {

namespace {
// How long a statement waits for a lock another session holds before it fails
// with the server's text like any failure: long enough for a short
// maintenance statement of the site's own, short enough that a forgotten
// session stops the run instead of stalling it.
constexpr const char* kLockTimeout = "30s";
// The name the server shows for the program's sessions (pg_stat_activity,
// the site check's lock findings, the server's log).
constexpr const char* kApplicationName = "migrator";

struct ConninfoDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// The `options` libpq would send by itself: PGOPTIONS, or a service's own.
std::string operatorOptions() {
    const std::unique_ptr<PQconninfoOption, ConninfoDeleter> defaults(PQconndefaults());
    for (const PQconninfoOption* option = defaults.get(); option && option->keyword; ++option)
        if (std::strcmp(option->keyword, "options") == 0 && option->val) return option->val;
    return {};
}

// The session's settings, sent with the login in the startup message, so
// that connecting runs no statement. Every statement of the run is its own
// transaction; waiting for the disk at each of those commits would make the
// disk flush the whole cost of a run, which makes its writes durable once, at
// its end (commitDurably). No statement waits without limit for another
// session's lock.
//
// Naming `options` replaces what libpq would send by itself, so the
// operator's text goes in as well, as it stands (libpq's escapes included):
// after the lock limit, so that a limit the operator gives there is kept (a
// later -c wins), and before the commit mode, which stays the program's. A
// last lone backslash escapes nothing where the operator's text ends the
// options; here it would escape the space before the commit mode, so it is
// dropped, as the server would drop it.
//
// A limit the server gives per role, per database or in its configuration
// file is not known before a statement asks, and a startup setting overrides
// those: the program's sessions wait kLockTimeout then. An operator's
// lock_timeout=0 means no limit.
std::string sessionOptions() {
    std::string operators = operatorOptions();
    const size_t lastOther = operators.find_last_not_of('\\');
    const size_t trailing = operators.size() - (lastOther == std::string::npos ? 0 : lastOther + 1);
    if (trailing % 2 == 1) operators.pop_back();
    return std::string("-c lock_timeout=") + kLockTimeout + " " + operators +
           " -c synchronous_commit=off";
}
}  // namespace

void PgConnDeleter::operator()(PGconn* connection) const { PQfinish(connection); }

bool DbConnection::connect(const std::string& databaseName, const ConnectOptions& options) {
    connected_ = false;
    queue_.forget();
    databaseName_ = databaseName;
    // Host and port are left to libpq (PGHOST, PGPORT, or the local server on
    // the default port); the database name is taken as it stands.
    const std::string settings = sessionOptions();
    const char* const keywords[] = {"dbname",           "user",    "password", "client_encoding",
                                    "application_name", "options", nullptr};
    const char* const values[] = {
        databaseName.c_str(), kLoginRole,       kLoginPassword, options.clientEncoding,
        kApplicationName,     settings.c_str(), nullptr};
    // A connection the object still held is finished here rather than leaked.
    handle_.reset(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(handle_.get()) != CONNECTION_OK) {
        writeLog("Connection Error: ", PQerrorMessage(handle_.get()), 2);
        handle_.reset();
        return false;
    }
    // A server older than the statements need would fail somewhere in the
    // middle of the run; it is refused here, before the first statement.
    if (const auto refusal = serverVersionRefusal(PQserverVersion(handle_.get()))) {
        writeLog(*refusal, 2);
        handle_.reset();
        return false;
    }
    // A stop signal refuses the connection quietly, as it refuses a statement.
    if (platform::stopRequested()) {
        handle_.reset();
        return false;
    }
    connected_ = true;
    if (options.logSuccess) writeLog("Successfully connected to ", databaseName.c_str(), 0);
    return true;
}

void DbConnection::close() {
    handle_.reset();
    connected_ = false;
    queue_.forget();
}

bool DbConnection::usable() const {
    // A stop signal refuses the next statement quietly: the step fails and the
    // run undoes what it wrote (under platform::StopHold).
    return connected_ && !lost() && !platform::stopRequested();
}

bool DbConnection::lost() const { return connected_ && PQstatus(handle_.get()) != CONNECTION_OK; }

bool DbConnection::inTransaction() const {
    if (!handle_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(handle_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool DbConnection::runCleanup(const std::function<void()>& statements) {
    // The loss shows in the first statement that meets it: one before the
    // clean-up, or one of its own when the server went away in between.
    if (!lost()) {
        statements();
        if (!lost()) return true;
    }
    if (!connect(databaseName_)) return false;
    statements();
    return !lost();
}

bool DbConnection::exec(const std::string& sql, ResultTable* table) {
    // A lost connection has reported its loss once; what follows fails quietly.
    if (!drain() || !usable()) return false;
    return handleResult(PQexec(handle_.get(), sql.c_str()), table);
}

bool DbConnection::execParams(const std::string& sql, int paramCount,
                              const char* const* paramValues, ResultTable* table) {
    if (queue_.inFlight() > 0) return queue_.readBehind(sql, paramCount, paramValues, table);
    if (!drain() || !usable()) return false;
    return handleResult(PQexecParams(handle_.get(), sql.c_str(), paramCount, nullptr, paramValues,
                                     nullptr, nullptr, 0),
                        table);
}

bool DbConnection::forEachRow(const std::string& sql,
                              const std::function<bool(ResultTable&)>& onRow) {
    if (!drain() || !usable()) return false;
    PGconn* connection = handle_.get();
    if (!PQsendQuery(connection, sql.c_str())) return handleResult(nullptr, nullptr);
    // Right after the send the mode can always be set.
    PQsetSingleRowMode(connection);
    bool handing = true;
    bool succeeded = true;
    bool ended = false;
    while (PGresult* raw = PQgetResult(connection)) {
        PgResultPtr result(raw);
        if (PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
            if (!handing) continue;
            ResultTable row;
            row.load(std::move(result));
            handing = onRow(row);
            succeeded = handing;
            continue;
        }
        // The last result: the empty one that ends a complete read, or the error that cut it off.
        ended = true;
        if (!handleResult(result.release(), nullptr)) succeeded = false;
    }
    // Without a last result the connection failed between results.
    if (!ended) return handleResult(nullptr, nullptr);
    return succeeded;
}

bool DbConnection::queueParams(const std::string& sql, int paramCount,
                               const char* const* paramValues) {
    return queue_.queueParams(sql, paramCount, paramValues);
}

bool DbConnection::queueExec(const std::string& sql) { return queue_.queueExec(sql); }

bool DbConnection::drain() { return queue_.drain(); }

void DbConnection::report(const char* prefix, const char* message) const {
    if (!queue_.silenced()) writeLog(prefix, message, 2);
}

bool DbConnection::handleResult(PGresult* raw, ResultTable* table) {
    if (raw == nullptr) {
        report("Failed to Execute SQL: ", PQerrorMessage(handle_.get()));
        return false;
    }
    PgResultPtr result(raw);
    if (tally_) tally_->count(result.get());
    switch (PQresultStatus(result.get())) {
        case PGRES_COMMAND_OK:
            return true;
        case PGRES_TUPLES_OK:
            if (table) table->load(std::move(result));
            return true;
        default:
            break;
    }
    const char* message = PQerrorMessage(handle_.get());
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    // Rows that refer to devices the target no longer has are dropped this way:
    // the statement had no effect and the step goes on.
    if (state != nullptr && std::strcmp(state, kForeignKeyViolation) == 0) {
        report("Remove data of cameras which are no longer used in LCV Ad: ", message);
        return true;
    }
    report("Failed to Execute SQL: ", message);
    return false;
}

}  // namespace db
