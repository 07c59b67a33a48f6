#include "ClientsFixture.h"

#include "appraisaldb/Opening.h"
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/FatalExit.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"

#include <QMouseEvent>

#include <sqlite3.h>

#include <functional>

namespace clientstest {
namespace {

using platform::ui::MsgResult;

class ClientItemsTest : public ClientsTest {
protected:
    void SetUp() override
    {
        ClientsTest::SetUp();
        target = StoreClient({"Zane", "Zoe", "", "", "", ""});
        source = StoreClient({"Adams", "Al", "", "", "", ""});
        ring = StoreItem(QStringLiteral("Ring"), QStringLiteral("100"), 1);
        pendant = StoreItem(QStringLiteral("Pendant"), QStringLiteral("101"), 2);
        curClient.numClient_ID = source;
        ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    }

    workflow::frmJewelrys* openItems()
    {
        menu->cmdJewelry_Click();
        return top<workflow::frmJewelrys>();
    }
    // In the finder of a copy: find the target client, select it, Next in the editor.
    void chooseTarget()
    {
        auto* finder = top<workflow::frmClients>();
        ASSERT_NE(finder, nullptr);
        EXPECT_TRUE(finder->lblProcess_Mode[1]->isVisibleTo(finder));
        finder->txtLast->setText(QStringLiteral("Zane"));
        finder->cmdFind->click();
        finder->cmdUpdate->click();
        ui->messages.answer(MsgResult::OK); // "DB22"
        top<workflow::frmClient>()->cmdOK->click();
    }
    QStringList CertNumbers(int32_t client)
    {
        platform::jet::Recordset rows = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = ") + QString::number(client),
            QStringLiteral("txtCertNo"));
        QStringList numbers;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            numbers << rows.Field(QStringLiteral("txtCertNo")).ToText();
        }
        return numbers;
    }

    int32_t target = 0, source = 0, ring = 0, pendant = 0;
};

TEST_F(ClientItemsTest, ListsTheItemsWithThePointerOnTheLast)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->lblClient->text(), QStringLiteral("Al Adams"));
    EXPECT_EQ(numClientJewelrys, 2);
    EXPECT_EQ(items->grdJewelrys->Rows(), 4);
    EXPECT_EQ(items->grdJewelrys->TextMatrix(2, 0), QStringLiteral(" 2"));
    EXPECT_EQ(items->grdJewelrys->Row(), 2);
    EXPECT_EQ(items->numPointerRow, 2);
    EXPECT_TRUE(items->cmdCopy[1]->isVisibleTo(items));
    EXPECT_FALSE(rsJewelryList.IsOpen());

    // Delete both: the item commands go; Quick Print on the empty row warns.
    for (int i = 0; i < 2; ++i) {
        items->grdJewelrys->setRow(1);
        ui->messages.answer(MsgResult::Yes);
        items->cmdDelete->click();
    }
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = ") + QString::number(source)), 0);
    EXPECT_EQ(numClientJewelrys, 0);
    EXPECT_FALSE(items->cmdQuickPrint->isVisibleTo(items));
    EXPECT_FALSE(items->cmdCopy[2]->isVisibleTo(items));
    ui->messages.answer(MsgResult::OK);
    items->cmdQuickPrint_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Mul2"));
}

TEST_F(ClientItemsTest, CopyOfTheCurrentItemGetsANewNumber)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->grdJewelrys->setRow(1);
    items->grdJewelrys_Click();
    items->cmdCopy[1]->click();
    EXPECT_EQ(numProcessMode, 1);
    chooseTarget();
    const QStringList copied = CertNumbers(target);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_NE(copied[0], QStringLiteral("100"));
    EXPECT_NE(copied[0], QStringLiteral("101"));
    EXPECT_EQ(CertNumbers(source), (QStringList{"100", "101"}));
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB22"));
}

TEST_F(ClientItemsTest, CopyOfAllItemsKeepsTheirNumbers)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->cmdCopy[2]->click();
    chooseTarget();
    EXPECT_EQ(CertNumbers(target), (QStringList{"100", "101"}));
    EXPECT_EQ(CertNumbers(source), (QStringList{"100", "101"}));
}

