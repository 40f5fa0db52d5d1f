// Windows: the warning notice is a modal message box with the warning icon and
// no owner window; the run waits until the operator dismisses it. A console
// control event closes it (windows/signals.cpp).
#include "platform/notice.hpp"

#include <windows.h>

namespace platform {

void showWarningNotice(const std::string& caption, const std::string& text) {
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace platform
