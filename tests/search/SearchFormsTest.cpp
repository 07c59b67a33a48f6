// The search form and its results from the workflow menu: messages, the limit, the sort, the
// columns, Select into the item steps and Reset Workflow.
#include "SearchFixture.h"

#include "appraisaldb/Conventions.h"
#include "appshell/EngineErrors.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <sqlite3.h>

namespace searchtest {
namespace {

using platform::ui::MsgResult;

// Three items of two clients, stored before each test: A-101 and A-102 belong to Adams, B-201 to
// Brown. They differ in update date, workflow mark, description and value, so a test can tell by
// the certificate numbers which rows a search found and in which order. The forms are opened from
// the menu and driven by their buttons, and the stored rows are read back where a button writes to
// the database.
class SearchFormsTest : public SearchTest {
protected:
    // The order matters: storing a client leaves it in curClient, and StoreDatedItem gives each
    // item the client that stands there. An item moved above the other client's line would change
    // its owner.
    void SetUp() override
    {
        SearchTest::SetUp();
        adams = StoreSearchClient(QStringLiteral("Adams"), QStringLiteral("Ann"), QStringLiteral("1 Elm Street"));
        StoreDatedItem(QStringLiteral("A-101"), QStringLiteral("12/10/2026"), [](JewelryRecord& j) {
            j.numGrand_Total_Value = 1234.56f;
            j.txtJewelry_Code = QStringLiteral("MFR-77");
            j.numWorkflow = 7;
            j.txtWorkflow = QStringLiteral("Urgent");
        });
        StoreDatedItem(QStringLiteral("A-102"), QStringLiteral("12/01/2026"), [](JewelryRecord& j) {
            j.txtJewelry = QStringLiteral("Brooch");
            j.numWorkflow = 3;
            j.txtWorkflow = QStringLiteral("Edits Required");
        });
        brown = StoreSearchClient(QStringLiteral("Brown"), QStringLiteral("Bea"), QStringLiteral("2 Oak Road"));
        StoreDatedItem(QStringLiteral("B-201"), QStringLiteral("11/20/2026"), [](JewelryRecord& j) {
            j.numWorkflow = 0;
            j.txtWorkflow = QStringLiteral("None");
            j.txtDesc = QStringLiteral("Platinum band");
            // Components are counted from 1: the vector gets two entries, entry 0 stays unused and
            // numMetalCount is 1. This one metal shows later whether a form has loaded the item's
            // components.
            arrMetals.assign(2, MetalRecord{});
            arrMetals[1].txtColor = QStringLiteral("White");
            numMetalCount = 1;
        });
        // The current records are emptied, so what a test finds in them afterwards was put there
        // by the forms and is not left over from this setup.
        ClearCurrentClient();
        ClearCurrentJewelry();
    }

    // Searches for descriptions with "Item" (the two items of Adams) and gives the results.
    workflow::frmListSearch* searchItems(workflow::frmJewelrySearch* search)
    {
        // The stored default description is "Item " and the certificate number. B-201 has
        // "Platinum band" instead, which keeps it out of this search.
        search->txtDesc[0]->setText(QStringLiteral("Item"));
        search->cmdFind[0]->click();
        return top<workflow::frmListSearch>();
    }

    // Reads the mark from the table itself, so a test sees what was saved and not what the grid
    // shows. The row is read without a check for an empty result, so certNo must be that of a
    // stored item.
    int16_t storedWorkflow(const QString& certNo, QString* text = nullptr)
    {
        platform::jet::Recordset row = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = ") + platform::jet::QuoteText(certNo), QString());
        if (text) {
            *text = row.Field(QStringLiteral("txtWorkflow")).ToText();
        }
        return row.Field(QStringLiteral("numWorkflow")).ToInt16();
    }

    // One column of the results from top to bottom. Row 0 holds the headers and the row after the
    // last result is empty, so the loop runs from 1 to numSearchResults.
    QStringList listed(workflow::frmListSearch* list, int col)
    {
        QStringList cells;
        for (int r = 1; r <= list->numSearchResults; ++r) {
            cells << list->grdJewelrys->TextMatrix(r, col);
        }
        return cells;
    }

