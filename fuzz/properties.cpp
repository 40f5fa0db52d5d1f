// The properties the fuzz targets check, stated without the code under test
// where they can be: byte patterns of UTF-8 read independently, names measured
// by their own walk, conversion results held against the catalogued rates.
#include "properties.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/format.hpp"
#include "rules/device_names.hpp"
#include "rules/stream_settings.hpp"
#include "rules/utf8_walk.hpp"

namespace fuzz {
namespace {

// ---- Helpers ------------------------------------------------------------------

std::string hexOf(std::string_view bytes) {
    std::string text;
    for (unsigned char byte : bytes) text += formatText("%02X", byte);
    return text;
}

constexpr std::string_view kForbidden = "\\/:,;*?\"<>|[]";
constexpr int kNameLimit = 32;

// The units a changed name keeps of its own beside "_" and the suffix of the
// counter it raises to.
int keptUnits(int counterAfter) {
    return kNameLimit - 1 - static_cast<int>(formatText("_%03d", counterAfter).size());
}

bool isForbidden(char c) { return kForbidden.find(c) != std::string_view::npos; }

bool hasForbidden(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isForbidden);
}

std::string mended(std::string_view text) {
    std::string copy(text);
    for (char& c : copy)
        if (isForbidden(c)) c = '_';
    return copy;
}

// A name walked character by character, measured in units of a character set.
struct WalkedCharacter {
    size_t start = 0;
    size_t length = 1;
    bool ascii = false;
    bool converts = false;
    int unitsBefore = 0;
};

struct Walk {
    std::vector<WalkedCharacter> characters;
    bool broken = false;
    size_t errorAt = 0;  // where the walk stopped when broken
    int unitsAtError = 0;
    int totalUnits = 0;  // of the characters walked
};

int unitsOf(const WalkedCharacter& character, CodePageKind kind) {
    if (character.ascii) return 1;
    if (!character.converts) return 0;
    // UTF-8 writes a unit with the bytes it came in; ASCII writes one "?".
    return kind == CodePageKind::utf8 ? static_cast<int>(character.length) : 1;
}

Walk walk(std::string_view text, CodePageKind kind) {
    Walk result;
    int units = 0;
    for (size_t position = 0; position < text.size();) {
        const utf8::Character character = utf8::readCharacter(text, position);
        if (character.error != utf8::WalkError::none) {
            result.broken = true;
            result.errorAt = position;
            result.unitsAtError = units;
            break;
        }
        WalkedCharacter walked{position, character.length, character.ascii,
                               character.unit.has_value(), units};
        units += unitsOf(walked, kind);
        result.characters.push_back(walked);
        position += character.length;
    }
    result.totalUnits = units;
    return result;
}

// Units of the walked characters before byte `boundary`, or nothing when no
// character starts there (and it is not the end of the walked text).
std::optional<int> unitsBefore(const Walk& walked, size_t boundary, size_t walkedEnd) {
    for (const WalkedCharacter& character : walked.characters)
        if (character.start == boundary) return character.unitsBefore;
    if (boundary == walkedEnd) return walked.broken ? walked.unitsAtError : walked.totalUnits;
    return std::nullopt;
}

// Whether the sanitiser's walk had cause to shorten `name`: before some
// character it had reached its limit (the `kept` units of a changed name once
// a forbidden character was seen, else 32), or the whole name is over it.
bool wasTooLong(std::string_view name, const Walk& walked, int kept) {
    const auto limitBefore = [&](size_t start) {
        return hasForbidden(name.substr(0, start)) ? kept : kNameLimit;
    };
    for (const WalkedCharacter& character : walked.characters)
        if (character.unitsBefore >= limitBefore(character.start)) return true;
    if (walked.broken) return walked.unitsAtError >= limitBefore(walked.errorAt);
    return walked.totalUnits > limitBefore(name.size());
}

std::string encodeUtf8(char32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

int leadingOnes(unsigned char byte) {
    int count = 0;
    for (int bit = 7; bit >= 0 && (byte >> bit) & 1; --bit) ++count;
    return count;
}

// ---- Stream settings helpers ------------------------------------------------------

bool isPseudoModel(const std::string& model) {
    return model == "Generic Camera" || model == "Library Device";
}

// A resolution name: "<width>x<height>", optionally " (Field)", " (Frame)" or
// " (Auto)".
struct Resolution {
    long width = 0;
    long height = 0;
    std::string mode;
};

std::optional<Resolution> parseResolution(const std::string& text) {
    Resolution resolution;
    char* end = nullptr;
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    resolution.width = std::strtol(text.c_str(), &end, 10);
    if (*end != 'x' || !std::isdigit(static_cast<unsigned char>(end[1]))) return std::nullopt;
    resolution.height = std::strtol(end + 1, &end, 10);
    resolution.mode = end;
    if (!resolution.mode.empty() && resolution.mode != " (Field)" &&
        resolution.mode != " (Frame)" && resolution.mode != " (Auto)")
        return std::nullopt;
    return resolution;
}

// The value of the first entry of `rates` whose value is closest to `target`.
int firstClosest(const std::vector<int>& rates, long long target, int (*valueOf)(int)) {
    int best = valueOf(rates.front());
    for (int rate : rates) {
        const int value = valueOf(rate);
        if (std::llabs(target - value) < std::llabs(target - best)) best = value;
    }
    return best;
}

int intervalOfRate(int rate) { return static_cast<int>(1000.0 / rate + 0.5); }
int rateItself(int rate) { return rate; }

Violations checkCatalogueList(const std::vector<int>& rates, const std::string& key) {
    Violations violations;
    for (size_t i = 0; i < rates.size(); ++i) {
        if (rates[i] < 1 || rates[i] > 1000)
            violations.push_back("catalogue " + key + " holds a rate outside 1..1000");
        if (i > 0 && intervalOfRate(rates[i]) >= intervalOfRate(rates[i - 1]))
            violations.push_back("catalogue " + key +
                                 " is not ascending with distinct whole-millisecond intervals");
    }
    return violations;
}

void append(Violations& to, const Violations& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

const platform::AnsiCodePage& codePageOf(CodePageKind kind) {
    static const platform::AnsiCodePage utf8("C.UTF-8");
    static const platform::AnsiCodePage ascii("C");
    return kind == CodePageKind::utf8 ? utf8 : ascii;
}

// ---- UTF-8 walk -----------------------------------------------------------------

Violations checkUtf8Walk(std::string_view text) {
    Violations violations;
    for (size_t position = 0; position < text.size(); ++position) {
        const utf8::Character character = utf8::readCharacter(text, position);
        const auto fail = [&](const char* what) {
            violations.push_back(
                formatText("readCharacter at %zu of %s: %s", position, hexOf(text).c_str(), what));
        };
        const unsigned char lead = static_cast<unsigned char>(text[position]);
        if (lead < 0x80) {
            if (!character.ascii || character.length != 1 || character.unit ||
                character.error != utf8::WalkError::none)
                fail("an ASCII byte is not one ASCII character");
            continue;
        }
        if (character.ascii) fail("a byte of 0x80 or above read as ASCII");
        const int length = leadingOnes(lead);
        utf8::WalkError expected = utf8::WalkError::none;
        if (length < 2 || length > 6)
            expected = utf8::WalkError::illegalLength;
        else if (static_cast<size_t>(length) > text.size() - position)
            expected = utf8::WalkError::notEnoughCharacters;
        else
            for (int i = 1; i < length; ++i)
                if ((static_cast<unsigned char>(text[position + i]) >> 6) != 2)
                    expected = utf8::WalkError::illegalFollowing;
        if (character.error != expected) {
            fail("wrong error for the byte pattern");
            continue;
        }
        if (expected != utf8::WalkError::none) {
            if (std::string_view(utf8::errorMessage(expected)).rfind("DecodeUtf8String: ", 0) != 0)
                fail("an error without its log text");
            continue;
        }
        if (character.length != static_cast<size_t>(length))
            fail("length differs from the lead byte's");
        // Only the shortest form of a character below U+10000 that is no
        // surrogate stands for one UTF-16 unit.
        std::optional<char16_t> unit;
        if (length <= 3) {
            char32_t code = lead & (0x7F >> length);
            for (int i = 1; i < length; ++i)
                code = (code << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
            const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
            if (!surrogate && encodeUtf8(code) == text.substr(position, length))
                unit = static_cast<char16_t>(code);
        }
        if (character.unit != unit) fail("the UTF-16 unit is not the one the bytes encode");
    }
    return violations;
}

// ---- Device names -----------------------------------------------------------------

bool isLegalName(std::string_view name, CodePageKind kind) {
    const Walk walked = walk(name, kind);
    if (walked.broken || hasForbidden(name) || walked.totalUnits > kNameLimit) return false;
    return std::all_of(walked.characters.begin(), walked.characters.end(),
                       [](const WalkedCharacter& c) { return c.unitsBefore < kNameLimit; });
}

// The properties of one sanitiser call:
// - the counter stays, or rises by exactly one;
// - counter kept: the result is the name with its forbidden characters turned
//   into "_" up to the first UTF-8 error and untouched after it; a name that
//   walks cleanly is then legal, and a broken one reached its error within the
//   limit;
// - counter raised: "_" + body + "_%03d" of the counter, the body a mended
//   prefix of the name ending on a character boundary before any UTF-8 error,
//   and the whole result a legal name of at most 32 units; the body keeps at
//   most the units left beside prefix and suffix (27 with three digits); a
//   shortened body keeps at least two fewer, of a name that was too long; an
//   unshortened one is a whole name that holds a forbidden character.
Violations checkSanitizeOutcome(const std::string& name, const SanitizeOutcome& outcome,
                                CodePageKind kind) {
    Violations violations;
    const auto fail = [&](const std::string& what) {
        violations.push_back(
            formatText("sanitizeDeviceName(%s) = %s (counter %d -> %d, %s): ", hexOf(name).c_str(),
                       hexOf(outcome.result).c_str(), outcome.counterBefore, outcome.counterAfter,
                       kind == CodePageKind::utf8 ? "UTF-8" : "ASCII") +
            what);
    };
    const std::string& result = outcome.result;
    const Walk walked = walk(name, kind);
    const size_t walkedEnd = walked.broken ? walked.errorAt : name.size();

    if (outcome.counterAfter == outcome.counterBefore) {
        if (result != mended(name.substr(0, walkedEnd)) + name.substr(walkedEnd))
            fail("not the name mended up to its first UTF-8 error");
        if (!walked.broken && !isLegalName(name, kind))
            fail("an illegal name came back without prefix and suffix");
        if (walked.broken && wasTooLong(name, walked, keptUnits(outcome.counterBefore + 1)))
            fail("the walk went past its limit to reach the UTF-8 error");
        return violations;
    }
    if (outcome.counterAfter != outcome.counterBefore + 1) {
        fail("the counter moved by more than one");
        return violations;
    }
    const std::string suffix = formatText("_%03d", outcome.counterAfter);
    if (result.size() < 1 + suffix.size() || result[0] != '_' ||
        result.compare(result.size() - suffix.size(), suffix.size(), suffix) != 0) {
        fail("no \"_\" prefix or no suffix of the raised counter");
        return violations;
    }
    const std::string body = result.substr(1, result.size() - 1 - suffix.size());
    if (body.size() > walkedEnd || body != mended(name.substr(0, body.size()))) {
        fail("the body is not a mended prefix of the name before any UTF-8 error");
        return violations;
    }
    const std::optional<int> bodyUnits = unitsBefore(walked, body.size(), walkedEnd);
    if (!bodyUnits) {
        fail("the name was cut inside a character");
        return violations;
    }
    if (!isLegalName(result, kind)) fail("a changed name is not legal, prefix and suffix included");
    const int kept = keptUnits(outcome.counterAfter);
    if (*bodyUnits > kept) fail("a changed name keeps more units than fit with prefix and suffix");
    if (body.size() < name.size()) {
        if (*bodyUnits < kept - 2) fail("a shortened name keeps less than it could");
        if (!wasTooLong(name, walked, kept)) fail("a name was shortened that was not too long");
    } else if (!hasForbidden(name)) {
        fail("a legal name got prefix and suffix");
    }
    return violations;
}

Violations checkSanitizeDeviceName(const std::string& name) {
    // Sanitisers of one run that have already changed 0, 998 and 999 names:
    // the suffix passes from three digits to four at the thousandth change.
    static const auto warmed = [](CodePageKind kind) {
        std::vector<DeviceNameSanitizer> sanitizers;
        for (int changes : {0, 998, 999}) {
            DeviceNameSanitizer sanitizer(codePageOf(kind));
            for (int i = 0; i < changes; ++i) sanitizer.sanitizeDeviceName("warm:up");
            sanitizers.push_back(sanitizer);
        }
        return sanitizers;
    };
    static const std::array<std::vector<DeviceNameSanitizer>, 2> prototypes = {
        warmed(CodePageKind::utf8), warmed(CodePageKind::ascii)};

    Violations violations;
    for (CodePageKind kind : {CodePageKind::utf8, CodePageKind::ascii}) {
        for (const DeviceNameSanitizer& prototype :
             prototypes[kind == CodePageKind::utf8 ? 0 : 1]) {
            DeviceNameSanitizer sanitizer = prototype;
            SanitizeOutcome outcome;
            outcome.counterBefore = sanitizer.suffixCounter();
            outcome.result = sanitizer.sanitizeDeviceName(name);
            outcome.counterAfter = sanitizer.suffixCounter();
            const Violations found = checkSanitizeOutcome(name, outcome, kind);
            append(violations, found);
            if (!found.empty()) continue;

            // Sanitising the result again, later in the same run: a result
            // without prefix and suffix, or a changed (so legal) one, stays as
            // it is.
            const std::string again = sanitizer.sanitizeDeviceName(outcome.result);
            if (again != outcome.result || sanitizer.suffixCounter() != outcome.counterAfter)
                violations.push_back("sanitising " + hexOf(outcome.result) +
                                     " again changed it to " + hexOf(again));
        }
    }
    return violations;
}

// ---- Names for the log ------------------------------------------------------------

// The text up to its first UTF-8 error, each character in the character set
// (UTF-8: the same bytes; ASCII: "?") or "_" when it has no single UTF-16
// unit; so never longer than the text, and pure ASCII comes back as it is.
Violations checkDecodeOutcome(const std::string& text, const std::string& result,
                              CodePageKind kind) {
    Violations violations;
    const auto fail = [&](const char* what) {
        violations.push_back(formatText("DecodeUtf8String(%s) = %s (%s): %s", hexOf(text).c_str(),
                                        hexOf(result).c_str(),
                                        kind == CodePageKind::utf8 ? "UTF-8" : "ASCII", what));
    };
    std::string expected;
    for (const WalkedCharacter& character : walk(text, kind).characters) {
        if (character.ascii || (character.converts && kind == CodePageKind::utf8))
            expected.append(text, character.start, character.length);
        else
            expected += character.converts ? "?" : "_";
    }
    if (result != expected) fail("not the converted characters before the first UTF-8 error");
    if (result.size() > text.size()) fail("longer than the text");
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && result != text) fail("ASCII text did not come back as it is");
    return violations;
}

Violations checkDecodeUtf8String(const std::string& text) {
    Violations violations;
    for (CodePageKind kind : {CodePageKind::utf8, CodePageKind::ascii})
        append(violations,
               checkDecodeOutcome(text, DecodeUtf8String(text, codePageOf(kind)), kind));
    return violations;
}

// ---- Stream settings ----------------------------------------------------------------

StreamSettingsInput parseStreamSettingsInput(std::string_view bytes) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    lines.resize(std::max<size_t>(lines.size(), 10));
    const auto number = [](const std::string& line) {
        const long long value = std::strtoll(line.c_str(), nullptr, 10);
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    };
    StreamSettingsInput input;
    input.model = lines[0];
    input.codec = lines[1];
    input.hasTvStandard = lines[2] != "-";
    // The conversions take the standard as a C string: it ends at a NUL.
    input.tvStandard = input.hasTvStandard ? lines[2].c_str() : "";
    input.hasSystemTvStandard = lines[3] != "-";
    input.systemTvStandard = input.hasSystemTvStandard ? lines[3] : "";
    input.interval = number(lines[4]);
    input.quality = number(lines[5]);
    input.width = number(lines[6]);
    input.index = number(lines[7]);
    input.typeName = lines[8];
    input.defaultText = lines[9];
    return input;
}

// Not catalogued: the interval unchanged. Catalogued: the interval of the
// catalogued rate nearest to it, the lower rate on a tie; 0 for no rates.
Violations checkIntervalOutcome(const std::vector<int>* rates, int interval, int result) {
    int expected = interval;
    if (rates != nullptr)
        expected = rates->empty() ? 0 : firstClosest(*rates, interval, intervalOfRate);
    if (result == expected) return {};
    return {formatText("convertDefaultInterval(%d) = %d, expected %d", interval, result, expected)};
}

// Not catalogued: 1000 / interval, or 30 for an interval below 1. Catalogued:
// the catalogued rate nearest to the interval's rate, the lower on a tie.
Violations checkFrameRateOutcome(const std::vector<int>* rates, int interval, int result) {
    int expected = interval < 1 ? 30 : 1000 / interval;
    if (rates != nullptr) {
        const long long target = static_cast<long long>(1000.0 / std::max(interval, 1) + 0.5);
        expected = rates->empty() ? 0 : firstClosest(*rates, target, rateItself);
    }
    if (result == expected) return {};
    return {formatText("frameRateForInterval(%d) = %d, expected %d", interval, result, expected)};
}

Violations checkStreamSettings(const StreamSettingsInput& input, StreamContext& context) {
    Violations violations;
    const auto fail = [&](const std::string& what) {
        violations.push_back(formatText("model %s codec %s: ", hexOf(input.model).c_str(),
                                        hexOf(input.codec).c_str()) +
                             what);
    };
    context.systemTvStandard.reset();
    if (input.hasSystemTvStandard) context.systemTvStandard = input.systemTvStandard;
    const char* tvStandard = input.hasTvStandard ? input.tvStandard.c_str() : nullptr;
    // Only the exact "NTSC" selects NTSC; a missing or empty standard is the
    // system's, and a missing or empty system standard is PAL.
    const bool ntsc = !input.tvStandard.empty()
                          ? input.tvStandard == "NTSC"
                          : input.hasSystemTvStandard && input.systemTvStandard == "NTSC";

    const std::string key = frameRateKey(input.model, input.codec, tvStandard, context);
    if (key != frameRateKey(input.model, input.codec, ntsc ? "NTSC" : "PAL", context))
        fail("the frame-rate key depends on more than NTSC or not");
    const auto found = context.catalogues.frameRatesByModelCodecStandard.find(key);
    const std::vector<int>* rates =
        found == context.catalogues.frameRatesByModelCodecStandard.end() ? nullptr : &found->second;
    if (rates != nullptr) append(violations, checkCatalogueList(*rates, key));

    append(violations, checkIntervalOutcome(rates, input.interval,
                                            convertDefaultInterval(input.model, tvStandard, context,
                                                                   input.codec, input.interval)));
    append(violations, checkFrameRateOutcome(rates, input.interval,
                                             frameRateForInterval(input.model, tvStandard, context,
                                                                  input.codec, input.interval)));

    // Quality: JPEG levels within the model's list, MPEG4 bit rates from the
    // table or 0; both never fall as the quality rises.
    bool isBitRate = false;
    const int level = convertImageQuality(input.model, input.codec, input.quality, isBitRate);
    const bool jpeg = input.codec == "JPEG" || input.codec == "jpeg";
    if (isBitRate == jpeg) fail("isBitRate is not set for exactly the non-JPEG codecs");
    if (jpeg) {
        static const std::vector<std::string> fiveLevelModels = {
            "HVX-J2", "HVX-J4", "HVX-KH21", "HVX-KH25", "HVX-KF21", "HVX-KG21", "HVX-KG23"};
        const bool fineScale = input.model == "HVX-KM21";
        const bool fiveLevels = std::find(fiveLevelModels.begin(), fiveLevelModels.end(),
                                          input.model) != fiveLevelModels.end();
        const bool inRange = fineScale    ? level >= 10 && level <= 19
                             : fiveLevels ? (level >= 1 && level <= 5) || level == 10
                                          : level >= 1 && level <= 10;
        if (!inRange)
            fail(formatText("quality %d gives level %d, outside the model's list", input.quality,
                            level));
    } else {
        static const std::vector<int> bitRates = {0, 64, 128, 256, 384, 512, 768, 1024, 1536, 2048};
        if (std::find(bitRates.begin(), bitRates.end(), level) == bitRates.end())
            fail(formatText("quality %d gives the bit rate %d, not in the table", input.quality,
                            level));
    }
    if (input.quality < INT_MAX) {
        bool nextIsBitRate = false;
        const int next =
            convertImageQuality(input.model, input.codec, input.quality + 1, nextIsBitRate);
        if (next < level)
            fail(formatText("quality %d gives less than %d", input.quality + 1, input.quality));
    }

    // Resolutions: the default text or a resolution name; a width becomes a
    // resolution of that width; PAL differs from NTSC at most by a taller image.
    const auto resolution = [&](const char* standard) {
        return resolutionForIndex(input.model, context, standard, input.width, input.index,
                                  input.typeName, input.defaultText);
    };
    const std::string given = resolution(tvStandard);
    const std::string ntscName = resolution("NTSC");
    const std::string palName = resolution("PAL");
    if (given != (ntsc ? ntscName : palName)) fail("the resolution does not follow the standard");
    if (!isPseudoModel(input.model) && (input.index < 1 || input.index > 16) &&
        given != input.defaultText)
        fail(formatText("index %d outside 1..16 gave %s", input.index, given.c_str()));
    if ((ntscName == input.defaultText) != (palName == input.defaultText)) {
        fail("a resolution exists under one standard only");
    } else if (ntscName != input.defaultText) {
        const std::optional<Resolution> n = parseResolution(ntscName);
        const std::optional<Resolution> p = parseResolution(palName);
        if (!n || !p) {
            fail("not a resolution name: " + ntscName + " / " + palName);
        } else {
            if (n->width != p->width || n->mode != p->mode || p->height < n->height)
                fail("PAL is not NTSC or taller: " + ntscName + " / " + palName);
            if (isPseudoModel(input.model) && n->width != input.width)
                fail(formatText("width %d gave %s", input.width, ntscName.c_str()));
        }
    }
    return violations;
}

}  // namespace fuzz
