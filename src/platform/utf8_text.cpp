// Character counting of UTF-8 text, the same on every platform: the command
// line reaches the program as UTF-8 on both.
#include <vector>

#include "platform/platform.hpp"

namespace platform {
namespace {

// Length of the UTF-8 sequence starting at `i`, or 1 when it is not well formed.
size_t sequenceLength(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    if (i + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

std::vector<size_t> characterStarts(const std::string& utf8) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < utf8.size(); i += sequenceLength(utf8, i)) starts.push_back(i);
    return starts;
}

}  // namespace

size_t characterCount(const std::string& utf8) { return characterStarts(utf8).size(); }

std::optional<std::string> dropLastCharacters(const std::string& utf8, size_t count) {
    const std::vector<size_t> starts = characterStarts(utf8);
    if (starts.size() <= count) return std::nullopt;
    return utf8.substr(0, starts[starts.size() - count]);
}

}  // namespace platform
