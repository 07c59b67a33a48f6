/*
 * Holds the option tables and the rules for two sets of choices: the enhancements of a stone and
 * the instruments used for a piece of jewelry. Both go the same way: load from the record,
 * validate, compare with the record, store. Validation returns the first refusal with a text key
 * and a control name, or an empty one, and storing does not repeat it, so it has to run first. An
 * option's position in its table is also its code or array index in the record, which binds the
 * tables to saved data.
 */
#include "stones/EnhancementRules.h"

#include "platform/ui/Blanks.h"
#include "stones/StoneCodeTests.h"

#include <QStringList>

namespace stones {

namespace {

// The value written for a ticked box; reading goes through IsSet, which takes any nonzero number
// as ticked.
constexpr int16_t kFlagSet = -1;

bool IsSet(int16_t flag)
{
    return flag != 0;
}

// A group's stored choice as the page shows it: only when the group is shown.
void LoadGroup(bool shown, int16_t stored, const QString& storedText, int16_t other, int16_t& choice, QString& text)
{
    // A hidden group loads as -1 whatever the record holds, so storing the choices afterwards
    // clears its old value.
    choice = shown ? stored : -1;
    // Folds every negative code into the single "no choice" value.
    if (choice < 0)
        choice = -1;
    // The text of a standard option is not loaded, since GroupText derives it again from the
    // caption.
    if (choice == other)
        text = storedText;
}

// The text counts only under "other..."; a stored caption that differs from the table's wording is
// no change by itself.
bool GroupChanged(int16_t choice, const QString& text, int16_t stored, const QString& storedText, int16_t other)
{
    return choice != stored || (choice == other && text != storedText);
}

// Gives the text saved beside a code: empty for no choice, the typed text for "other...", else the
// caption. A code past the end gives an empty text instead of reading beyond the list, for example
// 20 with the six bow tie captions.
QString GroupText(int16_t choice, const QString& typed, int16_t other, const QStringList& captions)
{
    if (choice < 0)
        return QString();
    if (choice == other)
        return typed;
    return choice < captions.size() ? captions[choice] : QString();
}

} // namespace

// The position is the index into arrGemEnhancements, and the caption is what gets saved as the
// entry's text. Reordering would attach saved ticks to other treatments, so screen order is kept
// apart in TreatmentScreenOrder.
const std::array<OptionEntry, kTreatmentCount>& Treatments()
{
    static const std::array<OptionEntry, kTreatmentCount> entries{{
        {"Clarity enhanced", ""},
        {"Laser drilled", ""},
        {"Irradiated", ""},
        {"Color bombarded", ""},
        {"Heat treated", ""},
        {"Oil treated", ""},
        {"Wax treated", ""},
        {"Bleached", ""},
        {"other...", "other"},
        {"None", "none"},
        {"Dyed", ""},
        {"Synthetic", ""},
        {"CVD", ""},
        {"HPHT", ""},
        {"Coated", ""},
        {"Annealed", ""},
        {"Assumed Heated", ""},
        {"None Apparent", "none"},
    }};
    return entries;
}

const std::array<int16_t, kTreatmentCount>& TreatmentScreenOrder()
{
    // Holds each index from 0 to 17 once; a treatment added to the table needs its place here too.
    // The two "none" entries (9 and 17) lead, "other..." (8) closes, and the rest run
    // alphabetically by caption.
    static const std::array<int16_t, kTreatmentCount> order{9,  17, 15, 16, 7, 0, 14, 3, 12,
                                                            10, 4,  13, 2,  1, 5, 11, 6, 8};
    return order;
}

// The position is the stored colour code. "Colorless" and "other..." carry a default QColor, which
// is invalid, so code that paints them has to test isValid first.
const std::array<ColorOption, kEnhanceColorCount>& EnhanceColors()
{
    static const std::array<ColorOption, kEnhanceColorCount> colors{{
        {"Colorless", QColor(), false},
        {"Red", QColor(192, 0, 0), false},
        {"Pink", QColor(255, 128, 128), false},
        {"Silver", QColor(224, 224, 224), false},
        {"White", QColor(255, 255, 255), false},
        {"Yellow", QColor(255, 255, 0), false},
        {"Orange", QColor(255, 128, 0), false},
        {"Brown", QColor(128, 64, 0), false},
        {"Green", QColor(0, 192, 0), false},
        {"Blue", QColor(128, 128, 255), false},
        {"Purple", QColor(128, 0, 128), true},
        {"Black", QColor(0, 0, 0), true},
        {"other...", QColor(), false},
    }};
    return colors;
}

QStringList BowTieCaptions()
{
    return {QStringLiteral("Not visible"), QStringLiteral("Slightly visible"), QStringLiteral("Visible"),
            QStringLiteral("Pronounced"),  QStringLiteral("Strong"),           QStringLiteral("other...")};
}

// "other..." is not last here: it has code 6 and "Spangling" follows with 7. Code that takes the
// last caption for the free text option would be wrong for this list.
QStringList PhenomenaCaptions()
{
    return {QStringLiteral("Adularescence"), QStringLiteral("Asterism"),        QStringLiteral("Chatoyancy"),
            QStringLiteral("Irridescence"),  QStringLiteral("Labradorescence"), QStringLiteral("Opalescence"),
            QStringLiteral("other..."),      QStringLiteral("Spangling")};
}

QStringList ToneSatCaptions()
{
    return {QStringLiteral("Light"), QStringLiteral("Intense"), QStringLiteral("Vivid"), QStringLiteral("other...")};
}

// Decides from the stone alone which groups apply, and loading relies on it. Bow tie and tone
// belong to diamonds and phenomena to the other stones, so they never appear together; the colour
// group depends only on its flag.
EnhanceGroups GroupsFor(const appraisaldb::GemRecord& gem)
{
    EnhanceGroups groups;
    groups.color = IsSet(gem.numColor_Enhancible);
    if (IsDiamond(gem.numStone)) {
        groups.bowTie = !IsRoundShape(gem.numShape);
        // An exact, case-sensitive match on the stored colour text, so a range or a longer text
        // containing Z does not show the group.
        groups.toneSat = gem.txtColor == QLatin1String("Z");
    } else {
        groups.phenomena = true;
    }
    return groups;
}

EnhanceChoices LoadEnhanceChoices(const appraisaldb::GemRecord& gem)
{
    EnhanceChoices choices;
    for (int i = 0; i < kTreatmentCount; ++i) {
        const auto& entry = gem.arrGemEnhancements[static_cast<std::size_t>(i)];
        choices.ticked[static_cast<std::size_t>(i)] = IsSet(entry.num);
        // Only the free text entry has its text loaded; the other entries get theirs from the
        // table when stored.
        if (i == kOtherTreatment && IsSet(entry.num))
            choices.txtEnhancement = entry.txt;
    }
    const EnhanceGroups groups = GroupsFor(gem);
    LoadGroup(groups.color, gem.numColor_Enhance, gem.txtColor_Enhance, kOtherEnhanceColor, choices.color,
              choices.txtColor);
    LoadGroup(groups.bowTie, gem.numBowTie, gem.txtBowTie, kOtherBowTie, choices.bowTie, choices.txtBowTie);
    LoadGroup(groups.phenomena, gem.numPhenomena, gem.txtPhenomena, kOtherPhenomenon, choices.phenomena,
              choices.txtPhenomena);
    LoadGroup(groups.toneSat, gem.numToneSat, gem.txtToneSat, kOtherToneSat, choices.toneSat, choices.txtToneSat);
    return choices;
}

Refusal ValidateEnhanceChoices(const EnhanceChoices& c)
{
    using platform::ui::IsBlank;
    if (c.bowTie == kOtherBowTie && IsBlank(c.txtBowTie))
        return {QStringLiteral("Bow2"), QStringLiteral("txtBowTie")};
    if (c.phenomena == kOtherPhenomenon && IsBlank(c.txtPhenomena))
        return {QStringLiteral("Phe2"), QStringLiteral("txtPhenomena")};
    if (c.toneSat == kOtherToneSat && IsBlank(c.txtToneSat))
        return {QStringLiteral("TnS2"), QStringLiteral("txtToneSat")};
    int tickedCount = 0;
    for (const bool t : c.ticked)
        tickedCount += t ? 1 : 0;
    // One tick cannot contradict itself, so "None" alone passes. "None" with "Dyed" makes two and
    // is refused, and so are both "none" entries together, where the first one tested is named.
    if (tickedCount > 1) {
        for (const int16_t none : {kNoneTreatment, kNoneApparentTreatment}) {
            if (c.ticked[static_cast<std::size_t>(none)])
                return {QStringLiteral("Enh2"), QStringLiteral("chkEnhancement_%1").arg(none)};
        }
    }
    // This comes after the "none" test, so "None" ticked along with a blank "other..." reports the
    // contradiction first.
    if (c.ticked[kOtherTreatment] && IsBlank(c.txtEnhancement))
        return {QStringLiteral("Enh1"), QStringLiteral("txtEnhancement")};
    if (c.color == kOtherEnhanceColor && IsBlank(c.txtColor))
        return {QStringLiteral("Clr2"), QStringLiteral("txtColor")};
    return {};
}

// Measures against the record, so a value stored for a group that loading hid counts as a change
// without any edit.
bool EnhanceChoicesChanged(const EnhanceChoices& c, const appraisaldb::GemRecord& gem)
{
    for (int i = 0; i < kTreatmentCount; ++i) {
        const auto& entry = gem.arrGemEnhancements[static_cast<std::size_t>(i)];
        const bool ticked = c.ticked[static_cast<std::size_t>(i)];
        if (ticked != IsSet(entry.num))
            return true;
        // The text matters only while the box is ticked, because storing empties it otherwise.
        if (i == kOtherTreatment && ticked && c.txtEnhancement != entry.txt)
            return true;
    }
    return GroupChanged(c.color, c.txtColor, gem.numColor_Enhance, gem.txtColor_Enhance, kOtherEnhanceColor) ||
           GroupChanged(c.bowTie, c.txtBowTie, gem.numBowTie, gem.txtBowTie, kOtherBowTie) ||
           GroupChanged(c.phenomena, c.txtPhenomena, gem.numPhenomena, gem.txtPhenomena, kOtherPhenomenon) ||
           GroupChanged(c.toneSat, c.txtToneSat, gem.numToneSat, gem.txtToneSat, kOtherToneSat);
}

void StoreEnhanceChoices(const EnhanceChoices& c, appraisaldb::GemRecord& gem)
{
    for (int i = 0; i < kTreatmentCount; ++i) {
        auto& entry = gem.arrGemEnhancements[static_cast<std::size_t>(i)];
        const bool ticked = c.ticked[static_cast<std::size_t>(i)];
        entry.num = ticked ? kFlagSet : 0;
        // Unticked entries lose their text, so nothing stale stays behind a cleared flag.
        entry.txt = !ticked                ? QString()
                    : i == kOtherTreatment ? c.txtEnhancement
                                           : QString::fromLatin1(Treatments()[static_cast<std::size_t>(i)].caption);
    }
    // GroupText needs plain captions, in the table's order, because the colour code is used as the
    // index.
    QStringList colorCaptions;
    for (const ColorOption& color : EnhanceColors())
        colorCaptions << QString::fromLatin1(color.caption);
    gem.numColor_Enhance = c.color;
    gem.txtColor_Enhance = GroupText(c.color, c.txtColor, kOtherEnhanceColor, colorCaptions);
    gem.numBowTie = c.bowTie;
    gem.txtBowTie = GroupText(c.bowTie, c.txtBowTie, kOtherBowTie, BowTieCaptions());
    gem.numPhenomena = c.phenomena;
    gem.txtPhenomena = GroupText(c.phenomena, c.txtPhenomena, kOtherPhenomenon, PhenomenaCaptions());
    gem.numToneSat = c.toneSat;
    gem.txtToneSat = GroupText(c.toneSat, c.txtToneSat, kOtherToneSat, ToneSatCaptions());
}

// ---- Instruments ----

const std::array<OptionEntry, kInstrumentCount>& Instruments()
{
    // The position is the index into arrInstruments. An empty tag marks an ordinary instrument,
    // which SelectAllInstruments relies on; "all" and "other" set two entries apart.
    static const std::array<OptionEntry, kInstrumentCount> entries{{
        {"Binocular Microscope", ""},
        {"10x Loupe", ""},
        {"Color Master Stones", ""},
        {"Diamond Lite", ""},
        {"Ultraviolet Lite", ""},
        {"MM Gauge", ""},
        {"Table Gauge", ""},
        {"Electronic Scale", ""},
        {"Colorimeter", ""},
        {"Electronic Diamond Tester", ""},
        {"Proportion Scope", ""},
        {"Polariscope", ""},
        {"Refractometer", ""},
        {"Spectroscope", ""},
        {"Dichroscope", ""},
        {"Specific Gravity Liquids", ""},
        {"Chelsea Filter", ""},
        {"Gold Tester", ""},
        {"All applicable instruments", "all"},
        {"other...", "other"},
        {"Specific Gravity Scale", ""},
        {"Synthetic Diamond Tester", ""},
    }};
    return entries;
}

// The two columns together name each index from 0 to 21 once; a new instrument has to be added to
// one of them. Entries 20 and 21 are placed by hand, away from their table position.
const std::array<int16_t, 11>& InstrumentsLeftColumn()
{
    static const std::array<int16_t, 11> column{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 21};
    return column;
}

const std::array<int16_t, 11>& InstrumentsRightColumn()
{
    static const std::array<int16_t, 11> column{10, 11, 12, 13, 14, 15, 20, 16, 17, 18, 19};
    return column;
}

InstrumentChoices LoadInstrumentChoices(const appraisaldb::JewelryRecord& jewelry)
{
    InstrumentChoices choices;
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto& entry = jewelry.arrInstruments[static_cast<std::size_t>(i)];
        choices.ticked[static_cast<std::size_t>(i)] = IsSet(entry.num);
        if (i == kOtherInstrument && IsSet(entry.num))
            choices.txtInstrument = entry.txt;
    }
    return choices;
}

