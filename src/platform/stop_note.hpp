// Inside the platform layer only: what the platforms' stop handlers (a Linux
// signal handler, a Windows console control handler on its own thread) call
// to note a request. Safe in a signal handler and from another thread.
#pragma once

namespace platform {

// Notes the request `number` (never 0) unless one was noted before.
void noteStopRequest(int number);

}  // namespace platform