    // Client ids from SetUp, for the tests that add items to a client, remove one or compare the
    // selected one.
    int32_t adams = 0;
    int32_t brown = 0;
};

// One form goes through all the messages in turn, and each bad criterion is cleared or replaced
// before the next step because the check stops at the first one. The reply to a message is queued
// before the click: click() runs the handler before it returns, so afterwards it would be too
// late.
TEST_F(SearchFormsTest, CriteriaMessagesKeepTheFormAndFocusTheBox)
{
    workflow::frmJewelrySearch* search = openSearch();
    ASSERT_NE(search, nullptr);
    // The menu waits at the bottom of the stack with the code of the jewelry step. A search that
    // ends with OK therefore continues the menu as that step would.
    EXPECT_EQ(appshell::frmStack.entries[0].numReturnCode, workflow::kJewelryStep);
    EXPECT_EQ(search->lblCurrency[0]->text(), QStringLiteral("$"));

    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    // The whole list is compared here, as this is the first message. The keys pile up after that,
    // so the later checks look at the last one.
    EXPECT_EQ(shownKeys(), QStringList{"Crh1"});

    // The other type: its box shows; blank, it is refused and takes the focus.
    search->btnAppraisalType->option(workflow::kOtherSearchAppraisalType)->click();
    EXPECT_FALSE(search->txtAppraisalType->isHidden());
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Typ2"));
    EXPECT_EQ(search->focusWidget(), search->txtAppraisalType);
    // A second click clears the choice.
    search->btnAppraisalType->option(workflow::kOtherSearchAppraisalType)->click();
    // -1 stands for no choice. A leftover index would bring "Typ2" again in the next search
    // instead of the date message.
    EXPECT_EQ(search->numAppraisalTypeIndex, -1);

    // A month alone: the empty year gets the focus, as in the rule for a date without a year.
    search->txtFromMM->setText(QStringLiteral("3"));
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Dat1"));
    EXPECT_EQ(search->focusWidget(), search->txtFromYY);
    search->txtFromMM->clear();

    // A value the box cannot take is not pasted; typed in full (80 digits), it is refused by its box's
    // message, and nothing reaches the engine.
    QApplication::clipboard()->setText(QStringLiteral("1e39"));
    // Ctrl+V as a key event, with the control character 0x16 as its text, as a keyboard sends it.
    // Sent straight to the box, it meets the box's own key handling, which a setText would not.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(search->txtFromVal, &paste);
    EXPECT_TRUE(search->txtFromVal->text().isEmpty());
    search->txtFromVal->setText(QString(80, QLatin1Char('9')));
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Val1"));
    EXPECT_EQ(search->focusWidget(), search->txtFromVal);
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrySearch"));
    // Emptied because the value would otherwise stop the next search with "Val1" before the
    // pattern is looked at.
    search->txtFromVal->clear();

    // A range that the engine cannot read names its box.
    search->txtChangeLog[1]->setText(QStringLiteral("[Anna"));
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Quo2"));
    // The message has to name the box by its label, since the key alone does not tell which of the
    // text boxes is meant.
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("Update log")));
    EXPECT_EQ(search->focusWidget(), search->txtChangeLog[1]);
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrySearch"));

    // Nothing found: the criteria stay for another try.
    search->txtChangeLog[1]->setText(QStringLiteral("nobody"));
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[0]->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB3"));
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrySearch"));
    EXPECT_EQ(search->txtChangeLog[1]->text(), QStringLiteral("nobody"));
    // An empty result must leave nothing behind: the recordset is closed again and the report mode
    // stays 0, while a search with results sets it to 1.
    EXPECT_FALSE(rsJewelryList.IsOpen());
    EXPECT_EQ(workflow::numReportMode, 0);

    // A double click on a period clears it.
    search->btnTime->option(2)->click();
    EXPECT_EQ(search->numTimeIndex, 2);
    // The handler is called directly, after the click that chose the period. 2 is this week.
    search->btnTime_DblClick(2);
    EXPECT_EQ(search->numTimeIndex, -1);

    search->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    // Cancel must not leave the OK flag set, because the menu would then take the search for a
    // finished step.
    EXPECT_FALSE(platform::basic::FlagIsSet(appshell::numDialogOK));
}

