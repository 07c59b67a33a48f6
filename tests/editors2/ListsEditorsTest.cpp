/*
 * Drives the editors for the jewelry, shape and stone names and for the watch brands by their own
 * controls, then checks the settings lists, the messages shown and which form is on top. A form
 * copies the settings into its boxes or list when it opens, so a test prepares the settings first.
 * Edits stay in the form until cmdOk or imgFinish stores them, and a confirmed cancel drops them.
 * Answers to messages are queued before the click that raises the message.
 */
#include "appraisaldb/records/CurrentRecords.h"
#include "customization/TermLists.h"
#include "customization/frmStShs.h"
#include "customization/frmWatches.h"
#include "settings/values/SettingsValues.h"
#include "tests/editors2/EditorsFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace editorstest {
namespace {

using customization::frmStShs;
using customization::frmWatches;
using platform::ui::MsgResult;

class ListsEditorsTest : public EditorsTest {
protected:
    // Gives the entries in the order shown, so one comparison checks sorting, trimming and
    // duplicates together.
    static QStringList listed(const QComboBox* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
};

// SortedPlace gives the index to insert at. "Beta" equals "beta" at index 1 when case is ignored
// and so goes to 2; "Zenith" comes after everything and gets 3, the size of the list, which is
// still a valid place to insert.
TEST(TermListsTest, SortedPlaceIsAfterEqualNamesWithoutRegardToCase)
{
    const QStringList brands = {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")};
    EXPECT_EQ(customization::SortedPlace(brands, QStringLiteral("Beta")), 2);
    EXPECT_EQ(customization::SortedPlace(brands, QStringLiteral("aardvark")), 0);
    EXPECT_EQ(customization::SortedPlace(brands, QStringLiteral("Zenith")), 3);
    // The restore buttons put a default name into each box by its index, so the default lists need
    // exactly as many names as there are boxes.
    EXPECT_EQ(customization::DefaultStoneNames().size(), customization::kStoneBoxes);
    EXPECT_EQ(customization::DefaultStoneNames().at(64), QStringLiteral("Strontium Titanate"));
    EXPECT_EQ(customization::DefaultShapeNames().size(), customization::kShapeBoxes);
}

TEST_F(ListsEditorsTest, RestoringGivesTheNamesTheShippedSettingsHold)
{
    // The settings loaded here are the shipped ones, which the stone catalogue also follows.
    const QStringList shipped[] = {settings::arrJewelryTypes, settings::arrShapeNames, settings::arrStoneNames};
    frmStShs* form = open<frmStShs>(QStringLiteral("frmStShs"));
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdRestoreAll"));
    // Same order as in shipped, because the loop pairs the two arrays by index.
    const platform::ui::ControlArray<QLineEdit>* boxes[] = {&form->txtJewelry, &form->txtShape, &form->txtStone};
    for (int list = 0; list < 3; ++list) {
        for (int i = 0; i < settings::ListEntryCount(shipped[list]); ++i) {
            // Stored names may end in blanks while the boxes show them trimmed, so the expected
            // name is trimmed too.
            EXPECT_EQ((*boxes[list])[i]->text(), shipped[list].at(i).trimmed()) << "list " << list << ", entry " << i;
        }
    }
}

TEST_F(ListsEditorsTest, NamesLoadTrimmedAndOnlyRealChangesCount)
{
    // The last slot does not count as an entry: with size 4, boxes 0 to 2 can be edited and box 3
    // is blank and disabled.
    settings::arrJewelryTypes.resize(4); // three entries and the empty slot
    settings::arrShapeNames[2] = QStringLiteral("Full cut");
    frmStShs* form = open<frmStShs>(QStringLiteral("frmStShs"));
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Stones and Shapes Definition"));
    EXPECT_EQ(form->txtJewelry[1]->text(), settings::arrJewelryTypes[1]);
    EXPECT_TRUE(form->txtJewelry[2]->isEnabled());
    EXPECT_FALSE(form->txtJewelry[3]->isEnabled());
    EXPECT_EQ(form->txtJewelry[3]->text(), QString());
    EXPECT_EQ(form->lblStone[76]->text(), QStringLiteral("Diamond"));
    EXPECT_EQ(form->txtStone[77]->text(), settings::arrStoneNames[77]);
    EXPECT_EQ(form->ListsChanged(), 0);

    // Blanks around a name are dropped before it is compared. This text therefore equals the "Full
    // cut" put into the settings above, nothing counts as changed, and the cancel below closes the
    // form without a question.
    form->txtShape[2]->setText(QStringLiteral("  Full cut "));
    EXPECT_EQ(form->ListsChanged(), 0);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));

