/*
 * Drives the report list form through its own event handlers and compares what it shows with the
 * rows behind it. OpenList writes the clients, installs the form stack, opens the list and hands
 * back the form; Click and Shown then mark rows and sum up the set in view. Answers to messages
 * are queued before the handler that raises them, because the handler needs its answer while it
 * runs. The tests cover paging, marks, dates, the fixed heading, scope, closing and texts that
 * must not be cut off.
 */
#include "tests/reports/ReportsFixture.h"

#include "tests/support/TextFit.h"

#include "platform/profile/Locale.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>

#include <chrono>
#include <functional>

namespace reportstest {
namespace {

using platform::ui::MsgResult;
using reportprogram::frmListSearch;

class ReportsListTest : public ReportsTest {
protected:
    // Adds the given number of clients to the rows already there, so a test with rows of its own
    // passes 0. The rows have to be written before OpenClientList, and the mode set before
    // GoToForm, as the form fills itself on opening. The result is null if another form ended up
    // on top.
    frmListSearch* OpenList(int clients)
    {
        AddClientsWithOneItem(clients);
        InstallProgramTable();
        OpenClientList(QString());
        appraisaldb::numReportMode = 0;
        appshell::GoToForm(QStringLiteral("frmListSearch"), 0);
        return top<frmListSearch>();
    }
    // Rows count within the set shown, with the heading as row 0: row 1 of the second set is row
    // 101 of the list. A second click on the same row takes the mark away.
    static void Click(frmListSearch* list, int row)
    {
        list->grdReports->setRow(row);
        list->grdReports_Click();
    }
    // The first and last row numbers shown, and the set labels.
    static QString Shown(frmListSearch* list)
    {
        // Row 0 is the heading, so a grid with one row has no numbers to show and the text starts
        // with "..". The enabled states come out as 0 or 1.
        const auto* grid = list->grdReports;
        return QStringLiteral("%1..%2 set %3 of %4 prev %5 next %6")
            .arg(grid->Rows() > 1 ? grid->TextMatrix(1, 0) : QString())
            .arg(grid->Rows() > 1 ? grid->TextMatrix(grid->Rows() - 1, 0) : QString())
            .arg(list->lblSet->text(), list->lblSets->text())
            .arg(list->cmdPrevious->isEnabled())
            .arg(list->cmdNext->isEnabled());
    }
};

TEST_F(ReportsListTest, TheListPagesInSetsOfAHundredAndKeepsTheMarksOfEverySet)
{
    // 250 rows make sets of 100, 100 and 50, so the last row of set 3 is its row 50, Client0250.
    frmListSearch* list = OpenList(250);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lblCount->text(), QStringLiteral("250"));
    EXPECT_EQ(Shown(list), QStringLiteral(" 1.. 100 set 1 of 3 prev 0 next 1"));
    EXPECT_EQ(list->grdReports->TextMatrix(1, 4), QStringLiteral("Client0001"));
    EXPECT_EQ(list->grdReports->TextMatrix(0, 1), QStringLiteral("Certificate No."));

    Click(list, 3);
    Click(list, 5);
    Click(list, 5); // unmarked again
    EXPECT_EQ(list->grdReports->TextMatrix(3, 2), QStringLiteral("Selected"));
    EXPECT_EQ(list->grdReports->TextMatrix(5, 2), QString());
    list->cmdNext_Click();
    EXPECT_EQ(Shown(list), QStringLiteral(" 101.. 200 set 2 of 3 prev 1 next 1"));
    Click(list, 1);
    list->cmdNext_Click();
    EXPECT_EQ(Shown(list), QStringLiteral(" 201.. 250 set 3 of 3 prev 1 next 0"));
    EXPECT_EQ(list->grdReports->TextMatrix(50, 4), QStringLiteral("Client0250"));
    list->cmdPrevious_Click();
    list->cmdPrevious_Click();
    EXPECT_EQ(Shown(list), QStringLiteral(" 1.. 100 set 1 of 3 prev 0 next 1"));
    EXPECT_EQ(list->grdReports->TextMatrix(3, 2), QStringLiteral("Selected"));
    // Rows 3 and 101 are still marked and row 5 is not, which makes two. The marks are counted in
    // the work table, where those of sets out of view are found too.
    EXPECT_EQ(CountRows(QStringLiteral("5Reports"), QStringLiteral("txtExecutor = \"Selected\"")), 2);

    // A command walks the whole list; Next still shows the set after the one shown.
    list->btnScope->choose(0);
    ui->messages.answer(MsgResult::Yes);
    ui->messages.answer(MsgResult::OK);
    // Takes the two queued answers in order, Yes and then OK. Set 1 is in view here, yet the
    // marked row 101 of set 2 must be updated as well.
    list->cmdUpdate_Click(1);
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB26"));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = 1")), 2);
}

