/*
 * Exercises the rules behind the diamond page without opening a form. LoadDiamondAttributes builds
 * a state from the shared curGem and curJewelry records, a test edits that state as a user would,
 * CheckDiamondAttributes judges it and StoreDiamondAttributes writes it back. IsDiamondDataChanged
 * compares a state with the gem record, so a load straight after a store should report no change.
 * The records are globals and the grading system in force is a setting apart from them, so both
 * have to be in place before the load.
 */
#include "stones/DiamondAttributes.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "tests/stones/StonesFixture.h"

#include <gtest/gtest.h>

using namespace stones;
using appraisaldb::curGem;
using appraisaldb::curJewelry;

namespace {

// Adds one ready graded stone to the shared fixture. Tests that skip gradeUnderGia start with no
// grades, under GIA as the system in force.
class DiamondAttributesTest : public stonestest::StonesTest {
protected:
    // A GIA-graded round diamond: VS1, G, culet "other..." with a text, medium fluorescence.
    void gradeUnderGia()
    {
        // Load compares this number with the system in force; when they differ, the clarity and
        // colour below open as -1.
        curJewelry.numGrading_System = 0;
        curJewelry.txtGrading_System = QStringLiteral("VELOR-GIA");
        // Index and text have to agree: a stored grade is accepted only if its text is exactly the
        // one the scale has at that index.
        curGem.numClarity = 8;
        curGem.txtClarity = QStringLiteral("VS1");
        curGem.numColor = 6;
        curGem.txtColor = QStringLiteral("G");
        // Index 8 is the culet's "other..." option, so txtCulet holds typed text here.
        // Fluorescence index 2 is an ordinary option, and its text is just the caption.
        curGem.numCulet = 8;
        curGem.txtCulet = QStringLiteral("pointed, chipped");
        curGem.numFluorescence = 2;
        curGem.txtFluorescence = QStringLiteral("Medium");
        curGem.txtDesc = QStringLiteral("Nice stone");
    }
};

TEST_F(DiamondAttributesTest, GroupsCarryTheirOptionsAndOtherTextBoxes)
{
    // Nine captions run from 0 to 8 with "other..." last, which makes index 7 the last fixed
    // choice.
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Culet).captions.size(), 9);
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Culet).captions[7], QStringLiteral("Extremely Large"));
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Culet).otherIndex(), 8);
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Fluorescence).maxLength, 64);
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Symmetry).captions[5], QStringLiteral("other..."));
    EXPECT_EQ(DiamondGroupOf(DiamondGroup::Polish).textBoxName, QStringLiteral("txtPolish"));
}

TEST_F(DiamondAttributesTest, LoadShowsWhatWasStoredUnderTheSystemInForce)
{
    gradeUnderGia();
    curGem.numPolish = 9; // outside the group: no choice
    const DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    // GIA clarity has 23 cells, while the colour scale has 45, hence 44 as its last index.
    EXPECT_EQ(state.clarityScale.cellCount(), 23);
    EXPECT_EQ(state.numLastColorCell, 44);
    EXPECT_EQ(state.numCurClarity, 8);
    EXPECT_EQ(state.numCurColor, 6);
    EXPECT_EQ(state.choice(DiamondGroup::Culet).current, 8);
    EXPECT_EQ(state.choice(DiamondGroup::Culet).otherText, QStringLiteral("pointed, chipped"));
    EXPECT_EQ(state.choice(DiamondGroup::Fluorescence).current, 2);
    // The stored "Medium" is the caption of option 2, not typed text, so it must not turn up in
    // the box for other texts.
    EXPECT_EQ(state.choice(DiamondGroup::Fluorescence).otherText, QString());
    EXPECT_EQ(state.choice(DiamondGroup::Polish).current, -1);
    EXPECT_EQ(state.choice(DiamondGroup::Symmetry).current, -1);
    EXPECT_EQ(state.description, QStringLiteral("Nice stone"));
    // The state holds -1 for polish while the record held 9, so the record is brought in line
    // before the two are compared.
    curGem.numPolish = -1;
    EXPECT_FALSE(IsDiamondDataChanged(LoadDiamondAttributes(curGem, curJewelry), curGem));
}

