// The migration log: stamped lines in DB_Migration_Log.txt, plain ones on the console.
#include "common/log.hpp"

#include <cstdio>

#include "common/format.hpp"
#include "platform/platform.hpp"

namespace {
// Empty until prepareLogPath or setLogPath runs; while empty, writeLog prints to the console only.
std::string gLogPath;

std::string stamp() {
    const platform::LocalTime now = platform::localNow();
    return formatText("%04d/%02d/%02d %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                      now.minute, now.second, now.millisecond);
}
}  // namespace

void writeLog(const char* message, const char* detail, int level) {
    const std::string timeStamp = stamp();
    // The file is opened and closed on every call, so each finished line is on disk before the
    // next message.
    FILE* file = gLogPath.empty() ? nullptr : platform::openForAppending(gLogPath);
    if (file) std::fprintf(file, "%s    ", timeStamp.c_str());
    for (const char* part : {message, detail}) {
        if (part == nullptr) continue;
        std::fputs(part, stdout);
        if (file) std::fputs(part, file);
    }
    // Level 2 texts carry their own line end, so none is added for them.
    if (level != 2) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (file) {
            std::fputc('\n', file);
            std::fflush(file);
        }
    }
    if (file) std::fclose(file);
}

void prepareLogPath(const std::string& baseFolder) {
    gLogPath = baseFolder;
    // Each ensureLogFolder call appends to gLogPath, so the order builds the path level by level.
    // With "/" as separator, base "/site" becomes "/site/Log/detail/DB_Migration_Log.txt". If Log
    // cannot be created, detail is not attempted and the file name follows "/site/Log".
    if (ensureLogFolder(std::string(platform::kPathSeparator) + "Log"))
        ensureLogFolder(std::string(platform::kPathSeparator) + "detail");
    gLogPath += std::string(platform::kPathSeparator) + "DB_Migration_Log.txt";
}

bool ensureLogFolder(const std::string& suffix) {
    // The suffix stays on the path even when the folder cannot be created.
    gLogPath += suffix;
    if (platform::isDirectory(gLogPath)) return true;
    return platform::createDirectory(gLogPath);
}

const std::string& logPath() { return gLogPath; }
void setLogPath(const std::string& path) { gLogPath = path; }

void printProgress() {
    std::fputs(". ", stdout);
    std::fflush(stdout);
}

void endProgressLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
