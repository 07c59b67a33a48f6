/*
 * Supplies the fixed captions and swatches by index and computes the geometry of the clarity
 * scale. The lookups check their index first and answer an empty text or a plain black swatch
 * outside the range, so callers may pass an unset value such as -1. Cells and bands are numbered
 * separately: the grade of band k stands at cell 2k.
 */
#include "stones/ColoredAttributes.h"

namespace stones {

namespace {

constexpr std::array<const char*, kClarityCellCount> kCellCaptions{"VVS", "-",  "VS", "-",  "SI1", "-", "SI2",
                                                                   "-",   "I1", "-",  "I2", "-",   "I3"};
constexpr std::array<const char*, kClarityBandCount> kBandCaptions{"Very Very Slightly Included",
                                                                   "Very Slightly Included",
                                                                   "Slightly Included",
                                                                   "Slightly Included 2",
                                                                   "Included 1",
                                                                   "Included 2",
                                                                   "Included 3"};
constexpr std::array<const char*, 12> kColorCaptions{"Colorless", "Red",   "Pink",  "Silver", "White",  "Yellow",
                                                     "Orange",    "Brown", "Green", "Blue",   "Purple", "Black"};
// Same order as kColorCaptions; the flag asks for white text and is set only for purple and black.
constexpr std::array<ColorSwatch, 12> kSwatches{{{192, 192, 192, false},
                                                 {192, 0, 0, false},
                                                 {255, 128, 128, false},
                                                 {224, 224, 224, false},
                                                 {255, 255, 255, false},
                                                 {255, 255, 0, false},
                                                 {255, 128, 0, false},
                                                 {128, 64, 0, false},
                                                 {0, 192, 0, false},
                                                 {128, 128, 255, false},
                                                 {128, 0, 128, true},
                                                 {0, 0, 0, true}}};

} // namespace

QString ClarityCellCaption(int cell)
{
    if (cell < 0 || cell >= kClarityCellCount)
        return {};
    return QString::fromLatin1(kCellCaptions[static_cast<std::size_t>(cell)]);
}

QString ClarityText(int16_t cell)
{
    if (cell < 0 || cell >= kClarityCellCount)
        return {};
    if (cell % 2 == 0)
        return ClarityCellCaption(cell);
    // A split cell is odd, so it lies in 1..11 and both neighbours exist.
    return ClarityCellCaption(cell - 1) + ClarityCellCaption(cell) + ClarityCellCaption(cell + 1);
}

QString ClarityBandCaption(int band)
{
    if (band < 0 || band >= kClarityBandCount)
        return {};
    return QString::fromLatin1(kBandCaptions[static_cast<std::size_t>(band)]);
}

ClarityScaleLayout LayOutClarityScale(int frameWidth, int firstLeft, int twipsPerPixel)
{
    // Guards the divisions below against a zero or negative pixel size.
    const int p = twipsPerPixel > 0 ? twipsPerPixel : 1;
    const int usable = frameWidth - 2 * firstLeft;
    // Seven grades of two units and six splits of one make the 20 units. With a frame of 6440, a
    // margin of 120 and 15 twips per pixel, usable is 6200, a unit 310, and narrow becomes 300 and
    // wide 600.
    const int narrow = ((usable / 20) / p) * p;
    const int wide = ((2 * narrow) / p) * p;
    ClarityScaleLayout layout;
    int left = firstLeft;
    for (int i = 0; i < kClarityCellCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        layout.left[k] = left;
        layout.width[k] = i % 2 ? narrow : wide;
        left += layout.width[k];
    }
    const std::size_t last = kClarityCellCount - 1;
    // The last cell takes up what rounding left over: in the example it starts at 5520 and is 800
    // wide instead of 600, ending at 6320, the right margin.
    layout.width[last] = frameWidth - (layout.left[last - 1] + layout.width[last - 1]) - firstLeft;
    layout.end = layout.left[last] + layout.width[last];
    layout.bandLeft[0] = layout.left[0];
    for (std::size_t k = 0; k < kClarityBandCount - 1; ++k) {
        // Boundary k lies in the middle of split cell 2k + 1. In the example cell 1 starts at 720
        // and is 300 wide, so the first boundary is 870 and the first band 750 wide.
        const std::size_t split = 2 * k + 1;
        const int b = layout.left[split] + layout.width[split] / 2;
        layout.boundary[k] = b;
        layout.bandWidth[k] = b - layout.bandLeft[k];
        layout.bandLeft[k + 1] = b;
    }
    // The last band has no split cell to its right, so it runs to the end of the scale.
    layout.bandWidth[kClarityBandCount - 1] = layout.end - layout.bandLeft[kClarityBandCount - 1];
    return layout;
}

QString ColorCaption(int index)
{
    if (index >= 0 && index < 12)
        return QString::fromLatin1(kColorCaptions[static_cast<std::size_t>(index)]);
    // The primary and secondary lists number their "other..." row differently, so both codes are
    // accepted.
    if (index == kOtherPrimaryColor || index == kOtherSecondaryColor)
        return QStringLiteral("other...");
    return {};
}

ColorSwatch ColorSwatchOf(int index)
{
    // The two "other..." codes also end here, as they have no fixed swatch.
    if (index < 0 || index >= 12)
        return {0, 0, 0, false};
    return kSwatches[static_cast<std::size_t>(index)];
}

} // namespace stones
