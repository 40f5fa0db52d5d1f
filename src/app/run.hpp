// One migration run, from the command line to the exit code.
#pragma once

#include <string>
#include <vector>

// `arguments` are the command-line arguments after the program name:
// <mode> <basePath>. Returns the process exit code (0 or 1).
int runMigration(const std::vector<std::string>& arguments);
