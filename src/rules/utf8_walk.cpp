// Walking UTF-8 device names one character at a time: sequence lengths from
// the lead byte, the three ways a sequence can be broken, and the conversion of
// a complete sequence to one UTF-16 unit through the platform layer.
#include "rules/utf8_walk.hpp"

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

// The length of the valid UTF-8 character at `position`, 0 when the bytes there
// start none. Two- and three-byte forms are valid exactly when they stand for
// one UTF-16 unit; four-byte forms must lie from U+10000 to U+10FFFF.
size_t validCharacterLength(std::string_view text, size_t position) {
    const Character character = readCharacter(text, position);
    if (character.error != WalkError::none) return 0;
    if (character.ascii) return 1;
    if (character.length <= 3) return character.unit ? character.length : 0;
    if (character.length > 4) return 0;
    char32_t codePoint = static_cast<unsigned char>(text[position]) & 0x07;
    for (size_t i = 1; i < 4; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
    return codePoint >= 0x10000 && codePoint <= 0x10FFFF ? 4 : 0;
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

bool isValidUtf8(std::string_view text) {
    for (size_t position = 0; position < text.size();) {
        const size_t length = validCharacterLength(text, position);
        if (length == 0) return false;
        position += length;
    }
    return true;
}

std::string escapeInvalidBytes(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string result;
    for (size_t position = 0; position < text.size();) {
        if (const size_t length = validCharacterLength(text, position)) {
            result.append(text.substr(position, length));
            position += length;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[position++]);
        result += "\\x";
        result += kHexDigits[byte >> 4];
        result += kHexDigits[byte & 0x0F];
    }
    return result;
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
