/*
 * Exercises the rules behind the stone pages without opening a form: page order, stone and shape
 * pickers, enhancements and instruments. The picker tests call plain functions on numeric codes,
 * where -1 means no choice or, among the buttons, no kind. The shape, enhancement and instrument
 * tests hand a choices struct to validation, to a comparison with the record and to a store
 * function. For enhancements and instruments the comparison is made before storing and again on a
 * fresh load afterwards, so a stored choice must no longer count as a change.
 */
#include "stones/StoneStepRules.h"
#include "appraisaldb/records/Records.h"
#include "stones/EnhancementRules.h"

#include <gtest/gtest.h>

namespace {

using appraisaldb::GemRecord;
using appraisaldb::JewelryRecord;
using namespace stones;

// Kind 76 is the diamond: it starts the walk at step 2 and keeps the base help topic, while kind 5
// and no kind at all start at step 1. A coloured stone such as 21 gets the base topic plus one, so
// 100 becomes 101.
TEST(StoneHubRules, ADiamondWalksFromShapeAndColouredStonesUseTheNextHelpTopic)
{
    EXPECT_EQ(FirstWalkStep(76), 2);
    EXPECT_EQ(FirstWalkStep(5), 1);
    EXPECT_EQ(FirstWalkStep(-1), 1);
    EXPECT_EQ(HelpTopicFor(100, 76), 100);
    EXPECT_EQ(HelpTopicFor(100, 21), 101);
}

TEST(StonePickerRules, TabsAndButtonsFollowTheCatalogue)
{
    EXPECT_EQ(StonePickerOpenTab(-1), 0);
    EXPECT_EQ(StonePickerOpenTab(28), 1);
    EXPECT_EQ(StonePickerOpenTab(60), 2);
    // Kinds that no tab shows, and codes outside the catalogue, open the first tab.
    for (const int16_t kind : {76, 77, 78, 500})
        EXPECT_EQ(StonePickerOpenTab(kind), 0) << kind;

    // The kind on a button is the tab's first kind plus the button's position, so the last one on
    // the second tab is 27 + 23 = 50. Buttons left over hold -1, which also passes the upper limit
    // of 75 checked below.
    const auto first = StoneButtonKinds(0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[26], 26);
    EXPECT_EQ(first[27], -1);
    const auto second = StoneButtonKinds(1);
    EXPECT_EQ(second[0], 27);
    EXPECT_EQ(second[23], 50);
    EXPECT_EQ(second[24], -1);
    for (const int tab : {0, 1, 2})
        for (const int16_t kind : StoneButtonKinds(tab))
            EXPECT_LE(kind, 75) << "diamond and pearl are never offered";
    // A tab number that does not exist gives a list in which every entry is -1, so no button
    // offers a kind.
    for (const int16_t kind : StoneButtonKinds(7))
        EXPECT_EQ(kind, -1);
}

TEST(ShapePickerRules, ChecksRunInOrderAndOtherTextsAreStoredAsTyped)
{
    struct Case {
        ShapeChoice choice;
        bool withCut;
        const char* key;
    };
    // The first failing check decides the key: in the row with shape 18 both texts are empty, and
    // Shp2 is reported rather than Ctm2. A text of spaces alone counts as missing, but spaces
    // before a word are accepted. With withCut false a cutting method of -1 passes, as the Kite
    // row shows.
    const Case cases[] = {
        {{-1, "", -1, ""}, true, "Shp1"},       {{19, "   ", 0, "Faceted"}, false, "Shp2"},
        {{19, "  Kite", -1, ""}, false, ""},    {{12, "Oval", -1, ""}, true, "Ctm1"},
        {{12, "Oval", 6, " "}, true, "Ctm2"},   {{18, "", 6, ""}, true, "Shp2"},
        {{12, "Oval", 6, "Fantasy"}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateShapeChoice(c.choice, c.withCut), QString::fromLatin1(c.key)) << c.choice.shape;

    GemRecord gem;
    gem.numShape = 19;
    gem.txtShape = QStringLiteral("Kite");
    gem.numCutMethod = -1;
    EXPECT_FALSE(ShapeChoiceChanged({19, "Kite", -1, ""}, gem, false));
    EXPECT_TRUE(ShapeChoiceChanged({19, " Kite", -1, ""}, gem, false)) << "texts compare exactly";
    EXPECT_TRUE(ShapeChoiceChanged({19, "Kite", 0, "Faceted"}, gem, true));
    EXPECT_FALSE(ShapeChoiceChanged({19, "Kite", 0, "Faceted"}, gem, false)) << "a diamond has no cutting method";

    StoreShapeChoice({18, "  Rose", 6, "Fancy"}, gem, true);
    EXPECT_EQ(gem.numShape, 18);
    EXPECT_EQ(gem.txtShape, "  Rose");
    EXPECT_EQ(gem.numCutMethod, 6);
    EXPECT_EQ(gem.txtCutMethod, "Fancy");
    // The choice carries cutting method 0 on purpose: it differs from the 6 stored just before, so
    // the check would notice if the flag were ignored.
    StoreShapeChoice({10, "Heart", 0, "Faceted"}, gem, false);
    EXPECT_EQ(gem.numCutMethod, 6) << "the diamond picker leaves the cutting method alone";
}

// Builds a record with no choice (-1) in the four enhancement groups. The colour flag is stored as
// -1 for true and 0 for false.
GemRecord Stone(int16_t kind, int16_t shape, const char* colour = "", bool colourEnhancible = true)
{
    GemRecord gem;
    gem.numStone = kind;
    gem.numShape = shape;
    gem.txtColor = QString::fromLatin1(colour);
    gem.numColor_Enhancible = colourEnhancible ? -1 : 0;
    gem.numColor_Enhance = gem.numBowTie = gem.numPhenomena = gem.numToneSat = -1;
    return gem;
}

// Shape alone does not decide the groups: shape 11 brings the bow-tie for a diamond but phenomena
// for a coloured stone. For the coloured stone the colour group also depends on the record's
// colour flag, as the last two rows show.
TEST(EnhancementRules, TheGroupsShownDependOnTheStone)
{
    struct Case {
        GemRecord gem;
        bool color, bowTie, phenomena, toneSat;
    };
    const Case cases[] = {
        {Stone(76, 0), true, false, false, false},      // round diamond
        {Stone(76, 11), true, true, false, false},      // fancy diamond: bow-tie
        {Stone(76, 18, "Z"), true, false, false, true}, // "Z": tone and saturation
        {Stone(76, 12, "Z"), true, true, false, true},
        {Stone(76, 0, "Z-"), true, false, false, false}, // exactly "Z" only
        {Stone(21, 11), true, false, true, false},       // coloured stone: phenomena
        {Stone(21, 11, "", false), false, false, true, false},
    };
    for (const Case& c : cases) {
        const EnhanceGroups g = GroupsFor(c.gem);
        EXPECT_EQ(g.color, c.color) << c.gem.numStone << "/" << c.gem.numShape;
        EXPECT_EQ(g.bowTie, c.bowTie) << c.gem.numStone << "/" << c.gem.numShape;
        EXPECT_EQ(g.phenomena, c.phenomena) << c.gem.numStone << "/" << c.gem.numShape;
        EXPECT_EQ(g.toneSat, c.toneSat) << c.gem.numStone << "/" << c.gem.numShape;
    }
}

// The result carries the message key and the name of the control that gets the focus, and it tests
// as false when nothing is refused. The two "none" boxes each exclude other ticked treatments, and
// an "other" option needs a text that is more than spaces.
TEST(EnhancementRules, ValidationRefusesInOrderWithTheFocus)
{
    // Each call starts from fresh choices, so a change made for one check cannot leak into the
    // next.
    auto with = [](auto change) {
        EnhanceChoices c;
        change(c);
        return ValidateEnhanceChoices(c);
    };
    EXPECT_FALSE(with([](EnhanceChoices&) {}));
    EXPECT_FALSE(with([](EnhanceChoices& c) { c.ticked[kNoneTreatment] = true; }));
    auto r = with([](EnhanceChoices& c) { c.ticked[kNoneTreatment] = c.ticked[4] = true; });
    EXPECT_EQ(r.key, "Enh2");
    EXPECT_EQ(r.focus, "chkEnhancement_9");
    r = with([](EnhanceChoices& c) { c.ticked[kNoneApparentTreatment] = c.ticked[10] = true; });
    EXPECT_EQ(r.focus, "chkEnhancement_17");
    // With both "none" boxes ticked either could be blamed; the focus goes to box 9, so
    // kNoneTreatment takes precedence.
    r = with([](EnhanceChoices& c) { c.ticked[kNoneApparentTreatment] = c.ticked[kNoneTreatment] = true; });
    EXPECT_EQ(r.focus, "chkEnhancement_9");
    // Both "other" options lack their text here, so the key shows which of the two checks runs
    // first.
    r = with([](EnhanceChoices& c) {
        c.toneSat = kOtherToneSat;
        c.ticked[kOtherTreatment] = true;
    });
    EXPECT_EQ(r.key, "TnS2") << "tone and saturation is checked before the treatments";
    EXPECT_EQ(r.focus, "txtToneSat");
    r = with([](EnhanceChoices& c) {
        c.bowTie = kOtherBowTie;
        c.txtBowTie = "  ";
    });
    EXPECT_EQ(r.key, "Bow2");
    r = with([](EnhanceChoices& c) { c.phenomena = kOtherPhenomenon; });
    EXPECT_EQ(r.key, "Phe2");
    r = with([](EnhanceChoices& c) { c.ticked[kOtherTreatment] = true; });
    EXPECT_EQ(r.key, "Enh1");
    EXPECT_EQ(r.focus, "txtEnhancement");
    r = with([](EnhanceChoices& c) { c.color = kOtherEnhanceColor; });
    EXPECT_EQ(r.key, "Clr2");
}

// Follows one record through load, comparison, store and reload. Colour "H" hides tone and
// saturation, so the stored 1 loads as -1 and the page counts as changed before anything is
// clicked. Only after storing has overwritten the hidden values does a fresh load compare equal.
TEST(EnhancementRules, HiddenGroupsLoadEmptyAndStoreAsNone)
{
    // A diamond re-graded from "Z" keeps its stored tone and saturation only until the page stores again.
    GemRecord gem = Stone(76, 0, "H");
    gem.numToneSat = 1;
    gem.txtToneSat = QStringLiteral("Intense");
    // In this array num is a flag, -1 for ticked and 0 for not, with the text beside it. The text
    // of the "other" entry is typed by the user; for the rest, storing supplies it, as with
    // "Annealed" for entry 15.
    gem.arrGemEnhancements[kOtherTreatment] = {-1, QStringLiteral("Fracture filled")};
    gem.arrGemEnhancements[4] = {-1, QStringLiteral("Heat treated")};
    gem.numColor_Enhance = kOtherEnhanceColor;
    gem.txtColor_Enhance = QStringLiteral("Teal");

    EnhanceChoices c = LoadEnhanceChoices(gem);
    EXPECT_EQ(c.toneSat, -1);
    EXPECT_EQ(c.color, kOtherEnhanceColor);
    EXPECT_EQ(c.txtColor, "Teal");
    EXPECT_EQ(c.txtEnhancement, "Fracture filled");
    EXPECT_TRUE(EnhanceChoicesChanged(c, gem)) << "the hidden stored choice counts as a change";

    c.ticked[kOtherTreatment] = false; // unticked: its text is not stored
    c.ticked[15] = true;
    StoreEnhanceChoices(c, gem);
    EXPECT_EQ(gem.numToneSat, -1);
    EXPECT_EQ(gem.txtToneSat, "");
    EXPECT_EQ(gem.arrGemEnhancements[kOtherTreatment].num, 0);
    EXPECT_EQ(gem.arrGemEnhancements[kOtherTreatment].txt, "");
    EXPECT_EQ(gem.arrGemEnhancements[15].txt, "Annealed");
    EXPECT_EQ(gem.arrGemEnhancements[4].txt, "Heat treated");
    EXPECT_EQ(gem.txtColor_Enhance, "Teal");
    EXPECT_FALSE(EnhanceChoicesChanged(LoadEnhanceChoices(gem), gem));
}

TEST(InstrumentRules, SelectAllLeavesTheTaggedBoxesAndOtherNeedsAText)
{
    // The "all" and "other" boxes must keep whatever state they had. Running from both states
    // catches a function that ticks them as well as one that clears them.
    for (const bool start : {false, true}) {
        InstrumentChoices c;
        c.ticked[kAllInstruments] = c.ticked[kOtherInstrument] = start;
        SelectAllInstruments(c, true);
        for (int i = 0; i < kInstrumentCount; ++i)
            EXPECT_EQ(c.ticked[static_cast<std::size_t>(i)],
                      i == kAllInstruments || i == kOtherInstrument ? start : true)
                << i;
        SelectAllInstruments(c, false);
        EXPECT_EQ(c.ticked[kAllInstruments], start);
        EXPECT_FALSE(c.ticked[3]);
    }

    InstrumentChoices c;
    c.ticked[kOtherInstrument] = true;
    c.txtInstrument = QStringLiteral("   ");
    EXPECT_EQ(ValidateInstrumentChoices(c).key, "Ins1");
    c.txtInstrument = QStringLiteral("Hand lens");
    EXPECT_FALSE(ValidateInstrumentChoices(c));

    JewelryRecord jewelry;
    // Box 1 gets its text from the fixed list and the "other" box gets the typed one, so both
    // sources are checked in the stored record.
    c.ticked[1] = true;
    EXPECT_TRUE(InstrumentChoicesChanged(c, jewelry));
    StoreInstrumentChoices(c, jewelry);
    EXPECT_EQ(jewelry.arrInstruments[1].txt, "10x Loupe");
    EXPECT_EQ(jewelry.arrInstruments[kOtherInstrument].txt, "Hand lens");
    EXPECT_FALSE(InstrumentChoicesChanged(LoadInstrumentChoices(jewelry), jewelry));
    // One trailing space is enough to count as a change, because the comparison is exact and does
    // not trim.
    c.txtInstrument = QStringLiteral("Hand lens ");
    EXPECT_TRUE(InstrumentChoicesChanged(c, jewelry));
}

} // namespace