// The fixture sorts by client and then by certificate number, so A-101 stands in row 1 and A-102
// in row 2. The columns are checked by their number, which ties this test to the order of the
// headers.
TEST_F(SearchFormsTest, ResultsShowTheItemAndClientColumns)
{
    workflow::frmJewelrySearch* search = openSearch();
    workflow::frmListSearch* list = searchItems(search);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(workflow::numReportMode, 1);
    // The rows were copied into the grid, so the list needs no open recordset while it is shown.
    EXPECT_FALSE(rsJewelryList.IsOpen());
    // The stack holds the menu at 0, the search at 1 and the list at 2.
    EXPECT_EQ(appshell::frmStack.entries[1].numReturnCode, -1); // the search waits hidden below
    EXPECT_FALSE(search->Visible());

    EXPECT_EQ(list->lblCount->text(), QStringLiteral("2"));
    ASSERT_EQ(list->numSearchResults, 2);
    EXPECT_EQ(list->grdJewelrys->Rows(), 4); // headers, two items, an empty row
    const QStringList headers = [list] {
        QStringList h;
        // Column 0 is left out: it holds the row numbers and has no header of its own to check.
        for (int c = 1; c < workflow::frmListSearch::kGridColumns; ++c)
            h << list->grdJewelrys->TextMatrix(0, c);
        return h;
    }();
    EXPECT_EQ(headers, (QStringList{"Workflow", "Jewelry", "Description", "Appraisal Type", "Number", "Value",
                                    "Last Update Date", "Manufacturer Code", "Last Name", "First Name", "MI", "Address",
                                    "City", "State", "Zip", "Telephone", "Appraiser"}));
    auto* grid = list->grdJewelrys;
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(listed(list, 1), (QStringList{"Urgent", "Edits Required"}));
    EXPECT_EQ(listed(list, 2), (QStringList{"Ring", "Brooch"}));
    EXPECT_EQ(listed(list, 3), (QStringList{"Item A-101", "Item A-102"}));
    EXPECT_EQ(listed(list, 4), (QStringList{"Appraisal", "Appraisal"}));
    EXPECT_EQ(listed(list, 5), (QStringList{"A-101", "A-102"}));
    // The expected text comes from the program's own money format, so the check does not depend on
    // how the regional settings write an amount.
    EXPECT_EQ(grid->TextMatrix(1, 6), appshell::FormatMoney(1234.56f));
    EXPECT_EQ(listed(list, 7), (QStringList{"12/10/2026", "12/01/2026"}));
    EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("MFR-77"));
    // Both items of one client carry its name and address.
    EXPECT_EQ(listed(list, 9), (QStringList{"Adams", "Adams"}));
    EXPECT_EQ(listed(list, 10), (QStringList{"Ann", "Ann"}));
    EXPECT_EQ(listed(list, 12), (QStringList{"1 Elm Street", "1 Elm Street"}));
    EXPECT_EQ(grid->TextMatrix(2, 13), QStringLiteral("Springfield"));
    EXPECT_EQ(grid->TextMatrix(2, 15), QStringLiteral("12345-6789"));
    EXPECT_EQ(grid->TextMatrix(2, 16), QStringLiteral("555-0100"));
    EXPECT_EQ(grid->TextMatrix(2, 17), QStringLiteral("Anna Appraiser"));
    // Widths: numbers widen their column, the description follows the jewellery column.
    EXPECT_GE(grid->ColWidth(5), search->TextWidth(QStringLiteral("A-101")));
    EXPECT_EQ(grid->ColWidth(3), 5 * grid->ColWidth(2));

    // The pointer and the current row stand on the last row, whose item is current.
    EXPECT_EQ(list->numPointerRow, 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(curJewelry.txtCertNo, QStringLiteral("A-102"));
    EXPECT_EQ(curClient.txtLast, QStringLiteral("Adams"));

    // Cancel shows the search again with its criteria.
    list->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrySearch"));
    EXPECT_TRUE(search->Visible());
    EXPECT_EQ(search->txtDesc[0]->text(), QStringLiteral("Item"));
}

