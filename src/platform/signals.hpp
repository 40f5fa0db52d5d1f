// The signals that ask a run to stop (SIGINT, SIGTERM, SIGHUP): the handlers
// only note the signal, so the statement in flight finishes and the run stops
// before its next statement. While what a run wrote is being undone, a noted
// signal stops nothing (StopHold).
#pragma once

#include <string>

namespace platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP. A blocking read (the
// wait for Enter of the warning notice) returns early when one arrives.
void installStopSignalHandlers();

// The first stop signal received since the handlers were installed, or 0.
int receivedStopSignal();

// True when a stop signal was received and no StopHold is in force: the next
// statement must not be sent.
bool stopRequested();

// "SIGINT", "SIGTERM", "SIGHUP" (otherwise "signal <n>").
std::string signalName(int signalNumber);

// While one exists, stopRequested() is false: the undoing of a stopped run,
// and the commit that makes it durable, run to their end whatever arrives.
class StopHold {
public:
    StopHold();
    ~StopHold();
    StopHold(const StopHold&) = delete;
    StopHold& operator=(const StopHold&) = delete;
};

// Forgets a received signal; for tests that install the handlers themselves.
void forgetStopSignal();

}  // namespace platform
