// Walking UTF-8 device names one character at a time: sequence lengths from
// the lead byte, the three ways a sequence can be broken, and the conversion of
// a complete sequence to one UTF-16 unit through the platform layer.
#include "migration/utf8_walk.hpp"

#include "platform/codepage.hpp"

namespace utf8 {
namespace {

// Sequence length announced by a lead byte of 0x80 or above; 0 for none.
size_t sequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xFC) == 0xF8) return 5;
    if ((lead & 0xFE) == 0xFC) return 6;
    return 0;
}

}  // namespace

Character readCharacter(std::string_view text, size_t position) {
    Character character;
    const unsigned char lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
        character.ascii = true;
        return character;
    }
    const size_t length = sequenceLength(lead);
    if (length == 0) {
        character.error = WalkError::illegalLength;
        return character;
    }
    if (length > text.size() - position) {
        character.error = WalkError::notEnoughCharacters;
        return character;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[position + i]) & 0xC0) != 0x80) {
            character.error = WalkError::illegalFollowing;
            return character;
        }
    }
    character.length = length;
    character.unit = platform::utf16UnitFromUtf8(text.substr(position, length));
    return character;
}

const char* errorMessage(WalkError error) {
    switch (error) {
        case WalkError::illegalLength:
            return "DecodeUtf8String: Illegal UTF-8 length";
        case WalkError::notEnoughCharacters:
            return "DecodeUtf8String: Not enough UTF-8 characters available";
        case WalkError::illegalFollowing:
            return "DecodeUtf8String: Illegal following UTF-8 characters";
        case WalkError::none:
            break;
    }
    return "";
}

}  // namespace utf8