TEST_F(DiamondAttributesTest, AnotherSystemOpensEmptyAndSavesUnderTheNewOne)
{
    gradeUnderGia();
    // Changes the system in force but leaves curJewelry at GIA, as when the setting is switched
    // after the appraisal was saved.
    useSystem(kGradingAGS, QStringLiteral("VELOR-AGS"));
    DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    EXPECT_EQ(state.numCurClarity, -1);
    EXPECT_EQ(state.numCurColor, -1);
    // The state holds -1 where the gem still has 8 and 6, so merely opening the stone under
    // another system counts as a change.
    EXPECT_TRUE(IsDiamondDataChanged(state, curGem));
    // Both grades are missing, and colour is reported because it is checked before clarity.
    EXPECT_EQ(CheckDiamondAttributes(state, 1).key, QStringLiteral("Clr1"));

    // Odd cells lie between two grades: colour cell 1 is stored as "0-0.5" and clarity cell 7 as "
    // 3- 4", padding included.
    state.numCurColor = 1;
    state.numCurClarity = 7;
    StoreDiamondAttributes(state, curGem, curJewelry);
    // Storing also moves the whole appraisal to the system in force, which affects how its other
    // stones load afterwards.
    EXPECT_EQ(curJewelry.numGrading_System, 1);
    EXPECT_EQ(curJewelry.txtGrading_System, QStringLiteral("VELOR-AGS"));
    EXPECT_EQ(curGem.txtColor, QStringLiteral("0-0.5"));
    EXPECT_EQ(curGem.txtClarity, QStringLiteral(" 3- 4"));
    EXPECT_EQ(curGem.numColor_Enhancible, 0);

    // A second stone of the appraisal, still with its GIA grades, is not relabelled on the AGS scale.
    appraisaldb::GemRecord other = curGem;
    other.numClarity = 8;
    other.txtClarity = QStringLiteral("VS1");
    other.numColor = 6;
    other.txtColor = QStringLiteral("G");
    // The appraisal's system now matches, so the number alone would let these grades through. They
    // are refused because "VS1" and "G" are not the AGS texts at cells 8 and 6.
    const DiamondAttributes second = LoadDiamondAttributes(other, curJewelry);
    EXPECT_EQ(second.numCurClarity, -1);
    EXPECT_EQ(second.numCurColor, -1);
}

TEST_F(DiamondAttributesTest, ChecksRunInScreenOrder)
{
    // One state serves the whole test. Polish and symmetry stay unset until the end, so they
    // cannot influence the table of cases.
    DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    // One row of input and expected result. An empty key goes with a passed check, and an empty
    // focus means that no text box is named.
    struct Case {
        const char* name;
        int16_t color, clarity, quantity;
        int16_t fluorescence;
        const char* fluorescenceText;
        int16_t culet;
        DiamondCheck::Kind kind;
        const char* key;
        const char* focus;
    };
    // Missing clarity is a warning for one stone of ordinary colour, but a question for colour 44,
    // the last GIA cell, or for quantity 2. Fluorescence 5 needs text that is more than blanks,
    // whereas culet 8 passes without any.
    const std::vector<Case> cases{
        {"no colour", -1, 4, 1, -1, "", -1, DiamondCheck::Warning, "Clr1", ""},
        {"no clarity, one stone", 6, -1, 1, -1, "", -1, DiamondCheck::Warning, "Cla1", ""},
        {"no clarity, fancy colour", 44, -1, 1, -1, "", -1, DiamondCheck::Question, "Cla1", ""},
        {"no clarity, two stones", 6, -1, 2, -1, "", -1, DiamondCheck::Question, "Cla1", ""},
        {"other fluorescence of blanks", 6, 4, 1, 5, "  ", -1, DiamondCheck::Warning, "Flu2", "txtFluorescence"},
        {"other fluorescence typed", 6, 4, 1, 5, " blue", -1, DiamondCheck::Passed, "", ""},
        {"other culet without text", 6, 4, 1, -1, "", 8, DiamondCheck::Passed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field that the rows vary is set again each time, so nothing carries over from the
        // row before.
        state.numCurColor = c.color;
        state.numCurClarity = c.clarity;
        state.choice(DiamondGroup::Fluorescence) = {c.fluorescence, QString::fromLatin1(c.fluorescenceText)};
        state.choice(DiamondGroup::Culet) = {c.culet, QString()};
        const DiamondCheck check = CheckDiamondAttributes(state, c.quantity);
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.key, QString::fromLatin1(c.key));
        EXPECT_EQ(check.focus, QString::fromLatin1(c.focus));
    }
    // After Yes to the clarity question the later checks still run.
    state.numCurColor = 44;
    state.numCurClarity = -1;
    state.choice(DiamondGroup::Fluorescence) = {5, QStringLiteral("  ")};
    // The third argument says that the clarity question was already answered with Yes. The check
    // then passes over it and reaches the blank fluorescence text.
    EXPECT_EQ(CheckDiamondAttributes(state, 1, true).key, QStringLiteral("Flu2"));
    state.choice(DiamondGroup::Fluorescence) = {};
    EXPECT_EQ(CheckDiamondAttributes(state, 1, true).kind, DiamondCheck::Passed);
    // With false the same state raises the question again, so the answer is not remembered in the
    // state.
    EXPECT_EQ(CheckDiamondAttributes(state, 1, false).kind, DiamondCheck::Question);
    state.numCurClarity = 4;
    // Polish and symmetry both lack their text. Polish is reported first, and symmetry comes up
    // once polish is filled in.
    state.choice(DiamondGroup::Polish) = {5, QString()};
    state.choice(DiamondGroup::Symmetry) = {5, QString()};
    EXPECT_EQ(CheckDiamondAttributes(state, 1).key, QStringLiteral("Pol2"));
    state.choice(DiamondGroup::Polish) = {5, QStringLiteral("fine")};
    EXPECT_EQ(CheckDiamondAttributes(state, 1).key, QStringLiteral("Sym2"));
}

