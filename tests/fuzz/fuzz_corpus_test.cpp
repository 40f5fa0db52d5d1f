// The fuzz targets' seed corpus run as regular tests through the same property
// checks, and the checks themselves shown to reject wrong results. Relies on
// MIGRATOR_FUZZ_CORPUS_DIR pointing at fuzz/corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "properties.hpp"
#include "rules/stream_settings.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode passes every seed byte on unchanged, including NUL bytes and bytes that are not
// valid UTF-8.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs every seed of one target through `check`; an empty or missing corpus
// fails too, so the test cannot pass by finding nothing.
void expectCorpusHolds(const std::string& target,
                       const std::function<fuzz::Violations(const std::string&)>& check) {
    // The corpus root comes from the build-time macro; directory_iterator throws when the
    // directory is missing, which fails the test.
    const fs::path dir = fs::path(MIGRATOR_FUZZ_CORPUS_DIR) / target;
    int seeds = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        ++seeds;
        for (const std::string& violation : check(readFile(entry.path())))
            ADD_FAILURE() << entry.path().filename() << ": " << violation;
    }
    // Fewer than ten seeds counts as a broken corpus, even when every seed that was found passed.
    EXPECT_GE(seeds, 10) << dir;
}

TEST(FuzzCorpusTest, EverySeedKeepsTheProperties) {
    expectCorpusHolds("utf8_walk", [](const std::string& s) { return fuzz::checkUtf8Walk(s); });
    expectCorpusHolds("sanitize_device_name", fuzz::checkSanitizeDeviceName);
    expectCorpusHolds("decode_utf8_string", fuzz::checkDecodeUtf8String);
    // One set of catalogues and one context are built once and shared by reference with every
    // stream_settings seed.
    const Catalogues catalogues;
    StreamContext context{catalogues};
    expectCorpusHolds("stream_settings", [&](const std::string& s) {
        return fuzz::checkStreamSettings(fuzz::parseStreamSettingsInput(s), context);
    });
}

// ---- The checks reject what they are there to reject ----------------------------

TEST(FuzzPropertiesTest, SanitizeChecksRejectIllegalOutcomes) {
    using fuzz::CodePageKind;
    // Forty characters, longer than the 32 units the cases below are about.
    const std::string long40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const struct {
        const char* what;
        std::string name;
        fuzz::SanitizeOutcome outcome;
    } wrong[] = {
        {"forbidden character left", "Cam:1", {"_Cam:1_001", 0, 1}},
        {"illegal name unchanged", "Cam:1", {"Cam:1", 0, 0}},
        {"over-long name unchanged", long40, {long40, 0, 0}},
        {"shortened too far", long40, {"_" + long40.substr(0, 20) + "_001", 0, 1}},
        {"suffix of another counter", "Cam:1", {"_Cam_1_002", 0, 1}},
        {"counter moved twice", "Cam:1", {"_Cam_1_002", 0, 2}},
        {"legal name changed", "Cam1", {"_Cam1_001", 0, 1}},
        {"cut inside a character",
         std::string(26, 'a') + "\xE2\x82\xAC" + long40,
         {"_" + std::string(26, 'a') + "\xE2_001", 0, 1}},
        {"mended past a UTF-8 error", "a\x80:", {"a\x80_", 0, 0}},
        {"over 32 units with prefix and suffix",
         long40.substr(0, 31) + ":",
         {"_" + long40.substr(0, 31) + "__001", 0, 1}},
        {"past 32 units with a four-digit suffix",
         long40.substr(0, 26) + ":",
         {"_" + long40.substr(0, 26) + "__1000", 999, 1000}},
    };
    // Each wrong outcome must draw at least one violation; the one accepted outcome afterwards
    // shows that the check is not simply rejecting everything.
    for (const auto& c : wrong)
        EXPECT_FALSE(fuzz::checkSanitizeOutcome(c.name, c.outcome, CodePageKind::utf8).empty())
            << c.what;
    EXPECT_TRUE(
        fuzz::checkSanitizeOutcome("Cam:1", {"_Cam_1_001", 0, 1}, CodePageKind::utf8).empty());
    // Thirty-two single-byte characters are legal. Thirty-one plus the two-byte é is legal under
    // ascii but not under utf8.
    EXPECT_TRUE(fuzz::isLegalName(std::string(16 * 2, 'x'), CodePageKind::utf8));
    EXPECT_FALSE(fuzz::isLegalName(std::string(31, 'x') + "\xC3\xA9", CodePageKind::utf8));
    EXPECT_TRUE(fuzz::isLegalName(std::string(31, 'x') + "\xC3\xA9", CodePageKind::ascii));
}

TEST(FuzzPropertiesTest, DecodeAndConversionChecksRejectWrongResults) {
    using fuzz::CodePageKind;
    // The literal is split so that the \x80 escape stops there; otherwise the hex escape would
    // swallow the following c and d.
    EXPECT_FALSE(fuzz::checkDecodeOutcome("ab\x80"
                                          "cd",
                                          "ab\x80"
                                          "cd",
                                          CodePageKind::utf8)
                     .empty());
    // A plain ASCII name must come back whole, and a multi-byte character must not be passed
    // through under ascii, where "?" is the accepted result.
    EXPECT_FALSE(fuzz::checkDecodeOutcome("Cam", "Ca", CodePageKind::ascii).empty());
    EXPECT_FALSE(fuzz::checkDecodeOutcome("\xC3\xA9", "\xC3\xA9", CodePageKind::ascii).empty());
    EXPECT_TRUE(fuzz::checkDecodeOutcome("\xC3\xA9", "?", CodePageKind::ascii).empty());

    // With this list, interval 70 must come out as 67 and frame rate 70 as 15. A missing list is
    // rejected in both checks.
    const std::vector<int> rates = {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 25, 30};
    EXPECT_TRUE(fuzz::checkIntervalOutcome(&rates, 70, 67).empty());
    EXPECT_FALSE(fuzz::checkIntervalOutcome(&rates, 70, 70).empty());
    EXPECT_FALSE(fuzz::checkIntervalOutcome(nullptr, 70, 67).empty());
    EXPECT_TRUE(fuzz::checkFrameRateOutcome(&rates, 70, 15).empty());
    EXPECT_FALSE(fuzz::checkFrameRateOutcome(&rates, 70, 14).empty());
    EXPECT_FALSE(fuzz::checkFrameRateOutcome(nullptr, 0, 0).empty());
}

// The fields are read one line each in order, and "-" marks an absent TV standard. 99999999999 is
// held at INT_MAX, and the missing trailing lines leave index at 0 and the default text empty.
TEST(FuzzPropertiesTest, StreamSettingsInputIsReadFromLines) {
    const fuzz::StreamSettingsInput input =
        fuzz::parseStreamSettingsInput("HVX-KM21\njpeg\n-\nNTSC\n99999999999\n-5\n640");
    EXPECT_EQ(input.model, "HVX-KM21");
    EXPECT_EQ(input.codec, "jpeg");
    EXPECT_FALSE(input.hasTvStandard);
    EXPECT_TRUE(input.hasSystemTvStandard);
    EXPECT_EQ(input.systemTvStandard, "NTSC");
    EXPECT_EQ(input.interval, 2147483647);
    EXPECT_EQ(input.quality, -5);
    EXPECT_EQ(input.width, 640);
    EXPECT_EQ(input.index, 0);
    EXPECT_EQ(input.defaultText, "");
}

}  // namespace
