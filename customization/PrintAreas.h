#pragma once

// What the layout editor and the text editor share about one printed area: whether two differ, the font
// dialog for one, and where its sample starts.

#include "settings/values/SettingsValues.h"

#include <QString>

#include <array>
#include <cstdint>

namespace customization {

// -1 when the two differ in any field (the underline flag and the colour included), else 0.
int16_t PrintAreaChanged(const settings::PrintItem& a, const settings::PrintItem& b);

// The font dialog titled with the item's value, starting from its font; on OK the item takes the chosen
// name, size, bold, italic, underline and colour and -1 is returned; a cancel leaves it as it was (0).
int16_t ChoosePrintAreaFont(settings::PrintItem& item);

// The margin of the samples inside their box, in twips.
inline constexpr int kSampleMargin = 60;

// Where a text (or the logo) of that width starts in a box of that width, by the area's alignment:
// left and at-position at the margin, right ending a margin before the right edge, centred.
int SampleStart(int16_t align, int boxWidth, int itemWidth);

// The working elements of the layout editor, in the order of its tabs.
inline constexpr int kLayoutTabCount = 10;
using LayoutAreas = std::array<settings::PrintItem, kLayoutTabCount>;
namespace LayoutTab {
inline constexpr int Letterhead = 0;
inline constexpr int Address = 1;
inline constexpr int Artwork = 2;
inline constexpr int Title = 3;
inline constexpr int CertNo = 4;
inline constexpr int Labels = 5;
inline constexpr int Data = 6;
inline constexpr int Signature = 7;
inline constexpr int Disclaimer = 8;
inline constexpr int Footer = 9;
} // namespace LayoutTab
// The current layout element that tab edits.
settings::PrintItem& LayoutElementOfTab(int tab);

// The first reason the layout cannot be taken: a message key, its extra text and the tab to show.
struct LayoutProblem {
    QString key; // empty: none
    QString extra;
    int tab = 0;
};
LayoutProblem CheckLayout(const LayoutAreas& areas);
// The logo would be printed together with the company name or the address.
bool LogoBesideLetterhead(const LayoutAreas& areas);

inline constexpr float kSmallestLabelSize = 4;
inline constexpr float kLargestLabelSize = 12;

} // namespace customization
