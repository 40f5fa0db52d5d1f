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
    forgetPipeline();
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
    forgetPipeline();
}

void DbConnection::forgetPipeline() {
    inFlight_ = 0;
    silenced_ = false;
    preparedNames_.clear();
    preparedCount_ = 0;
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
    if (inFlight_ > 0) return execBehindQueue(sql, paramCount, paramValues, table);
    if (!drain() || !usable()) return false;
    return handleResult(PQexecParams(handle_.get(), sql.c_str(), paramCount, nullptr, paramValues,
                                     nullptr, nullptr, 0),
                        table);
}

bool DbConnection::execBehindQueue(const std::string& sql, int paramCount,
                                   const char* const* paramValues, ResultTable* table) {
    PGconn* connection = handle_.get();
    if (!sendEntry([&] {
            return PQsendQueryParams(connection, sql.c_str(), paramCount, nullptr, paramValues,
                                     nullptr, nullptr, 0);
        }))
        return false;
    while (inFlight_ > 1)
        if (!handleOldest()) return failQueue();
    if (!handleOldest(table)) return failQueue();
    return drain();
}

bool DbConnection::enterPipeline() {
    if (!usable()) {
        // Refused either way; draining only hands over the answers to what
        // was sent before (a failure among them logs its line there).
        drain();
        return false;
    }
    if (PQpipelineStatus(handle_.get()) == PQ_PIPELINE_OFF &&
        PQenterPipelineMode(handle_.get()) != 1)
        return handleResult(nullptr, nullptr);
    return true;
}

bool DbConnection::queueExec(const std::string& sql) {
    if (!enterPipeline()) return false;
    PGconn* connection = handle_.get();
    return sendEntry([&] {
        return PQsendQueryParams(connection, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    });
}

bool DbConnection::queueParams(const std::string& sql, int paramCount,
                               const char* const* paramValues) {
    if (!enterPipeline()) return false;
    PGconn* connection = handle_.get();
    auto prepared = preparedNames_.find(sql);
    if (prepared == preparedNames_.end()) {
        const std::string name = "migrator_" + std::to_string(++preparedCount_);
        if (!sendEntry([&] {
                return PQsendPrepare(connection, name.c_str(), sql.c_str(), paramCount, nullptr);
            }))
            return false;
        prepared = preparedNames_.emplace(sql, name).first;
    }
    const char* name = prepared->second.c_str();
    return sendEntry([&] {
        return PQsendQueryPrepared(connection, name, paramCount, paramValues, nullptr, nullptr, 0);
    });
}

bool DbConnection::drain() {
    while (inFlight_ > 0)
        if (!handleOldest()) return failQueue();
    return leavePipeline();
}

bool DbConnection::leavePipeline() {
    if (!handle_ || PQpipelineStatus(handle_.get()) == PQ_PIPELINE_OFF) return true;
    if (PQexitPipelineMode(handle_.get()) == 1) return true;
    // Still in pipeline mode, libpq would refuse every plain statement after
    // this one while the connection looked sound. It is given up instead:
    // from here it counts as lost, and a clean-up opens it again.
    report("Failed to Execute SQL: ", PQerrorMessage(handle_.get()));
    handle_.reset();
    forgetPipeline();
    return false;
}

bool DbConnection::sendEntry(const std::function<int()>& send) {
    // Every entry passes the same check as a statement run at once, right
    // before it goes out; what was sent before a refusal is still handled.
    if (!usable()) {
        drain();  // as in queueParams: refused either way
        return false;
    }
    while (inFlight_ >= kMaxInFlight)
        if (!handleOldest()) return failQueue();
    if (send() == 1 && PQpipelineSync(handle_.get()) == 1) {
        ++inFlight_;
        return true;
    }
    // Not sent, as a rule because the server went away: the answers to what
    // went before come first, then the one line about this statement
    // (handleResult only logs it: the entry has failed whatever it says).
    while (inFlight_ > 0)
        if (!handleOldest()) return failQueue();
    handleResult(nullptr, nullptr);
    return failQueue();
}

bool DbConnection::handleOldest(ResultTable* table) {
    --inFlight_;
    PGconn* connection = handle_.get();
    // A statement's (or a Prepare's) result, a null ending its results, then
    // the Sync's own result; two nulls in a row mean nothing more will come.
    bool handled = false;
    bool ok = true;
    bool previousNull = false;
    for (;;) {
        PGresult* raw = PQgetResult(connection);
        if (raw == nullptr) {
            if (PQstatus(connection) != CONNECTION_OK) {
                // The connection is lost: nothing queued will be answered. Its
                // loss is told once, by this entry's result or here.
                if (ok) handleResult(nullptr, nullptr);
                inFlight_ = 0;
                return false;
            }
            if (previousNull) return ok;
            previousNull = true;
            continue;
        }
        previousNull = false;
        if (PQresultStatus(raw) == PGRES_PIPELINE_SYNC) {
            PgResultPtr sync(raw);
            return ok;
        }
        if (handled) {
            PgResultPtr extra(raw);
            continue;
        }
        handled = true;
        ok = handleResult(raw, table);
        // A Prepare that failed leaves no statement behind under its name.
        if (!ok) preparedNames_.clear();
    }
}

bool DbConnection::failQueue() {
    // The failure has been logged; statements sent after it have run (each is
    // its own transaction) and the clean-up of the failed step removes what
    // they wrote. Their results are only taken off the connection.
    // Leaving pipeline mode is part of that: the failure is told already, so
    // a connection that cannot leave it is given up without a line of its own.
    silenced_ = true;
    while (inFlight_ > 0) handleOldest();  // each result only taken off, as said
    if (usable()) leavePipeline();
    silenced_ = false;
    return false;
}

void DbConnection::report(const char* prefix, const char* message) const {
    if (!silenced_) writeLog(prefix, message, 2);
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