    form = open<frmStShs>(QStringLiteral("frmStShs"));
    form->txtShape[5]->setText(QStringLiteral("  Old Euro cut "));
    form->txtStone[40]->setText(QStringLiteral("Pink Beryl"));
    // No to the question on cancel keeps the form open with its edits, and the cmdOk that follows
    // stores those same edits.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmStShs"));
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    // -1 is the value for true here; the flag stays 0 when a form finishes without a change.
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(settings::arrShapeNames[5], QStringLiteral("Old Euro cut"));
    EXPECT_EQ(settings::arrStoneNames[40], QStringLiteral("Pink Beryl"));
    // Storing fills the existing slots and does not let the disabled boxes lengthen the list.
    EXPECT_EQ(settings::arrJewelryTypes.size(), 4);
}

TEST_F(ListsEditorsTest, RestoreButtonsAskFirstAndPutBackTheDefaults)
{
    frmStShs* form = open<frmStShs>(QStringLiteral("frmStShs"));
    // Marks the first box of each list, one late shape, and stones 75 to 77. Stones 76 and 77 are
    // on the tab with index 6 and 75 is not, so these three show where a restore of that tab alone
    // has to begin.
    const auto fill = [form] {
        form->txtJewelry[0]->setText(QStringLiteral("x"));
        form->txtShape[21]->setText(QStringLiteral("x"));
        form->txtStone[0]->setText(QStringLiteral("x"));
        form->txtStone[75]->setText(QStringLiteral("x"));
        form->txtStone[76]->setText(QStringLiteral("x"));
        form->txtStone[77]->setText(QStringLiteral("x"));
    };
    fill();
    // No must leave the marks as they are.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdRestoreAll"));
    EXPECT_EQ(form->txtStone[76]->text(), QStringLiteral("x"));

    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdRestoreAll"));
    EXPECT_EQ(form->txtJewelry[0]->text(), QStringLiteral("Bracelet"));
    EXPECT_EQ(form->txtShape[21]->text(), QStringLiteral("Cushion"));
    EXPECT_EQ(form->txtStone[0]->text(), QStringLiteral("Adularia"));
    EXPECT_EQ(form->txtStone[75]->text(), QStringLiteral("other..."));
    EXPECT_EQ(form->txtStone[76]->text(), QStringLiteral("Diamond"));
    EXPECT_EQ(form->txtStone[77]->text(), QStringLiteral("Pearl"));

    fill();
    // cmdRestoreWindow works on the tab shown, so the tab is chosen first. Only Diamond and Pearl
    // come back; stone 75 and the jewelry box keep their "x".
    form->cmdTab->setCurrentIndex(6);
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdRestoreWindow"));
    EXPECT_EQ(form->txtStone[76]->text(), QStringLiteral("Diamond"));
    EXPECT_EQ(form->txtStone[77]->text(), QStringLiteral("Pearl"));
    EXPECT_EQ(form->txtStone[75]->text(), QStringLiteral("x"));
    EXPECT_EQ(form->txtJewelry[0]->text(), QStringLiteral("x"));
    // One question for each of the three restore clicks, whether answered Yes or No.
    EXPECT_EQ(ui.messages.count(), 3u);
    // Only the boxes changed; the lists wait for Finish.
    EXPECT_NE(settings::arrJewelryTypes[0], QStringLiteral("x"));
}

TEST_F(ListsEditorsTest, BrandsAreAddedInOrderAndStoredWithoutBlanks)
{
    // Out of order, with trailing blanks and an empty last slot, so that loading has something to
    // sort, trim and leave out.
    settings::arrWatchBrands = {QStringLiteral("Gamma "), QStringLiteral("Alpha "), QString()};
    frmWatches* form = open<frmWatches>(QStringLiteral("frmWatches"));
    EXPECT_EQ(listed(form->lstBrand), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    // Sorting and trimming on load do not count as a change. Finishing now leaves the stored list
    // alone, with its old order and blanks.
    EXPECT_EQ(form->BrandsChanged(), 0);
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
    EXPECT_EQ(settings::arrWatchBrands.at(0), QStringLiteral("Gamma ")); // untouched

    form = open<frmWatches>(QStringLiteral("frmWatches"));
    form->txtBrand->setText(QStringLiteral("  Beta "));
    click(QStringLiteral("cmdAdd"));
    EXPECT_EQ(listed(form->lstBrand),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // The added brand becomes the current one and the entry box is emptied for the next.
    EXPECT_EQ(form->lstBrand->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(form->txtBrand->text(), QString());
    form->txtBrand->setText(QStringLiteral("Beta"));
    click(QStringLiteral("cmdAdd"));
    // Duplicates are allowed. The second "Beta" goes after the first, as SortedPlace puts equal
    // names: Alpha 0, Beta 1, the new Beta 2, Gamma 3.
    EXPECT_EQ(listed(form->lstBrand).count(QStringLiteral("Beta")), 2);
    EXPECT_EQ(form->lstBrand->currentIndex(), 2);
    click(QStringLiteral("imgFinish"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    // Once something has changed the whole list is written back sorted and trimmed, with the empty
    // slot again at its end.
    EXPECT_EQ(settings::arrWatchBrands, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                     QStringLiteral("Beta"), QStringLiteral("Gamma"), QString()}));
}

TEST_F(ListsEditorsTest, BrandWarningsAndAnEmptyListKeepTheForm)
{
    settings::arrWatchBrands = {QStringLiteral("Rolex "), QString()};
    frmWatches* form = open<frmWatches>(QStringLiteral("frmWatches"));
    // Blanks alone trim to nothing, so the add is refused with a warning instead of adding a
    // nameless entry.
    form->txtBrand->setText(QStringLiteral("   "));
    ui.messages.pressEnter();
    click(QStringLiteral("cmdAdd"));
    ui.messages.pressEnter();
    click(QStringLiteral("cmdRemove")); // nothing chosen
    // A chosen brand is removed without a question, and afterwards no entry is current.
    form->lstBrand->setCurrentIndex(0);
    click(QStringLiteral("cmdRemove"));
    EXPECT_EQ(form->lstBrand->count(), 0);
    EXPECT_EQ(form->lstBrand->currentIndex(), -1);
    ui.messages.pressEnter();
    click(QStringLiteral("cmdOk"));
    // The three warnings in order: adding a blank name, removing with nothing chosen, finishing
    // with an empty list. The last one also stops the store, so the settings keep both slots, the
    // brand and the empty one.
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("Brn2"), QStringLiteral("Brn3"), QStringLiteral("Brn4")}));
    EXPECT_EQ(topName(), QStringLiteral("frmWatches"));
    EXPECT_EQ(settings::arrWatchBrands.size(), 2);

    // Adding the brand back still counts as a change.
    form->txtBrand->setText(QStringLiteral("Rolex"));
    click(QStringLiteral("cmdAdd"));
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    // Three warnings and the question on cancel. Yes drops the edits, so the stored name still has
    // its trailing blank.
    EXPECT_EQ(ui.messages.count(), 4u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(settings::arrWatchBrands.at(0), QStringLiteral("Rolex "));
}

TEST_F(ListsEditorsTest, LookRightOnScreen)
{
    frmStShs* names = open<frmStShs>(QStringLiteral("frmStShs"));
    names->cmdTab->setCurrentIndex(1);
    grab(QStringLiteral("editors2-frmStShs-shapes.png"));
    names->cmdTab->setCurrentIndex(4);
    grab(QStringLiteral("editors2-frmStShs-stones.png"));
    // Switching tabs changes no name, so this cancel needs no queued answer before the next form
    // opens.
    click(QStringLiteral("cmdCancel"));
    open<frmWatches>(QStringLiteral("frmWatches"));
    grab(QStringLiteral("editors2-frmWatches.png"));
}

} // namespace
} // namespace editorstest
