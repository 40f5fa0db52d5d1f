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
}  // namespace

void PgConnDeleter::operator()(PGconn* connection) const { PQfinish(connection); }

bool DbConnection::connect(const std::string& databaseName, const ConnectOptions& options) {
    connected_ = false;
    queue_.forget();
    databaseName_ = databaseName;
    // A connection the object still held is finished here rather than leaked.
    handle_.reset(PQsetdbLogin(nullptr, nullptr, nullptr, nullptr, databaseName.c_str(),
                               kLoginRole, kLoginPassword));
    if (PQstatus(handle_.get()) != CONNECTION_OK) {
        writeLog("Connection Error: ", PQerrorMessage(handle_.get()), 2);
        handle_.reset();
        return false;
    }
    if (PQsetClientEncoding(handle_.get(), options.clientEncoding) != 0) {
        writeLog("Setting Client Encoding Error\r\n", nullptr, 2);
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
    connected_ = true;
    // Every statement of the run is its own transaction; waiting for the disk
    // at each of those commits would make the disk flush the whole cost of a
    // run. The run makes its writes durable once, at its end (commitDurably).
    // No statement waits without limit for another session's lock. A limit the
    // server's settings (role, database, PGOPTIONS) already give is kept.
    if (!exec("SET synchronous_commit TO off") ||
        !exec(std::string("SELECT set_config('lock_timeout', '") + kLockTimeout +
              "', false) WHERE current_setting('lock_timeout') IN ('0', '0ms')")) {
        close();
        return false;
    }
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

bool DbConnection::lost() const {
    return connected_ && PQstatus(handle_.get()) != CONNECTION_OK;
}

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
