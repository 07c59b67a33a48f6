/*
 * Drives the client finder and the client editor through their own boxes and buttons, against a
 * database filled by the tests, and checks the list, the message boxes, the form on top and the
 * stored rows. A typical path is open the finder, Find, Update into the editor, then OK to the
 * main menu or Cancel back to the finder. The forms share global state such as curClient, curPhoto
 * and numDataChanged, which the tests both set and read. Answers to message boxes are queued
 * before the click that raises them, because click() runs the handler before it returns.
 */
#include "ClientsFixture.h"
#include "tests/support/HeldLock.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace clientstest {
namespace {

using platform::ui::MsgResult;

// Reads the last names from column 1 in list order. It counts by numFoundClients and not by
// Rows(), because the grid also holds row 0 and an empty last row.
QStringList ListedLastNames(const workflow::frmClients* finder)
{
    QStringList names;
    for (int r = 1; r <= finder->numFoundClients; ++r) {
        names << finder->grdClients->TextMatrix(r, 1);
    }
    return names;
}

class ClientFinderTest : public ClientsTest {
protected:
    // Stored out of name order, so the expected lists, with Jones first, also prove the sorting.
    // The values overlap on purpose: two clients share the prefixes "555", "C-0" and "017", and
    // the third has none of them.
    void StoreThree()
    {
        StoreClient({"Smith", "Anna", "555-100", "C-01", "anna@x.org", "0170"});
        StoreClient({"Smithers", "Bob", "555-200", "C-02", "bob@y.org", "0171"});
        StoreClient({"Jones", "Carl", "666-300", "D-03", "carl@x.org", "0280"});
    }
};

TEST_F(ClientFinderTest, SearchesByEachFieldAsPrefixesCombinedWithAnd)
{
    StoreThree();
    workflow::frmClients* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_FALSE(finder->pnlClients->isVisibleTo(finder));
    EXPECT_TRUE(finder->lblProcess_Mode[0]->isVisibleTo(finder));
    EXPECT_FALSE(finder->lblProcess_Mode[1]->isVisibleTo(finder));

    struct Case {
        // A pointer to member, so that a row names a box of the form and is applied to the open
        // finder with ->*.
        QLineEdit* workflow::frmClients::*box;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {&workflow::frmClients::txtLast, "smith", {"Smith", "Smithers"}},
        {&workflow::frmClients::txtLast, "  Smithe", {"Smithers"}}, // leading blanks are no part of it
        {&workflow::frmClients::txtFirst, "C", {"Jones"}},
        {&workflow::frmClients::txtTelephone, "555", {"Smith", "Smithers"}},
        {&workflow::frmClients::txtCustomer_Id, "D-", {"Jones"}},
        {&workflow::frmClients::txtEmail, "bob", {"Smithers"}},
        {&workflow::frmClients::txtMobile, "017", {"Smith", "Smithers"}},
        {&workflow::frmClients::txtMobile, "   ", {"Jones", "Smith", "Smithers"}}, // blanks only: every client
        {&workflow::frmClients::txtLast, "Sm?th*", {"Smith", "Smithers"}},         // typed wildcards work
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Filled boxes are combined with AND, so a text left over from the previous case would
        // narrow the next search.
        for (QLineEdit* box : {finder->txtLast, finder->txtFirst, finder->txtTelephone, finder->txtCustomer_Id,
                               finder->txtEmail, finder->txtMobile}) {
            box->clear();
        }
        (finder->*c.box)->setText(c.text);
        finder->cmdFind->click();
        EXPECT_EQ(ListedLastNames(finder), c.expected);
        EXPECT_EQ(finder->lblFound->text(), QLatin1Char(' ') + QString::number(c.expected.size()));
        // Two more than the clients: row 0 and the empty last row, so two hits give four rows.
        EXPECT_EQ(finder->grdClients->Rows(), c.expected.size() + 2);
        EXPECT_TRUE(finder->pnlClients->isVisibleTo(finder));
    }

    // Two criteria: both must match.
    finder->txtMobile->clear();
    finder->txtLast->setText(QStringLiteral("Smith"));
    // "Smith" alone matches two clients and "555-2" fits 555-200 alone, so the single hit shows
    // that both boxes were applied.
    finder->txtTelephone->setText(QStringLiteral("555-2"));
    finder->cmdFind->click();
    EXPECT_EQ(ListedLastNames(finder), QStringList{"Smithers"});
    // A trailing blank stays part of the prefix.
    finder->txtTelephone->clear();
    // No last name starts with "Smith" and a blank, so the search ends in "DB3" and the list is
    // hidden again.
    finder->txtLast->setText(QStringLiteral("Smith "));
    ui->messages.answer(MsgResult::OK);
    finder->cmdFind->click();
    EXPECT_EQ(shownKeys(), QStringList{"DB3"});
    EXPECT_FALSE(finder->pnlClients->isVisibleTo(finder));
    EXPECT_EQ(ui->messages.unexpectedCount(), 0u);
}

TEST_F(ClientFinderTest, RefusedSearchesSayWhy)
{
    workflow::frmClients* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    ui->messages.answerAll({MsgResult::OK, MsgResult::OK, MsgResult::OK});
    finder->cmdFind->click(); // no client at all
    finder->txtEmail->setText(QStringLiteral("a\"b"));
    finder->cmdFind->click();
    finder->txtEmail->clear();
    // This box is filled correctly and comes with a faulty one, so the message has to name the box
    // at fault, Mobile, and not just one that has text.
    finder->txtCustomer_Id->setText(QStringLiteral("x"));
    finder->txtMobile->setText(QStringLiteral("01[7"));
    finder->cmdFind->click();
    // An ASSERT, since the next lines index into the shown messages and need all three to be
    // there.
    ASSERT_EQ(shownKeys(), (QStringList{"DB17", "Quo1", "Quo2"}));
    EXPECT_TRUE(ui->messages.shown()[1].request.text.endsWith(QStringLiteral("eMail")));
    EXPECT_TRUE(ui->messages.shown()[2].request.text.endsWith(QStringLiteral("Mobile")));
    EXPECT_EQ(finder->numFoundClients, 0);
    EXPECT_FALSE(rsClientList.IsOpen());
}

TEST(ClientListLimit, ReadsMemWithItsBounds)
{
    // The leading number counts and is rounded, so "1200.6" gives 1201. Anything below 1000, or no
    // number at all, gives 1000, and anything above 32767, the largest int16_t, gives 32767.
    const std::pair<const char*, int16_t> cases[] = {
        {"", 1000},   {"abc", 1000},    {"999", 1000},    {"  1200", 1200}, {"1500xyz", 1500},
        {"-5", 1000}, {"32767", 32767}, {"99999", 32767}, {"1200.6", 1201},
    };
    for (const auto& [text, limit] : cases) {
        EXPECT_EQ(workflow::frmClients::ListLimitFromText(QString::fromLatin1(text)), limit) << text;
    }
}

TEST_F(ClientFinderTest, MemLimitsTheListAndTheWarningNamesBothCounts)
{
    writeIni(QStringLiteral("1200"));
    platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
    // One transaction around the loop, so that the 1201 inserts are committed together and not one
    // by one.
    workspace.BeginTrans();
    // One client more than the limit of 1200, the smallest number that must bring the warning.
    for (int i = 0; i < 1201; ++i) {
        // Padding to four digits makes text order equal number order: row 1 is Name0000, row 1200
        // is Name1199, and Name1200 is the one cut off.
        StoreClient({QStringLiteral("Name%1").arg(i, 4, 10, QLatin1Char('0')), "", "", "", "", ""});
    }
    workspace.CommitTrans();
    workflow::frmClients* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    ui->messages.answer(MsgResult::OK);
    finder->cmdFind->click();
    ASSERT_EQ(shownKeys(), QStringList{"DB5"});
    EXPECT_TRUE(ui->messages.last().request.text.endsWith(QStringLiteral(" 1201: 1200")));
    // The label gives the number found, 1201, while numFoundClients gives the number listed, 1200.
    EXPECT_EQ(finder->lblFound->text(), QStringLiteral(" 1201"));
    EXPECT_EQ(finder->numFoundClients, 1200);
    EXPECT_EQ(finder->grdClients->Rows(), 1202);
    EXPECT_EQ(finder->grdClients->TextMatrix(1200, 1), QStringLiteral("Name1199"));
    // The pointer and the current row stand on the last listed client.
    EXPECT_EQ(finder->grdClients->Row(), 1200);
    EXPECT_EQ(finder->numPointerRow, 1200);
}

TEST_F(ClientFinderTest, NewClientIsSavedByTheMenuWithTrimmedFields)
{
    workflow::frmClients* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    finder->cmdAdd->click();
    auto* editor = top<workflow::frmClient>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->lblProcess_Mode[0]->isVisibleTo(editor));
    EXPECT_FALSE(editor->chkPicture->isChecked());
    editor->txtLast->setText(QStringLiteral("  Miller  "));
    editor->txtFirst->setText(QStringLiteral("Eve"));
    editor->txtEmail->setText(QStringLiteral("eve@z.org "));
    ui->messages.answer(MsgResult::OK); // "DB4"
    editor->cmdOK->click();

    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(shownKeys(), QStringList{"DB4"});
    ASSERT_GT(curClient.numClient_ID, 0);
    EXPECT_EQ(curClient.txtLast, QStringLiteral("Miller"));
    EXPECT_EQ(curClient.txtEmail, QStringLiteral("eve@z.org"));
    // Asks the table itself, because curClient could hold the trimmed values without their having
    // been stored.
    EXPECT_EQ(CountRows(QStringLiteral("1Clients"), QStringLiteral("txtLast = 'Miller' AND txtEmail = 'eve@z.org'")),
              1);
    EXPECT_TRUE(menu->cmdJewelry->isEnabled());

