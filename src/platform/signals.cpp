// Stop signals on Linux: sigaction without SA_RESTART, so a blocking read is
// interrupted, while libpq retries its own waits after EINTR.
#include "platform/signals.hpp"

#include <signal.h>

namespace platform {
namespace {

volatile sig_atomic_t gReceived = 0;
int gHolds = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void noteStopSignal(int signalNumber) {
    if (gReceived == 0)
        gReceived = signalNumber;
}

}  // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
}

int receivedStopSignal() {
    return gReceived;
}

bool stopRequested() {
    return gReceived != 0 && gHolds == 0;
}

std::string signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signalNumber);
    }
}

StopHold::StopHold() {
    ++gHolds;
}
StopHold::~StopHold() {
    --gHolds;
}

void forgetStopSignal() {
    gReceived = 0;
}

}  // namespace platform
