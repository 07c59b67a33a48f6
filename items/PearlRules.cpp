/*
 * Moves pearl data between a PearlRecord and the plain values of two form steps, one for size and
 * strand, one for attributes. Each step has the same four parts: a load that fills the entries,
 * checks that list questions and warnings, a comparison with the record, and a store that writes
 * the entries back. The store functions do no checking themselves, so the checks have to run
 * before them. Caption lists are indexed by the stored number, while separate order lists arrange
 * the options on screen.
 */
#include "items/PearlRules.h"

#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"

namespace items {

namespace {

using appraisaldb::PearlRecord;

constexpr int16_t kFlagTrue = platform::basic::kFlagTrue;

// Stops at the first group that differs. The tuples hold references to the choice and the stored
// text, so the list is meant to be built in the call itself and not kept.
bool ChoicesChanged(std::initializer_list<std::tuple<const Choice&, int16_t, const QString&, int16_t>> groups)
{
    for (const auto& [choice, stored, text, other] : groups) {
        if (ChoiceChanged(choice, stored, text, other))
            return true;
    }
    return false;
}

} // namespace

// ---- Pearl size and strand ----

QStringList NatureCaptions()
{
    // The position of a caption is the number stored in the record, so entries must not be
    // reordered or removed. "other..." stays at 6 although three captions follow it.
    return {QStringLiteral("Cultured"),
            QStringLiteral("Fresh water cultured"),
            QStringLiteral("Mabe"),
            QStringLiteral("South Sea cultured"),
            QStringLiteral("Natural"),
            QStringLiteral("Imitation"),
            QStringLiteral("other..."),
            QStringLiteral("Seed Pearl"),
            QStringLiteral("Salt water cultured"),
            QStringLiteral("Akoya")};
}

std::vector<int16_t> NatureScreenOrder()
{
    // Lists 7, 8 and 9 before 6, which puts "other..." at the end on screen without changing its
    // stored number.
    return {0, 1, 2, 3, 4, 5, 7, 8, 9, 6};
}

QStringList CompositionCaptions()
{
    // The empty captions hold places 2 to 4 so that "other..." keeps index 5. LoadPearlSizeEntries
    // refuses those three numbers.
    return {QStringLiteral("Uniform"), QStringLiteral("Graduated"), QString(), QString(), QString(),
            QStringLiteral("other...")};
}

QStringList StrandStyleCaptions()
{
    return {QStringLiteral("Single strand"), QStringLiteral("Double strand"), QStringLiteral("Triple strand"),
            QStringLiteral("other...")};
}

QString StrandStyleTag(int16_t style)
{
    static const QStringList tags{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("other")};
    // An index outside the list, such as -1 for no style, gives an empty tag instead of failing.
    return tags.value(style);
}

QStringList StrandLengthUnitCaptions()
{
    return {QStringLiteral("inch"), QStringLiteral("cm.")};
}

// Style 1 has the tag "2" and gives two boxes, style 2 gives three. Single strand, "other..." and
// no style all give one, so the result can be used as a loop limit without further tests.
int LengthBoxesShown(int16_t style)
{
    const QString tag = StrandStyleTag(style);
    return tag == QLatin1String("2") ? 2 : tag == QLatin1String("3") ? 3 : 1;
}

PearlSizeEntries LoadPearlSizeEntries(const PearlRecord& pearl)
{
    PearlSizeEntries e;
    // The last argument equals the number of captions in NatureCaptions and has to grow with that
    // list. The same holds for the other LoadChoice calls here.
    e.nature = LoadChoice(pearl.numNature, pearl.txtNature, kOtherNature, 10);
    e.quantity = pearl.txtQuantity;
    e.strand = IsSet(pearl.numStrand);
    e.size = pearl.txtSize;
    e.maxSize = pearl.txtMax_Size;
    e.lengths = {pearl.txtLength, pearl.txtLength1, pearl.txtLength2};
    // A negative unit in the record means none was stored, and the settings' default takes its
    // place. Any result but 1 then becomes 0, because strands offer just inch and cm.: a default
    // of 2 ends up as inch.
    const int16_t unit = pearl.numLength_Units >= 0 ? pearl.numLength_Units : settings::numLengthUnits;
    e.lengthUnits = unit == 1 ? int16_t{1} : int16_t{0};
    // Numbers 2 to 4 lie inside the range of 6 but have no caption, so they are loaded as no
    // choice.
    e.composition = pearl.numComposition == 0 || pearl.numComposition == 1 || pearl.numComposition == kOtherComposition
                        ? LoadChoice(pearl.numComposition, pearl.txtComposition, kOtherComposition, 6)
                        : Choice{};
    e.style = LoadChoice(pearl.numStyle, pearl.txtStyle, kOtherStrandStyle, 4);
    return e;
}

// A question is added and checking goes on; a warning ends the checks at once. The list therefore
// holds at most one warning, as its last entry, after the questions raised before it. The order of
// the tests decides which box gets the focus when several are wrong.
Checks PearlSizeChecks(const PearlSizeEntries& e)
{
    Checks checks;
    auto warn = [&checks](const char* key, const char* focus, const char* extra = "") {
        checks.push_back(Warning(QString::fromLatin1(key), QString::fromLatin1(focus), QString::fromLatin1(extra)));
        return checks;
    };
    if (e.nature.index < 0)
        checks.push_back(Question(QStringLiteral("Nat1")));
    if (ChoiceLeftBlank(e.nature, kOtherNature))
        return warn("Nat2", "txtNature");
    if (PlainNumber(e.quantity) < 1)
        return warn("Qty1", "txtQuantity", "1");
    const float size = appshell::ParseLocaleNumber(e.size);
    if (!InRange(size, 1, 50))
        return warn("Siz1", "txtSize", "1 to 50");
    // Without a strand the remaining fields are not tested, since StorePearlSizeEntries drops
    // them.
    if (!e.strand)
        return checks;
    const float maxSize = appshell::ParseLocaleNumber(e.maxSize);
    if (!InRange(maxSize, 1, 50))
        return warn("Siz2", "txtMaxSize", "1 to 50");
    // Equal sizes pass: 7 with a maximum of 7 is accepted, 7 with 6.5 is not.
    if (maxSize < size)
        return warn("Siz3", "txtMaxSize");
    // The lengths are checked as they will be stored: read with the locale's decimal separator.
    const int shown = LengthBoxesShown(e.style.index);
    // Only the boxes that the style shows are read; the other elements stay 0 and are not looked
    // at.
    std::array<float, kStrandCount> lengths{};
    for (int i = 0; i < shown; ++i) {
        lengths[static_cast<std::size_t>(i)] = appshell::ParseLocaleNumber(e.lengths[static_cast<std::size_t>(i)]);
        if (!InRange(lengths[static_cast<std::size_t>(i)], 1, 999)) {
            // The byte array needs a name of its own, as warn takes a plain pointer into it. Index
            // 1 gives "txtLength_1".
            const QByteArray focus = QStringLiteral("txtLength_%1").arg(i).toLatin1();
            return warn("Len1", focus.constData(), "1 to 999");
        }
    }
    // Three strands must run in one direction, and equal neighbours fit both. 16, 18, 20 and 20,
    // 18, 16 pass; 16, 20, 18 is neither rising nor falling, and the focus goes to the middle box.
    // Two strands may have any order.
    if (shown == 3) {
        const bool rising = lengths[0] <= lengths[1] && lengths[1] <= lengths[2];
        const bool falling = lengths[0] >= lengths[1] && lengths[1] >= lengths[2];
        if (!rising && !falling)
            return warn("Len3", "txtLength_1");
    }
    if (e.composition.index < 0)
        checks.push_back(Question(QStringLiteral("Com1")));
    if (ChoiceLeftBlank(e.composition, kOtherComposition))
        return warn("Com2", "txtComposition");
    // No style counted as one length box above, so the first length has already been checked when
    // this question is asked.
    if (e.style.index < 0) {
        checks.push_back(Question(QStringLiteral("Sty1")));
        return checks;
    }
    if (ChoiceLeftBlank(e.style, kOtherStrandStyle))
        return warn("Sty2", "txtStyle");
    return checks;
}

// Compares the texts as typed, not the parsed numbers, so "7" and "7.0" count as different.
bool PearlSizeChanged(const PearlSizeEntries& e, const PearlRecord& pearl)
{
    if (ChoiceChanged(e.nature, pearl.numNature, pearl.txtNature, kOtherNature) || e.quantity != pearl.txtQuantity ||
        e.size != pearl.txtSize || e.strand != IsSet(pearl.numStrand))
        return true;
    // The strand flags are equal at this point, so testing the record covers the entries too. With
    // no strand, what the hidden boxes hold is no change.
    if (!IsSet(pearl.numStrand))
        return false;
    // A unit missing in the record was filled in from the settings by the load, so it must not
    // count as a change by the user.
    if (e.maxSize != pearl.txtMax_Size || (pearl.numLength_Units >= 0 && pearl.numLength_Units != e.lengthUnits))
        return true;
    if (e.lengths[0] != pearl.txtLength || e.lengths[1] != pearl.txtLength1 || e.lengths[2] != pearl.txtLength2)
        return true;
    return ChoicesChanged({{e.composition, pearl.numComposition, pearl.txtComposition, kOtherComposition},
                           {e.style, pearl.numStyle, pearl.txtStyle, kOtherStrandStyle}});
}

// Most values are written twice, as a number and as text. The load and the comparison read sizes,
// lengths and quantity from the text, so both forms must be written together.
void StorePearlSizeEntries(const PearlSizeEntries& e, PearlRecord& pearl)
{
    StoreChoice(e.nature, NatureCaptions(), kOtherNature, pearl.numNature, pearl.txtNature);
    pearl.numQuantity = WholeNumber(PlainNumber(e.quantity));
    pearl.txtQuantity = e.quantity;
    pearl.numSize = appshell::ParseLocaleNumber(e.size);
    pearl.txtSize = e.size;
    pearl.numStrand = e.strand ? kFlagTrue : int16_t{0};
    // Cleared before any branch, so that a record changed from three strands to one keeps no old
    // second or third length.
    pearl.numLength1 = pearl.numLength2 = -1;
    pearl.txtLength1.clear();
    pearl.txtLength2.clear();
    if (!e.strand) {
        // Whatever the hidden boxes hold is dropped.
        pearl.numMax_Size = pearl.numLength = -1;
        // With -1 as the unit, a later load takes the settings' default again.
        pearl.numLength_Units = pearl.numComposition = pearl.numStyle = -1;
        pearl.txtMax_Size.clear();
        pearl.txtLength_Units.clear();
        pearl.txtLength.clear();
        pearl.txtComposition.clear();
        pearl.txtStyle.clear();
        return;
    }
    pearl.numMax_Size = appshell::ParseLocaleNumber(e.maxSize);
    pearl.txtMax_Size = e.maxSize;
    pearl.numLength_Units = e.lengthUnits;
    pearl.txtLength_Units = StrandLengthUnitCaptions().value(e.lengthUnits);
    StoreChoice(e.composition, CompositionCaptions(), kOtherComposition, pearl.numComposition, pearl.txtComposition);
    StoreChoice(e.style, StrandStyleCaptions(), kOtherStrandStyle, pearl.numStyle, pearl.txtStyle);
    pearl.txtLength = e.lengths[0];
    pearl.numLength = appshell::ParseLocaleNumber(e.lengths[0]);
    // The same box count as in PearlSizeChecks, so that only checked lengths are stored. For a
    // double strand the second length is written and numLength2 stays -1.
    const int shown = e.style.index < 0 ? 1 : LengthBoxesShown(e.style.index);
    if (shown >= 2) {
        pearl.txtLength1 = e.lengths[1];
        pearl.numLength1 = appshell::ParseLocaleNumber(e.lengths[1]);
    }
    if (shown >= 3) {
        pearl.txtLength2 = e.lengths[2];
        pearl.numLength2 = appshell::ParseLocaleNumber(e.lengths[2]);
    }
}

// ---- Pearl attributes ----

QStringList PearlShapeCaptions()
{
    return {QStringLiteral("Round"),   QStringLiteral("Near round"), QStringLiteral("Semi-Baroque"),
            QStringLiteral("Baroque"), QStringLiteral("Oval"),       QStringLiteral("Rice"),
            QStringLiteral("Drop"),    QStringLiteral("Button"),     QStringLiteral("other...")};
}

std::vector<int16_t> PearlShapeScreenOrder()
{
    // Shows Oval, Button and Drop right after the round shapes; the stored numbers still follow
    // PearlShapeCaptions.
    return {0, 1, 4, 7, 6, 2, 3, 5, 8};
}

const std::array<PearlColor, kPearlColorCount>& PearlColors()
{
    // The table is built once, so the returned reference stays valid. Its index is the stored
    // color number, which is why Brown stands after "other..." at 11. "other..." has an invalid
    // QColor, as no fixed color belongs to it.
    static const std::array<PearlColor, kPearlColorCount> colors{{{"White", QColor(255, 255, 255), false},
                                                                  {"Pinkish-White", QColor(255, 192, 192), false},
                                                                  {"Pink", QColor(255, 128, 128), false},
                                                                  {"Silver", QColor(224, 224, 224), false},
                                                                  {"Cream", QColor(255, 224, 192), false},
                                                                  {"Cream Rose", QColor(255, 192, 128), false},
                                                                  {"Golden", QColor(255, 255, 128), false},
                                                                  {"Green", QColor(192, 255, 192), false},
                                                                  {"Blue", QColor(192, 192, 255), false},
                                                                  {"Black", QColor(0, 0, 0), true},
                                                                  {"other...", QColor(), false},
                                                                  {"Brown", QColor(64, 0, 0), true}}};
    return colors;
}

std::vector<int16_t> PearlColorScreenOrder()
{
    // Brown, 11, is shown between Golden and Green, and "other..." comes last.
    return {0, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10};
}

QStringList LusterCaptions()
{
    return {QStringLiteral("Excellent (E)"), QStringLiteral("Very good (VG)"), QStringLiteral("Good (G)"),
            QStringLiteral("Fair (F)"),      QStringLiteral("Poor (P)"),       QStringLiteral("other...")};
}

QStringList SurfaceCaptions()
{
    return {QStringLiteral("Clean (Cl)"), QStringLiteral("Lightly Blemished (LB)"),
            QStringLiteral("Moderately Blemished (MB)"), QStringLiteral("Heavily Blemished (HB)"),
            QStringLiteral("other...")};
}

QStringList NacreCaptions()
{
    return {QStringLiteral("Thin"),       QStringLiteral("Medium"),           QStringLiteral("Thick"),
            QStringLiteral("other..."),   QStringLiteral("No Comment (N/C)"), QStringLiteral("Nucleus Visible (NV)"),
            QStringLiteral("Chalky (CA)")};
}

std::vector<int16_t> NacreScreenOrder()
{
    // The three comments 4 to 6 come before the thicknesses 0 to 2, and "other..." with index 3
    // closes the list.
    return {4, 5, 6, 0, 1, 2, 3};
}

QStringList MatchingCaptions()
{
    return {QStringLiteral("No Comment (N/C)"), QStringLiteral("Excellent (E)"), QStringLiteral("Good (G)"),
            QStringLiteral("Fair (F)"), QStringLiteral("other...")};
}

QStringList OrientCaptions()
{
    return {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("other...")};
}

QStringList PearlEnhancementCaptions()
{
    return {QStringLiteral("Dyeing"), QStringLiteral("Irradiation"), QStringLiteral("other...")};
}

// Takes the names from the color table, so that StoreChoice and the color options share one
// numbering.
QStringList PearlColorNames()
{
    QStringList names;
    for (const PearlColor& c : PearlColors())
        names << QString::fromLatin1(c.name);
    return names;
}

PearlEntries LoadPearlEntries(const PearlRecord& pearl)
{
    PearlEntries e;
    e.shape = LoadChoice(pearl.numShape, pearl.txtShape, kOtherPearlShape, 9);
    e.circled = IsSet(pearl.numCircled);
    e.color = LoadChoice(pearl.numColor, pearl.txtColor, kOtherPearlColor, kPearlColorCount);
    e.luster = LoadChoice(pearl.numLuster, pearl.txtLuster, kOtherLuster, 6);
    e.surface = LoadChoice(pearl.numSurface, pearl.txtSurface, kOtherSurface, 5);
    e.nacre = LoadChoice(pearl.numNacre, pearl.txtNacre, kOtherNacre, 7);
    e.matching = LoadChoice(pearl.numMatching, pearl.txtMatching, kOtherMatching, 5);
    e.orient = LoadChoice(pearl.numOrient, pearl.txtOrient, kOtherOrient, 3);
    for (std::size_t i = 0; i < kPearlEnhancementCount; ++i)
        e.enhancements[i] = IsSet(pearl.arrPearlEnhancements[i].num);
    // Text left under an unticked "other..." is not loaded. PearlEntriesChanged ignores such text
    // as well, so it does not show up as a change.
    if (e.enhancements[kOtherPearlEnhancement])
        e.txtEnhancement = pearl.arrPearlEnhancements[kOtherPearlEnhancement].txt;
    e.description = pearl.txtDesc;
    return e;
}

// Shape, color, surface and matching raise a question when nothing is chosen; luster, nacre and
// orient may stay open silently. With no shape and a blank "other..." color, the result is the
// question Shp1 followed by the warning Clr2, and luster is not reached.
Checks PearlChecks(const PearlEntries& e)
{
    Checks checks;
    auto warn = [&checks](const char* key, const char* focus) {
        checks.push_back(Warning(QString::fromLatin1(key), QString::fromLatin1(focus)));
        return checks;
    };
    if (e.shape.index < 0)
        checks.push_back(Question(QStringLiteral("Shp1")));
    if (ChoiceLeftBlank(e.shape, kOtherPearlShape))
        return warn("Shp2", "txtShape");
    if (e.color.index < 0)
        checks.push_back(Question(QStringLiteral("Clr1")));
    if (ChoiceLeftBlank(e.color, kOtherPearlColor))
        return warn("Clr2", "txtColor");
    if (ChoiceLeftBlank(e.luster, kOtherLuster))
        return warn("Lus2", "txtLuster");
    if (e.surface.index < 0)
        checks.push_back(Question(QStringLiteral("Sur1")));
    if (ChoiceLeftBlank(e.surface, kOtherSurface))
        return warn("Sur2", "txtSurface");
    if (ChoiceLeftBlank(e.nacre, kOtherNacre))
        return warn("Nac2", "txtNacre");
    if (e.matching.index < 0)
        checks.push_back(Question(QStringLiteral("Mat1")));
    if (ChoiceLeftBlank(e.matching, kOtherMatching))
        return warn("Mat2", "txtMatching");
    if (ChoiceLeftBlank(e.orient, kOtherOrient))
        return warn("Ori2", "txtOrient");
    // Enhancements are independent ticks, so having none raises no question; only a ticked
    // "other..." needs its text.
    if (e.enhancements[kOtherPearlEnhancement] && platform::ui::IsBlank(e.txtEnhancement))
        return warn("Enh1", "txtEnhancement");
    return checks;
}

bool PearlEntriesChanged(const PearlEntries& e, const PearlRecord& pearl)
{
    if (ChoicesChanged({{e.matching, pearl.numMatching, pearl.txtMatching, kOtherMatching},
                        {e.surface, pearl.numSurface, pearl.txtSurface, kOtherSurface},
                        {e.color, pearl.numColor, pearl.txtColor, kOtherPearlColor},
                        {e.shape, pearl.numShape, pearl.txtShape, kOtherPearlShape}}))
        return true;
    if (e.circled != IsSet(pearl.numCircled))
        return true;
    if (ChoicesChanged({{e.nacre, pearl.numNacre, pearl.txtNacre, kOtherNacre},
                        {e.luster, pearl.numLuster, pearl.txtLuster, kOtherLuster},
                        {e.orient, pearl.numOrient, pearl.txtOrient, kOtherOrient}}))
        return true;
    for (std::size_t i = 0; i < kPearlEnhancementCount; ++i) {
        const appraisaldb::ChoiceFlag& entry = pearl.arrPearlEnhancements[i];
        if (e.enhancements[i] != IsSet(entry.num))
            return true;
        // Only the "other..." text can be typed. The remaining texts are fixed captions that
        // follow from their ticks, so comparing the ticks is enough for them.
        if (e.enhancements[i] && i == kOtherPearlEnhancement && e.txtEnhancement != entry.txt)
            return true;
    }
    return e.description != pearl.txtDesc;
}

void StorePearlEntries(const PearlEntries& e, PearlRecord& pearl)
{
    StoreChoice(e.matching, MatchingCaptions(), kOtherMatching, pearl.numMatching, pearl.txtMatching);
    StoreChoice(e.surface, SurfaceCaptions(), kOtherSurface, pearl.numSurface, pearl.txtSurface);
    StoreChoice(e.shape, PearlShapeCaptions(), kOtherPearlShape, pearl.numShape, pearl.txtShape);
    StoreChoice(e.nacre, NacreCaptions(), kOtherNacre, pearl.numNacre, pearl.txtNacre);
    StoreChoice(e.luster, LusterCaptions(), kOtherLuster, pearl.numLuster, pearl.txtLuster);
    StoreChoice(e.orient, OrientCaptions(), kOtherOrient, pearl.numOrient, pearl.txtOrient);
    StoreChoice(e.color, PearlColorNames(), kOtherPearlColor, pearl.numColor, pearl.txtColor);
    pearl.numCircled = e.circled ? kFlagTrue : int16_t{0};
    // Every entry is rewritten, so an enhancement that was unticked loses its old text too. With
    // only Irradiation ticked, entry 1 gets the true flag and its caption, while entries 0 and 2
    // get 0 and an empty text.
    for (std::size_t i = 0; i < kPearlEnhancementCount; ++i) {
        appraisaldb::ChoiceFlag& entry = pearl.arrPearlEnhancements[i];
        entry.num = e.enhancements[i] ? kFlagTrue : int16_t{0};
        if (!e.enhancements[i])
            entry.txt.clear();
        else if (i == kOtherPearlEnhancement)
            entry.txt = e.txtEnhancement;
        else
            entry.txt = PearlEnhancementCaptions().value(static_cast<int>(i));
    }
    pearl.txtDesc = e.description;
}

} // namespace items
