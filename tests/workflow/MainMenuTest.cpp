/*
 * Drives the main menu through its steps and checks which steps it offers, where its pointer
 * rests, which messages come up and what ends up in the database. The menu is the real form on the
 * form stack. The steps it opens are stubs, so each test writes into the shared globals
 * (curClient, curJewelry, numDataChanged and others) what a user would have left there, then
 * closes the step with OK or Cancel. The close hands control to the parent's continuation, where
 * the saves happen. Answers to messages have to be queued before the click or close that raises
 * them.
 */
#include "WorkflowFixture.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "programs/Common/ProgramParts.h"
#include "programs/Velor/frmIntro.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"
#include "tests/support/WriteFailure.h"
#include "workflow/ButtonPictures.h"
#include "workflow/MainSteps.h"
#include "workflow/frmMain.h"
#include "workflow/navigation/StepControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QToolButton>

namespace workflowtest {
namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using platform::ui::MsgResult;
using workflow::frmMain;

// Gives each test its own data folder, database, fixed clock and a freshly opened menu. The state
// under test is mostly global, so SetUp gives the globals a known start and TearDown puts back
// what could reach the next test.
class MainMenuTest : public StackTest {
protected:
    void SetUp() override
    {
        // The base part runs first because the rest of the set-up already works with home, stub
        // and table, which this class does not declare itself.
        StackTest::SetUp();
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n");
        ini.close();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        // These paths are globals that outlive a test. They are emptied before the data folder is
        // set, so that no path into an earlier test's folder is left.
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        appshell::SetDataFolder(home.path());
        // Read after SetDataFolder, which settles the path. Tests append names straight to it, as
        // in photos + "~saving", so it has to end with a separator.
        photos = appshell::txtPhotosPath;
        QDir().mkpath(photos);
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        const QString database = home.filePath(QStringLiteral("APPRAISE.MDB"));
        appraisaldb::CreateAppraisalDatabase(database);
        // Set to zero before opening here and before closing in TearDown, so that a value left by
        // one test does not carry over into the next.
        appraisaldb::numActiveDb = 0;
        appraisaldb::OpenAppraisalDatabase(database);
        // With the clock fixed, results that depend on today's date can be compared as plain text.
        // A test that needs another day sets the clock again, and TearDown releases it.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
        appraisaldb::curLogin.txtName = QStringLiteral("Anna Appraiser");
        appraisaldb::numBulkMode = 0;
        appraisaldb::numResetUpdateDate = 0;
        settings::numSortIndex = 0;
        // With this prefix and an empty suffix a newly given number 5 reads "A-5". Stored test
        // items carry "OLD-1" and so on, which keeps old and new numbers apart.
        settings::txtCertNoPrefix = QStringLiteral("A-");
        settings::txtCertNoSuffix.clear();
        curClient.numClient_ID = 0;
        appraisaldb::ClearCurrentClient();
        appraisaldb::ClearCurrentJewelry();

        for (const char* name : {"frmIntro", "frmClients", "frmClient", "frmCertype", "frmJewelrys", "frmDetails",
                                 "frmPrint", "frmJewelrySearch"})
            stub(QString::fromLatin1(name));
        // Of the menu's own forms this is the one created for real. It has to be registered before
        // GoToForm asks for it by name below.
        table.add(frmMain::kFormName, [] { return new frmMain; });
        appshell::SetParentContinuation(QStringLiteral("frmIntro"), programs::ContinueIntro);
        // A stubbed step does nothing when it closes. The work that follows, such as saving,
        // moving the pointer and opening the next step, comes from these continuations, so they
        // must be in place before the first step is closed.
        appshell::SetParentContinuation(QStringLiteral("frmMain"), workflow::ContinueMainSteps);
        appshell::SetParentContinuation(QStringLiteral("frmJewelrys"), workflow::ContinueJewelrys);

        appshell::PushAndShowForm(QStringLiteral("frmIntro"));
        // Starting from a value other than 0 gives the fresh-menu test something to prove: its
        // check for 0 would otherwise pass even if the load did nothing.
        workflow::numPendingSave = -1; // the menu's load clears it
        appshell::GoToForm(frmMain::kFormName, 1);
        // qobject_cast gives null when another kind of form is on top. The fatal check then ends
        // SetUp, and GoogleTest skips the test body, so tests can use menu without checking it.
        menu = qobject_cast<frmMain*>(appshell::TopForm());
        ASSERT_NE(menu, nullptr);
    }

    void TearDown() override
    {
        appraisaldb::numActiveDb = 0;
        appraisaldb::CloseAppraisalDatabase();
        // waitBrieflyForLocks lowers this process-wide wait to 50 ms; it is raised again here so
        // that later tests are not affected.
        platform::jet::SetLockWaitMilliseconds(2000);
        platform::system::ClearFixedNow();
        StackTest::TearDown();
    }

    QString databasePath() const { return home.filePath(QStringLiteral("APPRAISE.MDB")); }
    // Another program's lock is met after a short wait from here on.
    void waitBrieflyForLocks()
    {
        // The database is closed and opened again around the change, so that the connection the
        // test goes on with is made under the new wait. Recordsets have to be opened after this
        // call, not before it.
        appraisaldb::CloseAppraisalDatabase();
        platform::jet::SetLockWaitMilliseconds(50);
        appraisaldb::OpenAppraisalDatabase(databasePath());
    }

