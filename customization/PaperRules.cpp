/*
 * Carries a page setup through its editor. PaperFromSetup turns it into box texts and option
 * values, PaperDiffers tells whether these still match it, CheckMargins judges the margins, and
 * StorePaperEntries writes the entries back. Margins and indents stay text in the locale's form
 * while they are edited, and each step parses them anew.
 */
#include "customization/PaperRules.h"

#include "appshell/modService.h"
#include "customization/FactorsRules.h"
#include "platform/basic/Numbers.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>

namespace customization {

using appshell::ParseLocaleNumber;

namespace {

// Indexed by MarginBox, so the order has to match that enum. The loops below pair each margin box
// with its setup field through this table.
float settings::PageSetup::*const kMarginFields[kMarginCount] = {
    &settings::PageSetup::Top_Margin, &settings::PageSetup::Bottom_Margin, &settings::PageSetup::Left_Margin,
    &settings::PageSetup::Right_Margin};

} // namespace

QString FormatMargin(float value)
{
    return appshell::FormatLocaleSingle(value, QStringLiteral("##0.0##"));
}

PaperEntries PaperFromSetup(const settings::PageSetup& setup)
{
    PaperEntries e;
    e.border = setup.Frame_All_Around;
    e.orientation = setup.Print_Orientation;
    e.units = setup.Print_Units;
    e.copies = QString::number(setup.Num_Copies);
    for (int i = 0; i < kMarginCount; ++i)
        e.margins[static_cast<std::size_t>(i)] = FormatMargin(setup.*kMarginFields[i]);
    e.subTitleIndent = FormatMargin(setup.SubTitle_Indent);
    e.subTitleNewLine = setup.SubTitle_New_Line != 0;
    e.summaryIndent = FormatMargin(setup.Summary_Indent);
    return e;
}

bool PaperDiffers(const PaperEntries& e, const settings::PageSetup& setup)
{
    if (e.border != setup.Frame_All_Around || e.orientation != setup.Print_Orientation)
        return true;
    if (platform::basic::Val(e.copies) != setup.Num_Copies || e.units != setup.Print_Units)
        return true;
    for (int i = 0; i < kMarginCount; ++i) {
        if (ParseLocaleNumber(e.margins[static_cast<std::size_t>(i)]) != setup.*kMarginFields[i])
            return true;
    }
    if (ParseLocaleNumber(e.subTitleIndent) != setup.SubTitle_Indent)
        return true;
    if (platform::basic::ToFlag(e.subTitleNewLine) != setup.SubTitle_New_Line)
        return true;
    return ParseLocaleNumber(e.summaryIndent) != setup.Summary_Indent;
}

std::optional<MarginProblem> CheckMargins(const PaperEntries& e, const std::function<bool(int box)>& keepUnusual)
{
    // Stops at the first refusal, so keepUnusual may already have been asked about earlier boxes
    // when a later one is refused.
    for (int box = 0; box < kMarginCount; ++box) {
        const float margin = ParseLocaleNumber(e.margins[static_cast<std::size_t>(box)]);
        const bool vertical = box == kMarginTop || box == kMarginBottom;
        const float bound = vertical ? 5.0f : 6.0f;
        // The bound is tested before the usual range, so no question is asked about a margin that
        // is refused anyway. A top margin of 5.5 fails with Mrg1, while a left margin of 5.5 is
        // within 6 and only raises the question. Exactly 0.25 or 1.5 raises none.
        if (margin < 0 || margin > bound)
            return MarginProblem{box, QStringLiteral("Mrg1"),
                                 vertical ? QStringLiteral("0 to 5") : QStringLiteral("0 to 6"), false};
        if ((margin < 0.25f || margin > 1.5f) && !keepUnusual(box))
            return MarginProblem{box, QString(), QString(), true};
    }
    return std::nullopt;
}

// Stores the entries without checking them, so CheckMargins has to pass first. The number of
// copies is rounded with halves to even: a typed 2.5 stores 2.
void StorePaperEntries(const PaperEntries& e, settings::PageSetup& setup)
{
    setup.Frame_All_Around = e.border;
    setup.Print_Orientation = e.orientation;
    setup.Print_Units = e.units;
    setup.Num_Copies = BoxWholeNumber(e.copies);
    for (int i = 0; i < kMarginCount; ++i)
        setup.*kMarginFields[i] = ParseLocaleNumber(e.margins[static_cast<std::size_t>(i)]);
    setup.SubTitle_Indent = ParseLocaleNumber(e.subTitleIndent);
    setup.SubTitle_New_Line = platform::basic::ToFlag(e.subTitleNewLine);
    setup.Summary_Indent = ParseLocaleNumber(e.summaryIndent);
}

} // namespace customization
