// Points the migration log at a fresh temporary file for one test and reads it back.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Empties the file: what a test checks starts here.
    void clear() const;
    // The whole file as written, stamps included.
    std::string contents() const;
    // The file's lines with the stamp and its four spaces removed.
    std::vector<std::string> messages() const;
    // How many lines' messages start with `prefix`.
    int count(const std::string& prefix) const;
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
    std::string previous_;
};

}  // namespace test_support
