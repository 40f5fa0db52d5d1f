// WriteQueue: the writes a DbConnection sends without waiting for each answer
// (libpq's pipeline mode), so that a table's rows cost the server's time
// rather than a round trip each. Every entry carries its own Sync and stays
// its own transaction; answers are handled in the order sent, by the
// connection's own rules for results.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace db {

class DbConnection;
class ResultTable;

class WriteQueue {
public:
    // How many entries may wait for their answers. Far more than it takes to
    // keep the server busy while the answers to earlier rows travel back over
    // a local connection, which is all that queueing gains; few enough that
    // what the program can no longer hold back stays small. Every entry
    // already sent when a failure is read or a stop signal arrives runs and
    // commits (the failed step's clean-up removes what they wrote), and the
    // answers libpq reads in while it sends (it does, so that neither side
    // blocks on a full socket) are kept unread until handled: a few kilobytes
    // at this bound, however large the table.
    static constexpr int kMaxInFlight = 64;

    // The queue of `connection`, which owns it and outlives it.
    explicit WriteQueue(DbConnection& connection) : connection_(connection) {}
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // See DbConnection::queueParams, queueExec and drain.
    bool queueParams(const std::string& sql, int paramCount, const char* const* paramValues);
    bool queueExec(const std::string& sql);
    bool drain();
    // A read sent behind the queued entries, joining the same round trip:
    // their answers first, in order, then its own rows into `table`.
    bool readBehind(const std::string& sql, int paramCount, const char* const* paramValues,
                    ResultTable* table);

    int inFlight() const { return inFlight_; }
    // True while the answers behind a failure are taken off: the connection
    // logs nothing for them.
    bool silenced() const { return silenced_; }
    // Nothing in flight and nothing prepared: the connection is new, closed
    // or given up, and the server side of what was queued is gone with it.
    void forget();

private:
    // Enters pipeline mode unless the connection is in it already.
    bool enter();
    // Sends one entry (a Prepare or a statement) with its Sync once a place
    // is free.
    bool send(const std::function<int()>& sendStatement);
    // Handles the answers to the oldest entry; `table` receives a read's rows.
    bool handleOldest(ResultTable* table = nullptr);
    // Takes every answer behind a logged failure off the connection, quietly.
    bool fail();
    bool leave();

    DbConnection& connection_;
    // Statements prepared on the connection, by text; a new connection knows
    // none of them.
    std::unordered_map<std::string, std::string> preparedNames_;
    // Numbers the names; never reused while the connection lasts, even for a
    // statement whose Prepare failed and was forgotten.
    int preparedCount_ = 0;
    // Entries whose answers have not been handled yet.
    int inFlight_ = 0;
    bool silenced_ = false;
};

}  // namespace db
