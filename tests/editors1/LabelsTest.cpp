/*
 * Checks the editor for the certificate label texts, from the rules behind it to its buttons. A
 * label is stored with one blank at its end and shown in its box without it, so texts are put in a
 * normal form on the way back. Two tests check the tab layout and this normal form without a
 * window; the others open the form, edit or restore boxes and leave by Finish or Cancel. Boxes are
 * found by the label's index in the list, not by their place on a tab, and the list changes when
 * Finish is used.
 */
#include "customization/LabelsRules.h"
#include "customization/frmLabels.h"
#include "tests/editors1/EditorsFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <set>

using customization::frmLabels;
using editorstest::MsgResult;
namespace s = settings;

namespace {

class LabelsTest : public editorstest::EditorsTest {
protected:
    frmLabels* openLabels()
    {
        frmLabels* form = open<frmLabels>();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Every entry changed from its default, so that a restore shows.
    static void customiseAll()
    {
        // The texts already have the stored form with one blank at the end, so opening the form on
        // them shows "Mine 2:" and counts as no change.
        for (int i = 0; i < s::ListEntryCount(s::arrPrtLabels); ++i)
            s::arrPrtLabels[i] = QStringLiteral("Mine %1: ").arg(i);
    }
};

TEST(LabelsRules, EveryLabelHasOneBoxOnOneTab)
{
    // insert() reports a second box for the same label. With 125 different indexes, the smallest 0
    // and the largest 124, none can be left out.
    std::set<int> seen;
    for (const auto& tab : customization::LabelTabs()) {
        for (const auto& label : tab.labels)
            EXPECT_TRUE(seen.insert(label.index).second) << label.index;
    }
    EXPECT_EQ(seen.size(), 125u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 124);
    EXPECT_EQ(customization::DefaultLabelText(72), QStringLiteral("Manufaturing Method:"));
}

TEST(LabelsRules, BoxesAreStoredTrimmedWithOneBlank)
{
    // Outer blanks go and one is added at the end, unless nothing is left: a box of blanks is
    // stored as empty text, not as a single blank.
    const std::pair<const char*, const char*> cases[] = {
        {"  Weight  ", "Weight "}, {"", ""}, {"   ", ""}, {"Carat weight:", "Carat weight: "}, {" a b ", "a b "}};
    for (const auto& [box, stored] : cases)
        EXPECT_EQ(customization::NormalLabel(QString::fromLatin1(box)), QString::fromLatin1(stored)) << box;
}

TEST_F(LabelsTest, OpensWithTheListAndFinishWithoutChangeMarksNothing)
{
    ASSERT_EQ(s::ListEntryCount(s::arrPrtLabels), 125);
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Certificate Labels Definition"));
    EXPECT_EQ(form->cmdTab->count(), 9);
    EXPECT_EQ(form->txtLabel.count(), 125);
    EXPECT_EQ(form->txtLabel[32]->text(), customization::LabelBoxText(s::arrPrtLabels[32]));
    EXPECT_FALSE(form->txtLabel[1]->text().endsWith(u' '));
    EXPECT_EQ(form->lblLabel[1]->text(), QStringLiteral("Customer:"));
    EXPECT_EQ(form->txtLabel[1]->maxLength(), 50);
    // Makes sure the next check means something: without its final blank this label is still
    // longer than 50, the limit seen on box 1, so that limit would cut it.
    ASSERT_GT(s::arrPrtLabels[117].size(), 51);
    EXPECT_EQ(form->txtLabel[117]->text() + u' ', s::arrPrtLabels[117]) << "a longer shipped label is shown whole";
    EXPECT_FALSE(form->LabelsChanged());
    lookAtTabs(form, form->cmdTab, QStringLiteral("frmLabels"));

    form->cmdOk->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appshell::numDialogOK, -1);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
    EXPECT_EQ(ui.messages.count(), 0u);
}

TEST_F(LabelsTest, FinishStoresTheBoxesInTheirNormalForm)
{
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    // Kept to show that a box with extra blanks goes back to exactly the stored text.
    const QString customer = s::arrPrtLabels[1];
    type(form->txtLabel[1], QStringLiteral("   ") + form->txtLabel[1]->text() + QStringLiteral("  "));
    EXPECT_FALSE(form->LabelsChanged()) << "surrounding blanks alone are no change";
    type(form->txtLabel[8], QStringLiteral("  Weight  "));
    // An emptied label is a real change and must be stored empty, without the final blank.
    type(form->txtLabel[83], QString());
    EXPECT_TRUE(form->LabelsChanged());

    form->imgFinish->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(s::arrPrtLabels[8], QStringLiteral("Weight "));
    EXPECT_EQ(s::arrPrtLabels[83], QString());
    EXPECT_EQ(s::arrPrtLabels[1], customer);
    EXPECT_EQ(s::arrPrtLabels.size(), 126) << "the empty slot after the entries stays";
}

// The customised texts differ from every default, so each box shows whether it was restored.
TEST_F(LabelsTest, RestoreAsksFirstAndTheCurrentWindowRestoresOnlyItsTab)
{
    customiseAll();
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtLabel[2]->text(), QStringLiteral("Mine 2:"));

