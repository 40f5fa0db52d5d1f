// Fuzz target: the stream-setting conversions with arguments read from lines
// of text (see StreamSettingsInput), against the catalogues.
#include <memory>

#include "fuzz_target.hpp"
#include "rules/stream_settings.hpp"

namespace {
std::unique_ptr<Catalogues> gCatalogues;
std::unique_ptr<StreamContext> gContext;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    gCatalogues = std::make_unique<Catalogues>();
    gContext = std::make_unique<StreamContext>(StreamContext{*gCatalogues});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::StreamSettingsInput input =
        fuzz::parseStreamSettingsInput(fuzz::bytesOf(data, size));
    fuzz::failOnViolations(fuzz::checkStreamSettings(input, *gContext));
    return 0;
}