    // Gives the object names of the enabled steps, joined by blanks, in the fixed order of the
    // list below. Comparing the whole string therefore fails for a step wrongly enabled as well as
    // for one wrongly shut.
    QString enabledSteps() const
    {
        QStringList on;
        for (const QString& button : {frmMain::kSearchButton, frmMain::kClientButton, frmMain::kJewelryButton,
                                      frmMain::kDetailsButton, frmMain::kPrintButton, frmMain::kFinishButton})
            if (workflow::StepEnabled(menu, button))
                on << button;
        return on.join(QLatin1Char(' '));
    }
    bool pointerAt(const QString& button) const { return workflow::PointerAt(menu, frmMain::kPointer, button); }

    // Counts through a recordset opened anew for each call, so the answer comes from the stored
    // rows and not from the current-record globals. Without a condition it counts the whole table.
    int rows(const QString& table, const QString& condition = QString()) const
    {
        return appraisaldb::dbAppraise.OpenRecordset(table, condition, QString()).RecordCount();
    }
    int itemsOf(int32_t client) const
    {
        return rows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id = %1").arg(client));
    }

    // A client stored outside the menu, with a number of items; curClient holds it afterwards.
    appraisaldb::ClientRecord storeClient(const QString& last, int items = 0)
    {
        curClient.numClient_ID = 0;
        appraisaldb::ClearCurrentClient();
        curClient.txtFirst = QStringLiteral("Ann");
        curClient.txtLast = last;
        // The client has to be added before its items: AddClient leaves the new key in curClient,
        // and the loop copies it into each item.
        EXPECT_TRUE(appraisaldb::AddClient());
        for (int i = 1; i <= items; ++i) {
            // Each item starts from a cleared record, so that it is stored as an item of its own
            // and takes nothing over from the one before. Numbering starts at 1: the first is
            // "Item 1" with "OLD-1".
            appraisaldb::ClearCurrentJewelry();
            curJewelry.numClient_Id = curClient.numClient_ID;
            curJewelry.txtDesc = QStringLiteral("Item %1").arg(i);
            curJewelry.txtCertNo = QStringLiteral("OLD-%1").arg(i);
            EXPECT_TRUE(appraisaldb::SaveAppraisal(-1));
        }
        return curClient;
    }

    // Client step: the finder hands back a client (new with id -1, or a stored one), changed or not.
    void chooseClient(const appraisaldb::ClientRecord& client, bool changed)
    {
        // The record and the changed flag are set after the finder has opened, as a user's choice
        // would be; the close then lets the menu decide whether to save. A failed check in here
        // ends this helper but not the test that called it.
        menu->cmdClient->click();
        ASSERT_EQ(topName(), "frmClients");
        curClient = client;
        appraisaldb::numDataChanged = changed ? -1 : 0;
        appshell::CloseFormOK();
    }
    appraisaldb::ClientRecord newClient(const QString& last) const
    {
        appraisaldb::ClientRecord client;
        // An id of -1 marks a client that is not stored yet; a successful save replaces it with a
        // positive one. The record is built apart from curClient, so nothing changes until
        // chooseClient copies it in.
        client.numClient_ID = -1;
        client.txtFirst = QStringLiteral("Bea");
        client.txtLast = last;
        return client;
    }

    // Closes the top step with OK, after describing the item when a description is given.
    void closeItemStep(const QString& description = QString())
    {
        // Cleared first, so that a flag left by an earlier step does not count as a change made in
        // this one.
        appraisaldb::numDataChanged = 0;
        // The test is for a null string, not an empty one: leaving the argument out means no
        // change, while QStringLiteral("") would count as an edit that empties the description.
        if (!description.isNull()) {
            curJewelry.txtDesc = description;
            curJewelry.numClient_Id = curClient.numClient_ID;
            appraisaldb::numDataChanged = -1;
        }
        appshell::CloseFormOK();
    }

    // Takes what follows the last carriage return of the latest message, so a text ending in a
    // return and "A-5" gives "A-5". A text without a return comes back whole. It makes sense only
    // after a message has been shown.
    QString lastExtra() const { return ui->messages.last().request.text.section(QChar(13), -1); }

    // Points to the form on the stack and is not deleted by this class. It must not be used once
    // the stack has let go of the menu, as after the program's end.
    frmMain* menu = nullptr;
    QString photos;
};

// Without a client there is nothing to attach an item to, so the item, details and print steps
// stay shut and the pointer and the focus both start on Client.
TEST_F(MainMenuTest, AFreshMenuOffersSearchClientAndFinish)
{
    EXPECT_EQ(menu->Caption(), "VELOR - Appraisal");
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdNext");
    EXPECT_TRUE(pointerAt(frmMain::kClientButton));
    EXPECT_TRUE(menu->lblCurrClient->text().isEmpty());
    EXPECT_TRUE(menu->lblCurrJewelry->text().isEmpty());
    EXPECT_EQ(menu->StepFocus(), menu->cmdClient);
    EXPECT_FALSE(menu->lblJewelry->isEnabled());
    EXPECT_EQ(workflow::numPendingSave, 0);
}

TEST_F(MainMenuTest, PrintShowsItsOwnPrinterPictureAndNoneWhenTheFileIsMissing)
{
    EXPECT_TRUE(menu->cmdCertificate->icon().isNull()) << "BMPS holds no picture here";
    const QString file = QStringLiteral("BMPS/") + QString::fromLatin1(workflow::kPrintButtonPictureFile);
    ASSERT_TRUE(home.installShipped(file));
    // A second menu is built because the fixture's own one was created before the picture file was
    // there. It is a plain local object and never goes on the form stack.
    frmMain withPicture;
    // Both images are brought to the same pixel format before they are compared, so a difference
    // in storage format does not matter. Equality of two QImages also covers their size, so the
    // icon has to yield the picture at the size it has in the file.
    const QImage shown = withPicture.cmdCertificate->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              QImage(home.filePath(file)).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MainMenuTest, TheClientStepAddsOrRewritesTheClientAndOpensJewelry)
{
    // Cancel: nothing saved, the current client cleared, the menu as it was.
    menu->cmdClient->click();
    EXPECT_EQ(parentCode(), 1);
    appshell::CloseFormCancel();
    EXPECT_EQ(appshell::TopForm(), menu);
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdNext");
    EXPECT_EQ(curClient.numClient_ID, -1);
    EXPECT_EQ(menu->StepFocus(), menu->cmdClient);

    // The key press is queued first because the message comes up inside chooseClient, before that
    // call returns.
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Stone")), true);
    // The whole list of keys is compared, so this also proves that cancelling before it showed no
    // message and that the save showed just one.
    EXPECT_EQ(shownKeys(), QStringList{"DB4"});
    EXPECT_GT(curClient.numClient_ID, 0);
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 1);
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdNext");
    EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));
    EXPECT_EQ(menu->lblCurrClient->text(), appshell::FormatClientName());
    EXPECT_TRUE(menu->lblCurrJewelry->text().isEmpty());
    EXPECT_EQ(menu->StepFocus(), menu->cmdJewelry);
    // A copy is kept because curClient is rewritten by the steps. It carries the key given by the
    // save, which is what makes the later choice a rewrite and not a second new client.
    const appraisaldb::ClientRecord stored = curClient;

    chooseClient(stored, false); // unchanged: nothing written, no message
    EXPECT_EQ(shownKeys(), QStringList{"DB4"});
    EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));

    appraisaldb::ClientRecord changed = stored;
    changed.txtCity = QStringLiteral("Antwerp");
    ui->messages.pressEnter();
    chooseClient(changed, true);
    EXPECT_EQ(shownKeys(), (QStringList{"DB4", "DB1"}));
    EXPECT_EQ(rows(QStringLiteral("1Clients"), QStringLiteral("txtCity = \"Antwerp\"")), 1);
    // Still one row in all: the change went into the stored client and did not add another.
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 1);
}

