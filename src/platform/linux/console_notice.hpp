// Linux: the warning notice on a console, with explicit streams so that it can
// be shown and acknowledged without a terminal.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Writes the caption and the text to `out`; waits on `in` for Enter (or the
// end of input) only when `waitForEnter`. A stop signal ends the wait.
void showWarningNotice(const std::string& caption, const std::string& text, std::FILE* out,
                       std::FILE* in, bool waitForEnter);

}  // namespace platform
