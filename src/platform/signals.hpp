// What asks a run to stop: on Linux the signals SIGINT, SIGTERM and SIGHUP; on
// Windows the console's Ctrl-C, Ctrl-Break, close, logoff and shutdown events.
// The handlers only note the request, so the statement in flight finishes and
// the run stops before its next statement. While what a run wrote is being
// undone, a noted request stops nothing (StopHold).
#pragma once

#include <string>

namespace platform {

// Installs the handlers. The wait on the warning notice ends when a request
// arrives. On Windows the console's close, logoff and shutdown events hold the
// process until it has ended, so that the undoing runs before the system ends it.
void installStopSignalHandlers();

// The first stop signal received since the handlers were installed, or 0.
int receivedStopSignal();

// True when a stop signal was received and no StopHold is in force: the next
// statement must not be sent.
bool stopRequested();

// The request's name: "SIGINT", "SIGTERM", "SIGHUP" on Linux; "CTRL_C_EVENT",
// "CTRL_BREAK_EVENT", "CTRL_CLOSE_EVENT", "CTRL_LOGOFF_EVENT",
// "CTRL_SHUTDOWN_EVENT" on Windows (otherwise "signal <n>").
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