TEST_F(ClientItemsTest, MarkingForAMultiItemCertificate)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->cmdMulti->click();
    EXPECT_FALSE(items->numBrowseMode);
    EXPECT_TRUE(items->cmdPrint->isVisibleTo(items));
    EXPECT_FALSE(items->fraCommands->isVisibleTo(items));
    EXPECT_EQ(items->grdJewelrys->Rows(), 3); // no empty row while marking

    ui->messages.answer(MsgResult::OK);
    items->cmdPrint->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Mul1"));

    items->grdJewelrys->setRow(1);
    items->grdJewelrys_Click();
    items->grdJewelrys_Click();
    EXPECT_EQ(arrClientJewelrys[1].numMultiMark, 0);
    items->cmdSelectAll->click();
    // Two appraisal types: asked; No keeps the marks.
    ui->messages.answer(MsgResult::No);
    items->cmdPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrys"));
    EXPECT_EQ(arrClientJewelrys[2].numMultiMark, -1);
    ui->messages.answer(MsgResult::Yes);
    items->cmdPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    EXPECT_EQ(numJewelryCount, 2);
    ASSERT_EQ(arrMultiJewelrys.size(), 4u);
    EXPECT_EQ(arrMultiJewelrys[0].numJewelry_ID, arrClientJewelrys[1].numJewelry_ID);
    EXPECT_EQ(arrMultiJewelrys[1].numJewelry_ID, arrClientJewelrys[2].numJewelry_ID);
}

TEST_F(ClientItemsTest, QuickPrintClosesWithTheItemLoaded)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    const int32_t last = arrClientJewelrys[2].numJewelry_ID;
    items->cmdQuickPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(numJewelryCount, 1);
    EXPECT_EQ(curJewelry.numJewelry_ID, last);
}

// Another program removed the item after the list was read: Select, Copy and Quick Print say so and
// the list stays.
TEST_F(ClientItemsTest, ItemGoneSinceTheListWasReadIsReported)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    {
        platform::jet::Recordset gone = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = ") + QString::number(pendant), QString());
        ASSERT_FALSE(gone.IsEOF());
        gone.Delete();
    }
    const std::function<void()> commands[] = {[&] { items->cmdUpdate->click(); }, [&] { items->cmdCopy[1]->click(); },
                                              [&] { items->cmdQuickPrint->click(); }};
    for (const auto& command : commands) {
        items->grdJewelrys->setRow(2);
        ui->messages.answer(MsgResult::OK);
        command();
        EXPECT_EQ(shownKeys().last(), QStringLiteral("DB40"));
        EXPECT_EQ(topName(), QStringLiteral("frmJewelrys"));
    }
}

// The item list's commands while another program holds the file: "DB60", not a word of the item being
// gone ("DB40"), and the list stays.
TEST_F(ClientItemsTest, ItemCommandsWhileTheFileIsHeldSayItIsInUse)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    dbAppraise.Close();
    platform::jet::SetLockWaitMilliseconds(50);
    dbAppraise = platform::jet::Database::Open(dbPath);
    const std::function<void()> commands[] = {[&] { items->cmdUpdate->click(); }, [&] { items->cmdCopy[1]->click(); },
                                              [&] { items->cmdQuickPrint->click(); }};
    for (const auto& command : commands) {
        items->grdJewelrys->setRow(2);
        {
            testsupport::HeldLock other(dbPath);
            ASSERT_TRUE(other.held());
            ui->messages.answer(MsgResult::OK);
            EXPECT_TRUE(appshell::RunReportingEngineErrors(command));
        }
        EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
        EXPECT_EQ(topName(), QStringLiteral("frmJewelrys"));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
    EXPECT_EQ(programEnds, 0);
}

// Another program holds the file past the wait: each of these handlers says so ("DB60"), and its
// form stays as it was; nothing reaches the event loop.
TEST_F(ClientItemsTest, FileHeldByAnotherProgramIsSaidAndTheFormStays)
{
    dbAppraise.Close();
    platform::jet::SetLockWaitMilliseconds(50);
    dbAppraise = platform::jet::Database::Open(dbPath);

    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        QString formAfter;
    };
    workflow::frmClients* finder = nullptr;
    const Case cases[] = {
        {"items of the client (menu)", [] {}, [&] { menu->cmdJewelry_Click(); }, QStringLiteral("frmMain")},
        {"client editor (finder)",
         [&] {
             finder = openFinder();
             finder->txtLast->setText(QStringLiteral("Adams"));
             finder->cmdFind->click();
             finder->grdClients->setRow(1);
         },
         [&] { finder->cmdUpdate->click(); }, QStringLiteral("frmClients")},
        {"find now (finder)",
         [&] {
             finder = openFinder();
             finder->txtLast->setText(QStringLiteral("Adams"));
         },
         [&] { finder->cmdFind->click(); }, QStringLiteral("frmClients")},
        {"item list (load)",
         [&] {
             curClient.numClient_ID = source;
             OpenAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(source), 0);
         },
         [&] { appshell::GoToForm(QStringLiteral("frmJewelrys"), 2); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const int32_t clientBefore = curClient.numClient_ID;
        const std::size_t shownBefore = ui->messages.count();
        {
            testsupport::HeldLock other(dbPath);
            ASSERT_TRUE(other.held());
            ui->messages.answer(MsgResult::OK);
            EXPECT_TRUE(appshell::RunReportingEngineErrors(c.act)) << "handled where it happened";
        }
        ASSERT_EQ(ui->messages.count(), shownBefore + 1);
        EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
        EXPECT_EQ(topName(), c.formAfter.isEmpty() ? QStringLiteral("frmJewelrys") : c.formAfter);
        EXPECT_EQ(curClient.numClient_ID, clientBefore);
        EXPECT_FALSE(rsJewelryList.IsOpen());
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
        menu = top<workflow::frmMain>();
    }
    EXPECT_EQ(programEnds, 0);
    platform::jet::SetLockWaitMilliseconds(2000);
}

