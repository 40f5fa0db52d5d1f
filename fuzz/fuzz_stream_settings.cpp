// Fuzz target: the stream-setting conversions with arguments read from lines
// of text (see StreamSettingsInput), against the Migrator's catalogues.
#include <memory>

#include "fuzz_target.hpp"
#include "migration/migrator.hpp"

namespace {
std::unique_ptr<Migrator> gMigrator;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    gMigrator = std::make_unique<Migrator>();  // touches no database
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::StreamSettingsInput input = fuzz::parseStreamSettingsInput(fuzz::bytesOf(data, size));
    fuzz::failOnViolations(fuzz::checkStreamSettings(input, *gMigrator));
    return 0;
}
