// Linux: files and folders, named by their UTF-8 paths as they stand.
#include <sys/stat.h>

#include "platform/platform.hpp"

namespace platform {

const char* const kPathSeparator = "/";

bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

// Linux locks nothing on open: every open file is shared.
std::FILE* openForAppending(const std::string& path) { return std::fopen(path.c_str(), "a"); }

std::FILE* openForWriting(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

}  // namespace platform