    // Found again and opened: an update, and Next with the photo box ticked but no picture refuses.
    finder = openFinder();
    finder->txtLast->setText(QStringLiteral("mill"));
    finder->cmdFind->click();
    finder->cmdUpdate->click();
    editor = top<workflow::frmClient>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->lblProcess_Mode[1]->isVisibleTo(editor));
    EXPECT_EQ(editor->txtFirst->text(), QStringLiteral("Eve"));
    // Loading the client into the boxes must not count as a change, or Cancel would ask without
    // need.
    EXPECT_FALSE(editor->ClientFormChanged());
    editor->chkPicture->setChecked(true);
    // The photo box also sets the width of the form: wide while ticked, narrow once it is cleared
    // below.
    EXPECT_EQ(editor->Width(), editor->WideWidth());
    ui->messages.answer(MsgResult::OK);
    editor->cmdOK->click();
    // The list of shown messages still begins with "DB4" from the first save, so the last one is
    // compared.
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Pic1"));
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    editor->chkPicture->setChecked(false);
    EXPECT_EQ(editor->Width(), editor->NarrowWidth());
}

TEST_F(ClientFinderTest, EditThenCancelAsksAndLeavesTheClientAsItWas)
{
    StoreClient({"Smith", "Anna", "555-100", "C-01", "anna@x.org", "0170"});
    workflow::frmClients* finder = openFinder();
    // With all boxes empty, Find lists every client, here the one just stored.
    finder->cmdFind->click();
    finder->cmdUpdate->click();
    auto* editor = top<workflow::frmClient>();
    ASSERT_NE(editor, nullptr);

    // A blank added to the e-mail is a change.
    editor->txtEmail->setText(QStringLiteral("anna@x.org "));
    // No keeps the editor open with the typed text; the Yes that follows drops it and returns to
    // the same finder with its list still filled.
    ui->messages.answer(MsgResult::No);
    editor->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    ui->messages.answer(MsgResult::Yes);
    editor->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmClients"));
    EXPECT_TRUE(finder->Visible());
    EXPECT_EQ(finder->numFoundClients, 1);
    EXPECT_EQ(curClient.txtEmail, QStringLiteral("anna@x.org"));

    // Next without changes: no change flag, the client is not rewritten.
    numDataChanged = 0;
    finder->cmdUpdate->click();
    top<workflow::frmClient>()->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(numDataChanged, 0);
    EXPECT_EQ(ui->messages.count(), 2u); // only the two cancel questions
}