// An engine error that a handler does not take reaches the program's one report: busy goes on,
// anything else is the fatal report "DB0".
TEST_F(ClientItemsTest, EscapedEngineErrorsAreReported)
{
    ui->messages.answer(MsgResult::OK);
    EXPECT_FALSE(appshell::RunReportingEngineErrors(
        [] { throw platform::jet::JetError(platform::jet::err::RecordLocked, QStringLiteral("held")); }));
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
    EXPECT_EQ(programEnds, 0);

    // Thrown from a button's handler, it comes back through the toolkit's own event delivery.
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] {
        throw platform::jet::JetError(platform::jet::err::RecordLocked, QStringLiteral("held by a click"));
    });
    button.resize(40, 20);
    button.show();
    ui->messages.answer(MsgResult::OK);
    EXPECT_FALSE(appshell::RunReportingEngineErrors([&] {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &press);
        QCoreApplication::sendEvent(&button, &release);
    }));
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("held by a click")));

    ui->messages.answer(MsgResult::OK);
    try {
        appshell::RunReportingEngineErrors(
            [] { throw platform::jet::JetError(platform::jet::err::DuplicateKey, QStringLiteral("twice")); });
        ADD_FAILURE() << "the fatal report ends the program";
    } catch (const platform::ui::FatalErrorException& fatal) {
        EXPECT_EQ(fatal.info().key, QStringLiteral("DB0"));
        EXPECT_EQ(fatal.info().errorNumber, platform::jet::err::DuplicateKey);
    }
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB0"));
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("twice")));
}

// Quick Print of an item removed since the list was read: after "DB40" the list is back in its
// normal mode (a click moves the pointer, a second Quick Print is tried again, not "Mul1").
TEST_F(ClientItemsTest, QuickPrintOfAGoneItemLeavesTheListBrowsing)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    {
        platform::jet::Recordset gone = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = ") + QString::number(pendant), QString());
        ASSERT_FALSE(gone.IsEOF());
        gone.Delete();
    }
    items->grdJewelrys->setRow(2);
    items->grdJewelrys_Click();
    ui->messages.answer(MsgResult::OK);
    items->cmdQuickPrint->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB40"));
    EXPECT_TRUE(items->numBrowseMode);
    EXPECT_EQ(arrClientJewelrys[2].numMultiMark, 0);
    EXPECT_EQ(items->numPointerRow, 2);

    items->grdJewelrys->setRow(1);
    items->grdJewelrys_Click();
    EXPECT_EQ(items->numPointerRow, 1) << "a click moves the pointer";
    EXPECT_EQ(arrClientJewelrys[1].numMultiMark, 0);
    items->cmdQuickPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain")) << "the other item prints";
    EXPECT_EQ(curJewelry.numJewelry_ID, ring);
}

