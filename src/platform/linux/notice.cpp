// Linux: the warning notice on a console: caption and text on standard error,
// and a wait for Enter only when standard input is a terminal.
#include "platform/notice.hpp"

#include <unistd.h>

#include "platform/linux/console_notice.hpp"
#include "platform/signals.hpp"

namespace platform {

void showWarningNotice(const std::string& caption, const std::string& text, std::FILE* out,
                       std::FILE* in, bool waitForEnter) {
    std::fprintf(out, "\n*** %s ***\nWARNING: %s\n", caption.c_str(), text.c_str());
    if (waitForEnter) {
        std::fputs("Press Enter to continue.", out);
        std::fflush(out);
        // A stop signal ends the wait: the read returns early when one
        // arrives, and none starts once one has.
        for (int c = '\0'; c != '\n' && c != EOF && platform::receivedStopSignal() == 0;
             c = std::fgetc(in)) {
        }
        std::fputc('\n', out);
    }
    std::fflush(out);
}

void showWarningNotice(const std::string& caption, const std::string& text) {
    showWarningNotice(caption, text, stderr, stdin, ::isatty(STDIN_FILENO) == 1);
}

}  // namespace platform
