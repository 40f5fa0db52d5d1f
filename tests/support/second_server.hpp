// A private server of a test's own beside the suite's, so that stopping it
// the hard way disturbs no other test: started through scripts/test-server.sh
// on a port derived from the suite's, stopped and removed when the object goes.
#pragma once

#include <string>

namespace test_support {

class SecondServer {
public:
    // `durable`: PostgreSQL's own defaults (every commit waits for the disk,
    // full pages logged) instead of the suite's flush-free settings.
    SecondServer(int portOffset, bool durable);
    ~SecondServer();
    SecondServer(const SecondServer&) = delete;
    SecondServer& operator=(const SecondServer&) = delete;

    bool started() const { return started_; }
    const std::string& port() const { return port_; }
    std::string socket() const;
    // The shutdown a power cut or a crashed server looks like: whatever
    // write-ahead log is still in the server's memory is lost.
    bool stopImmediately() const;
    // Sets a server setting that a reload applies (ALTER SYSTEM, kept
    // across restarts), as the server's owner.
    bool configure(const std::string& setting, const std::string& value) const;
    // Starts the stopped server again with the options it had (it recovers
    // from its write-ahead log first).
    bool startAgain() const;

private:
    std::string port_;
    bool started_ = false;
};

// Points this process's own connections, and the programs it starts, at the
// second server while alive.
class OnSecondServer {
public:
    explicit OnSecondServer(const SecondServer& server);
    ~OnSecondServer();
    OnSecondServer(const OnSecondServer&) = delete;
    OnSecondServer& operator=(const OnSecondServer&) = delete;

private:
    std::string host_, port_;
};

}  // namespace test_support