// A client that cannot be saved (its picture cannot be copied, another program holds the file) comes
// back in the client editor as it was typed, the menu's pointer staying on Client; the editor's Next
// saves it once the cause is gone.
TEST_F(MainMenuTest, AClientThatCannotBeSavedComesBackInTheEditorAsTyped)
{
    appraisaldb::ClientRecord client = newClient(QStringLiteral("Blocked"));
    const QString picture = home.filePath(QStringLiteral("face.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
    file.close();
    // Marks the client as having a picture outside the photo folder, so that the save has to copy
    // the file and can fail on it.
    client.numPicture = -1;
    client.txtPicture = picture;
    // The temporary QFile closes at once and leaves an empty file behind. While it is there, no
    // folder of that name can be created.
    QFile(photos + QStringLiteral("~saving")).open(QIODevice::WriteOnly); // a file where the copies must be made
    ui->messages.pressEnter();
    chooseClient(client, true);
    EXPECT_EQ(shownKeys(), QStringList{"Pic2"});
    // The id is still -1, so the failed save has not left the client looking stored, and the next
    // attempt adds it as new.
    EXPECT_EQ(curClient.numClient_ID, -1);
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 0);
    // This is the editor, frmClient, and not the finder frmClients that the step opened first. It
    // is opened with the client step's code, so its OK runs through the same save.
    EXPECT_EQ(topName(), "frmClient");
    EXPECT_EQ(parentCode(), workflow::kClientStep);
    EXPECT_EQ(curClient.txtLast, "Blocked");
    EXPECT_EQ(curClient.txtPicture, picture);
    EXPECT_TRUE(pointerAt(frmMain::kClientButton));
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdNext");

    QFile::remove(photos + QStringLiteral("~saving"));
    ui->messages.pressEnter();
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys().last(), "DB4");
    EXPECT_EQ(rows(QStringLiteral("1Clients"), QStringLiteral("txtLast = \"Blocked\"")), 1);
    EXPECT_EQ(appshell::TopForm(), menu);
    EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));

    // A rewrite while another program holds the file: "DB23", and the changes come back the same way.
    waitBrieflyForLocks();
    // Taken from curClient after the successful save, so it has the stored key. The picture is by
    // now a bare name inside the photo folder, which is why the full path is put together again
    // below.
    appraisaldb::ClientRecord changed = curClient;
    changed.txtPicture = photos + curClient.txtPicture; // as the editor holds it
    changed.txtCity = QStringLiteral("Antwerp");
    {
        // The lock lasts to the end of this block. It has to cover the close inside chooseClient
        // and be gone before the second attempt and the row counts below.
        testsupport::HeldLock other(databasePath());
        ASSERT_TRUE(other.held());
        ui->messages.pressEnter();
        chooseClient(changed, true);
    }
    EXPECT_EQ(shownKeys().last(), "DB23");
    EXPECT_EQ(topName(), "frmClient");
    EXPECT_EQ(curClient.txtCity, "Antwerp");
    EXPECT_TRUE(pointerAt(frmMain::kClientButton));
    ui->messages.pressEnter();
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys().last(), "DB1");
    EXPECT_EQ(rows(QStringLiteral("1Clients"), QStringLiteral("txtCity = \"Antwerp\"")), 1);
    EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));
}

