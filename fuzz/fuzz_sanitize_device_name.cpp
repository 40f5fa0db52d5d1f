// Fuzz target: device-name sanitising of arbitrary bytes as a name, in both
// character sets, at three points of a run's suffix counter, and again on its
// own result.
#include <string>

#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::failOnViolations(fuzz::checkSanitizeDeviceName(std::string(fuzz::bytesOf(data, size))));
    return 0;
}