TEST_F(ClientFinderTest, DeleteAsksThenRemovesTheClientItsItemsAndFiles)
{
    // Adams sorts before Brown, so Brown is row 2, the row that the finder selects after the
    // search.
    const int32_t keep = StoreClient({"Adams", "Al", "", "", "", ""});
    const int32_t gone = StoreClient({"Brown", "Bea", "", "", "", ""});
    // Brown's picture and the photo of Brown's item, as the saves store them.
    const QString source = photos + QStringLiteral("../source.jpg");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // This relies on curClient still being Brown, the client stored last; storing another one in
    // between would give that one the picture.
    curClient.numPicture = -1;
    curClient.txtPicture = source;
    ASSERT_TRUE(UpdateClient());
    ClearCurrentJewelry();
    curJewelry.numClient_Id = gone;
    numPhotoCount = 1;
    // Photos are counted from 1, so one photo needs two elements and element 0 stays unused.
    arrJewelryPhotos.assign(2, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = source;
    ASSERT_TRUE(SaveAppraisal(-1));
    // One file for the client's picture and one for the item's photo. The source lies outside this
    // folder and is not counted.
    ASSERT_EQ(QDir(photos).entryList(QDir::Files).size(), 2);
    // A picture file for Adams, named by the client's number, which must survive the deletion of
    // Brown.
    QFile kept(photos + QString::number(keep) + ".jpg");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    workflow::frmClients* finder = openFinder();
    finder->cmdFind->click();
    ASSERT_EQ(finder->numFoundClients, 2);
    ASSERT_EQ(finder->grdClients->Row(), 2); // on the last listed client

    ui->messages.answer(MsgResult::No);
    finder->cmdDelete->click();
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 2);
    const QString question = ui->messages.last().request.text;
    // The question names the client by position in the list and by first and last name, between
    // two label texts.
    EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("16")) + QStringLiteral(" 2: Bea Brown ") +
                                  appshell::GetLabelText(QStringLiteral("7"))))
        << question.toStdString();

    ui->messages.answer(MsgResult::Yes);
    finder->cmdDelete->click();
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = ") + QString::number(gone)), 0);
    EXPECT_EQ(QDir(photos).entryList(QDir::Files), QStringList{QString::number(keep) + ".jpg"});
    EXPECT_EQ(finder->numFoundClients, 1);
    // Row 0, Adams and the empty last row.
    EXPECT_EQ(finder->grdClients->Rows(), 3);
    EXPECT_EQ(finder->lblFound->text(), QStringLiteral(" 2")); // the count label keeps its number

    // The empty last row: Delete does nothing; deleting the only client hides the list.
    finder->grdClients->setRow(2);
    finder->cmdDelete->click();
    finder->grdClients->setRow(1);
    ui->messages.answer(MsgResult::Yes);
    finder->cmdDelete->click();
    EXPECT_EQ(finder->numFoundClients, 0);
    EXPECT_FALSE(finder->pnlClients->isVisibleTo(finder));
    // No, Yes and Yes: the click on the empty row asked nothing.
    EXPECT_EQ(ui->messages.count(), 3u);
}