// The chosen client was removed by another program before the copy: its write fails ("DB23", no
// "DB0"), nothing is copied or saved, and the client comes back in the editor as it was typed; Cancel
// there leaves the copy as the finder's Cancel does, with nothing left for a later step to save.
TEST_F(ClientItemsTest, FailedWriteOfTheChosenClientLeavesNothingToSave)
{
    for (const int copy : {1, 2}) {
        SCOPED_TRACE(copy);
        workflow::frmJewelrys* items = openItems();
        ASSERT_NE(items, nullptr);
        items->grdJewelrys->setRow(1);
        items->grdJewelrys_Click();
        items->cmdCopy[copy]->click();
        auto* finder = top<workflow::frmClients>();
        ASSERT_NE(finder, nullptr);
        finder->txtLast->setText(QStringLiteral("Zane"));
        finder->cmdFind->click();
        finder->cmdUpdate->click();
        auto* editor = top<workflow::frmClient>();
        ASSERT_NE(editor, nullptr);
        numDataChanged = -1; // the editor was changed
        {
            platform::jet::Recordset gone = dbAppraise.OpenRecordset(
                QStringLiteral("1Clients"), QStringLiteral("numClient_ID = ") + QString::number(target), QString());
            ASSERT_FALSE(gone.IsEOF());
            gone.Delete();
        }
        ui->messages.answer(MsgResult::OK); // "DB23"
        const std::size_t before = ui->messages.count();
        editor->cmdOK->click();
        EXPECT_EQ(ui->messages.count(), before + 1) << shownKeys().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(shownKeys().last(), QStringLiteral("DB23"));
        auto* again = top<workflow::frmClient>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->txtLast->text(), QStringLiteral("Zane"));
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 2) << "nothing copied, nothing saved";
        EXPECT_EQ(CertNumbers(source), (QStringList{"100", "101"}));
        again->cmdCancel->click();
        EXPECT_EQ(appshell::frmStack.top, -1) << "the copy and the workflow are left";
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 2);
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
        menu = top<workflow::frmMain>();
        // Put the target client back for the next round.
        target = StoreClient({"Zane", "Zoe", "", "", "", ""});
        curClient.numClient_ID = source;
        ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    }
    EXPECT_EQ(ui->messages.unexpectedCount(), 0u);
}

// A file damaged past its first page: the first list that reads the damaged page asks to repair
// ("DB61"); either answer ends the program through its one exit, Yes repairs the files first, and every
// report of the repair comes before the end (once the program's end has run, no box is seen).
TEST_F(ClientItemsTest, DamagedFileOffersTheRepairAndEnds)
{
    dbAppraise.Close();
    testsupport::DamageTable(dbPath, "2Jewelry");
    appshell::txtAppraiseDbFile = dbPath;
    appshell::txtSettingsDbFile = home.filePath(QStringLiteral("marvane.MDB"));
    QStringList repaired;
    auto previousRepair = appshell::SetRepairDatabaseFile([&](const QString& file) {
        repaired << file;
        if (file == dbPath) {
            RepairDatabaseFile(file);
        }
    });
    int closed = 0;
    appshell::SetCloseDatabases([&] {
        ++closed;
        dbAppraise.Close();
    });
    std::size_t shownAtEnd = 0;
    appshell::SetProgramEnd([&] {
        ++programEnds;
        shownAtEnd = ui->messages.count();
    });

    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        dbAppraise = platform::jet::Database::Open(dbPath);
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
        menu = top<workflow::frmMain>();
        curClient.numClient_ID = source;
        programEnds = 0;
        closed = 0;
        repaired.clear();
        ui->messages.clear();
        ui->messages.answer(answer);
        if (answer == MsgResult::Yes) {
            ui->messages.answer(MsgResult::OK); // the repair's report
        }
        EXPECT_FALSE(appshell::RunReportingEngineErrors([&] { menu->cmdJewelry_Click(); }));
        ASSERT_GE(ui->messages.count(), 1u);
        EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
        EXPECT_EQ(programEnds, 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(appshell::frmStack.top, -1);
        if (answer == MsgResult::No) {
            EXPECT_TRUE(repaired.isEmpty());
            EXPECT_EQ(ui->messages.count(), 1u);
        } else {
            EXPECT_EQ(repaired, (QStringList{dbPath, appshell::txtSettingsDbFile}));
            // A damaged page loses its rows; the repair says how many ("DB81"), once: no row of it is
            // said to be kept as read.
            EXPECT_EQ(shownKeys().mid(1), QStringList{QStringLiteral("DB81")});
            EXPECT_FALSE(ui->messages.last().request.text.split(QChar(13)).filter(QStringLiteral("the appraisals: ")).isEmpty())
                << ui->messages.last().request.text.toStdString();
            EXPECT_FALSE(ui->messages.last().request.text.contains(QStringLiteral("kept as read")));
        }
        EXPECT_EQ(shownAtEnd, ui->messages.count());
    }
    // The repaired file lists the client's items again.
    dbAppraise = platform::jet::Database::Open(dbPath);
    EXPECT_NO_THROW(CountRows(QStringLiteral("2Jewelry")));
    appshell::SetCloseDatabases({});
    appshell::SetRepairDatabaseFile(previousRepair);
    appshell::SetProgramEnd([this] { ++programEnds; });
}

} // namespace
} // namespace clientstest
