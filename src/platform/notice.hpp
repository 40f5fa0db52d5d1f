// The warning notice the operator must see at the end of a run that changed
// something behind their back. On Windows it is a modal message box with the
// warning icon that the run waits on until it is dismissed; on Linux it goes to
// standard error and waits for Enter only when someone is at the terminal
// (linux/console_notice.hpp).
#pragma once

#include <string>

namespace platform {

// Shows the notice; returns once it has been acknowledged, or at once where
// nobody can acknowledge it. A stop request (platform/signals.hpp) ends the wait.
void showWarningNotice(const std::string& caption, const std::string& text);

}  // namespace platform