// Another program in the middle of a save: the delete says so ("DB60") as every busy place does, and
// the client and its row in the list stay.
TEST_F(ClientFinderTest, DeleteWhileAnotherProgramHoldsTheFileSaysSoAndKeepsTheClient)
{
    StoreClient({"Adams", "Al", "", "", "", ""});
    workflow::frmClients* finder = openFinder();
    finder->cmdFind->click();
    ASSERT_EQ(finder->numFoundClients, 1);
    finder->grdClients->setRow(1);
    // A short wait, so that the refused delete gives up after 50 ms and does not hold up the test.
    platform::jet::SetLockWaitMilliseconds(50);
    {
        // In SQLite, BEGIN IMMEDIATE takes the write lock at once, so the delete cannot write
        // until this object goes out of scope. The block ends before the rows are counted.
        testsupport::HeldLock other(dbPath, "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.held());
        // Yes goes to the delete question, OK to the "DB60" box that follows it.
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK});
        finder->cmdDelete->click();
    }
    // Raised again for later tests, because the wait is set by a free function and does not end
    // with this fixture.
    platform::jet::SetLockWaitMilliseconds(2000);
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("DB60")))
        << ui->messages.last().request.text.toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 1);
    EXPECT_EQ(finder->numFoundClients, 1);
}

