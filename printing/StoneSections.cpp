/*
 * Prints the diamonds and gemstones of an appraisal as label and value lines, with each stone's
 * diagrams painted before its text. A section copies its stones one after another into the shared
 * curGem and calls the stone's printer; the line printers and text builders below read curGem, so
 * it must hold the stone before they run. The builders only return text, and the page engine's
 * label functions put it on paper. Proportions, dimensions and inclusions are common to both kinds
 * of stone, while headings, grades and the numbering of stones differ.
 */
#include "printing/StoneSections.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "printing/PageEngine.h"
#include "printing/StoneDiagrams.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCodeTests.h"
#include "stones/WeightEstimate.h"

#include <QStringList>

#include <vector>

namespace printing {

namespace {

using appraisaldb::curGem;
using appraisaldb::GemRecord;

// On this grading index a diamond's colour and clarity share one line, and no line for cut, tone
// or colour enhancement is printed.
constexpr int16_t kFiveBySevenScale = 4;
// A stone with this type of weight gets no proportions at all, neither dimensions nor depth,
// girdle or culet.
constexpr int16_t kWeightOfAllStones = 1;
constexpr int16_t kMiniCertificate = 4;
// Marks the end of a list of inclusions or blemishes.
constexpr int16_t kNoCode = -1;

QString Label(int number)
{
    return settings::arrPrtLabels.value(number);
}

// A label without its trailing blanks, for texts that put their own blank or comma after it;
// leading blanks stay.
QString Word(int number)
{
    QString label = Label(number);
    while (label.endsWith(u' ')) {
        label.chop(1);
    }
    return label;
}

QString ScreenLabel(int number)
{
    return settings::arrScrLabels.value(number);
}

QString Tenths(float value)
{
    return appshell::FormatByPrecision(value, -1);
}

// Label 28 ("Average") before the grade labels of a line of several stones.
QString AverageOf(bool several)
{
    return several ? Label(28) : QString();
}

// The heading, then every stone of the list through its printer.
void PrintStoneSection(const std::vector<GemRecord>& stones, int16_t count, int heading,
                       void (*printStone)(int16_t, int16_t))
{
    // The lists count from 1 and entry 0 is never printed, so three stones need a list of at least
    // four entries. A shorter list or a count below 1 prints nothing, not even the heading.
    if (count < 1 || static_cast<int>(stones.size()) <= count) {
        return;
    }
    // The first stone is loaded ahead of the loop because StoneDiagramsWillPrint reads curGem. If
    // it will bring diagrams, the heading must first clear a picture still standing beside the
    // text.
    curGem = stones[1];
    if (StoneDiagramsWillPrint()) {
        MoveBelowPicture();
    }
    // The label layout is shared with the rest of the printing, so the text and alignment set here
    // remain in it after the section.
    settings::lyoLabel.Value = Label(heading);
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel); // the first stone's first line goes on beside it
    for (int16_t i = 1; i <= count; ++i) {
        // This is a copy: what a printer changes in curGem does not reach the list, and after the
        // section curGem still holds the last stone.
        curGem = stones[static_cast<size_t>(i)];
        {
            // The inner braces end the block's lifetime with the stone's last line, so the new
            // line that follows falls outside it.
            const ValueBlock block;
            printStone(count, i);
        }
        PrintNewLine();
    }
}

// Without a quantity above 0 the whole line is left out, including the mounted or unmounted text.
void PrintQuantityLine()
{
    if (curGem.numQuantity > 0) {
        PrintLabelValueLine(Label(5),
                            JoinedText(appshell::FormatCount(curGem.numQuantity), curGem.txtMounted_Unmounted));
    }
}

void PrintWeightLine()
{
    // The word for actual or estimated goes in front of the weight label. A weight of 0 prints no
    // line, so that word never stands alone.
    if (curGem.numTotal_Weight > 0) {
        PrintLabelValueLine(curGem.txtActual_Estimated + QStringLiteral(" ") + Label(8),
                            appshell::FormatByPrecision(curGem.numTotal_Weight, settings::numCaratDisplayFactor) +
                                QStringLiteral(" ") + ScreenLabel(13));
    }
}

void PrintTreatmentsAndInclusions()
{
    PrintEnhancements();
    PrintInternalInclusions();
    PrintExternalInclusions();
}

// The description, below any picture still beside the text, and the stone's value line.
void PrintDescriptionAndValue()
{
    MoveBelowPicture();
    PrintLabelValue(Label(43), curGem.txtDesc);
    PrintComponentValue(curGem.numRetail_Price);
}

// The kinds of a plotted list, each named once however many marks of it follow one another.
QString InclusionKinds(const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& list)
{
    // Only neighbours are compared, so codes 3, 3, 5, 3 give the names of 3, 5 and 3 again.
    // Reading stops at the first entry without a code; entries after such a gap are not named.
    QStringList kinds;
    int16_t lastCode = kNoCode;
    for (const appraisaldb::InclBlemEntry& entry : list) {
        if (entry.numIncl_Blem == kNoCode) {
            break;
        }
        if (kinds.isEmpty() || entry.numIncl_Blem != lastCode) {
            kinds.append(entry.txtIncl_Blem);
            lastCode = entry.numIncl_Blem;
        }
    }
    return kinds.join(QStringLiteral("; "));
}

// One part of the Dimensions line: its words, the stored measurement and the length unit.
QString DimensionPart(const QString& words, const QString& measurement)
{
    return words + QStringLiteral(" ") + measurement + QStringLiteral(" ") + ScreenLabel(6);
}

} // namespace

