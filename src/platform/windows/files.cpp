// Windows: files and folders through the wide API; the UTF-8 paths of the rest
// of the program are converted to UTF-16 with the UTF-8 code page first.
#include <share.h>
#include <shlwapi.h>
#include <windows.h>

#include "platform/platform.hpp"
#include "platform/windows/wide_text.hpp"

namespace platform {

const char* const kPathSeparator = "\\";

bool pathExists(const std::string& path) {
    return ::PathFileExistsW(wideFromUtf8(path).c_str()) != FALSE;
}

bool isDirectory(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool createDirectory(const std::string& path) {
    return ::CreateDirectoryW(wideFromUtf8(path).c_str(), nullptr) != FALSE;
}

// Text mode: every "\n" is written as "\r\n". _SH_DENYNO lets other programs
// (an editor, a tail) read and write the log while a line is written.
std::FILE* openForAppending(const std::string& path) {
    return ::_wfsopen(wideFromUtf8(path).c_str(), L"at", _SH_DENYNO);
}

std::FILE* openForWriting(const std::string& path) {
    return ::_wfopen(wideFromUtf8(path).c_str(), L"wb");
}

}  // namespace platform
