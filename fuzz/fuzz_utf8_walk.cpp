// Fuzz target: the UTF-8 walk read at every byte of arbitrary text.
#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::failOnViolations(fuzz::checkUtf8Walk(fuzz::bytesOf(data, size)));
    return 0;
}