// Sets or clears the ordinary instruments together, overwriting single ticks. The "all" entry
// itself is left to the caller, and "other..." stays as it is because ticking it would demand a
// text.
void SelectAllInstruments(InstrumentChoices& choices, bool ticked)
{
    for (int i = 0; i < kInstrumentCount; ++i) {
        if (*Instruments()[static_cast<std::size_t>(i)].tag == '\0')
            choices.ticked[static_cast<std::size_t>(i)] = ticked;
    }
}

Refusal ValidateInstrumentChoices(const InstrumentChoices& choices)
{
    if (choices.ticked[kOtherInstrument] && platform::ui::IsBlank(choices.txtInstrument))
        return {QStringLiteral("Ins1"), QStringLiteral("txtInstrument")};
    return {};
}

// Ticks are compared as yes or no, so a stored 1 and the -1 written by this code count as equal.
bool InstrumentChoicesChanged(const InstrumentChoices& choices, const appraisaldb::JewelryRecord& jewelry)
{
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto& entry = jewelry.arrInstruments[static_cast<std::size_t>(i)];
        const bool ticked = choices.ticked[static_cast<std::size_t>(i)];
        if (ticked != IsSet(entry.num))
            return true;
        if (i == kOtherInstrument && ticked && choices.txtInstrument != entry.txt)
            return true;
    }
    return false;
}

// Rewrites every entry, with the "all" entry saved like an instrument under its own caption.
void StoreInstrumentChoices(const InstrumentChoices& choices, appraisaldb::JewelryRecord& jewelry)
{
    for (int i = 0; i < kInstrumentCount; ++i) {
        auto& entry = jewelry.arrInstruments[static_cast<std::size_t>(i)];
        const bool ticked = choices.ticked[static_cast<std::size_t>(i)];
        entry.num = ticked ? kFlagSet : 0;
        entry.txt = !ticked                 ? QString()
                    : i == kOtherInstrument ? choices.txtInstrument
                                            : QString::fromLatin1(Instruments()[static_cast<std::size_t>(i)].caption);
    }
}

} // namespace stones
