/*
 * Holds the rules behind two metal steps, working on plain entry structs instead of controls. Both
 * steps take the same path: a Load function turns a MetalRecord into entries, a Checks function
 * lists what has to be shown before going on, a Changed function compares the entries with the
 * record, and a Store function writes back codes with their texts. Codes are positions in the
 * caption lists, so those lists, the screen orders and the counts passed to LoadChoice have to
 * agree. Colour and purity take part only while a gold metal is ticked.
 */
#include "items/MetalRules.h"

#include "appshell/InputRoutines.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>
#include <cmath>

namespace items {

namespace {

using appraisaldb::MetalRecord;
using platform::ui::IsBlank;

constexpr int16_t kFlagTrue = platform::basic::kFlagTrue;

// The setting steps in only for a record without a unit (stored below 0). With two units, stored
// -1 and setting 1 give 1, while stored 5 gives 0 and does not fall back to the setting.
int16_t UnitOrDefault(int16_t stored, int16_t setting, int count)
{
    const int16_t unit = stored >= 0 ? stored : setting;
    return unit >= 0 && unit < count ? unit : int16_t{0};
}

int TickedCount(const MetalEntries& e)
{
    int n = 0;
    for (const bool t : e.ticked)
        n += t ? 1 : 0;
    return n;
}

// Receives the focus for warnings about the metals, and also for those about the stamp and a
// missing colour.
const QString kFirstMetal = QStringLiteral("chkMetal_0");

} // namespace

// The index is the metal's code in arrPreciousMetals, and the caption is the text stored with it,
// so new metals belong at the end. The tag "gold", on Gold and Gold Filled but not on Gold Plated,
// is what GoldShown looks for.
const std::array<MetalBox, kMetalCount>& MetalBoxes()
{
    static const std::array<MetalBox, kMetalCount> boxes{{{"Gold", "gold"},
                                                          {"Platinum", ""},
                                                          {"Titanium", ""},
                                                          {"Stainless Steel", ""},
                                                          {"Sterling Silver", ""},
                                                          {"Gold Filled", "gold"},
                                                          {"Gold Plated", ""},
                                                          {"Rhodium Plated", ""},
                                                          {"other...", "other"},
                                                          {"Palladium", ""},
                                                          {"Cobalt Chrome", ""},
                                                          {"Tungsten Carbide", ""},
                                                          {"Ceramic", ""}}};
    return boxes;
}

// Maps screen position to metal code and holds each code from 0 to 12 once. Position 1 shows code
// 5, Gold Filled, and "other...", code 8, comes last.
const std::array<int16_t, kMetalCount>& MetalScreenOrder()
{
    static const std::array<int16_t, kMetalCount> order{0, 5, 6, 4, 1, 12, 10, 9, 7, 3, 2, 11, 8};
    return order;
}

// The position is the stored colour code. LoadMetalEntries passes the length of the list, 6, as a
// number, so a new caption must raise that count too; the finish, condition and method lists work
// the same way with 9, 8 and 6.
QStringList MetalColorCaptions()
{
    return {QStringLiteral("Yellow"),   QStringLiteral("White"),     QStringLiteral("Pink"),
            QStringLiteral("Two-Tone"), QStringLiteral("Tri-Color"), QStringLiteral("other...")};
}

QStringList MetalFinishCaptions()
{
    return {QStringLiteral("High polish"),  QStringLiteral("Satin finish"), QStringLiteral("Mixed polish"),
            QStringLiteral("Multi-finish"), QStringLiteral("Florentine"),   QStringLiteral("Diamond-cut finish"),
            QStringLiteral("Stone finish"), QStringLiteral("Acid finish"),  QStringLiteral("other...")};
}

// "other..." has code 4, with further options after it. Moving it to the end would change the
// meaning of stored codes; ConditionScreenOrder takes care of the display instead.
QStringList MetalConditionCaptions()
{
    return {QStringLiteral("New"),       QStringLiteral("Used"),     QStringLiteral("Scratched"),
            QStringLiteral("Damaged"),   QStringLiteral("other..."), QStringLiteral("Good"),
            QStringLiteral("Excellent"), QStringLiteral("Pre-owned")};
}

QStringList MetalMethodCaptions()
{
    return {QStringLiteral("Casting"),  QStringLiteral("Die struck"),     QStringLiteral("Hand made"),
            QStringLiteral("other..."), QStringLiteral("Hand assembled"), QStringLiteral("Machine made")};
}

// Shows New, Excellent, Good, Pre-owned, Used, Scratched, Damaged and then "other...".
std::vector<int16_t> ConditionScreenOrder()
{
    return {0, 6, 5, 7, 1, 2, 3, 4};
}

// Moves "other...", code 3, behind Hand assembled and Machine made.
std::vector<int16_t> MethodScreenOrder()
{
    return {0, 1, 2, 4, 5, 3};
}

QStringList TestedStampedCaptions()
{
    return {QStringLiteral("Tested"), QStringLiteral("Stamped")};
}

QString PurityText(int karats)
{
    return QString::number(karats) + QLatin1Char('K');
}

// True as soon as one ticked metal carries the gold tag. Checking, comparing and storing ask this
// same function, so colour and purity are treated alike in all three.
bool GoldShown(const MetalEntries& entries)
{
    for (int i = 0; i < kMetalCount; ++i) {
        if (entries.ticked[static_cast<std::size_t>(i)] &&
            QLatin1String(MetalBoxes()[static_cast<std::size_t>(i)].tag) == QLatin1String("gold"))
            return true;
    }
    return false;
}

// Brings stored values into the range the form can show. Codes outside their range are not copied
// and leave the entry at its initial value.
MetalEntries LoadMetalEntries(const MetalRecord& metal)
{
    MetalEntries e;
    for (std::size_t i = 0; i < kMetalCount; ++i) {
        e.ticked[i] = IsSet(metal.arrPreciousMetals[i].num);
        // Only "other..." has a text of its own to edit; the texts of the other metals come from
        // MetalBoxes when storing.
        if (e.ticked[i] && static_cast<int16_t>(i) == kOtherMetal)
            e.txtMetal = metal.arrPreciousMetals[i].txt;
    }
    if (metal.numTested_Stamped >= 0 && metal.numTested_Stamped < 2)
        e.testedStamped = metal.numTested_Stamped;
    if (metal.numPrimary_Metal >= 0 && metal.numPrimary_Metal < kMetalCount)
        e.primary = metal.numPrimary_Metal;
    e.color = LoadChoice(metal.numColor, metal.txtColor, kOtherMetalColor, 6);
    // A negative purity means none was stored and gives the default; a number outside the
    // permitted range moves to its nearest end.
    e.purity = metal.numPurity < 0 ? static_cast<int16_t>(kDefaultPurity)
                                   : static_cast<int16_t>(std::clamp<int>(metal.numPurity, kMinPurity, kMaxPurity));
    e.condition = LoadChoice(metal.numCondition, metal.txtCondition, kOtherCondition, 8);
    e.finish = LoadChoice(metal.numFinish, metal.txtFinish, kOtherFinish, 9);
    e.method = LoadChoice(metal.numMethod, metal.txtMethod, kOtherMethod, 6);
    e.description = metal.txtDesc;
    return e;
}

// Collects what RunChecks is to show, in order. A warning ends the list, because RunChecks would
// not get past it; a question may be followed by more checks. The early returns build a fresh
// list, which loses nothing as no question has been added by then.
Checks MetalChecks(const MetalEntries& e)
{
    Checks checks;
    const int ticked = TickedCount(e);
    if (ticked == 0)
        return {Warning(QStringLiteral("Met1"), kFirstMetal)};
    // The number in the message is fixed text and has to be kept in step with kMaxMetals.
    if (ticked > kMaxMetals)
        return {Warning(QStringLiteral("Met2"), kFirstMetal, QStringLiteral("3."))};
    if (e.ticked[kOtherMetal] && IsBlank(e.txtMetal))
        return {Warning(QStringLiteral("Met3"), QStringLiteral("txtMetal"))};
    // A primary metal is optional, but a chosen one must be ticked. Choosing one while a single
    // metal is ticked is allowed after a question.
    if (e.primary >= 0) {
        if (!e.ticked[static_cast<std::size_t>(e.primary)])
            return {Warning(QStringLiteral("Prm1"), QString())};
        if (ticked < 2)
            checks.push_back(Question(QStringLiteral("Prm1")));
    }
    if (e.testedStamped < 0) {
        checks.push_back(Warning(QStringLiteral("Stm1"), kFirstMetal));
        return checks;
    }
    // Without gold a missing colour is no obstacle, since StoreMetalEntries clears it anyway.
    if (GoldShown(e)) {
        if (e.color.index < 0) {
            checks.push_back(Warning(QStringLiteral("Clr1"), kFirstMetal));
            return checks;
        }
        if (ChoiceLeftBlank(e.color, kOtherMetalColor)) {
            checks.push_back(Warning(QStringLiteral("Clr2"), QStringLiteral("txtColor")));
            return checks;
        }
    }
    // At most one of these three is added, the first blank "other..." text in the order condition,
    // finish, method.
    if (ChoiceLeftBlank(e.condition, kOtherCondition))
        checks.push_back(Warning(QStringLiteral("Con2"), QStringLiteral("txtCondition")));
    else if (ChoiceLeftBlank(e.finish, kOtherFinish))
        checks.push_back(Warning(QStringLiteral("Fin2"), QStringLiteral("txtFinish")));
    else if (ChoiceLeftBlank(e.method, kOtherMethod))
        checks.push_back(Warning(QStringLiteral("Meh2"), QStringLiteral("txtMethod")));
    return checks;
}

bool MetalEntriesChanged(const MetalEntries& e, const MetalRecord& metal)
{
    for (std::size_t i = 0; i < kMetalCount; ++i) {
        const appraisaldb::ChoiceFlag& entry = metal.arrPreciousMetals[i];
        if (e.ticked[i] != IsSet(entry.num))
            return true;
        if (e.ticked[i] && static_cast<int16_t>(i) == kOtherMetal && e.txtMetal != entry.txt)
            return true;
    }
    // Compared with the raw record, so a stored code that loading did not accept counts as a
    // change.
    if (e.testedStamped != metal.numTested_Stamped || e.primary != metal.numPrimary_Metal)
        return true;
    // For a record with gold but a stored purity of -1, the default filled in by loading already
    // counts as a change. Without gold neither value is compared.
    if (GoldShown(e) &&
        (ChoiceChanged(e.color, metal.numColor, metal.txtColor, kOtherMetalColor) || e.purity != metal.numPurity))
        return true;
    return ChoiceChanged(e.condition, metal.numCondition, metal.txtCondition, kOtherCondition) ||
           ChoiceChanged(e.finish, metal.numFinish, metal.txtFinish, kOtherFinish) ||
           ChoiceChanged(e.method, metal.numMethod, metal.txtMethod, kOtherMethod) || e.description != metal.txtDesc;
}

// Writes codes and texts together so that they cannot disagree. Unticked metals lose their text,
// and for "other..." the typed text replaces the caption.
void StoreMetalEntries(const MetalEntries& e, MetalRecord& metal)
{
    for (std::size_t i = 0; i < kMetalCount; ++i) {
        appraisaldb::ChoiceFlag& entry = metal.arrPreciousMetals[i];
        entry.num = e.ticked[i] ? kFlagTrue : int16_t{0};
        if (!e.ticked[i])
            entry.txt.clear();
        else if (static_cast<int16_t>(i) == kOtherMetal)
            entry.txt = e.txtMetal;
        else
            entry.txt = QString::fromLatin1(MetalBoxes()[i].caption);
    }
    metal.numTested_Stamped = e.testedStamped;
    metal.txtTested_Stamped = e.testedStamped < 0 ? QString() : TestedStampedCaptions().value(e.testedStamped);
    metal.numPrimary_Metal = e.primary;
    if (GoldShown(e)) {
        StoreChoice(e.color, MetalColorCaptions(), kOtherMetalColor, metal.numColor, metal.txtColor);
        metal.numPurity = e.purity;
        metal.txtPurity = PurityText(e.purity);
    } else {
        // Without gold both codes go back to -1 and their texts are cleared, so leftovers of an
        // earlier gold choice do not stay in the record. Loading then offers the default purity
        // again.
        metal.numColor = -1;
        metal.txtColor.clear();
        metal.numPurity = -1;
        metal.txtPurity.clear();
    }
    StoreChoice(e.condition, MetalConditionCaptions(), kOtherCondition, metal.numCondition, metal.txtCondition);
    StoreChoice(e.finish, MetalFinishCaptions(), kOtherFinish, metal.numFinish, metal.txtFinish);
    StoreChoice(e.method, MetalMethodCaptions(), kOtherMethod, metal.numMethod, metal.txtMethod);
    metal.txtDesc = e.description;
}

// ---- Metal weight and size ----

QString MetalHeading(const MetalRecord& metal)
{
    // The names follow the order of the codes, not that of the screen: Gold and Platinum ticked
    // give "Gold; Platinum".
    QStringList names;
    for (const appraisaldb::ChoiceFlag& entry : metal.arrPreciousMetals) {
        if (IsSet(entry.num))
            names << entry.txt;
    }
    return names.join(QStringLiteral("; "));
}

// Shows as many decimals as the quarter needs: 24 gives 6 without decimals, 26 gives 6.5 with one
// and 25 gives 6.25 with two. The decimal sign is left to FormatLocaleSingle, and 0 stands for no
// size.
QString FingerSizeText(int quarters)
{
    if (quarters == 0)
        return QStringLiteral("(Not Applicable)");
    const float size = static_cast<float>(quarters) * 0.25f;
    const QString picture = quarters % 4 == 0   ? QStringLiteral("#0")
                            : quarters % 4 == 2 ? QStringLiteral("#0.0")
                                                : QStringLiteral("#0.00");
    return QLatin1Char('(') + appshell::FormatLocaleSingle(size, picture) + QLatin1Char(')');
}

int FingerSteps(float fingerSize)
{
    // Written as a negation so that a value that is not a number gives 0 as well, instead of
    // reaching the conversion to int.
    if (!(fingerSize > 0))
        return 0;
    // Rounds to the nearest quarter: 6.3 / 0.25 = 25.2 becomes 25, which is 6.25. A half goes to
    // the even step, so 6.125 gives 24.5 and then 24.
    const double steps = platform::basic::RoundHalfEven(static_cast<double>(fingerSize) / 0.25);
    return std::clamp(static_cast<int>(steps), 0, kMaxFingerSteps);
}

// Multiplies first and rounds once, so the rounding error of a single piece is not multiplied by
// the quantity.
float TotalWeight(int16_t quantity, float givenWeight, int16_t gramRoundingFactor)
{
    const float total = static_cast<float>(quantity) * givenWeight;
    return appshell::RoundToPrecision(total, gramRoundingFactor);
}

QStringList WeightUnitCaptions()
{
    return {QStringLiteral("grams"), QStringLiteral("dwt")};
}

QStringList InclGemsCaptions()
{
    return {QStringLiteral("excluded"), QStringLiteral("included")};
}

QStringList LengthUnitCaptions()
{
    return {QStringLiteral("inch"), QStringLiteral("cm."), QStringLiteral("mm.")};
}

QStringList WidthUnitCaptions()
{
    return {QStringLiteral("inch"), QStringLiteral("mm.")};
}

// The boxes get the stored texts, not the numbers, so the user sees what was typed. Units missing
// from the record come from the settings.
MetalWeightEntries LoadMetalWeightEntries(const MetalRecord& metal)
{
    MetalWeightEntries e;
    e.quantity = metal.txtQuantity;
    e.givenWeight = metal.txtGiven_Weight;
    e.weightUnits = UnitOrDefault(metal.numWeight_Units, settings::numWeightUnits, 2);
    // Unlike the units, this choice has no default in the settings; an unknown code becomes -1, no
    // choice.
    e.inclGems =
        metal.numWeight_Incl_Gems >= 0 && metal.numWeight_Incl_Gems < 2 ? metal.numWeight_Incl_Gems : int16_t{-1};
    e.length = metal.txtLength;
    e.lengthUnits = UnitOrDefault(metal.numLength_Units, settings::numLengthUnits, 3);
    e.width = metal.txtWidth;
    e.widthUnits = UnitOrDefault(metal.numWidth_Units, settings::numWidthUnits, 2);
    e.diameter = metal.txtDiameter;
    e.style = metal.txtStyle;
    e.tradeMarks = metal.txtTrade_Marks;
    e.fingerSteps = FingerSteps(metal.numFinger_Size);
    return e;
}

Checks MetalWeightChecks(const MetalWeightEntries& e)
{
    Checks checks;
    // Quantity is read with "." as the decimal point, whereas weight and diameter follow the
    // locale. An empty box reads as 0 and therefore leads to the question below.
    const float quantity = PlainNumber(e.quantity);
    if (quantity < 0)
        return {Warning(QStringLiteral("Qty1"), QStringLiteral("txtQuantity"), QStringLiteral("0"))};
    if (quantity < 1)
        checks.push_back(Question(QStringLiteral("Qty1"), QStringLiteral("txtQuantity")));
    // An empty diameter is allowed and skips the range check; the given weight below is handled
    // likewise.
    if (!e.diameter.isEmpty() && !InRange(appshell::ParseLocaleNumber(e.diameter), 0.1f, 99.99f)) {
        checks.push_back(
            Warning(QStringLiteral("Dia1"), QStringLiteral("txtDiameter"), QStringLiteral("0.1 to 99.99")));
        return checks;
    }
    if (!e.givenWeight.isEmpty() && !InRange(appshell::ParseLocaleNumber(e.givenWeight), 0.1f, 1000.0f)) {
        checks.push_back(Warning(QStringLiteral("Wgt3"), QStringLiteral("txtGivenWeight")));
        return checks;
    }
    // A missing weight needs a confirmation. The question names no control, so answering No leaves
    // the focus where it is.
    if (e.givenWeight.isEmpty())
        checks.push_back(Question(QStringLiteral("22")));
    return checks;
}

bool MetalWeightChanged(const MetalWeightEntries& e, const MetalRecord& metal)
{
    // A unit taken from the settings for a record without one is no change by itself.
    auto unitChanged = [](int16_t unit, int16_t stored) { return stored >= 0 && unit != stored; };
    // Texts are compared as typed, so "2" and "2.0" differ. Quarter steps are exact in a float,
    // which makes the finger size comparison dependable; a stored 6.3 loads as 6.25 and so counts
    // as a change.
    return e.quantity != metal.txtQuantity || e.givenWeight != metal.txtGiven_Weight ||
           unitChanged(e.weightUnits, metal.numWeight_Units) || e.inclGems != metal.numWeight_Incl_Gems ||
           e.width != metal.txtWidth || unitChanged(e.widthUnits, metal.numWidth_Units) ||
           e.length != metal.txtLength || unitChanged(e.lengthUnits, metal.numLength_Units) ||
           e.diameter != metal.txtDiameter || e.style != metal.txtStyle || e.tradeMarks != metal.txtTrade_Marks ||
           static_cast<float>(e.fingerSteps) * 0.25f != metal.numFinger_Size;
}

void StoreMetalWeightEntries(const MetalWeightEntries& e, MetalRecord& metal)
{
    // Rounded to a whole number, halves to even: "2.5" is stored as 2, while the text keeps what
    // was typed.
    metal.numQuantity = WholeNumber(PlainNumber(e.quantity));
    metal.txtQuantity = e.quantity;
    metal.numGiven_Weight = appshell::ParseLocaleNumber(e.givenWeight);
    metal.txtGiven_Weight = e.givenWeight;
    metal.numWeight_Units = e.weightUnits;
    metal.txtWeight_Units = WeightUnitCaptions().value(e.weightUnits);
    metal.numWeight_Incl_Gems = e.inclGems;
    metal.txtWeight_Incl_Gems = e.inclGems < 0 ? QString() : InclGemsCaptions().value(e.inclGems);
    // Has to follow the assignments of numQuantity and numGiven_Weight, which it reads back from
    // the record. The total uses the rounded quantity: "2.5" pieces of 4 give 2 * 4 = 8 before the
    // gram rounding.
    metal.numTotal_Weight = TotalWeight(metal.numQuantity, metal.numGiven_Weight, settings::numGramRoundingFactor);
    metal.numLength = appshell::ParseLocaleNumber(e.length);
    metal.txtLength = e.length;
    metal.numLength_Units = e.lengthUnits;
    metal.txtLength_Units = LengthUnitCaptions().value(e.lengthUnits);
    metal.numWidth = appshell::ParseLocaleNumber(e.width);
    metal.txtWidth = e.width;
    metal.numWidth_Units = e.widthUnits;
    metal.txtWidth_Units = WidthUnitCaptions().value(e.widthUnits);
    // An empty diameter is stored as -1, which keeps "not given" apart from a measured value.
    if (e.diameter.isEmpty()) {
        metal.txtDiameter.clear();
        metal.numDiameter = -1;
    } else {
        metal.txtDiameter = e.diameter;
        metal.numDiameter = appshell::ParseLocaleNumber(e.diameter);
    }
    metal.txtStyle = e.style;
    metal.txtTrade_Marks = e.tradeMarks;
    // The inverse of FingerSteps: 26 steps are stored as 6.5, and 0 steps as 0, no size.
    metal.numFinger_Size = static_cast<float>(e.fingerSteps) * 0.25f;
}

} // namespace items
