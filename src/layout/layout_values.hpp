// Value conversions of the client layout migration: the geometry scaling from
// the older client's screen grid to the newer one's, and the tables that turn
// an old layout's, image's or image control's settings into the newer values.
// Works on source rows as read by the layout step; needs no database.
#pragma once

#include <string>

#include "db/result_table.hpp"

namespace layout {

// The older client draws on a different virtual screen: x and widths grow,
// y and heights shrink. Both factors are exact single-precision values.
inline constexpr double kHorizontalScale = 1.0231486558914185;
inline constexpr double kVerticalScale = 0.7675328850746155;

// The integer part (toward zero) of value * factor + 0.5, held to the int range.
int scaleGeometry(int value, double factor);

// The newer display mode for the older one: "0" -> "1", "1" and "2" -> "2",
// anything else "0".
std::string layoutDisplayMode(const std::string& sourceMode);

// The newer client shows images upright or upside down only: quarter turns
// are dropped.
std::string imageRotation(const std::string& sourceRotation);

// Display flags of a monitor frame from the image control's style bits.
int displayFlags(int styleBits);
// Option flags from the image control's switch columns and its style bits.
int optionFlags(const db::ResultTable& imageControls, int row, int styleBits);
// Control flags from the image control's control bits.
int controlFlags(int controlBits);

// Display flag of a frame in server mode that cycles through cameras.
inline constexpr int kSequenceDisplayFlag = 0x1000;

}  // namespace layout
