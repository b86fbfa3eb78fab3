#pragma once
// The colour of each grade, A to F, wherever a grade is drawn or coloured: charts, the segment
// layers a GIS colours by grade. Lightness falls steadily from A to F (a perceptually uniform
// scale from pale yellow to dark purple), so the grades stay apart in grey print and for readers
// who do not tell red from green.

#include "core/levels.h"

#include <array>
#include <string_view>

namespace ped {

struct GradeColour {
    unsigned char red, green, blue;
    std::string_view hex; // "#rrggbb"
};

inline constexpr std::array<GradeColour, kGradeCount> kGradeColours { {
    { 0xfd, 0xe7, 0x25, "#fde725" }, // A
    { 0x7a, 0xd1, 0x51, "#7ad151" }, // B
    { 0x22, 0xa8, 0x84, "#22a884" }, // C
    { 0x2a, 0x78, 0x8e, "#2a788e" }, // D
    { 0x41, 0x44, 0x87, "#414487" }, // E
    { 0x44, 0x01, 0x54, "#440154" }, // F
} };

// The colour of a grade; an index outside A..F has none (empty hex).
inline constexpr GradeColour gradeColour(LosGrade grade)
{
    if (grade < 0 || grade >= kGradeCount)
        return { 0, 0, 0, {} };
    return kGradeColours[static_cast<std::size_t>(grade)];
}

} // namespace ped
