// WriteQueue: sending entries with their Syncs, reading their answers in
// order, and what a failure, a lost connection or a read behind them does.
#include "db/write_queue.hpp"

#include <libpq-fe.h>

#include "db/db_connection.hpp"
#include "db/result_table.hpp"

namespace db {

namespace {

// What one PQgetResult gave while an entry's answers are read: a result, a
// null that ends an entry's results, the Sync's own result, or a null
// because the connection is gone.
enum class Answer { result, end, sync, loss };

Answer classify(PGconn* handle, const PGresult* raw) {
    if (raw == nullptr) return PQstatus(handle) == CONNECTION_OK ? Answer::end : Answer::loss;
    return PQresultStatus(raw) == PGRES_PIPELINE_SYNC ? Answer::sync : Answer::result;
}

// What an entry has come to so far: only its first result is sorted (any
// further one is only taken off), and that decides.
enum class Outcome { pending, succeeded, failed };

}  // namespace

void WriteQueue::forget() {
    inFlight_ = 0;
    silenced_ = false;
    preparedNames_.clear();
    preparedCount_ = 0;
}

bool WriteQueue::enter() {
    if (!connection_.usable()) {
        // Refused either way; draining only hands over the answers to what
        // was sent before (a failure among them logs its line there).
        drain();
        return false;
    }
    PGconn* handle = connection_.handle_.get();
    if (PQpipelineStatus(handle) == PQ_PIPELINE_OFF && PQenterPipelineMode(handle) != 1)
        return connection_.handleResult(nullptr, nullptr);
    return true;
}

bool WriteQueue::queueExec(const std::string& sql) {
    if (!enter()) return false;
    PGconn* handle = connection_.handle_.get();
    return send([&] {
        return PQsendQueryParams(handle, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    });
}

bool WriteQueue::queueParams(const std::string& sql, int paramCount,
                             const char* const* paramValues) {
    if (!enter()) return false;
    PGconn* handle = connection_.handle_.get();
    auto prepared = preparedNames_.find(sql);
    if (prepared == preparedNames_.end()) {
        const std::string name = "migrator_" + std::to_string(++preparedCount_);
        if (!send([&] {
                return PQsendPrepare(handle, name.c_str(), sql.c_str(), paramCount, nullptr);
            }))
            return false;
        prepared = preparedNames_.emplace(sql, name).first;
    }
    const char* name = prepared->second.c_str();
    return send([&] {
        return PQsendQueryPrepared(handle, name, paramCount, paramValues, nullptr, nullptr, 0);
    });
}

bool WriteQueue::readBehind(const std::string& sql, int paramCount, const char* const* paramValues,
                            ResultTable* table) {
    PGconn* handle = connection_.handle_.get();
    if (!send([&] {
            return PQsendQueryParams(handle, sql.c_str(), paramCount, nullptr, paramValues, nullptr,
                                     nullptr, 0);
        }))
        return false;
    while (inFlight_ > 1)
        if (!handleOldest()) return fail();
    if (!handleOldest(table)) return fail();
    return drain();
}

bool WriteQueue::drain() {
    while (inFlight_ > 0)
        if (!handleOldest()) return fail();
    return leave();
}

bool WriteQueue::leave() {
    PGconn* handle = connection_.handle_.get();
    if (!handle || PQpipelineStatus(handle) == PQ_PIPELINE_OFF) return true;
    if (PQexitPipelineMode(handle) == 1) return true;
    // Still in pipeline mode, libpq would refuse every plain statement after
    // this one while the connection looked sound. It is given up instead:
    // from here it counts as lost, and a clean-up opens it again.
    connection_.report("Failed to Execute SQL: ", PQerrorMessage(handle));
    connection_.handle_.reset();
    forget();
    return false;
}

bool WriteQueue::send(const std::function<int()>& sendStatement) {
    // Every entry passes the same check as a statement run at once, right
    // before it goes out; what was sent before a refusal is still handled.
    if (!connection_.usable()) {
        drain();  // as in enter: refused either way
        return false;
    }
    while (inFlight_ >= kMaxInFlight)
        if (!handleOldest()) return fail();
    if (sendStatement() == 1 && PQpipelineSync(connection_.handle_.get()) == 1) {
        ++inFlight_;
        return true;
    }
    // Not sent, as a rule because the server went away: the answers to what
    // went before come first, then the one line about this statement
    // (handleResult only logs it: the entry has failed whatever it says).
    while (inFlight_ > 0)
        if (!handleOldest()) return fail();
    connection_.handleResult(nullptr, nullptr);
    return fail();
}

bool WriteQueue::handleOldest(ResultTable* table) {
    --inFlight_;
    PGconn* handle = connection_.handle_.get();
    // An entry is answered by its statement's (or its Prepare's) result, a
    // null that ends its results, then its Sync's own result; two nulls in a
    // row mean nothing more will come. What was read before this entry's
    // answers is the Sync of the entry before it.
    Outcome outcome = Outcome::pending;
    Answer previous = Answer::sync;
    for (;;) {
        // Whatever is not handed to the connection's sorting is freed here.
        PgResultPtr raw(PQgetResult(handle));
        const Answer answer = classify(handle, raw.get());
        switch (answer) {
            case Answer::loss:
                // Nothing queued will be answered. The loss is told once: by
                // this entry's failed result, or here.
                if (outcome != Outcome::failed) connection_.handleResult(nullptr, nullptr);
                inFlight_ = 0;
                return false;
            case Answer::end:
                if (previous == Answer::end) return outcome != Outcome::failed;
                break;
            case Answer::sync:
                return outcome != Outcome::failed;
            case Answer::result:
                if (outcome != Outcome::pending) break;
                outcome = connection_.handleResult(raw.release(), table) ? Outcome::succeeded
                                                                         : Outcome::failed;
                // A Prepare that failed leaves no statement behind under its
                // name: after any failure every statement is prepared anew.
                if (outcome == Outcome::failed) preparedNames_.clear();
                break;
        }
        previous = answer;
    }
}

bool WriteQueue::fail() {
    // The failure has been logged; statements sent after it have run (each is
    // its own transaction) and the clean-up of the failed step removes what
    // they wrote. Their answers are only taken off the connection.
    // Leaving pipeline mode is part of that: the failure is told already, so
    // a connection that cannot leave it is given up without a line of its own.
    silenced_ = true;
    while (inFlight_ > 0) handleOldest();  // each answer only taken off, as said
    if (connection_.usable()) leave();
    silenced_ = false;
    return false;
}

}  // namespace db
