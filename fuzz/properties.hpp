// What must hold for any input of the UTF-8 walk, the device-name sanitiser,
// the conversion of names for the log and the stream-setting conversions. The
// fuzz targets and the unit test over their seed corpus share these checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.hpp"

struct StreamContext;

namespace fuzz {

// The broken properties, one line each; empty when everything holds.
using Violations = std::vector<std::string>;

// The two character sets the name routines are checked in: UTF-8, where a
// character takes as many bytes as in the name, and plain ASCII, where every
// non-ASCII character is one "?".
enum class CodePageKind { utf8, ascii };
const platform::AnsiCodePage& codePageOf(CodePageKind kind);

// ---- UTF-8 walk -------------------------------------------------------------
// readCharacter at every byte of `text` against an independent reading of the
// byte patterns, with each converted unit encoded back to the same bytes.
Violations checkUtf8Walk(std::string_view text);

// ---- Device names -------------------------------------------------------------
// A name is legal when it walks without error, holds no forbidden character,
// has fewer than 32 units before each of its characters and 32 at most in all.
bool isLegalName(std::string_view name, CodePageKind kind);

// One call of sanitizeDeviceName as observed from outside.
struct SanitizeOutcome {
    std::string result;
    int counterBefore = 0;
    int counterAfter = 0;
};
// The properties of one outcome for `name` (see properties.cpp for the list).
Violations checkSanitizeOutcome(const std::string& name, const SanitizeOutcome& outcome,
                                CodePageKind kind);
// Sanitises `name` in both character sets with suffix counters at 0, 998 and
// 999, checks each outcome, and checks what sanitising the result again gives.
Violations checkSanitizeDeviceName(const std::string& name);

// ---- Names for the log ----------------------------------------------------------
Violations checkDecodeOutcome(const std::string& text, const std::string& result,
                              CodePageKind kind);
Violations checkDecodeUtf8String(const std::string& text);

// ---- Stream settings --------------------------------------------------------------
// One call's arguments, read from lines of text: model, codec, TV standard,
// system TV standard, interval, quality, width, index, type name, default text.
// A standard of "-" is none (null); missing lines are empty texts or 0; numbers
// are read as decimal and clamped to the int range.
struct StreamSettingsInput {
    std::string model;
    std::string codec;
    bool hasTvStandard = false;
    std::string tvStandard;
    bool hasSystemTvStandard = false;
    std::string systemTvStandard;
    int interval = 0;
    int quality = 0;
    int width = 0;
    int index = 0;
    std::string typeName;
    std::string defaultText;
};
StreamSettingsInput parseStreamSettingsInput(std::string_view bytes);

// The result of convertDefaultInterval or frameRateForInterval against the
// catalogued rates of the key (null when the key is not catalogued).
Violations checkIntervalOutcome(const std::vector<int>* rates, int interval, int result);
Violations checkFrameRateOutcome(const std::vector<int>* rates, int interval, int result);
// Sets the context's system TV standard from `input`, runs every conversion
// and checks its result.
Violations checkStreamSettings(const StreamSettingsInput& input, StreamContext& context);

}  // namespace fuzz
