#include "support/second_server.hpp"

#include <unistd.h>

#include <cstdlib>

#include "support/installation.hpp"
#include "support/test_db.hpp"

namespace test_support {
namespace {

std::string script() { return sourceDirectory() + "/scripts/test-server.sh"; }

// pg_ctl on the server's data folder; as root it runs as the server's owner.
bool pgCtl(const std::string& port, const std::string& arguments) {
    const std::string dir = "/tmp/migrator-pg-" + port;
    const std::string command = "/usr/lib/postgresql/15/bin/pg_ctl -D " + dir + "/data " +
                                arguments + " >/dev/null 2>&1";
    return std::system((::getuid() == 0 ? "runuser -u postgres -- " + command : command).c_str()) ==
           0;
}

}  // namespace

SecondServer::SecondServer(int portOffset, bool durable) : port_(privateServerPort(portOffset)) {
    const std::string environment =
        "MIGRATOR_PGPORT=" + port_ + (durable ? " MIGRATOR_PG_DURABLE=1 " : " ");
    started_ = std::system((environment + script() + " start >/dev/null").c_str()) == 0;
}

SecondServer::~SecondServer() {
    std::system(("MIGRATOR_PGPORT=" + port_ + " " + script() + " stop").c_str());
}

std::string SecondServer::socket() const { return "/tmp/migrator-pg-" + port_ + "/socket"; }

bool SecondServer::stopImmediately() const { return pgCtl(port_, "-m immediate -w stop"); }

// Without -o, pg_ctl takes the options of the last start from postmaster.opts.
bool SecondServer::startAgain() const {
    return pgCtl(port_, "-l /tmp/migrator-pg-" + port_ + "/server.log -w -t 60 restart");
}

OnSecondServer::OnSecondServer(const SecondServer& server)
    : host_(std::getenv("PGHOST")), port_(std::getenv("PGPORT")) {
    ::setenv("PGHOST", server.socket().c_str(), 1);
    ::setenv("PGPORT", server.port().c_str(), 1);
}

OnSecondServer::~OnSecondServer() {
    ::setenv("PGHOST", host_.c_str(), 1);
    ::setenv("PGPORT", port_.c_str(), 1);
}

}  // namespace test_support