void PrintDiamondsSection()
{
    PrintStoneSection(appraisaldb::arrDiamonds, appraisaldb::numDiamondCount, 48, &PrintDiamond);
}

void PrintGemstonesSection()
{
    PrintStoneSection(appraisaldb::arrGemstones, appraisaldb::numGemstoneCount, 23, &PrintGemstone);
}

void PrintDiamond(int16_t count, int16_t index)
{
    const GemRecord& gem = curGem;
    // The diagrams come before the stone's own lines: they may start a new page, and the text has
    // to run beside them.
    const int16_t diagrams = PrintStoneDiagrams();
    if (count > 1) {
        PrintLabelValueLine(appshell::FormatItemNumber(index), gem.txtStone);
    }
    // Three diagrams are the full row of both charts and the profile; the text then starts below
    // it, while one or two leave it running beside them.
    if (diagrams > 2) {
        MoveBelowPicture();
    }
    PrintLabelValueLine(Label(14), gem.txtShape);
    PrintQuantityLine();
    PrintWeightLine();
    PrintLabelValue(Label(63), gem.txtReference);
    if (gem.numType_Of_Weight != kWeightOfAllStones) {
        PrintProportions();
    }

    const QString average = AverageOf(gem.numQuantity >= 2);
    // Colour and clarity follow each other without a separator, as do their two labels, so the
    // label texts must bring any blank between them.
    if (settings::numGradingIndex == kFiveBySevenScale) {
        PrintLabelValueLine(average + Label(13) + Label(15), gem.txtColor + gem.txtClarity);
    } else {
        PrintLabelValueLine(average + Label(15), gem.txtClarity);
        // Colour grade Z is printed by its label (without the label's trailing blank, as a comma may follow).
        QString colour = gem.txtColor == QStringLiteral("Z") ? Word(119) : gem.txtColor;
        // Tone and colour enhancement are added only when present, each after a comma, so a colour
        // with just an enhancement reads as the colour, a comma and the enhancement.
        if (!gem.txtToneSat.isEmpty()) {
            colour += QStringLiteral(", ") + gem.txtToneSat;
        }
        if (!gem.txtColor_Enhance.isEmpty()) {
            colour += QStringLiteral(", ") + gem.txtColor_Enhance;
        }
        PrintLabelValueLine(average + Label(13), colour);
        PrintLabelValueLine(average + Label(110), gem.txtCut);
    }
    PrintLabelValue(Label(38), gem.txtSymmetry);
    PrintLabelValue(Label(37), gem.txtPolish);
    PrintLabelValue(Label(39), gem.txtFluorescence);
    PrintTreatmentsAndInclusions();
    PrintDescriptionAndValue();
}

