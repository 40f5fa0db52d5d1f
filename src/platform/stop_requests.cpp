// The noted stop request and the holds that keep the undoing going, the same
// on every platform; how a request arrives is each platform's signals.cpp.
#include <atomic>

#include "platform/signals.hpp"
#include "platform/stop_note.hpp"

namespace platform {
namespace {

// Lock-free, so a signal handler may store into it; atomic, so the console
// control handler's thread may.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);
int gHolds = 0;

}  // namespace

void noteStopRequest(int number) {
    int none = 0;
    gReceived.compare_exchange_strong(none, number);
}

int receivedStopSignal() { return gReceived.load(); }

bool stopRequested() { return gReceived.load() != 0 && gHolds == 0; }

StopHold::StopHold() { ++gHolds; }
StopHold::~StopHold() { --gHolds; }

void forgetStopSignal() { gReceived.store(0); }

}  // namespace platform