TEST_F(MainMenuTest, ItemStepsSaveANewVersionEachTimeAndPrintLeadsToFinish)
{
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Ring")), true);
    const int32_t client = curClient.numClient_ID;

    // No items yet: straight to a new item.
    menu->cmdJewelry->click();
    EXPECT_EQ(topName(), "frmCertype");
    // Mode 0 is a new item; the item list further down opens in mode 1, for updating stored ones.
    EXPECT_EQ(appraisaldb::numProcessMode, 0);
    ui->messages.pressEnter();
    // Set before the step closes so that it is stored with the item; after printing, the Print
    // button shows it.
    curJewelry.txtCertNo = QStringLiteral("A-7");
    closeItemStep(QStringLiteral("Ring"));
    EXPECT_EQ(shownKeys().last(), "DB2");
    const int32_t first = curJewelry.numJewelry_ID;
    // An item that is not stored has -1 here, so zero or more shows that the save gave it a key.
    EXPECT_GE(first, 0);
    EXPECT_EQ(itemsOf(client), 1);
    EXPECT_EQ(workflow::numJewelryChanged, 0);
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdDetails cmdCertificate cmdNext");
    EXPECT_TRUE(pointerAt(frmMain::kDetailsButton));
    EXPECT_EQ(menu->lblCurrJewelry->text(), "Ring");

    // Details with a change: the stored version is replaced by a new one.
    menu->cmdDetails->click();
    EXPECT_EQ(topName(), "frmDetails");
    ui->messages.pressEnter();
    closeItemStep(QStringLiteral("Gold ring"));
    EXPECT_EQ(shownKeys().last(), "DB2");
    // The key changes although the client still has one item: the save writes the new version
    // under a new key and the old row goes. Code that holds an item key across a save would be
    // left with a key that no longer exists.
    EXPECT_NE(curJewelry.numJewelry_ID, first);
    EXPECT_EQ(itemsOf(client), 1);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc = \"Gold ring\"")), 1);
    EXPECT_TRUE(pointerAt(frmMain::kPrintButton));

    // Details cancelled: nothing saved.
    const std::size_t before = ui->messages.count();
    menu->cmdDetails->click();
    // The flag says that something was changed, so this proves that Cancel wins over it and does
    // not save.
    appraisaldb::numDataChanged = -1;
    appshell::CloseFormCancel();
    EXPECT_EQ(ui->messages.count(), before);
    EXPECT_TRUE(pointerAt(frmMain::kPrintButton));

    // The client now has items: the item list, in update mode; OK without changes saves nothing.
    menu->cmdJewelry->click();
    EXPECT_EQ(topName(), "frmJewelrys");
    EXPECT_EQ(appraisaldb::numProcessMode, 1);
    // While the item list is open no item has been chosen yet, so Details and Print are shut until
    // the list closes with OK.
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdNext");
    closeItemStep();
    EXPECT_EQ(ui->messages.count(), before);
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdDetails cmdCertificate cmdNext");

    menu->cmdCertificate->click();
    EXPECT_EQ(topName(), "frmPrint");
    appshell::CloseFormOK();
    EXPECT_EQ(menu->cmdCertificate->text(), "A-7");
    EXPECT_TRUE(pointerAt(frmMain::kFinishButton));
    EXPECT_EQ(menu->StepFocus(), menu->cmdNext);
    EXPECT_EQ(menu->lblCurrJewelry->text(), "Gold ring");

    // Finish after a print asks first; No keeps the menu.
    ui->messages.answer(MsgResult::No);
    menu->cmdNext->click();
    EXPECT_EQ(appshell::TopForm(), menu);
    ui->messages.answer(MsgResult::Yes);
    menu->cmdNext->click();
    EXPECT_EQ(topName(), "frmIntro");
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_EQ(ui->messages.count(), before + 2);
}

// Print can open in two ways: by a stored current item or by items marked in the list. Marks alone
// open Print but not Details; an unstored item without marks opens Details but not Print.
TEST_F(MainMenuTest, MarkedItemsGoToPrintAndAnUnstoredItemLeavesPrintClosed)
{
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Marks")), true);
    menu->cmdJewelry->click();
    appraisaldb::numJewelryCount = 2;
    closeItemStep();
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdCertificate cmdNext");
    EXPECT_TRUE(pointerAt(frmMain::kPrintButton));

    menu->cmdJewelry->click();
    // Opening the step again drops the two marks. If they stayed, Print would still be open at the
    // end of this test.
    EXPECT_EQ(appraisaldb::numJewelryCount, 0);
    closeItemStep(); // a new item without changes is not stored
    EXPECT_EQ(curJewelry.numJewelry_ID, -1);
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdDetails cmdNext");
}