// The range from 1 January to 31 December 2026 finds all three items, so the rows differ only in
// order. The same search form is used throughout: the setting is changed between searches and must
// take effect at the next Find.
TEST_F(SearchFormsTest, ResultsFollowTheSettingsSort)
{
    struct Case {
        int16_t sortIndex;
        QStringList expected;
    } const cases[] = {
        {6, {"A-101", "A-102", "B-201"}}, // client, number
        {7, {"A-102", "A-101", "B-201"}}, // client, number descending
        {0, {"A-101", "A-102", "B-201"}}, // by id
    };
    workflow::frmJewelrySearch* search = openSearch();
    search->txtFromYY->setText(QStringLiteral("26"));
    search->txtFromMM->setText(QStringLiteral("1"));
    search->txtFromDD->setText(QStringLiteral("1"));
    search->txtToYY->setText(QStringLiteral("26"));
    search->txtToMM->setText(QStringLiteral("12"));
    search->txtToDD->setText(QStringLiteral("31"));
    for (const Case& c : cases) {
        settings::numSortIndex = c.sortIndex;
        search->cmdFind[0]->click();
        auto* list = top<workflow::frmListSearch>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(listed(list, 5), c.expected) << "sort " << c.sortIndex;
        list->cmdCancel->click();
    }
}

// Digits pasted into the date boxes are taken as typed ones are; what a box refuses typed it refuses pasted.
TEST_F(SearchFormsTest, DigitsPastedIntoTheDateBoxesSearchAsTypedOnes)
{
    workflow::frmJewelrySearch* search = openSearch();
    ASSERT_NE(search, nullptr);
    // Selects the old contents first, so the paste replaces them as a user would expect and does
    // not add to them.
    const auto paste = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        box->selectAll();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(box, &key);
    };
    // One letter makes the box refuse the whole paste. Keeping the "1" would leave a day that
    // nobody entered.
    paste(search->txtFromDD, QStringLiteral("1x"));
    EXPECT_EQ(search->txtFromDD->text(), QString());
    paste(search->txtFromYY, QStringLiteral("26"));
    paste(search->txtFromMM, QStringLiteral("12"));
    paste(search->txtFromDD, QStringLiteral("01"));
    paste(search->txtToYY, QStringLiteral("26"));
    paste(search->txtToMM, QStringLiteral("12"));
    paste(search->txtToDD, QStringLiteral("315")); // two digits, as typed
    EXPECT_EQ(search->txtToDD->text(), QStringLiteral("31"));
    // The range is 1 to 31 December 2026. A-102 was updated on the 1st, so it also shows that the
    // first day belongs to the range, while B-201 of 20 November stays out.
    search->cmdFind[0]->click();
    EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(QLatin1Char(' ')).toStdString();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    // Sorted here because this test is about which items are found. Their order has its own test.
    QStringList found = listed(list, 5);
    found.sort();
    EXPECT_EQ(found, (QStringList{"A-101", "A-102"}));
}

// The second Find button lists the marked items by update date: A-102 of 1 December comes before
// A-101 of 10 December, the reverse of the order by certificate number that the settings ask for.
TEST_F(SearchFormsTest, TheWorkflowQueueListsMarkedItemsOldestFirstAndResetClearsTheMark)
{
    workflow::frmJewelrySearch* search = openSearch();
    search->txtCertNo->setText(QStringLiteral("B-201")); // ignored by the queue
    search->cmdFind[1]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    // "None" (B-201) is no mark.
    EXPECT_EQ(listed(list, 5), (QStringList{"A-102", "A-101"}));

    // Reset on the empty last row does nothing.
    list->grdJewelrys->setCurrentCell(3, 2);
    list->grdJewelrys_Click();
    EXPECT_EQ(list->numPointerRow, 3);
    list->cmdResetWorkflow->click();
    list->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));

    list->grdJewelrys->setCurrentCell(2, 2);
    list->grdJewelrys_Click();
    list->cmdResetWorkflow->click();
    // The mark disappears from the cell while the row stays, so the rows below keep their numbers
    // and the pointer still fits the grid.
    EXPECT_EQ(list->grdJewelrys->TextMatrix(2, 1), QString());
    EXPECT_EQ(list->grdJewelrys->TextMatrix(2, 5), QStringLiteral("A-101")); // the row stays
    // Filled beforehand, so the empty text found below must have come from the stored row.
    QString text = QStringLiteral("x");
    EXPECT_EQ(storedWorkflow(QStringLiteral("A-101"), &text), -1);
    EXPECT_EQ(text, QString());
    // The other item keeps its mark: the reset writes to the chosen row and to no other.
    EXPECT_EQ(storedWorkflow(QStringLiteral("A-102")), 3);
    EXPECT_EQ(ui->messages.count(), 0u);

    list->cmdCancel->click();
    // The queue is read anew, so the item that was reset is no longer listed.
    search->cmdFind[1]->click();
    list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listed(list, 5), QStringList{"A-102"});
    list->grdJewelrys->setCurrentCell(1, 2);
    list->cmdResetWorkflow->click();
    list->cmdCancel->click();
    // Both marks are gone now and "None" does not count, so the queue is empty and says so like
    // any search without a result.
    ui->messages.answer(MsgResult::OK);
    search->cmdFind[1]->click();
    EXPECT_EQ(shownKeys(), QStringList{"DB3"});
}

