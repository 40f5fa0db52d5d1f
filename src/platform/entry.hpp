// The program's entry point is the platform's (main on Linux, wmain on
// Windows, in linux/entry.cpp and windows/entry.cpp): it turns the command line
// into UTF-8 arguments and hands them to the program's own entry, which each
// program defines once (src/app/main.cpp, src/app/check_main.cpp).
#pragma once

#include <string>
#include <vector>

// The arguments after the program name, as UTF-8 text; returns the exit code.
int programMain(const std::vector<std::string>& arguments);
