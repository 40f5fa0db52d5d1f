// The warning notice the operator must see at the end of a run that changed
// something behind their back: written to standard error, and acknowledged
// with Enter only when someone is at the terminal.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Writes the caption and the text to standard error; when standard input is a
// terminal, waits until Enter is pressed (or input ends). A run without a
// terminal on standard input goes on at once and never hangs, and a stop
// signal (platform/signals.hpp) ends the wait.
void showWarningNotice(const std::string& caption, const std::string& text);

// The same with explicit streams; waits on `in` only when `waitForEnter`.
void showWarningNotice(const std::string& caption, const std::string& text, std::FILE* out,
                       std::FILE* in, bool waitForEnter);

}  // namespace platform