// Select turns a row of the list into the current item, with its client and components, and opens
// the item steps on top of the list. The test leaves those steps both ways, first by Cancel and
// then by OK.
TEST_F(SearchFormsTest, SelectLoadsTheWholeItemAndReturnsThroughTheMenu)
{
    workflow::frmJewelrySearch* search = openSearch();
    // The two description boxes are separate conditions that must both hold. Their words may stand
    // in the other order in the text: "Platinum band" is found by "band" and "Platinum".
    search->txtDesc[0]->setText(QStringLiteral("band"));
    search->txtDesc[1]->setText(QStringLiteral("Platinum"));
    search->cmdFind[0]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numSearchResults, 1);
    EXPECT_EQ(numMetalCount, 0); // the list reads no components

    list->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    // The list waits below the new step, as the search waits below the list.
    EXPECT_EQ(appshell::frmStack.entries[2].numReturnCode, -1);
    EXPECT_EQ(curClient.numClient_ID, brown);
    EXPECT_EQ(curClient.txtStreet, QStringLiteral("2 Oak Road"));
    EXPECT_EQ(curJewelry.txtCertNo, QStringLiteral("B-201"));
    // The metal stored by SetUp is loaded now, while the count was 0 as long as the item was only
    // listed.
    ASSERT_EQ(numMetalCount, 1);
    EXPECT_EQ(arrMetals[1].txtColor, QStringLiteral("White"));

    // A cancelled step shows the list again, as it was.
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
    EXPECT_EQ(list->numPointerRow, 1);

    // OK at the end of the steps closes the list and the search; the menu goes on as after Jewelry.
    list->cmdUpdate->click();
    // The steps themselves are not played through: the flag is set as their end would leave it,
    // and the close then goes down past the list and the search to the menu.
    appshell::numDialogOK = -1;
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appshell::frmStack.top, 0);
    // The menu has moved on from the jewelry step, as its waiting code asks for.
    EXPECT_TRUE(menu->findChild<QWidget*>(workflow::frmMain::kPrintButton)->isEnabled());
    EXPECT_EQ(ui->messages.count(), 0u); // nothing changed, nothing saved
}

// Select while another program holds the file: "DB60" (the item is not said to be gone) and the list
// stays as it was; Select works once the file is free.
TEST_F(SearchFormsTest, SelectWhileAnotherProgramHoldsTheFileKeepsTheList)
{
    workflow::frmJewelrySearch* search = openSearch();
    search->txtDesc[0]->setText(QStringLiteral("band"));
    search->cmdFind[0]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->numSearchResults, 1);
    dbAppraise.Close();
    // Set while the database is closed, so the short wait is in place when the file is opened
    // again. 50 milliseconds keep the test from sitting out a long wait for a lock that will not
    // be freed.
    platform::jet::SetLockWaitMilliseconds(50);
    dbAppraise = platform::jet::Database::Open(dbPath);
    {
        // The lock lasts as long as this block. The second Select comes after its end and finds
        // the file free.
        testsupport::HeldLock other(dbPath);
        ASSERT_TRUE(other.held());
        ui->messages.answer(MsgResult::OK);
        EXPECT_TRUE(appshell::RunReportingEngineErrors([&] { list->cmdUpdate->click(); }));
    }
    // The wait belongs to no single database object, so it is set back here, or the short one
    // would stay on for the steps and tests that follow.
    platform::jet::SetLockWaitMilliseconds(2000);
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB60")});
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
    // The same list is used without a new search, which shows that the failed try left its pointer
    // and rows usable.
    list->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
}