// Unlike a diamond, a gemstone carries its number in front of the stone label instead of on a line
// of its own, and its text is not moved below the diagrams before the description.
void PrintGemstone(int16_t count, int16_t index)
{
    const GemRecord& gem = curGem;
    PrintStoneDiagrams();
    const QString number = count >= 2 ? appshell::FormatItemNumber(index) : QString();
    PrintLabelValueLine(number + Label(12), gem.txtStone);
    PrintLabelValueLine(Label(109), gem.txtPhenomena);
    PrintLabelValue(Label(45), gem.txtNature);
    PrintLabelValueLine(Label(14), JoinedText(gem.txtShape, gem.txtCutMethod));
    PrintQuantityLine();
    PrintWeightLine();
    if (gem.numType_Of_Weight != kWeightOfAllStones) {
        PrintProportions();
    }

    // The clarity type is printed only together with a clarity; alone it gives no line.
    if (!gem.txtClarity.isEmpty()) {
        PrintLabelValue(AverageOf(gem.numQuantity >= 2) + Label(15), JoinedText(gem.txtClarity, gem.txtClarityType));
    }
    const QString average = AverageOf(gem.numQuantity > 1);
    if (!gem.txtColor.isEmpty() || !gem.txtColor_Enhance.isEmpty()) {
        // The colour is marked as the first of two only when a second colour exists. An
        // enhancement without a colour is printed in the colour's place.
        const QString primary = gem.txtColor2.isEmpty() ? QString() : Label(76);
        const QString colour =
            gem.txtColor.isEmpty() ? gem.txtColor_Enhance : JoinedText(gem.txtColor, gem.txtColor_Enhance);
        PrintLabelValue(average + primary + Label(13), colour);
    }
    if (!gem.txtColor2.isEmpty()) {
        PrintLabelValue(average + Label(77) + Label(13), gem.txtColor2);
    }
    PrintLabelValue(Label(38), gem.txtSymmetry);
    PrintLabelValue(Label(40), gem.txtIntensity);
    PrintLabelValue(Label(41), gem.txtTransparency);
    PrintLabelValue(Label(42), gem.txtTone);
    PrintTreatmentsAndInclusions();
    PrintDescriptionAndValue();
}

void PrintProportions()
{
    const GemRecord& gem = curGem;
    if (numPrintComponent == kMiniCertificate) {
        PrintMiniDimensions();
    } else {
        PrintDimensions();
    }
    // The depth is worked out from the measurements rather than taken from a stored percentage; a
    // result of 0 prints no line.
    const float depth =
        stones::ComputeDepthPercent(gem.numShape, gem.numLength, gem.numWidth, gem.numDepth, gem.numWidth2);
    if (depth > 0) {
        PrintLabelValueLine(Label(30), Tenths(depth) + QStringLiteral("%"));
    }

    const QString percent = QStringLiteral("%");
    const QString degrees = QStringLiteral(" degrees");
    struct Proportion {
        // The entered text only decides whether the line appears, while the printed value comes
        // from the number beside it. An entered "0" therefore still prints its line. The reference
        // points into curGem, which must not be reloaded while the table is in use.
        const QString& given;
        int label;
        QString value;
    };
    // The order of the rows is the order on paper.
    const Proportion proportions[] = {
        {gem.txtTable_Percent, 29, appshell::FormatCount(gem.numTable_Percent) + percent},
        {gem.txtPavilion_Depth_Percent, 66, Tenths(gem.numPavilion_Depth_Percent) + percent},
        {gem.txtPavilion_Angle, 111, Tenths(gem.numPavilion_Angle) + degrees},
        {gem.txtCrown_Height_Percent, 114, Tenths(gem.numCrown_Height_Percent) + percent},
        {gem.txtCrown_Angle, 67, Tenths(gem.numCrown_Angle) + degrees},
        {gem.txtStar_Percent, 112, appshell::FormatCount(gem.numStar_Percent) + percent},
        {gem.txtGirdle_Thickness_Percent, 115, Tenths(gem.numGirdle_Thickness_Percent) + percent},
        {gem.txtLowerHalf_Percent, 113, appshell::FormatCount(gem.numLowerHalf_Percent) + percent},
    };
    for (const Proportion& proportion : proportions) {
        if (!proportion.given.isEmpty()) {
            PrintLabelValueLine(Label(proportion.label), proportion.value);
        }
    }

    PrintLabelValue(Label(21), GirdleText());
    PrintLabelValueLine(Label(68), gem.txtBowTie);
    if (stones::IsNotDiamond(gem.numStone) && gem.numBulgePresent != 0) {
        PrintLabelValueLine(Label(22), gem.txtBulgePresent);
    }
    PrintLabelValue(Label(36), gem.txtCulet);
}

// Empty for anything but a diamond. When no girdle is marked visible, the text for that state is
// returned alone and ticked thicknesses are ignored. Otherwise all ticked names are joined: "Thin"
// and "Medium" with a second text "Faceted" give "Thin - Medium, Faceted".
QString GirdleText()
{
    const GemRecord& gem = curGem;
    if (!stones::IsDiamond(gem.numStone)) {
        return {};
    }
    if (gem.numGirdleVisible <= 0) {
        return gem.txtGirdleVisible;
    }
    QStringList ticked;
    for (const appraisaldb::ChoiceFlag& girdle : gem.arrGirdles) {
        if (platform::basic::FlagIsSet(girdle.num)) {
            ticked.append(girdle.txt);
        }
    }
    const QString thicknesses = ticked.join(QStringLiteral(" - "));
    if (gem.txtGirdle2.isEmpty()) {
        return thicknesses;
    }
    return ticked.isEmpty() ? gem.txtGirdle2 : thicknesses + QStringLiteral(", ") + gem.txtGirdle2;
}

