// Value conversions of the client layout migration: geometry scaling and the
// flag tables. The tables below are the whole mapping; nothing else adds bits.
#include "layout/layout_values.hpp"

#include <climits>
#include <cmath>

namespace layout {
namespace {

struct BitFlag {
    int bits;  // every one of these bits must be set
    int flag;
};

constexpr int kDisplayBase = 16;
constexpr BitFlag kDisplayFlags[] = {
    {0x100, 1},
    {0x2000, 2},
    {0x40 | 0x80, 4},
};

struct ColumnFlag {
    int column;  // an image control column holding a boolean
    int flag;
};

constexpr ColumnFlag kOptionFlags[] = {
    {43, 1}, {45, 2}, {49, 4}, {51, 8}, {53, 16}, {55, 0x20},
};
// Set when the style bits lack kOptionStyleBit.
constexpr int kOptionStyleBit = 0x100000;
constexpr int kOptionWithoutStyleBit = 0x40;

constexpr BitFlag kControlFlags[] = {
    {0x2, 0x4080}, {0x4, 0x100}, {0x8, 0x200}, {0x20, 0x400}, {0x10, 0x800}, {0x40, 0x1000},
};

template <size_t N>
int flagsForBits(const BitFlag (&table)[N], int bits) {
    int flags = 0;
    for (const BitFlag& entry : table)
        if ((bits & entry.bits) == entry.bits) flags += entry.flag;
    return flags;
}

}  // namespace

int scaleGeometry(int value, double factor) {
    const double scaled = std::trunc(value * factor + 0.5);
    // A corrupt coordinate must not turn into undefined behaviour.
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(scaled);
}

std::string layoutDisplayMode(const std::string& sourceMode) {
    if (sourceMode == "0") return "1";
    if (sourceMode == "1" || sourceMode == "2") return "2";
    return "0";
}

std::string imageRotation(const std::string& sourceRotation) {
    if (sourceRotation == "90" || sourceRotation == "270") return "0";
    return sourceRotation;
}

int displayFlags(int styleBits) { return kDisplayBase + flagsForBits(kDisplayFlags, styleBits); }

int optionFlags(const db::ResultTable& imageControls, int row, int styleBits) {
    int flags = 0;
    for (const ColumnFlag& entry : kOptionFlags)
        if (imageControls.text(row, entry.column) == "t") flags += entry.flag;
    if ((styleBits & kOptionStyleBit) == 0) flags += kOptionWithoutStyleBit;
    return flags;
}

int controlFlags(int controlBits) { return flagsForBits(kControlFlags, controlBits); }

}  // namespace layout
