/*
 * Runs a separate PostgreSQL server for one test through scripts/test-server.sh and drives it with
 * pg_ctl and psql from the PostgreSQL 15 binary folder. SecondServer starts the server in its
 * constructor and stops it in its destructor; in between a test may stop it immediately, change
 * settings and restart it, all on the data folder /tmp/migrator-pg-<port>. OnSecondServer points
 * this process's PGHOST and PGPORT at that server's socket folder and port for its lifetime and
 * then puts the previous values back.
 */
#include "support/second_server.hpp"

#include <unistd.h>

#include <cstdlib>

#include "support/installation.hpp"
#include "support/test_db.hpp"

namespace test_support {
namespace {

std::string script() { return sourceDirectory() + "/scripts/test-server.sh"; }

constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin/";

// Runs one of the server's programs; as root it runs as the server's owner.
bool asOwner(const std::string& command) {
    const std::string quiet = command + " >/dev/null 2>&1";
    // Only the exit status matters; as root, runuser switches to postgres because pg_ctl refuses
    // to run as root.
    return std::system((::getuid() == 0 ? "runuser -u postgres -- " + quiet : quiet).c_str()) == 0;
}

// pg_ctl on the server's data folder.
bool pgCtl(const std::string& port, const std::string& arguments) {
    return asOwner(std::string(kPgBin) + "pg_ctl -D /tmp/migrator-pg-" + port + "/data " +
                   arguments);
}

}  // namespace

// With a suite port of 5433 and offset 2 the server gets 5435; started() only reports whether the
// start script exited with zero.
SecondServer::SecondServer(int portOffset, bool durable) : port_(privateServerPort(portOffset)) {
    const std::string environment =
        "MIGRATOR_PGPORT=" + port_ + (durable ? " MIGRATOR_PG_DURABLE=1 " : " ");
    started_ = std::system((environment + script() + " start >/dev/null").c_str()) == 0;
}

SecondServer::~SecondServer() {
    // Stop runs even when start failed, and its result is not checked.
    std::system(("MIGRATOR_PGPORT=" + port_ + " " + script() + " stop").c_str());
}

std::string SecondServer::socket() const { return "/tmp/migrator-pg-" + port_ + "/socket"; }

// -m immediate ends the server without a shutdown checkpoint; -w returns only after it has
// stopped.
bool SecondServer::stopImmediately() const { return pgCtl(port_, "-m immediate -w stop"); }

bool SecondServer::configure(const std::string& setting, const std::string& value) const {
    // The owner logs in through the socket by peer authentication.
    const std::string owner = ::getuid() == 0 ? "postgres" : std::getenv("USER");
    // setting is pasted unquoted and value inside single quotes in a double-quoted shell word, so
    // neither may contain those quote characters; pg_reload_conf makes the running server apply
    // the new value.
    return asOwner(std::string(kPgBin) + "psql -X -q -v ON_ERROR_STOP=1 -h " + socket() + " -p " +
                   port_ + " -U " + owner + " -d postgres -c \"ALTER SYSTEM SET " + setting +
                   " = '" + value + "'\" -c \"SELECT pg_reload_conf()\"");
}

// Without -o, pg_ctl takes the options of the last start from postmaster.opts.
bool SecondServer::startAgain() const {
    // -w -t 60 waits up to sixty seconds, recovery included, and -l sends the server's output to
    // server.log.
    return pgCtl(port_, "-l /tmp/migrator-pg-" + port_ + "/server.log -w -t 60 restart");
}

// Saves the previous PGHOST and PGPORT, which the suite sets before any test runs, for the
// destructor to put back.
OnSecondServer::OnSecondServer(const SecondServer& server)
    : host_(std::getenv("PGHOST")), port_(std::getenv("PGPORT")) {
    ::setenv("PGHOST", server.socket().c_str(), 1);
    ::setenv("PGPORT", server.port().c_str(), 1);
}

// The second server keeps running after this; only its SecondServer stops it.
OnSecondServer::~OnSecondServer() {
    ::setenv("PGHOST", host_.c_str(), 1);
    ::setenv("PGPORT", port_.c_str(), 1);
}

}  // namespace test_support
