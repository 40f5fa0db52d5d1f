/*
 * Points the program's log at a file in a fresh temporary folder for the lifetime of one
 * LogCapture, puts the previous path back and deletes the folder on destruction. Each reader
 * reopens the file, so it sees whatever the program has written so far.
 */
#include "support/log_capture.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/log.hpp"

namespace test_support {

LogCapture::LogCapture() : previous_(logPath()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "migrator-log-XXXXXX").string();
    // mkdtemp fills in the X characters in place; when it fails, dir_ stays empty and the
    // destructor removes nothing.
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    path_ = dir_ + "/DB_Migration_Log.txt";
    setLogPath(path_);
}

LogCapture::~LogCapture() {
    setLogPath(previous_);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

void LogCapture::clear() const { std::ofstream(path_, std::ios::trunc); }

std::string LogCapture::contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LogCapture::messages() const {
    // A stamp is 23 characters followed by four spaces.
    constexpr size_t kStampWidth = 27;
    std::vector<std::string> lines;
    std::istringstream in(contents());
    for (std::string line; std::getline(in, line);) {
        // A line counts as stamped only if it is long enough and has '/' at indexes 4 and 7; other
        // lines, such as continuation lines, are kept whole.
        lines.push_back(line.size() >= kStampWidth && line[4] == '/' && line[7] == '/'
                            ? line.substr(kStampWidth)
                            : line);
    }
    return lines;
}

int LogCapture::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : messages())
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace test_support
