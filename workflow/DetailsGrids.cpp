/*
 * Turns appraisal component records into rows of ready text cells for the six grids of the details
 * form, and works out two horizontal positions from the width of its tabs. DetailsGridDesigns
 * holds the fixed design of each tab, and the row functions write their cells in the order of that
 * tab's headers, so the two have to be changed together. Each cell also carries a width rule, by
 * which an empty text or one of the long descriptive texts leaves its column alone. Nothing is
 * kept between calls but the design table; number formats and the stones' unit label come from the
 * settings.
 */
#include "workflow/DetailsGrids.h"

#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "settings/values/SettingsValues.h"

#include <QStringList>

#include <cmath>

namespace workflow {

namespace {

using appraisaldb::GemRecord;

// Compared with numStone: the girdle is written only for this kind, the bulge only for the others.
constexpr int16_t kDiamondKind = 76;
constexpr int16_t kThreeMeasureShape = 7; // length and two widths
constexpr int16_t kTotalWeightOnly = 1;   // weighing method: the weight of all stones together

QString Empty()
{
    return {};
}

// A weight with its kind ("Actual", "Estimated") and the unit label of the settings.
QString StoneWeightText(const GemRecord& stone, float weight)
{
    // The settings' factor goes to the formatter as the precision, so single and total weights of
    // a stone are written alike.
    return stone.txtActual_Estimated + QLatin1Char(' ') +
           appshell::FormatByPrecision(weight, settings::numCaratDisplayFactor) + QLatin1Char(' ') +
           settings::arrScrLabels.value(13);
}

// A weight of 0 or less gives an empty cell, not a text such as "Actual 0". The total weight has
// no such test and is written in every row.
QString SingleWeight(const GemRecord& stone)
{
    return stone.numStone_Weight > 0 ? StoneWeightText(stone, stone.numStone_Weight) : Empty();
}

// Quantity 3 with the text "Mounted" reads "3 (Mounted)".
QString StoneQuantity(const GemRecord& stone)
{
    return appshell::FormatCount(stone.numQuantity) + QStringLiteral(" (") + stone.txtMounted_Unmounted +
           QLatin1Char(')');
}

QString LengthByWidth(const GemRecord& stone)
{
    QString text = stone.txtLength + QStringLiteral(" x ") + stone.txtWidth;
    // Only this shape has a second width: 6, 4 and 3 read "6 x 4 x 3", while any other shape stops
    // at "6 x 4".
    if (stone.numShape == kThreeMeasureShape) {
        text += QStringLiteral(" x ") + stone.txtWidth2;
    }
    return text;
}

// The usual cell: a text that is there widens its column, so values that do not apply must arrive
// here as an empty string and not as a lone unit or sign.
DetailsCell Cell(const QString& text)
{
    // An empty cell cannot widen its column.
    return {text, text.isEmpty() ? kKeepWidth : kWidenToText};
}

// For texts that may run to 50 characters: the column keeps its width even when the text does not
// fit.
DetailsCell Kept(const QString& text)
{
    return {text, kKeepWidth};
}

} // namespace

// The table is built on the first call and shared from then on, so the reference stays good for
// the rest of the run. Entries stand in the order of DetailsTab, which serves as the index.
const std::array<DetailsGridDesign, kDetailsTabCount>& DetailsGridDesigns()
{
    // Column numbers count from 1, as column 0 holds the row's number: {3, 4, 5} of the diamonds
    // are Qty., Total Weight and Value, and the watches' quoted column 3 is Brand. A header put in
    // or taken out shifts the numbers of the columns behind it, and the row function needs the
    // same change.
    static const std::array<DetailsGridDesign, kDetailsTabCount> designs{{
        {QStringLiteral("Diamonds"),
         QStringLiteral("GemPic76.png"),
         {QStringLiteral("Shape"), QStringLiteral("Weight"), QStringLiteral("Qty."), QStringLiteral("Total Weight"),
          QStringLiteral("Value"), QStringLiteral("L x W"), QStringLiteral("Depth"), QStringLiteral("Table Percentage"),
          QStringLiteral("Girdle"), QStringLiteral("Clarity"), QStringLiteral("Color"), QStringLiteral("Culet"),
          QStringLiteral("Polish"), QStringLiteral("Symmetry"), QStringLiteral("Fluorescence")},
         {3, 4, 5},
         1},
        {QStringLiteral("Gems"),
         QStringLiteral("GemPic56.png"),
         {QStringLiteral("Stone"), QStringLiteral("Nature"), QStringLiteral("Shape"), QStringLiteral("Cut Method"),
          QStringLiteral("Weight"), QStringLiteral("Qty."), QStringLiteral("Total Weight"), QStringLiteral("Value"),
          QStringLiteral("L x W"), QStringLiteral("Depth"), QStringLiteral("Bulge"), QStringLiteral("Color"),
          QStringLiteral("Intensity"), QStringLiteral("Tone"), QStringLiteral("Symmetry"),
          QStringLiteral("Transparency"), QStringLiteral("Clarity")},
         {5, 6, 7, 8},
         1},
        {QStringLiteral("Pearls"),
         QStringLiteral("GemPic77.png"),
         {QStringLiteral("Qty."), QStringLiteral("Value"), QStringLiteral("Min.Size"), QStringLiteral("Max. Size"),
          QStringLiteral("Length"), QStringLiteral("Composition"), QStringLiteral("Style"), QStringLiteral("Nature"),
          QStringLiteral("Surface"), QStringLiteral("Color"), QStringLiteral("Shape"), QStringLiteral("Nacre"),
          QStringLiteral("Luster"), QStringLiteral("Orient")},
         {1, 2},
         1},
        {QStringLiteral("Metals"),
         QStringLiteral("JewType5.png"),
         {QStringLiteral("Metal"), QStringLiteral("Weight"), QStringLiteral("Qty."), QStringLiteral("Total Weight"),
          QStringLiteral("Value"), QStringLiteral("Length"), QStringLiteral("Width"), QStringLiteral("Style"),
          QStringLiteral("Color"), QStringLiteral("Purity")},
         {2, 3, 4, 5},
         1},
        {QStringLiteral("Watches"),
         QStringLiteral("JewType6.png"),
         {QStringLiteral("Qty."), QStringLiteral("Type"), QStringLiteral("Brand"), QStringLiteral("Model"),
          QStringLiteral("Serial Number"), QStringLiteral("Value")},
         {1},
         3},
        {QStringLiteral("Other"),
         QStringLiteral("JewType1.png"),
         {QStringLiteral("Qty."), QStringLiteral("Description"), QStringLiteral("Value")},
         {1, 3},
         2},
    }};
    return designs;
}

DetailsRow DiamondRow(const GemRecord& stone)
{
    // Stones weighed together have no measurements of their own, so L x W, Depth, Table Percentage
    // and Girdle stay empty for them.
    const bool measured = stone.numType_Of_Weight != kTotalWeightOnly;
    QString girdle;
    if (stone.numStone == kDiamondKind) {
        // The record has two girdle texts, and numGirdleVisible decides which one is shown.
        girdle = stone.numGirdleVisible > 0 ? stone.txtGirdle2 : stone.txtGirdleVisible;
    }
    // The percent sign is added only to a text that is there; a lone "%" would count as content
    // and widen the column.
    const QString table = stone.txtTable_Percent.isEmpty() ? QString() : stone.txtTable_Percent + QLatin1Char('%');
    return {Cell(stone.txtShape),
            Cell(SingleWeight(stone)),
            Cell(StoneQuantity(stone)),
            Cell(StoneWeightText(stone, stone.numTotal_Weight)),
            Cell(appshell::FormatMoney(stone.numRetail_Price)),
            Cell(measured ? LengthByWidth(stone) : Empty()),
            Cell(measured ? stone.txtDepth : Empty()),
            Cell(measured ? table : Empty()),
            Cell(measured ? girdle : Empty()),
            Cell(stone.txtClarity),
            Cell(stone.txtColor),
            Cell(stone.txtCulet),
            Cell(stone.txtPolish),
            Cell(stone.txtSymmetry),
            Cell(stone.txtFluorescence)};
}

// Works as DiamondRow does, with the columns of the Gems tab: a total-only weight empties L x W,
// Depth and Bulge.
DetailsRow GemstoneRow(const GemRecord& stone)
{
    const bool measured = stone.numType_Of_Weight != kTotalWeightOnly;
    const QString bulge = stone.numStone != kDiamondKind ? stone.txtBulgePresent : QString();
    return {Cell(stone.txtStone),
            Cell(stone.txtNature),
            Cell(stone.txtShape),
            Cell(stone.txtCutMethod),
            Cell(SingleWeight(stone)),
            Cell(StoneQuantity(stone)),
            Cell(StoneWeightText(stone, stone.numTotal_Weight)),
            Cell(appshell::FormatMoney(stone.numRetail_Price)),
            Cell(measured ? LengthByWidth(stone) : Empty()),
            Cell(measured ? stone.txtDepth : Empty()),
            Cell(measured ? bulge : Empty()),
            Cell(stone.txtColor),
            Cell(stone.txtIntensity),
            Cell(stone.txtTone),
            Cell(stone.txtSymmetry),
            Cell(stone.txtTransparency),
            Cell(stone.txtClarity)};
}

DetailsRow PearlRow(const appraisaldb::PearlRecord& pearl)
{
    // Further lengths are joined on by their numbers, each tested by itself, and the unit is
    // written once at the end: 16, 17 and 18 with "in" read "16; 17; 18 in", and without the
    // middle one "16; 18 in".
    QString length = pearl.txtLength;
    if (pearl.numLength1 > 0) {
        length += QStringLiteral("; ") + pearl.txtLength1;
    }
    if (pearl.numLength2 > 0) {
        length += QStringLiteral("; ") + pearl.txtLength2;
    }
    length += QLatin1Char(' ') + pearl.txtLength_Units;
    return {Cell(appshell::FormatCount(pearl.numQuantity)),
            Cell(appshell::FormatMoney(pearl.numRetail_Price)),
            Cell(pearl.txtSize),
            Cell(pearl.txtMax_Size),
            Cell(length),
            Cell(pearl.txtComposition),
            Cell(pearl.txtStyle),
            Cell(pearl.txtNature),
            Cell(pearl.txtSurface),
            Cell(pearl.txtColor),
            Cell(pearl.txtShape),
            Cell(pearl.txtNacre),
            Cell(pearl.txtLuster),
            Cell(pearl.txtOrient)};
}

DetailsRow MetalRow(const appraisaldb::MetalRecord& metal)
{
    // A piece can be of several metals, so the texts of all set flags share one cell, in the order
    // of the record's array.
    QStringList kinds;
    for (const appraisaldb::ChoiceFlag& kind : metal.arrPreciousMetals) {
        if (platform::basic::FlagIsSet(kind.num)) {
            kinds << kind.txt;
        }
    }
    // Without a given weight neither weight is shown, the total included.
    const bool weighed = metal.numGiven_Weight > 0;
    // The unit comes from the metal record itself, unlike the stones' label, which is taken from
    // the settings.
    auto grams = [&metal](float weight) {
        return appshell::FormatByPrecision(weight, settings::numGramDisplayFactor) + QLatin1Char(' ') +
               metal.txtWeight_Units;
    };
    return {Cell(kinds.join(QStringLiteral("; "))),
            Cell(weighed ? grams(metal.numGiven_Weight) : Empty()),
            Cell(appshell::FormatCount(metal.numQuantity)),
            Cell(weighed ? grams(metal.numTotal_Weight) : Empty()),
            Cell(appshell::FormatMoney(metal.numRetail_Price)),
            Cell(metal.txtLength),
            Cell(metal.txtWidth),
            Cell(metal.txtStyle),
            Cell(metal.txtColor),
            Cell(metal.txtPurity)};
}

// left() returns a shorter text whole, so only longer ones are cut. Type and brand may widen their
// columns up to 15 characters, while model and serial number never do.
DetailsRow WatchRow(const appraisaldb::WatchRecord& watch)
{
    return {Cell(appshell::FormatCount(watch.numQuantity)), Cell(watch.txtType.left(kShortCellLength)),
            Cell(watch.txtBrand.left(kShortCellLength)),    Kept(watch.txtModel.left(kLongCellLength)),
            Kept(watch.txtSerial.left(kLongCellLength)),    Cell(appshell::FormatMoney(watch.numRetail_Price))};
}

DetailsRow MiscRow(const appraisaldb::MiscRecord& misc)
{
    // The description must not widen its column, whose width is set as a multiple of the quantity
    // column's.
    return {Cell(appshell::FormatCount(misc.numQuantity)), Kept(misc.txtDesc.left(kLongCellLength)),
            Cell(appshell::FormatMoney(misc.numRetail_Price))};
}

int DetailsCommandsLeft(int tabWidth, int tabLeft, int currentTab, int stripWidth)
{
    const int tabHeader = tabWidth / kDetailsTabCount;
    // Under the last tab the strip is placed back from the right, so that it ends at tabWidth and
    // does not run past it. With width 9000, left edge 100 and a strip of 2000, tab 2 gives 2 *
    // 1500 + 200 = 3200 and tab 5 gives 7000.
    if (currentTab >= kDetailsTabCount - 1) {
        return tabWidth - stripWidth;
    }
    return currentTab * tabHeader + 2 * tabLeft;
}

int SubtotalBoxLeft(int tabWidth, int tabLeft, int boxWidth, int index)
{
    const int tabHeader = tabWidth / kDetailsTabCount;
    // Half the room the box leaves under its header, cut toward zero: header 1500 and box 1201
    // leave 299, so 149. A box wider than the header gives a negative half and sticks out on both
    // sides. With tabLeft 100, box 1 then stands at 149 + 1500 - 100 = 1549.
    const int half = static_cast<int>(std::trunc((tabHeader - boxWidth) / 2.0));
    return half + index * tabHeader - tabLeft;
}

} // namespace workflow
