// Another session on the private server, as an operator's forgotten psql
// window would be: it stays open across statements (and transactions) until
// closed, so the locks it takes are held while the program runs.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace test_support {

class Session {
public:
    explicit Session(const std::string& database);
    // Runs `sql`; a failure fails the calling test with the server's message.
    void exec(const std::string& sql);
    // The first cell of the first row of `sql`, or "" when there is none.
    std::string value(const std::string& sql);
    // Ends the session (and with it its transaction and locks).
    void close() { connection_.reset(); }

private:
    struct Finish {
        void operator()(PGconn* connection) const { PQfinish(connection); }
    };
    std::unique_ptr<PGconn, Finish> connection_;
};

// Polls `sql` on `database` until its first cell is neither empty nor NULL
// and returns that cell; fails the calling test (and returns "") when that
// does not happen within a minute.
std::string awaitValue(const std::string& database, const std::string& sql);

}  // namespace test_support
