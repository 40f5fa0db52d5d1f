// The two options every packaged command answers, --help and --version, each
// as the only argument. Answering them prints to standard output and touches
// nothing else: no database, no log file, no folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The usage texts of the two programs, as --help prints them.
extern const char* const kMigratorUsage;
extern const char* const kCheckUsage;

// When `arguments` (those after the program name) are exactly "--help" or
// "--version", prints the usage or "<programName> <version>" and returns the
// exit code 0; otherwise returns nothing and prints nothing.
std::optional<int> answerInformationOption(const std::vector<std::string>& arguments,
                                           const char* programName, const char* usage);
