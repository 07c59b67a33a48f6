#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The fixed texts and the clarity scale of the coloured-stone attributes step.
namespace stones {

// The clarity scale: grades at even cells, a split grade ("-") at each odd cell between two grades.
inline constexpr int kClarityCellCount = 13;
inline constexpr int kClarityBandCount = 7;

QString ClarityCellCaption(int cell); // "VVS", "-", "VS", ..., "I3"; empty outside 0..12
// The stored text of a chosen cell: its caption, or for a split cell the three captions joined
// ("VS-SI1" for cell 3); empty for -1.
QString ClarityText(int16_t cell);
QString ClarityBandCaption(int band); // "Very Very Slightly Included", ...

// The scale laid out in twips inside its frame: 20 units, a grade two units, a split one unit, each
// rounded down to whole pixels; the last cell reaches the frame's inner margin. A band of the
// descriptions runs between the middles of the split cells around its grade.
struct ClarityScaleLayout {
    std::array<int, kClarityCellCount> left{};
    std::array<int, kClarityCellCount> width{};
    std::array<int, kClarityBandCount> bandLeft{};
    std::array<int, kClarityBandCount> bandWidth{};
    std::array<int, kClarityBandCount - 1> boundary{}; // where the vertical lines stand
    int end = 0;                                       // the end of the last cell (and of the lines)
};
ClarityScaleLayout LayOutClarityScale(int frameWidth, int firstLeft, int twipsPerPixel);

// The colour rows shared by the primary and the secondary colour: caption and swatch.
inline constexpr int kColorRowCount = 13; // 0..11 named colours, 12 "other..."
inline constexpr int16_t kOtherPrimaryColor = 12;
inline constexpr int16_t kOtherSecondaryColor = 13;
QString ColorCaption(int index); // "Colorless", ..., "Black", "other..." for 12 and 13
struct ColorSwatch {
    int red, green, blue;
    bool whiteText;
};
ColorSwatch ColorSwatchOf(int index); // 0..11

} // namespace stones