TEST_F(MainMenuTest, AfterAPrintTheNumberShowsWholeOnThePrintButton)
{
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Marks")), true);
    menu->cmdJewelry->click();
    appraisaldb::numJewelryCount = 2;
    closeItemStep();
    // The icon takes up part of the button, which leaves less room for the text and makes the size
    // checks below stricter.
    menu->cmdCertificate->setIcon(menu->cmdNext->icon()); // as with the printer's picture in BMPS
    // A multi-item job's number is the summary's title; a long number has no blank to break at.
    for (const char* number : {"Multi-Item Summary ", "A-7", "2026-000417-ESTATE-B"}) {
        SCOPED_TRACE(number);
        curJewelry.txtCertNo = QString::fromLatin1(number);
        menu->cmdCertificate->click();
        ASSERT_EQ(topName(), "frmPrint");
        appshell::CloseFormOK();
        QString shown = menu->cmdCertificate->text();
        // Undoes the line breaks the button put in. A break after a hyphen was added, so it is
        // removed: "2026-\n000417" becomes "2026-000417". Any other break took the place of a
        // blank. Hyphens must be handled first, or that example would become "2026- 000417".
        shown.replace(QStringLiteral("-\n"), QStringLiteral("-")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(shown, QString::fromLatin1(number).trimmed());
        // The size hint follows the present text, font and icon, so a hint within the button's
        // real size means that nothing is cut off. The lower limit of 6 points keeps the text from
        // being made to fit by shrinking it further.
        const QSize needs = menu->cmdCertificate->sizeHint();
        EXPECT_LE(needs.width(), menu->cmdCertificate->width());
        EXPECT_LE(needs.height(), menu->cmdCertificate->height());
        EXPECT_GE(menu->cmdCertificate->font().pointSizeF(), 6);
        // This number comes after the longer title, so a font or style that was adapted to the
        // title and not put back would show up here.
        if (QString::fromLatin1(number) == QStringLiteral("A-7")) {
            EXPECT_EQ(menu->cmdCertificate->font(), menu->cmdNext->font()) << "it fits in the button's own font";
            EXPECT_EQ(menu->cmdCertificate->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        // Leaves a picture of the menu for looking at. The result of save is not checked, so a
        // picture that cannot be written does not fail the test.
        menu->grab().save(QStringLiteral("/tmp/frmMain-printed-%1.png").arg(QString::fromLatin1(number).trimmed()));
    }
}

TEST_F(MainMenuTest, AFailedItemSaveKeepsTheStoredVersionAndLeavingAsksFirst)
{
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Photo")), true);
    const QString c = QString::number(curClient.numClient_ID);
    menu->cmdJewelry->click();
    const QString picture = home.filePath(QStringLiteral("ring.jpg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("photo");
    file.close();
    appraisaldb::numPhotoCount = 1;
    // Photos are counted from 1: the array gets two entries for a count of 1, and entry 0 stays
    // unused.
    appraisaldb::arrJewelryPhotos.assign(2, appraisaldb::PhotoRecord{});
    appraisaldb::arrJewelryPhotos[1].txtPicture = picture;
    ui->messages.pressEnter();
    closeItemStep(QStringLiteral("Ring"));
    const int32_t stored = curJewelry.numJewelry_ID;

    // The name has to be free first, because a file cannot be created where a folder stands.
    QDir(photos + QStringLiteral("~saving")).removeRecursively();
    QFile(photos + QStringLiteral("~saving")).open(QIODevice::WriteOnly); // a file where the copies must be made
    menu->cmdDetails->click();
    ui->messages.pressEnter();
    closeItemStep(QStringLiteral("Changed"));
    EXPECT_EQ(shownKeys().last(), "Pic2");
    // The current item still has the key of the stored version, whose row is unchanged, while the
    // typed text stays in curJewelry with the changed flag set. The save can therefore be tried
    // again.
    EXPECT_EQ(curJewelry.numJewelry_ID, stored);
    EXPECT_TRUE(flag(workflow::numJewelryChanged));
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc = \"Ring\"")), 1);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 1);
    EXPECT_TRUE(pointerAt(frmMain::kDetailsButton)) << "the pointer stays on the step that failed";

    // Client, Jewelry and Finish would drop the changes: each asks, and No keeps the menu.
    for (QToolButton* button : {menu->cmdClient, menu->cmdJewelry, menu->cmdJewelrySearch, menu->cmdNext}) {
        // One refusal is queued for each click. Looking at the top form and the question's text
        // shows both that the step asked and that No stopped it.
        ui->messages.answer(MsgResult::No);
        button->click();
        EXPECT_EQ(appshell::TopForm(), menu) << button->objectName().toStdString();
        EXPECT_EQ(ui->messages.last().request.text, appshell::QuestionText(appshell::GetLabelText("17")));
    }
    // Four refusals later the unsaved text is still there, so asking alone does not clear the
    // current item.
    EXPECT_EQ(curJewelry.txtDesc, "Changed");

    // The Jewelry step failing the same way keeps the pointer there; Details can still go on.
    ui->messages.answer(MsgResult::Yes); // the changes of Details go
    menu->cmdJewelry->click();
    ASSERT_EQ(topName(), "frmJewelrys");
    ui->messages.pressEnter();
    closeItemStep(QStringLiteral("Changed again"));
    EXPECT_EQ(shownKeys().last(), "Pic2");
    EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));
    EXPECT_TRUE(workflow::StepEnabled(menu, frmMain::kDetailsButton));
    EXPECT_EQ(curJewelry.txtDesc, "Changed again");

    // With items marked for printing nothing is asked.
    appraisaldb::numJewelryCount = 1;
    // No answer is queued for the click that follows; an unchanged message count proves that no
    // question came, although the item is still unsaved.
    const std::size_t asked = ui->messages.count();
    menu->cmdNext->click();
    EXPECT_EQ(ui->messages.count(), asked);
    EXPECT_EQ(topName(), "frmIntro");
}

