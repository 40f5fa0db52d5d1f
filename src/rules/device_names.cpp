// Device name sanitising: the legal form of a camera name, and the conversion
// of changed names into the log's character set. Reads no database; the
// name adjustment step and the site check's summary both use it.
#include "rules/device_names.hpp"

#include <string_view>

#include "common/format.hpp"
#include "common/log.hpp"
#include "rules/utf8_walk.hpp"

namespace {

// Characters the newer release refuses in a device name (they are path,
// list or markup separators somewhere in its tools).
constexpr std::string_view kForbiddenCharacters = "\\/:,;*?\"<>|[]";

// A changed name, prefix and suffix included, must fit the limit as well.
constexpr int kNameLimit = 32;
constexpr const char* kPrefix = "_";

// The walk errors have no line end of their own; they get one here so the next
// log entry does not run into them.
void logWalkError(const std::string& text) { writeLog(text + "\n", 2); }

bool isForbidden(char c) { return kForbiddenCharacters.find(c) != std::string_view::npos; }

}  // namespace

std::string DecodeUtf8String(const std::string& text, const platform::AnsiCodePage& codePage) {
    std::string result;
    for (size_t position = 0; position < text.size();) {
        const utf8::Character character = utf8::readCharacter(text, position);
        if (character.error != utf8::WalkError::none) {
            std::string message = utf8::errorMessage(character.error);
            if (character.error == utf8::WalkError::illegalFollowing) message += ": " + text;
            logWalkError(message);
            return result;
        }
        if (character.ascii)
            result += text[position];
        else
            result += character.unit ? codePage.bytesOf(*character.unit) : "_";
        position += character.length;
    }
    return result;
}

std::string DeviceNameSanitizer::sanitizeDeviceName(const std::string& name) {
    // What a changed name may keep of its own: the limit less prefix and the
    // suffix it would get (27 units while the suffixes have three digits).
    const std::string suffix = formatText("_%03d", suffixCounter_ + 1);
    const int keptUnits =
        kNameLimit - static_cast<int>(std::string_view(kPrefix).size() + suffix.size());
    std::string copy = name;
    int units = 0;
    int limit = kNameLimit;
    size_t cutPoint = 0;
    bool forbiddenFound = false;
    bool tooLong = false;
    for (size_t position = 0; position < copy.size();) {
        if (units <= keptUnits) cutPoint = position;
        if (units >= limit) {
            tooLong = true;
            break;
        }
        const utf8::Character character = utf8::readCharacter(copy, position);
        if (character.error != utf8::WalkError::none) {
            logWalkError(utf8::errorMessage(character.error));
            return copy;
        }
        if (character.ascii) {
            if (isForbidden(copy[position])) {
                copy[position] = '_';
                forbiddenFound = true;
                limit = keptUnits;
            }
            ++units;
        } else if (character.unit) {
            units += static_cast<int>(codePage_.bytesOf(*character.unit).size());
        }
        position += character.length;
    }
    // The limit is tested before each character, so the last character can
    // carry the name past it unnoticed: 31 units and a 3-unit character make
    // 34, and a forbidden character found late leaves more than the units a
    // changed name may keep. Such a name is too long as well.
    if (units > limit) tooLong = true;
    if (!forbiddenFound && !tooLong) return copy;
    if (tooLong) copy.resize(cutPoint);
    ++suffixCounter_;
    return kPrefix + copy + suffix;
}