TEST_F(DiamondAttributesTest, StoresCaptionsTypedTextsAndTheFancyColourFlag)
{
    DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    state.numCurColor = 44;
    state.numCurClarity = -1;
    // Each group covers a different rule: "other" without text, a fixed option with left-over
    // text, typed text with outer blanks, and no choice with hidden text.
    state.choice(DiamondGroup::Culet) = {8, QString()};
    state.choice(DiamondGroup::Fluorescence) = {3, QStringLiteral("left over")};
    state.choice(DiamondGroup::Polish) = {5, QStringLiteral(" as typed ")};
    state.choice(DiamondGroup::Symmetry) = {-1, QStringLiteral("hidden")};
    state.description = QStringLiteral("Line one\nline two");
    StoreDiamondAttributes(state, curGem, curJewelry);
    EXPECT_EQ(curJewelry.numGrading_System, 0);
    EXPECT_EQ(curJewelry.txtGrading_System, QStringLiteral("VELOR-GIA"));
    EXPECT_EQ(curGem.numColor, 44);
    EXPECT_EQ(curGem.txtColor, QStringLiteral("Z"));
    // The flag is -1 for the last colour cell of the scale and 0 for the rest.
    EXPECT_EQ(curGem.numColor_Enhancible, -1);
    EXPECT_EQ(curGem.numClarity, -1);
    EXPECT_EQ(curGem.txtClarity, QString());
    EXPECT_EQ(curGem.numCulet, 8);
    EXPECT_EQ(curGem.txtCulet, QString());
    // Option 3 has its own caption, so "Strong" is stored and "left over" is dropped.
    EXPECT_EQ(curGem.txtFluorescence, QStringLiteral("Strong"));
    // Typed text is stored untrimmed, although the check ignores blanks when deciding whether
    // there is any.
    EXPECT_EQ(curGem.txtPolish, QStringLiteral(" as typed "));
    EXPECT_EQ(curGem.numSymmetry, -1);
    EXPECT_EQ(curGem.txtSymmetry, QString());
    EXPECT_EQ(curGem.txtDesc, QStringLiteral("Line one\nline two"));
    EXPECT_FALSE(IsDiamondDataChanged(LoadDiamondAttributes(curGem, curJewelry), curGem));

    state.numCurColor = 43; // Y-Z is no fancy colour
    // Stores over the same record, so the flag left at -1 by the first store has to be reset.
    StoreDiamondAttributes(state, curGem, curJewelry);
    EXPECT_EQ(curGem.txtColor, QStringLiteral("Y-Z"));
    EXPECT_EQ(curGem.numColor_Enhancible, 0);
}

TEST_F(DiamondAttributesTest, NoSI3StoresSI2InCellSixteen)
{
    // The last argument gives up SI3. The scale keeps its 23 cells, so later indices such as 17 do
    // not shift.
    useSystem(kGradingGIA, QStringLiteral("VELOR-GIA"), true);
    DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    state.numCurColor = 0;
    state.numCurClarity = 16;
    StoreDiamondAttributes(state, curGem, curJewelry);
    // Cells 14 and 16 both read "SI2" now, and the stored index is what tells them apart.
    EXPECT_EQ(curGem.numClarity, 16);
    EXPECT_EQ(curGem.txtClarity, QStringLiteral("SI2"));
    state.numCurClarity = 17;
    StoreDiamondAttributes(state, curGem, curJewelry);
    EXPECT_EQ(curGem.txtClarity, QStringLiteral("SI2-I1"));
}

TEST_F(DiamondAttributesTest, OtherTextCountsAsAChangeOnlyForTheOtherOption)
{
    gradeUnderGia();
    DiamondAttributes state = LoadDiamondAttributes(curGem, curJewelry);
    // Fluorescence is at option 2, so the text in its box would not be stored and does not count
    // as a change.
    state.choice(DiamondGroup::Fluorescence).otherText = QStringLiteral("left in the hidden box");
    EXPECT_FALSE(IsDiamondDataChanged(state, curGem));
    state.choice(DiamondGroup::Culet).otherText = QStringLiteral("pointed");
    EXPECT_TRUE(IsDiamondDataChanged(state, curGem));
    // Loading again discards the culet edit, leaving the description as the sole difference: one
    // letter in another case.
    state = LoadDiamondAttributes(curGem, curJewelry);
    state.description = QStringLiteral("nice stone");
    EXPECT_TRUE(IsDiamondDataChanged(state, curGem));
}

TEST_F(DiamondAttributesTest, OneRoundStoneGoesOnToTheCutGrade)
{
    // The cut grade page needs both shape 0 and a quantity of 1. Each of the next two steps breaks
    // one condition while the other holds.
    curGem.numShape = 0;
    curGem.numQuantity = 1;
    EXPECT_EQ(NextDiamondPage(curGem), QStringLiteral("frmDiaCut"));
    curGem.numQuantity = 2;
    EXPECT_EQ(NextDiamondPage(curGem), QStringLiteral("frmEnhance"));
    curGem.numQuantity = 1;
    curGem.numShape = 1;
    EXPECT_EQ(NextDiamondPage(curGem), QStringLiteral("frmEnhance"));
}

} // namespace