// A full disk ("DB62"), a folder in which no journal can be made (read-only since the start, "DB63") and
// a disk or share that fails the write ("DB64"), at the client save and at the item save, are said
// plainly; what was typed comes back (the editor with the client, the item still changed) and the
// program goes on; with the disk as it should be the same steps save. Another program holding the file
// at the Details step says "DB60" as any busy place.
TEST_F(MainMenuTest, AWriteThatFailsAtASaveKeepsWhatWasTypedAndTheProgramGoesOn)
{
    const struct {
        testsupport::WriteFailureKind kind;
        const char* key;
    } cases[] = {{testsupport::WriteFailureKind::DiskFull, "DB62"},
                 {testsupport::WriteFailureKind::CannotOpen, "DB63"},
                 {testsupport::WriteFailureKind::DiskIo, "DB64"}};
    appraisaldb::ClientRecord client = newClient(QStringLiteral("Full"));
    // 11 characters repeated 2000 times make 22,000, so the save has a good deal to write.
    // Comparing the text afterwards also shows that a long entry comes back whole.
    client.txtComments = QStringLiteral("Long notes ").repeated(2000);
    const QString description = QStringLiteral("Long description ").repeated(2000);
    // Each case first fails and then saves once, so the expected rows go from 0 to 1, from 1 to 2
    // and from 2 to 3.
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        appraisaldb::CloseAppraisalDatabase();
        {
            // The database was closed before this and is opened inside the block, so that the
            // whole connection runs under the failure. It is closed again before the block ends,
            // and the checks below use a new connection that can write.
            testsupport::ScopedWriteFailure failure(c.kind);
            appraisaldb::OpenAppraisalDatabase(databasePath());
            ui->messages.pressEnter();
            chooseClient(client, true);
            appraisaldb::CloseAppraisalDatabase();
        }
        appraisaldb::OpenAppraisalDatabase(databasePath());
        EXPECT_EQ(shownKeys().last(), c.key);
        EXPECT_EQ(topName(), "frmClient");
        EXPECT_EQ(curClient.numClient_ID, -1);
        EXPECT_EQ(curClient.txtLast, "Full");
        EXPECT_EQ(curClient.txtComments, client.txtComments);
        EXPECT_EQ(rows(QStringLiteral("1Clients")), stored);
        ui->messages.pressEnter();
        appshell::CloseFormOK();
        EXPECT_EQ(shownKeys().last(), "DB4");
        EXPECT_EQ(appshell::TopForm(), menu);
        // Raising the count inside the check works because EXPECT_EQ evaluates its arguments once.
        EXPECT_EQ(rows(QStringLiteral("1Clients")), ++stored);
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A failed save leaves the item changed, so the next click on Jewelry asks before dropping
        // it. The answer is queued just for that case, so that it is not left for a message it was
        // not meant for.
        if (flag(workflow::numJewelryChanged)) {
            ui->messages.answer(MsgResult::Yes); // the item the case before kept goes
        }
        // The step is opened while the database still works; the failure starts after that and
        // meets only the save on closing.
        menu->cmdJewelry->click();
        appraisaldb::CloseAppraisalDatabase();
        {
            testsupport::ScopedWriteFailure failure(c.kind);
            appraisaldb::OpenAppraisalDatabase(databasePath());
            ui->messages.pressEnter();
            closeItemStep(description);
            appraisaldb::CloseAppraisalDatabase();
        }
        appraisaldb::OpenAppraisalDatabase(databasePath());
        EXPECT_EQ(shownKeys().last(), c.key);
        EXPECT_EQ(appshell::TopForm(), menu);
        EXPECT_TRUE(flag(workflow::numJewelryChanged));
        EXPECT_EQ(curJewelry.txtDesc, description);
        EXPECT_TRUE(pointerAt(frmMain::kJewelryButton));
        // No row at all: the failed attempts have not left part of an item behind.
        EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 0);
    }

    waitBrieflyForLocks();
    menu->cmdDetails->click();
    {
        // In SQLite, BEGIN IMMEDIATE takes the write lock at once while others can still read. The
        // save is thus turned away when it wants to write, and not by being unable to read the
        // file.
        testsupport::HeldLock other(databasePath(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.held());
        ui->messages.pressEnter();
        closeItemStep(description);
    }
    EXPECT_EQ(shownKeys().last(), "DB60");
    EXPECT_TRUE(flag(workflow::numJewelryChanged));
    menu->cmdDetails->click();
    ui->messages.pressEnter();
    closeItemStep(description);
    EXPECT_EQ(shownKeys().last(), "DB2");
    // One row after several attempts at the same item: the refused ones stored nothing.
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 1);
}

// A damaged file met by the client save asks to repair ("DB61") and the program's end follows: nothing
// more is shown, the client editor does not come back.
TEST_F(MainMenuTest, AClientSaveThatMeetsADamagedFileOffersTheRepairAndShowsNothingMore)
{
    appraisaldb::CloseAppraisalDatabase();
    // The file is damaged while no connection has it open, and the database is opened again
    // afterwards, so that the save is what comes across the damage.
    testsupport::DamageTable(databasePath(), "1Clients");
    appraisaldb::OpenAppraisalDatabase(databasePath());
    int ends = 0;
    // Replaces the program's end with a counter, so the test process lives on. The function refers
    // to the local variable ends, so the previous one has to be put back before the test returns.
    auto previousEnd = appshell::SetProgramEnd([&] { ++ends; });
    ui->messages.clear();
    ui->messages.answer(MsgResult::No);
    chooseClient(newClient(QStringLiteral("Damaged")), true);
    appshell::SetProgramEnd(previousEnd);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(ui->messages.count(), 1u);
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    // Ending the program has emptied the form stack, so menu may not be used from here on.
    EXPECT_EQ(appshell::TopForm(), nullptr);
}

// The saves say that a damaged file ended the program ("DB61"), the item's as the client's, and leave no
// transaction level behind.
TEST_F(MainMenuTest, ASaveThatMeetsADamagedFileSaysThatTheProgramHasEnded)
{
    int ends = 0;
    auto previousEnd = appshell::SetProgramEnd([&] { ++ends; });
    for (const char* damaged : {"2Jewelry", "1Clients"}) {
        SCOPED_TRACE(damaged);
        // Each case has a file of its own, "2Jewelry.MDB" and "1Clients.MDB", because the damage
        // stays in the file and would spoil the next case.
        const QString file = home.filePath(QStringLiteral("%1.MDB").arg(QString::fromLatin1(damaged)));
        appraisaldb::CloseAppraisalDatabase();
        appraisaldb::CreateAppraisalDatabase(file);
        appraisaldb::OpenAppraisalDatabase(file);
        // Has to be stored while the file is still whole; the item case needs a client with a
        // valid key.
        const appraisaldb::ClientRecord stored = storeClient(QStringLiteral("Stored"));
        appraisaldb::CloseAppraisalDatabase();
        testsupport::DamageTable(file, damaged);
        appraisaldb::OpenAppraisalDatabase(file);
        ui->messages.clear();
        ui->messages.answer(MsgResult::No);
        ends = 0;
        // Wrapping the name in a QByteArray compares the characters; comparing two char pointers
        // would compare addresses.
        if (QByteArray(damaged) == "2Jewelry") {
            curClient = stored;
            appraisaldb::ClearCurrentJewelry();
            curJewelry.numClient_Id = stored.numClient_ID;
            // The save is called directly here, without a step before it, so the flag that tells
            // it there is something to store is set by hand.
            workflow::numJewelryChanged = -1;
            EXPECT_EQ(workflow::SaveCurrentItem(), workflow::ItemSave::Ended);
        } else {
            curClient = newClient(QStringLiteral("Damaged"));
            EXPECT_EQ(workflow::SaveCurrentClient(), workflow::ClientSave::Ended);
        }
        EXPECT_EQ(ends, 1);
        ASSERT_EQ(ui->messages.count(), 1u);
        EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
        // The rollbacks that the damaged file refused ended their levels all the same.
        EXPECT_EQ(platform::jet::DefaultWorkspace().TransactionLevel(), 0);
    }
    appshell::SetProgramEnd(previousEnd);
}