TEST_F(ReportsListTest, EachSetShowsItsDatesInTheFormatPinnedWhenItIsShown)
{
    // Gives one full set and one of 50 rows, so the rows checked below are the first and last of
    // their set.
    frmListSearch* list = OpenList(150);
    ASSERT_NE(list, nullptr);
    constexpr int kUpdateDate = 20;
    EXPECT_EQ(list->grdReports->TextMatrix(1, kUpdateDate), QStringLiteral("11/02/2026"));
    EXPECT_EQ(list->grdReports->TextMatrix(100, kUpdateDate), QStringLiteral("11/02/2026"));
    // Another program pins another format: the next set shows it.
    platform::profile::SetIniCheckInterval(std::chrono::milliseconds(0));
    QFile ini(home.filePath(QStringLiteral("appraise.ini")));
    // WriteOnly empties the file, so the whole content is written again and not just the changed
    // date format; closing it puts the text on disk before Next reads the format.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Intl]\r\nsShortDate=dd.MM.yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n[FileId]\r\n");
    ini.close();
    list->cmdNext_Click();
    EXPECT_EQ(list->grdReports->TextMatrix(1, kUpdateDate), QStringLiteral("02.11.2026"));
    EXPECT_EQ(list->grdReports->TextMatrix(50, kUpdateDate), QStringLiteral("02.11.2026"));
    // The interval is not part of the form or the fixture, so it is put back for the tests that
    // follow.
    platform::profile::SetIniCheckInterval(std::chrono::milliseconds(500));
}

TEST_F(ReportsListTest, EverySetShowsFromItsFirstRowUnderTheHeadingWithNothingHighlighted)
{
    frmListSearch* list = OpenList(250);
    ASSERT_NE(list, nullptr);
    auto* grid = list->grdReports;
    // At the top: the first row of the set right under the heading, which stays in place.
    auto atTop = [grid] {
        // Pending layout and scroll events have to run first, or the positions would be those from
        // before the change.
        QApplication::processEvents();
        const QTableView* heading = grid->fixedRowsView();
        // Three things must agree: row 1 lies at the very top of the scrolling area, the separate
        // heading view shows row 0, and the lower edge of that view meets the upper edge of the
        // area.
        return grid->rowAt(0) == 1 && grid->rowViewportPosition(1) == 0 && heading->isVisible() &&
               heading->rowAt(0) == 0 &&
               heading->mapTo(grid, QPoint(0, heading->height())).y() == grid->viewport()->geometry().top();
    };
    EXPECT_TRUE(atTop());
    EXPECT_TRUE(grid->selectedItems().isEmpty());
    // A row clicked with the mouse is highlighted until the next set shows.
    const QPoint at = grid->visualRect(grid->model()->index(3, 4)).center();
    // Real mouse events are needed because Click() calls the handler directly and would not make
    // the grid highlight anything. They go to the viewport, whose coordinates visualRect uses, and
    // the release reports no button as still held.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &event);
    }
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("Selected"));
    // Leaves the grid scrolled down, so Next has to bring it back to the first row and not merely
    // keep its place.
    grid->scrollToBottom();
    for (auto page : {&frmListSearch::cmdNext_Click, &frmListSearch::cmdPrevious_Click}) {
        (list->*page)();
        EXPECT_TRUE(atTop());
        EXPECT_TRUE(grid->selectedItems().isEmpty());
    }
}

TEST_F(ReportsListTest, TheHeadingRowStaysWhileTheRowsScroll)
{
    frmListSearch* list = OpenList(250);
    ASSERT_NE(list, nullptr);
    auto* grid = list->grdReports;
    QApplication::processEvents();
    // Covers the heading row inside the frame, across the full viewport width; its picture is
    // compared pixel by pixel after every movement.
    const QRect strip(grid->frameWidth(), grid->frameWidth(), grid->viewport()->width(), grid->rowHeight(0));
    const QImage heading = grid->grab(strip).toImage();
    // std::function gives the three lambdas one common type, which the braced list needs. The last
    // step changes the set, so the heading must survive a refill as well as scrolling.
    for (const auto& scroll : {std::function<void()>([grid] { grid->scrollToBottom(); }),
                               std::function<void()>([grid] { grid->horizontalScrollBar()->setValue(0); }),
                               std::function<void()>([list] { list->cmdNext_Click(); })}) {
        scroll();
        QApplication::processEvents();
        EXPECT_EQ(grid->grab(strip).toImage(), heading);
        EXPECT_NE(grid->rowAt(0), 0);
    }
}

TEST_F(ReportsListTest, SetBoundaries)
{
    struct Case {
        int rows;
        const char* first;
        const char* afterNext;
    } cases[] = {
        {100, " 1.. 100 set 1 of 1 prev 0 next 0", nullptr},
        {101, " 1.. 100 set 1 of 2 prev 0 next 1", " 101.. 101 set 2 of 2 prev 1 next 0"},
    };
    for (const Case& c : cases) {
        // Both cases share one database, so the rows already there are subtracted: the first round
        // adds 100 and the second just 101 - 100 = 1.
        frmListSearch* list = OpenList(c.rows - CountRows(QStringLiteral("2Jewelry")));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Shown(list), QString::fromLatin1(c.first)) << c.rows;
        if (c.afterNext) {
            list->cmdNext_Click();
            EXPECT_EQ(Shown(list), QString::fromLatin1(c.afterNext)) << c.rows;
        }
        // No scope has been chosen, so the list closes without a question and no answer has to be
        // queued.
        list->cmdCancel_Click();
    }
}