TEST_F(ClientFinderTest, ImageDialogExchangeFillsTheEditorOnlyAfterOk)
{
    // A plain test form under the dialog's name: the test plays the dialog's part itself by
    // writing to curPhoto before closing it.
    table.add(QStringLiteral("frmIconDial"), [] { return new StandInForm(QStringLiteral("frmIconDial")); });
    StoreClient({"Smith", "Anna", "", "", "", ""});
    workflow::frmClients* finder = openFinder();
    finder->cmdFind->click();
    finder->cmdUpdate->click();
    auto* editor = top<workflow::frmClient>();
    ASSERT_NE(editor, nullptr);
    editor->chkPicture->setChecked(true);
    editor->txtComments->setPlainText(QStringLiteral("old words"));

    editor->cmdPicture->click();
    ASSERT_EQ(topName(), QStringLiteral("frmIconDial"));
    // On opening, the editor hands its own comment text over in curPhoto, so the dialog starts
    // from what is typed and not from what is stored.
    EXPECT_EQ(curPhoto.numPicture, 1);
    EXPECT_EQ(curPhoto.txtDesc, QStringLiteral("old words"));
    curPhoto.numPicture = -1; // the dialog's Cancel
    curPhoto.txtPicture.clear();
    // Set although the dialog is cancelled, to show that the editor does not take this text over.
    curPhoto.txtDesc = QStringLiteral("dropped");
    appshell::CloseFormCancel();
    EXPECT_EQ(editor->txtComments->toPlainText(), QStringLiteral("old words"));

    editor->cmdPicture->click();
    // The second round leaves numPicture as the editor set it and closes with OK, so both texts
    // must arrive in the editor.
    curPhoto.txtDesc = QStringLiteral("new words");
    curPhoto.txtHiddenNotes = QStringLiteral("secret");
    appshell::CloseFormOK();
    ASSERT_EQ(topName(), QStringLiteral("frmClient"));
    EXPECT_EQ(editor->txtComments->toPlainText(), QStringLiteral("new words"));
    EXPECT_EQ(editor->txtHiddenNotes->toPlainText(), QStringLiteral("secret"));
    EXPECT_TRUE(editor->ClientFormChanged());
}

TEST_F(ClientFinderTest, CloseBoxAsksAndYesEndsTheProgram)
{
    workflow::frmClients* finder = openFinder();
    ui->messages.answer(MsgResult::No);
    // False means that the form stays open; No must not end the program.
    EXPECT_FALSE(finder->UnloadForm());
    EXPECT_EQ(programEnds, 0);
    ui->messages.answer(MsgResult::Yes);
    // After Yes the counter of program ends is what matters, so the return value is not looked at.
    finder->UnloadForm();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(ui->messages.count(), 2u);
}

} // namespace
} // namespace clientstest
