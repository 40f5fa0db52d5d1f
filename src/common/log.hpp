// The migration log: every message goes to the console and, stamped with the
// local time, to DB_Migration_Log.txt under the folder derived from the
// program's second argument. There is no log object: a process-wide path and
// the functions below.
#pragma once

#include <string>

// Writes message then detail (either may be null) to the console and appends
// them, after the stamp and four spaces, to the log file. Levels 0 and 1 end
// the line; level 2 (error texts that carry their own line end) does not.
// A log file that cannot be opened is skipped silently.
void writeLog(const char* message, const char* detail, int level);
inline void writeLog(const std::string& message, int level = 0) {
    writeLog(message.c_str(), nullptr, level);
}

// Sets the log path from the base folder (the second argument without its last
// 11 characters) and creates <base>/Log and <base>/Log/detail one level at a
// time. The caller has checked that the base is not empty.
void prepareLogPath(const std::string& baseFolder);
// Appends `suffix` to the log path and makes sure that folder exists.
bool ensureLogFolder(const std::string& suffix);

const std::string& logPath();
void setLogPath(const std::string& path);

// Console-only progress: ". " per device or layout, and the line end after them.
void printProgress();
void endProgressLine();