QString DimensionsText()
{
    const GemRecord& gem = curGem;
    const QString& length = gem.txtLength;
    const QString& width = gem.txtWidth;
    const QString& width2 = gem.txtWidth2;
    const QString& depth = gem.txtDepth;
    if (length.isEmpty() && width.isEmpty() && width2.isEmpty() && depth.isEmpty()) {
        return {};
    }
    const QString blank = QStringLiteral(" ");
    QStringList parts;
    // A round stone takes length and width as its two diameters. They are compared as text, so
    // "6.5" and "6.50" print as two. Equal ones print once, and a single given one is labelled as
    // the average. The second width is not used here.
    if (stones::IsRoundShape(gem.numShape)) {
        const QString diameter = Word(17);
        if (!length.isEmpty() && !width.isEmpty() && length != width) {
            parts.append(DimensionPart(Word(25) + blank + diameter, length));
            parts.append(DimensionPart(Word(26) + blank + diameter, width));
        } else if (!length.isEmpty() && !width.isEmpty()) {
            parts.append(DimensionPart(diameter, length));
        } else if (!length.isEmpty() || !width.isEmpty()) {
            parts.append(DimensionPart(Word(28) + blank + diameter, length.isEmpty() ? width : length));
        }
    } else {
        // Only this shape tells its two widths apart: labels 25 and 26 go before them when both
        // are given, label 28 before one that stands alone. Other shapes print the plain width
        // label.
        const bool twoWidths = stones::IsShape7(gem.numShape);
        if (!length.isEmpty()) {
            parts.append(DimensionPart(Word(18), length));
        }
        if (!width.isEmpty()) {
            const QString bound = !twoWidths ? QString() : Word(width2.isEmpty() ? 28 : 25) + blank;
            parts.append(DimensionPart(bound + Word(19), width));
        }
        if (!width2.isEmpty()) {
            const QString bound = !twoWidths ? QString() : blank + Word(width.isEmpty() ? 28 : 26) + blank;
            parts.append(DimensionPart(bound + Word(19), width2));
        }
    }
    if (!depth.isEmpty()) {
        parts.append(DimensionPart(Word(20), depth));
    }
    return parts.join(QStringLiteral("; "));
}

void PrintDimensions()
{
    PrintLabelValue(Label(16), DimensionsText());
}

// The short form for mini certificates uses no words, only numbers and the unit. Two different
// diameters of a round stone become a range such as 6.50-6.55, and a single one is printed without
// being called an average.
QString MiniDimensionsText()
{
    const GemRecord& gem = curGem;
    const QString& length = gem.txtLength;
    const QString& width = gem.txtWidth;
    const QString& width2 = gem.txtWidth2;
    const QString& depth = gem.txtDepth;
    const QString unit = ScreenLabel(6);
    QString text;
    if (stones::IsRoundShape(gem.numShape)) {
        if (!length.isEmpty() && !width.isEmpty() && length != width) {
            text = length + QStringLiteral("-") + width + unit;
        } else if (!length.isEmpty()) {
            text = length + unit;
        } else if (!width.isEmpty()) {
            text = width + unit;
        }
    } else {
        if (!length.isEmpty()) {
            text = length + unit;
        }
        if (!width.isEmpty()) {
            text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + width + unit;
        }
        if (!width2.isEmpty()) {
            text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + width2 + QStringLiteral(" ") + unit;
        }
    }
    // The "x" joins the depth to measurements before it; a depth given alone stands without it.
    if (!depth.isEmpty()) {
        text += (text.isEmpty() ? QString() : QStringLiteral("x ")) + depth + unit;
    }
    return text;
}

void PrintMiniDimensions()
{
    PrintLabelValue(Label(16), MiniDimensionsText());
}

// With nothing ticked, the label function is still called, with an empty value.
void PrintEnhancements()
{
    QStringList ticked;
    for (const appraisaldb::ChoiceFlag& enhancement : curGem.arrGemEnhancements) {
        if (platform::basic::FlagIsSet(enhancement.num)) {
            ticked.append(enhancement.txt);
        }
    }
    PrintLabelValue(Label(34), ticked.join(QStringLiteral("; ")));
}

void PrintInternalInclusions()
{
    PrintLabelValue(Label(27), InclusionKinds(curGem.arrInclusions));
}

void PrintExternalInclusions()
{
    PrintLabelValue(Label(35), InclusionKinds(curGem.arrBlemishes));
}

} // namespace printing