TEST_F(MainMenuTest, FinishRightAwayClosesTheDatabaseAndRemovesOnlyTheTemporaryPictures)
{
    const QStringList temporary{"BMPS/client.bmp", "BMPS/Jewelry1.jpg", "BMPS/jewelry2.png", "BMPS/scan01.png"};
    // The kept names lie close to the temporary ones: clients.txt next to client.bmp, jewelry3.jpg
    // next to Jewelry1.jpg, and two pictures outside BMPS. A clean-up with a wider pattern would
    // delete one of them and fail here.
    const QStringList kept{"BMPS/clients.txt", "BMPS/logo.bmp", "BMPS/jewelry3.jpg", "1.bmp", "cover.bmp"};
    for (const QString& name : temporary + kept) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    menu->cmdNext->click();
    // Nothing has been changed or printed, so Finish leaves without a question.
    EXPECT_EQ(ui->messages.count(), 0u);
    EXPECT_EQ(topName(), "frmIntro");
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    for (const QString& name : temporary)
        EXPECT_FALSE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
}

TEST_F(MainMenuTest, SearchStartsOverAndAFoundItemComesBackLikeTheJewelryStep)
{
    const appraisaldb::ClientRecord found = storeClient(QStringLiteral("Found"), 1);
    ui->messages.pressEnter();
    chooseClient(newClient(QStringLiteral("Other")), true);
    // The count is set to 3 so that its return to 0 can be seen, and the changed flag is cleared
    // so that Search does not ask first.
    appraisaldb::numJewelryCount = 3;
    workflow::numJewelryChanged = 0;

    menu->cmdJewelrySearch->click();
    EXPECT_EQ(topName(), "frmJewelrySearch");
    EXPECT_EQ(parentCode(), 2);
    EXPECT_EQ(appraisaldb::numJewelryCount, 0);
    EXPECT_EQ(curClient.numClient_ID, -1);
    appshell::CloseFormCancel();
    EXPECT_TRUE(pointerAt(frmMain::kClientButton));
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdNext");
    EXPECT_TRUE(menu->lblCurrClient->text().isEmpty());

    menu->cmdJewelrySearch->click();
    curClient = found;
    curJewelry.numClient_Id = found.numClient_ID;
    // Does by hand what a search would leave behind: the list is opened for the client, its first
    // row is read into curJewelry, and LoadAppraisal then fills in the rest of that item. The row
    // must be read before the list is closed and before the item is loaded.
    appraisaldb::OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(found.numClient_ID), 0);
    appraisaldb::ReadAppraisalListRow();
    appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
    ASSERT_TRUE(appraisaldb::LoadAppraisal(photos));
    closeItemStep();
    EXPECT_EQ(enabledSteps(), "cmdJewelrySearch cmdClient cmdJewelry cmdDetails cmdCertificate cmdNext");
    EXPECT_TRUE(pointerAt(frmMain::kDetailsButton));
    EXPECT_EQ(menu->lblCurrJewelry->text(), "Item 1");
}

// Adds the way into a copy: a source client whose item list is open, and above it the client
// finder, where the destination is chosen. The code passed to the finder decides whether one item
// or the whole list is copied.
class CopyTest : public MainMenuTest {
protected:
    // The item list of the source client, its items listed and the first loaded, then the finder.
    void openCopy(int16_t code, const appraisaldb::ClientRecord& source)
    {
        chooseClient(source, false);
        menu->cmdJewelry->click();
        EXPECT_EQ(topName(), "frmJewelrys");
        // Entry 0 is a blank filler, so that the items start at index 1.
        appraisaldb::arrClientJewelrys.assign(1, appraisaldb::JewelryRecord{});
        // Relies on the Jewelry step having left this recordset open on its first row. Without
        // MoveNext the loop would not end.
        while (!appraisaldb::rsJewelryList.IsEOF()) {
            appraisaldb::ReadAppraisalListRow();
            appraisaldb::arrClientJewelrys.push_back(curJewelry);
            appraisaldb::rsJewelryList.MoveNext();
        }
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        // The filler is not counted: three items give four entries and a count of 3.
        appraisaldb::numClientJewelrys = static_cast<int32_t>(appraisaldb::arrClientJewelrys.size()) - 1;
        // The first item becomes the current one, so the source client needs at least one item.
        curJewelry = appraisaldb::arrClientJewelrys[1];
        EXPECT_TRUE(appraisaldb::LoadAppraisal(photos));
        appraisaldb::numProcessMode = 1;
        appshell::GoToForm(QStringLiteral("frmClients"), code);
    }
};

