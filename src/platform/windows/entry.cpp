// Windows: the program's entry. The arguments arrive as UTF-16; they are
// narrowed to UTF-8, the text the rest of the program works in, so that a path
// with any character survives the way back to UTF-16 in the file calls.
#include "platform/entry.hpp"
#include "platform/windows/wide_text.hpp"

int wmain(int argc, wchar_t** argv) {
    return programMain(platform::narrowArguments(argc, argv));
}
