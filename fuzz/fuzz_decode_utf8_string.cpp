// Fuzz target: the conversion of arbitrary bytes into the log's character set.
#include <string>

#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::failOnViolations(fuzz::checkDecodeUtf8String(std::string(fuzz::bytesOf(data, size))));
    return 0;
}