TEST_F(ReportsListTest, AnEmptyListShowsOnlyTheHeadingAndEveryCommandFindsNoRow)
{
    // A client without an appraisal gives no row, since the list holds appraisals and not clients.
    AddClientRow({QStringLiteral("Adams"), QStringLiteral("Amy")});
    frmListSearch* list = OpenList(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grdReports->Rows(), 1);
    EXPECT_EQ(Shown(list), QStringLiteral(".. set 0 of 0 prev 0 next 0"));
    EXPECT_EQ(list->lblCount->text(), QStringLiteral("0"));
    list->btnScope->choose(1);
    // Save, export and update in turn each meet an empty scope, take the one queued OK and report
    // 0/0; the list must still be on top afterwards.
    for (int command = 0; command < 3; ++command) {
        ui->messages.answer(MsgResult::OK);
        if (command == 0) {
            list->cmdSave_Click();
        } else if (command == 1) {
            list->cmdExport_Click();
        } else {
            list->cmdUpdate_Click(0);
        }
        EXPECT_EQ(shownKeys().last(), QStringLiteral("Rpt2"));
        EXPECT_EQ(lastExtra(), QStringLiteral("0/0"));
    }
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
}

TEST_F(ReportsListTest, ScopeDoubleClickClearsTheChoiceAndCancelAsksWhenRowsAreInScope)
{
    frmListSearch* list = OpenList(3);
    ASSERT_NE(list, nullptr);
    ui->messages.answer(MsgResult::OK);
    // Without a scope the print command stops at a message, so an answer is needed even though
    // nothing is printed.
    list->cmdPrint_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Opr1"));

    list->btnScope->choose(0);
    list->btnScope_DblClick(0);
    // -1 stands for no choice, and the option button must lose its check together with it.
    EXPECT_EQ(list->numScope, -1);
    EXPECT_FALSE(list->btnScope->option(0)->isChecked());
    EXPECT_FALSE(list->txtScope->isVisible());

    // Un-marked rows with nothing marked: all rows are in scope, so Cancel asks.
    list->btnScope->choose(1);
    EXPECT_EQ(list->numScope, 1);
    ui->messages.answer(MsgResult::No);
    list->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
    ui->messages.answer(MsgResult::Yes);
    list->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
    // Leaving the list must also close its recordset, which is a global and would otherwise stay
    // open after the form.
    EXPECT_FALSE(rsReportList.IsOpen());
}

TEST_F(ReportsListTest, TheCloseBoxAsksAndYesEndsTheProgram)
{
    frmListSearch* list = OpenList(2);
    ASSERT_NE(list, nullptr);
    list->show();
    ui->messages.answer(MsgResult::No);
    // QWidget::close returns false when the form refuses the close event, as it must after No.
    EXPECT_FALSE(list->close());
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
    ui->messages.answer(MsgResult::Yes);
    list->close();
    // Counted by the hook from SetUp, so Yes must reach the program's end exactly once.
    EXPECT_EQ(programEnds, 1);
}

TEST_F(ReportsListTest, TheListShowsEveryTextAsTheUserSeesIt)
{
    AddClientsWithOneItem(12);
    const int32_t client = AddClientRow({QStringLiteral("Zimmermann-Oppenheimer"), QStringLiteral("Maximilian"),
                                         QStringLiteral("J"), QStringLiteral("(555) 123-4567")});
    AddItemRow(client, {QStringLiteral("Necklace"), QStringLiteral("2026-0042"),
                        QStringLiteral("Strand of 18\" cultured pearls with a white gold clasp"), 12500});
    // The 13 rows are already written, so none are added; the long entry comes last, as row 13.
    frmListSearch* list = OpenList(0);
    ASSERT_NE(list, nullptr);
    // Marks a row so that the word in the mark column is among the texts checked for fit.
    Click(list, 2);
    list->resize(1100, 640);
    list->show();
    list->grab().save(QStringLiteral("/tmp/reports-frmListSearch.png"));
    EXPECT_EQ(testsupport::CutOffTexts(list), QStringList());
    // At its least size every text still shows.
    list->Move(0, 0, 9015, 7065);
    list->grab().save(QStringLiteral("/tmp/reports-frmListSearch-least.png"));
    EXPECT_EQ(testsupport::CutOffTexts(list), QStringList());
    // The list shows the first 20 characters of the description: "Strand of 18" cultur".
    EXPECT_EQ(list->grdReports->TextMatrix(13, 17), QStringLiteral("Strand of 18\" cultur"));
    EXPECT_EQ(list->grdReports->TextMatrix(13, 19), QStringLiteral("$12,500.00"));
}

} // namespace
} // namespace reportstest
