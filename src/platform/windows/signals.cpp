// Windows: the console's control events. The system calls the handler on a
// thread of its own; it notes the event and lets the run stop itself before
// its next statement. Ctrl-C and Ctrl-Break are then done with. For the close,
// logoff and shutdown events the system ends the process as soon as the
// handler returns, so the handler never does: the process ends when the run
// has undone its work and returned (or when the system's own time limit for
// these events runs out).
#include "platform/signals.hpp"

#include <windows.h>

#include "platform/stop_note.hpp"

namespace platform {
namespace {

constexpr struct {
    DWORD event;
    const char* name;
    bool endsTheProcess;
} kStopEvents[] = {
    {CTRL_C_EVENT, "CTRL_C_EVENT", false},
    {CTRL_BREAK_EVENT, "CTRL_BREAK_EVENT", false},
    {CTRL_CLOSE_EVENT, "CTRL_CLOSE_EVENT", true},
    {CTRL_LOGOFF_EVENT, "CTRL_LOGOFF_EVENT", true},
    {CTRL_SHUTDOWN_EVENT, "CTRL_SHUTDOWN_EVENT", true},
};

// CTRL_C_EVENT is 0, and 0 means "no request": requests are numbered event + 1.
int requestNumber(DWORD event) { return static_cast<int>(event) + 1; }

DWORD gRunThread = 0;

// A notice box waiting on the operator belongs to the run's thread; closing it
// ends the wait as dismissing it would.
BOOL CALLBACK closeWindow(HWND window, LPARAM) {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL WINAPI noteStopEvent(DWORD event) {
    for (const auto& stopEvent : kStopEvents) {
        if (stopEvent.event != event) continue;
        noteStopRequest(requestNumber(event));
        ::EnumThreadWindows(gRunThread, closeWindow, 0);
        if (stopEvent.endsTheProcess) ::Sleep(INFINITE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void installStopSignalHandlers() {
    gRunThread = ::GetCurrentThreadId();
    ::SetConsoleCtrlHandler(noteStopEvent, TRUE);
}

std::string signalName(int signalNumber) {
    for (const auto& stopEvent : kStopEvents)
        if (requestNumber(stopEvent.event) == signalNumber) return stopEvent.name;
    return "signal " + std::to_string(signalNumber);
}

}  // namespace platform
