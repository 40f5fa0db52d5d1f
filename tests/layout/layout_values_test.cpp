// The value tables of the layout migration: geometry scaling, display modes,
// rotations and the three flag words of a monitor frame.
#include "layout/layout_values.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

using layout::kHorizontalScale;
using layout::kVerticalScale;
using layout::scaleGeometry;

// Every positive case lands on the integer part, so 589.96 gives 589, and negatives keep the
// integer part toward zero, so -0.27 gives 0.
TEST(LayoutGeometry, ScalesRoundingHalfUpAndTruncatingTowardZero) {
    struct Case {
        int value;
        double factor;
        int expected;
    };
    const Case cases[] = {
        {100, kHorizontalScale, 102},                                    // 102.81
        {100, kVerticalScale, 77},                                       // 77.25
        {0, kHorizontalScale, 0},       {1024, kHorizontalScale, 1048},  // 1048.20
        {768, kVerticalScale, 589},                                      // 589.96
        {2, kVerticalScale, 2},                                          // 2.035: a half rounds up
        {-100, kHorizontalScale, -101},  // -101.81 truncated toward zero
        {-1, kVerticalScale, 0},         // -0.27
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleGeometry(c.value, c.factor), c.expected) << c.value << " x " << c.factor;
}

// Results are held to the int range: INT_MAX times the horizontal factor stays INT_MAX, while the
// vertical factor gives the integer part of 1648264319.73.
TEST(LayoutGeometry, HugeValuesAreHeldToTheIntRange) {
    EXPECT_EQ(scaleGeometry(INT_MAX, kHorizontalScale), INT_MAX);
    EXPECT_EQ(scaleGeometry(INT_MIN, kHorizontalScale), INT_MIN);
    EXPECT_EQ(scaleGeometry(INT_MAX, kVerticalScale), 1648264319);  // 1648264319.73
}

// Only exact texts are mapped. For modes, "01", "-1" and "" all fall to "0". For rotations, 90 and
// 270 become "0", while 180 and 45 pass through and the empty text stays empty.
TEST(LayoutValues, DisplayModeAndRotationMapOnlyTheirListedTexts) {
    const std::map<std::string, std::string> modes = {
        {"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "0"}, {"", "0"}, {"01", "0"}, {"-1", "0"}};
    for (const auto& [source, expected] : modes)
        EXPECT_EQ(layout::layoutDisplayMode(source), expected) << source;

    const std::map<std::string, std::string> rotations = {
        {"0", "0"}, {"90", "0"}, {"180", "180"}, {"270", "0"}, {"45", "45"}, {"", ""}};
    for (const auto& [source, expected] : rotations)
        EXPECT_EQ(layout::imageRotation(source), expected) << source;
}

// The base is 16; 0x100 adds 1, 0x2000 adds 2, and 0x40 with 0x80 adds 4. So 0x21C0 gives 16+1+2+4
// = 23.
TEST(LayoutFlags, DisplayFlagsFromStyleBits) {
    EXPECT_EQ(layout::displayFlags(0), 16);
    EXPECT_EQ(layout::displayFlags(0x100), 17);
    EXPECT_EQ(layout::displayFlags(0x2000), 18);
    // Both of 0x40 and 0x80 are needed for 4.
    EXPECT_EQ(layout::displayFlags(0x40), 16);
    EXPECT_EQ(layout::displayFlags(0x80), 16);
    EXPECT_EQ(layout::displayFlags(0xC0), 20);
    EXPECT_EQ(layout::displayFlags(0x21C0), 23);
    // Bits nobody reads change nothing.
    EXPECT_EQ(layout::displayFlags(0x100000 | 0x1 | 0x1000), 16);
}

// Each bit from 0x2 to 0x40 maps to its own flag, with 0x2 setting two bits at once. 0x1 and 0x80
// map to nothing.
TEST(LayoutFlags, ControlFlagsFromControlBits) {
    EXPECT_EQ(layout::controlFlags(0), 0);
    EXPECT_EQ(layout::controlFlags(0x2), 0x4080);
    EXPECT_EQ(layout::controlFlags(0x4), 0x100);
    EXPECT_EQ(layout::controlFlags(0x8), 0x200);
    EXPECT_EQ(layout::controlFlags(0x10), 0x800);
    EXPECT_EQ(layout::controlFlags(0x20), 0x400);
    EXPECT_EQ(layout::controlFlags(0x40), 0x1000);
    EXPECT_EQ(layout::controlFlags(0x7E), 0x4080 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000);
    EXPECT_EQ(layout::controlFlags(0x1 | 0x80), 0);
}

// An image control row of 68 cells, all "f" but the ones set to "t".
struct ImageControlRow {
    // 68 cells, so that every column optionFlags is asked about, up to 56 here, exists in the row.
    std::vector<std::string> cells = std::vector<std::string>(68, "f");
    db::ResultTable table() const {
        db::ResultTable t;
        db::ResultTable::Row row;
        // The row holds pointers into cells, so this object must outlive the table built from it,
        // as it does for each call below.
        for (const std::string& cell : cells) row.push_back(cell.c_str());
        t.appendRow(row);
        return t;
    }
};

TEST(LayoutFlags, OptionFlagsFromSwitchColumnsAndStyleBit) {
    ImageControlRow control;
    // The 0x100000 style bit suppresses the 0x40 flag that a zero style word gives.
    EXPECT_EQ(layout::optionFlags(control.table(), 0, 0x100000), 0);
    EXPECT_EQ(layout::optionFlags(control.table(), 0, 0), 0x40);

    const std::map<int, int> flagByColumn = {{43, 1}, {45, 2},  {49, 4},
                                             {51, 8}, {53, 16}, {55, 0x20}};
    for (const auto& [column, flag] : flagByColumn) {
        ImageControlRow single;
        single.cells[column] = "t";
        EXPECT_EQ(layout::optionFlags(single.table(), 0, 0x100000), flag) << column;
    }
    // Neighbouring columns and texts other than "t" count for nothing.
    ImageControlRow others;
    for (int column : {42, 44, 46, 47, 48, 50, 52, 54, 56}) others.cells[column] = "t";
    // Only the exact text "t" sets a flag; "true" and "T" in the flag columns count for nothing.
    others.cells[43] = "true";
    others.cells[45] = "T";
    EXPECT_EQ(layout::optionFlags(others.table(), 0, 0x100000), 0);

    ImageControlRow all;
    for (const auto& entry : flagByColumn) all.cells[entry.first] = "t";
    // The six column flags make 0x3F, and with the style bit clear, 0x40 is added: 0x7F.
    EXPECT_EQ(layout::optionFlags(all.table(), 0, 0), 0x7F);
}

}  // namespace