    ui.messages.answer(MsgResult::No);
    form->cmdRestoreWindow->click();
    EXPECT_TRUE(lastAsked(QStringLiteral("17")));
    EXPECT_EQ(form->txtLabel[2]->text(), QStringLiteral("Mine 2:"));

    // Labels 1 and 2 are on this tab. Label 3 follows them in the list but not on the tab, so it
    // must keep its own text, as must label 0.
    form->cmdTab->setCurrentIndex(0); // "&Client"
    ui.messages.answer(MsgResult::Yes);
    form->cmdRestoreWindow->click();
    EXPECT_EQ(form->txtLabel[1]->text(), QStringLiteral("Customer:"));
    EXPECT_EQ(form->txtLabel[2]->text(), QStringLiteral("Address:"));
    EXPECT_EQ(form->txtLabel[3]->text(), QStringLiteral("Mine 3:"));
    EXPECT_EQ(form->txtLabel[0]->text(), QStringLiteral("Mine 0:"));

    // The indexes on a tab need not be neighbours: 0 and 74 are restored here together, and 13 is
    // left alone.
    form->cmdTab->setCurrentIndex(5); // "&Metals"
    ui.messages.answer(MsgResult::Yes);
    form->cmdRestoreWindow->click();
    EXPECT_EQ(form->txtLabel[0]->text(), QStringLiteral("Color:"));
    EXPECT_EQ(form->txtLabel[74]->text(), QStringLiteral("Trademarks/Engraving/Identification Marks:"));
    EXPECT_EQ(form->txtLabel[13]->text(), QStringLiteral("Mine 13:"));
    EXPECT_EQ(s::arrPrtLabels[0], QStringLiteral("Mine 0: ")) << "restoring changes only the boxes";
}

TEST_F(LabelsTest, RestoreAllThenCancelLeavesTheList)
{
    customiseAll();
    // A copy of the whole list, to compare with once the editor has been cancelled.
    const QStringList before = s::arrPrtLabels;
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    ui.messages.answer(MsgResult::Yes);
    form->cmdRestoreAll->click();
    EXPECT_EQ(form->txtLabel[124]->text(), QStringLiteral("Devaluation (such as damage):"));
    EXPECT_EQ(form->txtLabel[0]->text(), QStringLiteral("Color:"));

    // Restored texts count as edits, so Cancel asks. No stays in the editor, and the Yes that
    // follows drops the restored texts.
    ui.messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), frmLabels::kFormName);
    EXPECT_TRUE(lastAsked(QStringLiteral("17")));
    ui.messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_EQ(s::arrPrtLabels, before);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

TEST_F(LabelsTest, CancelWithoutChangeAsksNothing)
{
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    // No answer is prepared, as an unedited form has nothing to ask about.
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(ui.messages.count(), 0u);
}

TEST_F(LabelsTest, AShortListLeavesTheOtherBoxesOut)
{
    // The last slot is the empty one after the entries, so four slots make three entries. The
    // empty third slot is still an entry: restoring fills it with "Address:", while the fourth
    // stays empty.
    s::arrPrtLabels = {QStringLiteral("Colour: "), QStringLiteral("Client: "), QString(), QString()};
    frmLabels* form = openLabels();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtLabel[1]->text(), QStringLiteral("Client:"));
    EXPECT_EQ(form->txtLabel[3]->text(), QString());
    type(form->txtLabel[40], QStringLiteral("Intensity:")); // no entry behind it
    // Text in a box without an entry has nowhere to be stored and so is no change.
    EXPECT_FALSE(form->LabelsChanged());
    ui.messages.answer(MsgResult::Yes);
    form->cmdRestoreAll->click();
    EXPECT_EQ(form->txtLabel[2]->text(), QStringLiteral("Address:"));
    EXPECT_EQ(form->txtLabel[5]->text(), QString()) << "boxes without an entry are not restored";
    // Finish writes the three entries with their final blank and keeps the list at four slots;
    // neither the text typed in box 40 nor the defaults of later labels lengthen it.
    form->cmdOk->click();
    EXPECT_EQ(s::arrPrtLabels, (QStringList{QStringLiteral("Color: "), QStringLiteral("Customer: "),
                                            QStringLiteral("Address: "), QString()}));
}

} // namespace