// A damaged page of the appraisal table under a search through the text index: the repair is offered
// ("DB61"), as for any damaged read, instead of a list that silently lacks the page's items.
TEST_F(SearchFormsTest, ADamagedTablePageUnderTheIndexedSearchOffersTheRepair)
{
    // SetUp has emptied curClient, and StoreDatedItem takes the owner from it, so the client has
    // to be named again.
    curClient.numClient_ID = adams;
    for (int i = 0; i < 36; ++i) {
        StoreDatedItem(QStringLiteral("O-%1").arg(i), QStringLiteral("12/02/2026"), [i](JewelryRecord& j) {
            // About 900 characters in each of 36 items make more than 32,000 in all, so the table
            // takes several pages at the usual page sizes and one of them can be damaged while the
            // rest stays readable.
            j.txtDesc = QStringLiteral("Opal pendant %1 ").arg(i) + QStringLiteral("x").repeated(900);
        });
    }
    // The file is changed between closing and opening, so the search must read the damaged page
    // from the disk and cannot be served from pages already in memory.
    dbAppraise.Close();
    testsupport::DamageTableLeaf(dbPath, "2Jewelry");
    dbAppraise = platform::jet::Database::Open(dbPath);
    workflow::frmJewelrySearch* search = openSearch();
    search->txtDesc[0]->setText(QStringLiteral("Opal"));
    // No declines the repair, and the program must then end, which programEnds counts below.
    ui->messages.answer(MsgResult::No);
    appshell::RunReportingEngineErrors([&] { search->cmdFind[0]->click(); });
    ASSERT_GE(ui->messages.count(), 1u);
    // The label is looked for inside the message, which may say more than the label alone.
    EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    EXPECT_EQ(programEnds, 1);
}

// One spoilt byte in a page of the text index under a description search: plain SQLite's check says
// "ok", yet the search would list fewer items; the repair is offered ("DB61") at the search instead.
TEST_F(SearchFormsTest, ASpoiltByteOfTheTextIndexOffersTheRepairAtTheSearch)
{
    curClient.numClient_ID = adams;
    for (int i = 0; i < 36; ++i) {
        StoreDatedItem(QStringLiteral("R-%1").arg(i), QStringLiteral("12/02/2026"),
                       [i](JewelryRecord& j) { j.txtDesc = QStringLiteral("Ruby ring %1").arg(i); });
    }
    dbAppraise.Close();
    testsupport::SpoilByte(dbPath, "_jet_text_2Jewelry_data", false, 9);
    dbAppraise = platform::jet::Database::Open(dbPath);
    workflow::frmJewelrySearch* search = openSearch();
    search->txtDesc[0]->setText(QStringLiteral("Ruby"));
    ui->messages.answer(MsgResult::No);
    appshell::RunReportingEngineErrors([&] { search->cmdFind[0]->click(); });
    ASSERT_GE(ui->messages.count(), 1u);
    EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    // No list may open: a shorter list would look like a complete answer.
    EXPECT_EQ(top<workflow::frmListSearch>(), nullptr);
    EXPECT_EQ(programEnds, 1);
}

