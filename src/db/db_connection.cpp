// DbConnection: connecting, running statements and sorting their outcomes.
#include "db/db_connection.hpp"

#include <libpq-fe.h>

#include <cstring>

#include "common/log.hpp"
#include "platform/signals.hpp"

namespace db {

namespace {
// How long a statement waits for a lock another session holds before it fails
// with the server's text like any failure: long enough for a short
// maintenance statement of the site's own, short enough that a forgotten
// session stops the run instead of stalling it.
constexpr const char* kLockTimeout = "30s";
// The server's code for a foreign-key refusal; its message text is translated.
constexpr const char* kForeignKeyViolation = "23503";
}  // namespace

void PgConnDeleter::operator()(PGconn* connection) const { PQfinish(connection); }

bool DbConnection::connect(const std::string& databaseName, const ConnectOptions& options) {
    connected_ = false;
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
}

bool DbConnection::usable() const {
    // A stop signal refuses the next statement quietly: the step fails and the
    // run undoes what it wrote (under platform::StopHold).
    return connected_ && !lost() && !platform::stopRequested();
}

bool DbConnection::lost() const {
    return connected_ && PQstatus(handle_.get()) != CONNECTION_OK;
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
    if (!usable()) return false;
    return handleResult(PQexec(handle_.get(), sql.c_str()), table);
}

bool DbConnection::execParams(const std::string& sql, int paramCount,
                              const char* const* paramValues, ResultTable* table) {
    if (!usable()) return false;
    return handleResult(PQexecParams(handle_.get(), sql.c_str(), paramCount, nullptr, paramValues,
                                     nullptr, nullptr, 0),
                        table);
}

bool DbConnection::handleResult(PGresult* raw, ResultTable* table) {
    if (raw == nullptr) {
        writeLog("Failed to Execute SQL: ", PQerrorMessage(handle_.get()), 2);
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
        writeLog("Remove data of cameras which are no longer used in LCV Ad: ", message, 2);
        return true;
    }
    writeLog("Failed to Execute SQL: ", message, 2);
    return false;
}

}  // namespace db
