/*
 * Prints the component sections of a certificate from the lists and counts held in the appraisal
 * database's current records. Each section function hands its label number, count, list, current
 * record and item printer to one shared template, which copies an item into the current record and
 * then calls the printer. The item printers take no record as a parameter, so they depend on that
 * copy having been made first. Captions and units come from two numbered label lists in the
 * settings, and the finished texts go to the page engine in the order in which they appear on
 * paper.
 */
#include "printing/ItemSections.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <cmath>

namespace printing {

using namespace appraisaldb;

namespace {

QString ListEntry(const QStringList& list, int number)
{
    // A number below zero or past the end gives an empty string instead of an out-of-range access,
    // so a short label list costs a caption but does not stop the job.
    return number >= 0 && number < list.size() ? list.at(number) : QString();
}

// The texts of the ticked entries, in list order, joined by "; ".
template <std::size_t N> QString TickedList(const std::array<ChoiceFlag, N>& entries)
{
    QStringList ticked;
    for (const ChoiceFlag& entry : entries) {
        if (entry.num != 0) {
            ticked.append(entry.txt);
        }
    }
    // With nothing ticked the result is an empty string; PrintWatch relies on this to tell whether
    // there is a band at all.
    return ticked.join(QStringLiteral("; "));
}

// The first line of an item carries its number when the kind has two or more items.
QString FirstLabel(int16_t count, int16_t index, int label)
{
    return (count >= 2 ? appshell::FormatItemNumber(index) : QString()) + PrtLabel(label);
}

void PrintHeading(int label)
{
    // The heading is passed through the shared label element, so its Value and Align keep these
    // settings after the call.
    settings::lyoLabel.Value = PrtLabel(label);
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
}

// Heading, then each item made current and printed, each followed by a new line.
template <typename Record>
void PrintSection(int label, int16_t count, const std::vector<Record>& items, Record& current,
                  void (*printItem)(int16_t, int16_t))
{
    // A kind without items prints nothing, not even its heading.
    if (count <= 0) {
        return;
    }
    PrintHeading(label);
    // Items are numbered from 1 and element 0 of the list is not printed. The size check guards
    // against a count larger than the list: with a count of 3 and a list of 3 elements, items 1
    // and 2 print and the loop ends.
    for (int16_t i = 1; i <= count && static_cast<std::size_t>(i) < items.size(); ++i) {
        // This is a copy, so the list entry stays as it was, and after the section the current
        // record still holds the last item printed.
        current = items[static_cast<std::size_t>(i)];
        {
            // The block lives for this scope only, so it is closed before the new line that
            // follows the item.
            const ValueBlock block;
            printItem(count, i);
        }
        PrintNewLine();
    }
}

// The unit is appended directly to a size, so any blank between number and unit has to come from
// the label itself.
QString Millimetres()
{
    return ScrLabel(6);
}

} // namespace

QString PrtLabel(int number)
{
    return ListEntry(settings::arrPrtLabels, number);
}

QString ScrLabel(int number)
{
    return ListEntry(settings::arrScrLabels, number);
}

// ---- Watches ----

void PrintWatchesSection()
{
    PrintSection(88, numWatchCount, arrWatches, curWatch, PrintWatch);
}

void PrintWatch(int16_t count, int16_t index)
{
    const WatchRecord& watch = curWatch;
    PrintLabelValueLine(FirstLabel(count, index, 5), appshell::FormatCount(watch.numQuantity));

    QString type = watch.txtType;
    // Zero counts as an answer here; only a negative value leaves the cover text out.
    if (watch.numWithCover >= 0) {
        type = JoinedText(type, watch.txtWithCover);
    }
    PrintLabelValueLine(PrtLabel(89), type);
    PrintLabelValueLine(PrtLabel(90), watch.txtBrand);
    PrintLabelValueLine(PrtLabel(91), watch.txtModel);
    PrintLabelValueLine(PrtLabel(92), watch.txtSerial);

    QString size = watch.txtSizeGender;
    if (!watch.txtDiameter.isEmpty()) {
        QString diameter = PrtLabel(17);
        // The label's trailing blanks are removed one by one because here it stands inside a
        // value, directly before the number. The empty check comes first, since back() must not be
        // called on an empty string.
        while (!diameter.isEmpty() && diameter.back().isSpace()) {
            diameter.chop(1);
        }
        size += QStringLiteral("; ") + diameter + watch.txtDiameter + Millimetres();
    }
    PrintLabelValueLine(PrtLabel(93), size);
    PrintLabelValueLine(PrtLabel(44), watch.txtShape);
    PrintLabelValueLine(PrtLabel(94), watch.txtCrystal);
    PrintLabelValueLine(PrtLabel(95), watch.txtDialColor);
    PrintLabelValueLine(PrtLabel(96), watch.txtStrapColor);

    QString mechanism = watch.txtMechanism;
    if (watch.numJewels > 0) {
        mechanism += QStringLiteral("; ") + appshell::FormatCount(watch.numJewels) + u' ' + PrtLabel(102);
    }
    PrintLabelValueLine(PrtLabel(97), mechanism);

    PrintLabelValue(PrtLabel(98), TickedList(watch.arrWatchDisplays));
    PrintLabelValue(PrtLabel(99), TickedList(watch.arrWatchNumbering));
    QString band = TickedList(watch.arrWatchBands);
    // The buckle is an addition to the band text, so it is left out when no band is ticked.
    if (!band.isEmpty() && watch.numBuckle != 0) {
        band += QStringLiteral(", ") + PrtLabel(101);
    }
    PrintLabelValue(PrtLabel(103), band);
    PrintLabelValue(PrtLabel(100), TickedList(watch.arrWatchFeatures));
    PrintLabelValue(PrtLabel(48), TickedList(watch.arrWatchDiamonds));
    PrintLabelValue(PrtLabel(23), TickedList(watch.arrWatchGemstones));
    PrintLabelValue(PrtLabel(43), watch.txtDesc);
    PrintComponentValue(watch.numRetail_Price);
}

// ---- Pearls ----

void PrintPearlsSection()
{
    PrintSection(11, numPearlCount, arrPearls, curPearl, PrintPearl);
}

void PrintPearl(int16_t count, int16_t index)
{
    const PearlRecord& pearl = curPearl;
    PrintLabelValueLine(FirstLabel(count, index, 5), appshell::FormatCount(pearl.numQuantity));
    PrintLabelValue(PrtLabel(60), pearl.txtStyle);
    PrintLabelValue(PrtLabel(58), pearl.txtNature);
    // A strand: its size is the smallest pearl's; the line prints even without a size.
    PrintLabelValueLine(PrtLabel(pearl.txtMax_Size.isEmpty() ? 49 : 50), pearl.txtSize + Millimetres());
    // The same test chose the label above, so label 50 and the strand lines appear together or not
    // at all.
    if (!pearl.txtMax_Size.isEmpty()) {
        PrintStrandDetails();
    }
    QString shape = pearl.txtShape;
    // The mark needs a label that is more than blanks; otherwise empty brackets would follow the
    // shape.
    if (pearl.numCircled != 0 && !PrtLabel(104).trimmed().isEmpty()) {
        shape += QStringLiteral(" (") + PrtLabel(104) + u')';
    }
    PrintLabelValue(PrtLabel(44), shape);
    PrintLabelValue(PrtLabel(61), pearl.txtColor);
    PrintLabelValue(PrtLabel(53), pearl.txtSurface);
    PrintLabelValue(PrtLabel(54), pearl.txtNacre);
    PrintLabelValue(PrtLabel(55), pearl.txtLuster);
    PrintLabelValue(PrtLabel(56), pearl.txtOrient);
    PrintLabelValue(PrtLabel(105), pearl.txtMatching);
    PrintLabelValue(PrtLabel(34), TickedList(pearl.arrPearlEnhancements));
    PrintLabelValue(PrtLabel(43), pearl.txtDesc);
    PrintComponentValue(pearl.numRetail_Price);
}

// Reads curPearl directly, so it must run while the strand is the current pearl.
void PrintStrandDetails()
{
    const PearlRecord& pearl = curPearl;
    PrintLabelValueLine(PrtLabel(51), pearl.txtMax_Size + Millimetres());
    QString lengths = pearl.txtLength;
    // The numbers decide whether the further lengths appear, while their texts are what is
    // printed. With texts 16 and 18, a first extra length above zero and a second of zero, the
    // value is "16; 18" followed by the units once.
    if (pearl.numLength1 > 0) {
        lengths += QStringLiteral("; ") + pearl.txtLength1;
    }
    if (pearl.numLength2 > 0) {
        lengths += QStringLiteral("; ") + pearl.txtLength2;
    }
    PrintLabelValueLine(PrtLabel(59), lengths + u' ' + pearl.txtLength_Units);
    PrintLabelValue(PrtLabel(52), pearl.txtComposition);
}

// ---- Metals ----

void PrintMetalsSection()
{
    PrintSection(10, numMetalCount, arrMetals, curMetal, PrintMetal);
}

// Every ticked kind is followed by "; ", the last one included, and PrintMetal removes that
// ending.
QString MetalKindsText()
{
    const MetalRecord& metal = curMetal;
    QString kinds;
    for (int i = 0; i < kPreciousMetalCount; ++i) {
        const ChoiceFlag& kind = metal.arrPreciousMetals[static_cast<std::size_t>(i)];
        if (kind.num == 0) {
            continue;
        }
        kinds += kind.txt;
        // The primary metal is a zero-based position in the same array, and it is marked only if
        // it is also ticked. With A at 0 and B at 2 ticked, primary 2 and a label P, the result is
        // "A; B(P); ".
        if (i == metal.numPrimary_Metal && !PrtLabel(76).trimmed().isEmpty()) {
            kinds += u'(' + PrtLabel(76) + u')';
        }
        kinds += QStringLiteral("; ");
    }
    return kinds;
}

QString FormatFingerSize(float size)
{
    // Counts the size in whole quarters, so the remainder by 4 tells how many decimals are needed.
    // A size of 7.3 gives 29.2, rounded to 29; the remainder 1 selects two decimals and 7.25 is
    // printed. For 7.5 the count is 30, remainder 2, and one decimal is enough.
    const auto quarters = static_cast<int64_t>(platform::basic::RoundHalfEven(static_cast<double>(size) / 0.25));
    const char* picture = quarters % 4 == 0 ? "#0" : quarters % 4 == 2 ? "#0.0" : "#0.00";
    return appshell::FormatLocaleNumber(static_cast<double>(quarters) / 4.0, QString::fromLatin1(picture));
}

void PrintMetal(int16_t count, int16_t index)
{
    const MetalRecord& metal = curMetal;
    QString kinds = MetalKindsText();
    // Without a ticked kind the text is empty and has no separator to remove.
    if (kinds.endsWith(QStringLiteral("; "))) {
        kinds.chop(2);
    }
    // A metal without a ticked kind still prints its line, with the tested or stamped text alone.
    PrintLabelValueLine(FirstLabel(count, index, 6), JoinedText(kinds, metal.txtTested_Stamped));
    PrintLabelValueLine(PrtLabel(7), metal.txtPurity);
    PrintLabelValue(PrtLabel(0), metal.txtColor);
    PrintLabelValue(PrtLabel(70), metal.txtCondition);
    PrintLabelValue(PrtLabel(71), metal.txtFinish);
    PrintLabelValue(PrtLabel(72), metal.txtMethod);
    PrintLabelValue(PrtLabel(74), metal.txtTrade_Marks);
    // For metals the quantity is not the opening line and appears only from two pieces up.
    if (metal.numQuantity > 1) {
        PrintLabelValueLine(PrtLabel(5), appshell::FormatCount(metal.numQuantity));
    }
    // The given weight only decides whether the line appears; the figure printed is the total
    // weight, formatted with the gram display factor from the settings.
    if (!metal.txtGiven_Weight.isEmpty()) {
        QString weight = appshell::FormatByPrecision(metal.numTotal_Weight, settings::numGramDisplayFactor) + u' ' +
                         metal.txtWeight_Units;
        if (!metal.txtWeight_Incl_Gems.isEmpty()) {
            weight += QStringLiteral(", ") + PrtLabel(69) + metal.txtWeight_Incl_Gems;
        }
        PrintLabelValueLine(PrtLabel(32), weight);
    }
    if (!metal.txtLength.isEmpty()) {
        PrintLabelValueLine(PrtLabel(46), metal.txtLength + u' ' + metal.txtLength_Units);
    }
    if (!metal.txtWidth.isEmpty()) {
        PrintLabelValueLine(PrtLabel(47), metal.txtWidth + u' ' + metal.txtWidth_Units);
    }
    if (!metal.txtDiameter.isEmpty()) {
        PrintLabelValue(PrtLabel(17), metal.txtDiameter + Millimetres());
    }
    PrintLabelValue(PrtLabel(33), metal.txtStyle);
    // A finger size of zero means none was entered, so no line is printed for it.
    if (metal.numFinger_Size > 0) {
        PrintLabelValue(PrtLabel(120), FormatFingerSize(metal.numFinger_Size));
    }
    PrintLabelValue(PrtLabel(43), metal.txtDesc);
    PrintComponentValue(metal.numRetail_Price);
}

// ---- Other items ----

void PrintOtherItemsSection()
{
    PrintSection(83, numMiscCount, arrMiscs, curMisc, PrintOtherItem);
}

void PrintOtherItem(int16_t count, int16_t index)
{
    const MiscRecord& item = curMisc;
    PrintLabelValueLine(FirstLabel(count, index, 5), appshell::FormatCount(item.numQuantity));
    PrintLabelValue(PrtLabel(3), item.txtDesc);
    PrintComponentValue(item.numRetail_Price);
}

} // namespace printing