TEST_F(CopyTest, CopyOfOneItemTakesANewNumberAndTodaysDate)
{
    const appraisaldb::ClientRecord source = storeClient(QStringLiteral("Source"), 1);
    const appraisaldb::ClientRecord target = storeClient(QStringLiteral("Target"));
    // Moved on after the items were stored, so the copy's date can be told from the day on which
    // the source item was saved.
    platform::system::SetFixedNow(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    // Asking with 0 only looks the number up: the copy gets this very number, and the next one
    // afterwards is higher by just one.
    const int32_t number = appraisaldb::GetNextCertificateNumber(0);
    openCopy(workflow::kCopyCurrentItem, source);
    curClient = target;
    // The destination is stored already and unchanged, so the client is not saved and the message
    // of the copy is the only one.
    appraisaldb::numDataChanged = 0;
    ui->messages.pressEnter();
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys(), QStringList{"DB22"});
    EXPECT_EQ(lastExtra(), QStringLiteral("A-%1").arg(number));
    EXPECT_EQ(appraisaldb::GetNextCertificateNumber(0), number + 1);
    EXPECT_EQ(itemsOf(target.numClient_ID), 1);
    EXPECT_EQ(itemsOf(source.numClient_ID), 1);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = \"OLD-1\"")), 1);
    // 5 January 2027 in the MM/dd/yyyy form that the fixture writes into the ini file.
    EXPECT_EQ(curJewelry.txtDate, "01/05/2027");
    EXPECT_EQ(curJewelry.numYear, 2027);
    EXPECT_EQ(curJewelry.numDay, 5);
    EXPECT_EQ(appshell::TopForm(), menu);
    EXPECT_TRUE(pointerAt(frmMain::kDetailsButton));
    EXPECT_EQ(curClient.numClient_ID, target.numClient_ID);
}

TEST_F(CopyTest, CopyToANewClientIsSavedOnceMoreAndLeavesOneCopy)
{
    const appraisaldb::ClientRecord source = storeClient(QStringLiteral("Source"), 1);
    openCopy(workflow::kCopyCurrentItem, source);
    curClient = newClient(QStringLiteral("Fresh"));
    appraisaldb::numDataChanged = -1;
    // Two messages come within one close: first the copy, then the second save of the item. Both
    // answers have to be queued beforehand.
    ui->messages.answerAll({MsgResult::OK, MsgResult::OK});
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys(), (QStringList{"DB22", "DB2"}));
    EXPECT_GT(curClient.numClient_ID, 0);
    EXPECT_EQ(itemsOf(curClient.numClient_ID), 1);
    // The source item and one copy. The second save replaces the row that the first one wrote, as
    // item saves do, and does not add a third.
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 2);
}

// The destination client of a copy that cannot be saved comes back in the client editor as typed;
// its Next saves it and makes the copy.
TEST_F(CopyTest, ADestinationClientThatCannotBeSavedComesBackInTheEditor)
{
    const appraisaldb::ClientRecord source = storeClient(QStringLiteral("Source"), 1);
    // Called before openCopy because it closes and reopens the database, which the item list there
    // is read from.
    waitBrieflyForLocks();
    openCopy(workflow::kCopyCurrentItem, source);
    curClient = newClient(QStringLiteral("Fresh"));
    appraisaldb::numDataChanged = -1;
    {
        testsupport::HeldLock other(databasePath());
        ASSERT_TRUE(other.held());
        ui->messages.pressEnter();
        appshell::CloseFormOK();
    }
    EXPECT_EQ(shownKeys(), QStringList{"DB23"});
    EXPECT_EQ(topName(), "frmClient");
    // The editor carries the copy's code and not that of the client step, so its OK goes on to
    // make the copy once the client is saved.
    EXPECT_EQ(parentCode(), workflow::kCopyCurrentItem);
    EXPECT_EQ(curClient.txtLast, "Fresh");
    // Just the source item: without a stored destination nothing is copied.
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 1);
    ui->messages.answerAll({MsgResult::OK, MsgResult::OK});
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys(), (QStringList{"DB23", "DB22", "DB2"}));
    EXPECT_EQ(itemsOf(curClient.numClient_ID), 1);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 2);
}

TEST_F(CopyTest, CopyAllCopiesEveryListedItemUnchanged)
{
    const appraisaldb::ClientRecord source = storeClient(QStringLiteral("Source"), 3);
    const appraisaldb::ClientRecord target = storeClient(QStringLiteral("Target"));
    openCopy(workflow::kCopyAllItems, source);
    curClient = target;
    appraisaldb::numDataChanged = 0;
    ui->messages.pressEnter();
    appshell::CloseFormOK();
    EXPECT_EQ(shownKeys(), QStringList{"DB22"});
    EXPECT_EQ(lastExtra(), "Number of records inserted: 3");
    EXPECT_EQ(itemsOf(target.numClient_ID), 3);
    // Each number is there twice, at the source and at the copy. Unlike the copy of one item,
    // copying the whole list keeps the numbers.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(rows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = \"OLD-%1\"").arg(i)), 2);
    EXPECT_EQ(appshell::TopForm(), menu);
}

TEST_F(CopyTest, CancelInTheDestinationFinderLeavesTheWorkflow)
{
    const appraisaldb::ClientRecord source = storeClient(QStringLiteral("Source"), 1);
    openCopy(workflow::kCopyAllItems, source);
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), "frmIntro");
    // With frmIntro on top at index 0 it is the one form left, so the menu and the item list are
    // gone along with the finder.
    EXPECT_EQ(appshell::frmStack.top, 0);
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_EQ(ui->messages.count(), 0u);
}

} // namespace
} // namespace workflowtest
