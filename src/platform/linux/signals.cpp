// Linux: the stop signals, sigaction without SA_RESTART, so a blocking read is
// interrupted, while libpq retries its own waits after EINTR.
#include "platform/signals.hpp"

#include <signal.h>

#include "platform/stop_note.hpp"

namespace platform {
namespace {

constexpr struct {
    int number;
    const char* name;
} kStopSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

extern "C" void noteStopSignal(int signalNumber) { noteStopRequest(signalNumber); }

}  // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const auto& stopSignal : kStopSignals) sigaction(stopSignal.number, &action, nullptr);
}

std::string signalName(int signalNumber) {
    for (const auto& stopSignal : kStopSignals)
        if (stopSignal.number == signalNumber) return stopSignal.name;
    return "signal " + std::to_string(signalNumber);
}

}  // namespace platform
