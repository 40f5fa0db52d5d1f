// Windows: the program's entry. The arguments arrive as UTF-16; they are
// narrowed to UTF-8, the text the rest of the program works in, so that a path
// with any character survives the way back to UTF-16 in the file calls. The
// console streams are binary: the console lines are the same bytes as on
// Linux (a console shows "\n" as a line end); the log file keeps text mode.
#include "platform/entry.hpp"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows/wide_text.hpp"

int wmain(int argc, wchar_t** argv) {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    return programMain(platform::narrowArguments(argc, argv));
}
