// Linux: the program's entry. The arguments arrive as the bytes the shell
// passed, UTF-8 in the locales the program is run in.
#include "platform/entry.hpp"

int main(int argc, char** argv) {
    return programMain(std::vector<std::string>(argv + 1, argv + argc));
}