TEST_F(SearchFormsTest, AMissingClientLeavesEmptyCellsAndSelectRefuses)
{
    // Another program removed Brown's row without its items.
    dbAppraise.Close();
    sqlite3* db = nullptr;
    // A second connection stands for the other program. It names the database layer's own VFS,
    // because a write through SQLite's default one would bypass it.
    ASSERT_EQ(
        sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, platform::jet::detail::CheckedVfs()),
        SQLITE_OK);
    const QByteArray sql =
        "PRAGMA foreign_keys=OFF; DELETE FROM \"1Clients\" WHERE \"numClient_ID\" = " + QByteArray::number(brown) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    dbAppraise = platform::jet::Database::Open(dbPath);

    workflow::frmJewelrySearch* search = openSearch();
    // An upper bound of 5000 takes in all three items, the highest value being 1234.56, so the
    // item without a client is found together with the others.
    search->txtToVal->setText(QStringLiteral("5000"));
    search->cmdFind[0]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numSearchResults, 3);
    EXPECT_EQ(listed(list, 5), (QStringList{"A-101", "A-102", "B-201"}));
    // The item is listed although its client is gone, and the client cells are empty. They must
    // not repeat Adams from the row above.
    EXPECT_EQ(listed(list, 9), (QStringList{"Adams", "Adams", ""}));
    EXPECT_EQ(list->grdJewelrys->TextMatrix(3, 13), QString());

    ui->messages.answer(MsgResult::OK);
    list->grdJewelrys->setCurrentCell(3, 2);
    list->cmdUpdate->click();
    // Select needs the client, so it stops with a message and the list stays open for another
    // choice.
    EXPECT_EQ(shownKeys(), QStringList{"Cln1"});
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));

    // Its workflow can still be reset: the item row is there.
    list->cmdResetWorkflow->click();
    // The mark was 0 before, so -1 shows that the reset was really written.
    EXPECT_EQ(storedWorkflow(QStringLiteral("B-201")), -1);

    // The others go on.
    list->grdJewelrys->setCurrentCell(1, 2);
    list->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    EXPECT_EQ(curClient.txtLast, QStringLiteral("Adams"));
}

TEST_F(SearchFormsTest, MoreRowsThanTheLimitListTheFirstOnes)
{
    // 1001 more items of Adams, written directly.
    platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
    // One transaction for all the rows: they are committed together instead of one by one, which
    // would make 1001 separate writes to the disk.
    workspace.BeginTrans();
    {
        // The inner block ends the recordset before the commit, so it is no longer open on the
        // table when the transaction closes.
        platform::jet::Recordset rows = dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"));
        for (int i = 0; i < 1001; ++i) {
            rows.AddNew();
            rows.SetField(QStringLiteral("numClient_Id"), platform::jet::Value(adams));
            rows.SetField(QStringLiteral("txtCertNo"),
                          platform::jet::Value(QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0'))));
            rows.SetField(QStringLiteral("txtDesc"), platform::jet::Value(QStringLiteral("Bulk item")));
            rows.Update();
        }
    }
    workspace.CommitTrans();

    // found is the number of items that match and listed the number of rows shown. "item" matches
    // the 1001 bulk items and, since case does not count, "Item A-101" and "Item A-102": 1003 in
    // all, of which a limit of 1002 shows 1002.
    struct Case {
        const char* mem;
        const char* criterion;
        int found;
        int listed;
    } const cases[] = {
        {"abc", "Bulk", 1001, 1000},  // no number: 1000
        {"1001", "Bulk", 1001, 1001}, // exactly MEM: no warning
        {"1002", "item", 1003, 1002},
    };
    for (const Case& c : cases) {
        // Written before the search is opened, so each round runs under its own limit.
        writeIni(QString::fromLatin1(c.mem));
        ui->messages.clear();
        workflow::frmJewelrySearch* search = openSearch();
        ASSERT_NE(search, nullptr);
        search->txtDesc[0]->setText(QString::fromLatin1(c.criterion));
        // The warning is due only when rows are left out: 1001 found under a limit of 1001 gives
        // none.
        const bool warned = c.found > c.listed;
        if (warned) {
            ui->messages.answer(MsgResult::OK);
        }
        search->cmdFind[0]->click();
        auto* list = top<workflow::frmListSearch>();
        ASSERT_NE(list, nullptr) << c.mem;
        EXPECT_EQ(shownKeys(), warned ? QStringList{"DB5"} : QStringList{}) << c.mem;
        if (warned) {
            // The message gives both numbers, the found ones first: " 1001: 1000" in the first
            // round.
            EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral(" %1: %2").arg(c.found).arg(c.listed)))
                << ui->messages.last().request.text.toStdString();
        }
        // The label shows how many items match, not how many are listed, so the user can see that
        // the list is cut short.
        EXPECT_EQ(list->lblCount->text(), QString::number(c.found)) << c.mem;
        EXPECT_EQ(list->numSearchResults, c.listed) << c.mem;
        EXPECT_EQ(list->grdJewelrys->Rows(), c.listed + 2) << c.mem;
        // Both forms are closed, so the next round starts from the menu again.
        list->cmdCancel->click();
        search->cmdCancel->click();
    }
}

} // namespace
} // namespace searchtest
