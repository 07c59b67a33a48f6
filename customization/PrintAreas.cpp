/*
 * Supports the editing of print areas, each with a value, a font, an alignment and a print flag.
 * LayoutElementOfTab leads from a tab to its element in the settings, ChoosePrintAreaFont edits an
 * area's font in place, and PrintAreaChanged compares two areas. CheckLayout and
 * LogoBesideLetterhead judge a whole set of areas indexed by LayoutTab. Flags are read with
 * FlagIsSet and written with ToFlag.
 */
#include "customization/PrintAreas.h"

#include "platform/basic/Numbers.h"
#include "platform/ui/FontDialog.h"

#include <stdexcept>

namespace customization {

using platform::basic::FlagIsSet;
using settings::PrintItem;

namespace {

// Screen and printer fonts, with effects.
constexpr int kFontDialogFlags = 259;

} // namespace

int16_t PrintAreaChanged(const PrintItem& a, const PrintItem& b)
{
    // The fields are listed by hand, so a new PrintItem field counts as a change only once it is
    // added here.
    const bool differ = a.Value != b.Value || a.Printme != b.Printme || a.FontName != b.FontName ||
                        a.FontSize != b.FontSize || a.FontBold != b.FontBold || a.FontItalic != b.FontItalic ||
                        a.Align != b.Align || a.FontUnderline != b.FontUnderline || a.FontColor != b.FontColor;
    return platform::basic::ToFlag(differ);
}

int16_t ChoosePrintAreaFont(PrintItem& item)
{
    platform::ui::FontDialogRequest request;
    request.title = item.Value;
    request.flags = kFontDialogFlags;
    request.start.name = item.FontName;
    request.start.size = item.FontSize;
    request.start.bold = FlagIsSet(item.FontBold);
    request.start.italic = FlagIsSet(item.FontItalic);
    request.start.underline = FlagIsSet(item.FontUnderline);
    request.start.color = item.FontColor;
    const std::optional<platform::ui::FontChoice> chosen = platform::ui::ChooseFont(request);
    // Cancelling leaves the item as it was. A true result means only that a font was chosen,
    // perhaps the same one; PrintAreaChanged tells whether anything differs.
    if (!chosen)
        return platform::basic::kFlagFalse;
    item.FontName = chosen->name;
    item.FontSize = static_cast<float>(chosen->size);
    item.FontBold = platform::basic::ToFlag(chosen->bold);
    item.FontItalic = platform::basic::ToFlag(chosen->italic);
    item.FontUnderline = platform::basic::ToFlag(chosen->underline);
    item.FontColor = chosen->color;
    return platform::basic::kFlagTrue;
}

// Align 1 puts the item at the right, 2 in the middle and any other value at the left. In a box of
// 200, a centred item of 50 starts at 75; one of 250 starts at -25 and overhangs both sides
// equally.
int SampleStart(int16_t align, int boxWidth, int itemWidth)
{
    switch (align) {
    case 1:
        return boxWidth - itemWidth - kSampleMargin;
    case 2:
        return (boxWidth - itemWidth) / 2;
    default:
        return kSampleMargin;
    }
}

// Returns the settings object itself, not a copy, so writing through the result changes the layout
// in memory. A tab outside the ten cases throws.
PrintItem& LayoutElementOfTab(int tab)
{
    using namespace settings;
    switch (tab) {
    case LayoutTab::Letterhead:
        return lyoCompany;
    case LayoutTab::Address:
        return lyoAddress;
    case LayoutTab::Artwork:
        return lyoPicture;
    case LayoutTab::Title:
        return lyoTitle;
    case LayoutTab::CertNo:
        return lyoCertNo;
    case LayoutTab::Labels:
        return lyoLabel;
    case LayoutTab::Data:
        return lyoText;
    case LayoutTab::Signature:
        return lyoSignature;
    case LayoutTab::Disclaimer:
        return lyoDisclaimer;
    case LayoutTab::Footer:
        return lyoFooter;
    default:
        throw std::out_of_range("layout tab must be 0 to 9");
    }
}

// Reports only the first problem, in the order of the tests; a result with an empty key means the
// layout passed.
LayoutProblem CheckLayout(const LayoutAreas& areas)
{
    // The company and address are required whether or not they are printed.
    if (areas[LayoutTab::Letterhead].Value.isEmpty())
        return {QStringLiteral("Cop1"), {}, LayoutTab::Letterhead};
    if (areas[LayoutTab::Address].Value.isEmpty())
        return {QStringLiteral("Add1"), {}, LayoutTab::Address};
    const float labelSize = areas[LayoutTab::Labels].FontSize;
    // Because the two sizes must be equal first, the range test on the label size covers the data
    // size too. Sizes 10 and 9 give Fnt2 although both are in range. The "4 to 12" text has to be
    // kept in step with the two limits.
    if (labelSize != areas[LayoutTab::Data].FontSize)
        return {QStringLiteral("Fnt2"), {}, LayoutTab::Labels};
    if (labelSize < kSmallestLabelSize || labelSize > kLargestLabelSize)
        return {QStringLiteral("Len1"), QStringLiteral("4 to 12"), LayoutTab::Labels};
    const PrintItem& logo = areas[LayoutTab::Artwork];
    if (FlagIsSet(logo.Printme) && logo.Value.isEmpty())
        return {QStringLiteral("Pic1"), {}, LayoutTab::Artwork};
    return {};
}

bool LogoBesideLetterhead(const LayoutAreas& areas)
{
    return FlagIsSet(areas[LayoutTab::Artwork].Printme) &&
           (FlagIsSet(areas[LayoutTab::Letterhead].Printme) || FlagIsSet(areas[LayoutTab::Address].Printme));
}

} // namespace customization
