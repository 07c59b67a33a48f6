// Appraisal lists, saves with their change log, replacement, failure paths, delete and workflow mark.

#include "RowsFixture.h"

#include "appraisaldb/ComponentRows.h"
#include "appraisaldb/Lists.h"
#include "platform/ui/FatalExit.h"
#include "appraisaldb/Opening.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"
#include "tests/support/WriteFailure.h"

namespace rowstest {
namespace {

// Saves, lists, loads, marks and deletes appraisals in a real database file and photo folder, then
// checks the rows, the files and the messages shown. Data travels through shared globals: a test
// fills the current client, appraisal, photo and stone records, SaveAppraisal writes them and puts
// the new ids and file paths back, and the list and load calls overwrite the same globals. A
// client therefore has to be stored first, and a test that needs earlier values copies them before
// the next call. SaveAppraisal without an id adds an appraisal, while with an id it replaces that
// version. Where a message is expected, its answer is queued before the call that shows it.
class AppraisalRowsTest : public RowsTest {
protected:
    // A new appraisal of the current client with two photos and a stone with a picture.
    void NewAppraisalWithPhotos()
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        numPhotoCount = 2;
        // Photos count from 1, so two photos need three elements and slot 0 stays blank.
        arrJewelryPhotos.assign(3, PhotoRecord{});
        arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("a.jpg"));
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("b.jpg"));
        ClearCurrentStone();
        // The picture has to be set before curGem is copied into the list below; a later change to
        // curGem would not reach the stone. Unlike stones, a stone's own pictures count from 0.
        curGem.arrGemPhotos[0].txtPicture = MakePicture(QStringLiteral("s.jpg"));
        numDiamondCount = 1;
        arrDiamonds = {GemRecord{}, curGem};
    }
};

TEST_F(AppraisalRowsTest, EachSaveDatesTheUpdateAndPutsItsChangeLogLineFirst)
{
    StoreClient(QStringLiteral("Log"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    ASSERT_TRUE(SaveAppraisal());
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("12/14/2026"));
    EXPECT_EQ(curJewelry.txtU_Appraiser_Name, QStringLiteral("Anna Appraiser"));
    // A log line reads "previous update date - new update date: name". The first save has no
    // previous date, so the line begins with the bare separator.
    EXPECT_EQ(curJewelry.txtChangeLog, QStringLiteral(" - 12/14/2026: Anna Appraiser\r\n"));

    // Date and name both change, so the second line can be told from the first: it runs from
    // 12/14, the update date stored before, to 12/20, the new one.
    platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    curLogin.txtName = QStringLiteral("Ben");
    ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID));
    EXPECT_EQ(curJewelry.txtChangeLog,
              QStringLiteral("12/14/2026 - 12/20/2026: Ben\r\n - 12/14/2026: Anna Appraiser\r\n"));

    // The reset flag takes the appraisal date as the update date, and the log names it.
    curJewelry.txtDate = QStringLiteral("11/02/2026");
    curJewelry.numYear = 2026;
    curJewelry.numMonth = 11;
    curJewelry.numDay = 2;
    numResetUpdateDate = -1;
    ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID));
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("11/02/2026"));
    EXPECT_EQ(curJewelry.numU_Month, 11);
    // The previous date is still the one of the second save, so the line runs backwards from 12/20
    // to 11/02. Only the start is compared because the two older lines follow it.
    EXPECT_TRUE(curJewelry.txtChangeLog.startsWith(QStringLiteral("12/20/2026 - 11/02/2026: Ben\r\n")));

    // Stored as listed: one row left, with the dates and log of the last save.
    const JewelryRecord saved = curJewelry;
    // Reading the list row overwrites curJewelry, which is why the comparison needs the copy taken
    // above.
    OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(curClient.numClient_ID), 0);
    ASSERT_EQ(rsJewelryList.RecordCount(), 1);
    ReadAppraisalListRow();
    CloseRecordset(rsJewelryList);
    EXPECT_EQ(curJewelry.txtU_Date, saved.txtU_Date);
    EXPECT_EQ(curJewelry.txtChangeLog, saved.txtChangeLog);
}

TEST_F(AppraisalRowsTest, ListSortsFollowTheFilterTheOrderFlagAndTheSetting)
{
    struct Case {
        const char* filter;
        int16_t order;
        int16_t sortIndex;
        const char* sort;
    };
    // With the order flag at 1 the setting is ignored: index 6 would give certificate numbers, yet
    // the first row sorts by id and the workflow filter by update date. With the flag at 0 the
    // indexes 1 to 7 choose a sort within the client, and values outside them, here 0 and 8, fall
    // back to the id. The filter "x" is never run as a query; just the sort text is built from it.
    const Case cases[] = {
        {"", 1, 6, "numJewelry_ID"},
        {"numWorkflow > 0", 1, 6, "txtU_Date"},
        {"x", 0, 1, "numClient_ID, numYear Desc, numMonth Desc, numDay Desc, numJewelry_ID Desc"},
        {"x", 0, 2, "numClient_ID, numGrand_Total_Value Desc, numYear, numMonth, numDay, numJewelry_ID"},
        {"x", 0, 3, "numClient_ID, txtDate"},
        {"x", 0, 4, "numClient_ID, txtDate Desc"},
        {"x", 0, 5, "numClient_ID, numGrand_Total_Value Desc, txtDate"},
        {"x", 0, 6, "numClient_ID, txtCertNo"},
        {"x", 0, 7, "numClient_ID, txtCertNo Desc"},
        {"x", 0, 0, "numJewelry_ID"},
        {"x", 0, 8, "numJewelry_ID"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppraisalListSort(QString::fromLatin1(c.filter), c.order, c.sortIndex), QString::fromLatin1(c.sort))
            << c.filter << " " << c.order << " " << c.sortIndex;
    }

    // On rows: certificate numbers descending within the client, and the maintenance list's own order.
    const int32_t client = StoreClient(QStringLiteral("Sorted"));
    // The saving order B-2, C-3, A-1 is neither ascending nor descending, so a list by id cannot
    // be mistaken for one by certificate number.
    for (const char* cert : {"B-2", "C-3", "A-1"}) {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = client;
        curJewelry.txtCertNo = QString::fromLatin1(cert);
        ASSERT_TRUE(SaveAppraisal());
    }
    // Reads the shared list from its current row to the end and closes it, so each call needs a
    // freshly opened list. It leaves the last row read in curJewelry.
    auto certs = [] {
        QStringList result;
        for (; !rsJewelryList.IsEOF(); rsJewelryList.MoveNext()) {
            ReadAppraisalListRow();
            result << curJewelry.txtCertNo;
        }
        CloseRecordset(rsJewelryList);
        return result;
    };
    settings::numSortIndex = 7;
    OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(client), 0);
    EXPECT_EQ(certs(), (QStringList{"C-3", "B-2", "A-1"}));
    // The setting is still 7 here, so the id order shows that the empty filter overrides it.
    OpenAppraisalList(QString(), 0);
    EXPECT_EQ(certs(), (QStringList{"B-2", "C-3", "A-1"})) << "an empty filter lists by id";
    // The caller's sort is used as given; setting 7 would have returned C-3 first.
    OpenSortedAppraisalList(QStringLiteral("numClient_ID = %1").arg(client), QStringLiteral("txtCertNo"));
    EXPECT_EQ(certs(), (QStringList{"A-1", "B-2", "C-3"}));
}

TEST_F(AppraisalRowsTest, ASaveThatReplacesAVersionDeletesItAndItsFilesOnlyAfterTheCommit)
{
    StoreClient(QStringLiteral("Photo"));
    NewAppraisalWithPhotos();
    ASSERT_TRUE(SaveAppraisal());
    const int32_t client = curClient.numClient_ID;
    const int32_t first = curJewelry.numJewelry_ID;
    // The save writes the new stone id back into the list, and the name of the stone's picture
    // file is built from it.
    const int32_t firstGem = arrDiamonds[1].numGem_Id;
    const QString c = QString::number(client);
    // Photo files are named client_appraisal_number and stone pictures
    // client_appraisal_stone_index. For client 1, appraisal 2 and stone 3 that gives 1_2_1.jpg,
    // 1_2_2.jpg and 1_2_3_0.jpg.
    EXPECT_EQ(PhotoFiles(), Sorted(QStringList{QStringLiteral("%1_%2_1.jpg").arg(c).arg(first),
                                               QStringLiteral("%1_%2_2.jpg").arg(c).arg(first),
                                               QStringLiteral("%1_%2_%3_0.jpg").arg(c).arg(first).arg(firstGem)}));
    // After a save the record points at the stored copy and no longer at the picked picture. The
    // replacing save below thus copies from the files of the very version it deletes, so those
    // files must last until the copies are made.
    EXPECT_EQ(arrJewelryPhotos[1].txtPicture, photos + QStringLiteral("%1_%2_1.jpg").arg(c).arg(first));

    ASSERT_TRUE(SaveAppraisal(first));
    const int32_t second = curJewelry.numJewelry_ID;
    EXPECT_NE(second, first);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3GemStones"), QStringLiteral("numJewelry_Id = %1").arg(first)), 0);
    // Two rows and not four: the photo rows of the replaced version went with it.
    EXPECT_EQ(CountRows(QStringLiteral("3Photos")), 2);
    EXPECT_EQ(PhotoFiles(),
              Sorted(QStringList{QStringLiteral("%1_%2_1.jpg").arg(c).arg(second),
                                 QStringLiteral("%1_%2_2.jpg").arg(c).arg(second),
                                 QStringLiteral("%1_%2_%3_0.jpg").arg(c).arg(second).arg(arrDiamonds[1].numGem_Id)}));

    // A copy under another client saves new rows and files; the source stays.
    const JewelryRecord source = curJewelry;
    // Storing a client makes it the current one. The appraisal is put back afterwards so that the
    // load below reads the source's photos and stones.
    const int32_t target = StoreClient(QStringLiteral("Target"));
    curJewelry = source;
    ASSERT_TRUE(LoadAppraisal(photos));
    // No id is passed, so nothing is replaced. The rows go under the current client, although
    // curJewelry still carries the client it was listed with.
    ASSERT_TRUE(SaveAppraisal());
    EXPECT_EQ(curJewelry.numClient_Id, client) << "the save leaves the listed client";
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id = %1").arg(target)), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3Photos"), QStringLiteral("numClient_Id = %1").arg(target)), 2);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 2);
    EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("%1_%2_1.jpg").arg(target).arg(curJewelry.numJewelry_ID)));
    EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("%1_%2_1.jpg").arg(c).arg(second)));
}

TEST_F(AppraisalRowsTest, APictureThatCannotBeCopiedRollsTheWholeSaveBack)
{
    StoreClient(QStringLiteral("Blocked"));
    NewAppraisalWithPhotos();
    ASSERT_TRUE(SaveAppraisal());
    const int32_t stored = curJewelry.numJewelry_ID;
    // The save renames pictures and renumbers stones in the globals as it goes, so these copies
    // are what a failed save has to restore.
    const auto photosBefore = arrJewelryPhotos;
    const auto stonesBefore = arrDiamonds;
    const QStringList filesBefore = PhotoFiles();

    // A file takes the name of the folder the copies are made in: the pictures cannot be copied.
    QDir(photos + QStringLiteral("~saving")).removeRecursively();
    Touch(photos + QStringLiteral("~saving"));
    ui->messages.pressEnter();
    EXPECT_FALSE(SaveAppraisal(stored));
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic2")));
    EXPECT_TRUE(ui->messages.last().request.text.contains(photosBefore[1].txtPicture));
    QFile::remove(photos + QStringLiteral("~saving"));

    EXPECT_EQ(curJewelry.numJewelry_ID, stored);
    EXPECT_EQ(arrJewelryPhotos[1].txtPicture, photosBefore[1].txtPicture);
    EXPECT_EQ(arrDiamonds[1].numGem_Id, stonesBefore[1].numGem_Id);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
    // The count alone would also fit a replaced row; the stored id shows that the old version
    // itself survived.
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(stored)), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3Photos")), 2);
    // Level 0 means the failed save left no transaction open; otherwise later writes would join it
    // and could be lost with it.
    EXPECT_EQ(dbAppraise.GetWorkspace().TransactionLevel(), 0);
    QStringList files = PhotoFiles();
    EXPECT_EQ(files, filesBefore) << "the copy of photo 1 under the rolled-back id is removed";
}

TEST_F(AppraisalRowsTest, ARefusedRowEndsTheProgramWithItsReportAndCommitsNothing)
{
    StoreClient(QStringLiteral("Fatal"));
    NewAppraisalWithPhotos();
    ClearCurrentMisc();
    // The text has 11 characters. The row is refused late in the save, after the appraisal has its
    // id, so there is earlier work to undo.
    curMisc.txtQuantity = QStringLiteral("eleven char"); // wider than the column
    numMiscCount = 1;
    arrMiscs = {MiscRecord{}, curMisc};
    ui->messages.pressEnter();
    const int32_t next = 1;
    try {
        // A fatal report leaves the save by an exception in the tests, so reaching the next line
        // is itself a failure.
        SaveAppraisal();
        FAIL() << "the save returned";
    } catch (const platform::ui::FatalErrorException& fatal) {
        EXPECT_EQ(fatal.info().key, QStringLiteral("DB0"));
        // The report's extra text begins with the routine that failed and the error number, each
        // on its own line, and further on lists the values of the refused row, among them the
        // client and appraisal ids.
        EXPECT_TRUE(fatal.info().extra.startsWith(QStringLiteral("Miscs_Set\r\nU\r\n3163\r\n")))
            << fatal.info().extra.toStdString();
        EXPECT_TRUE(
            fatal.info().extra.contains(QStringLiteral("; 1; %1; %2; 0; 0.").arg(curClient.numClient_ID).arg(next)))
            << fatal.info().extra.toStdString();
    }
    // Counts cannot be negative, so a sum of 0 proves that each of the three tables is empty.
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")) + CountRows(QStringLiteral("3Photos")) +
                  CountRows(QStringLiteral("3GemStones")),
              0);
    EXPECT_EQ(dbAppraise.GetWorkspace().TransactionLevel(), 0);
    EXPECT_TRUE(PhotoFiles().isEmpty());
}

// A full disk, a file that cannot be written, a folder in which no journal can be made and a disk that
// fails the write fail the save plainly: nothing of it stays, what was typed is kept, and the program
// goes on (no fatal report); once the disk is as it should be the same save works.
TEST_F(AppraisalRowsTest, AWriteThatFailsOnTheDiskFailsTheSaveAndKeepsWhatWasTyped)
{
    const int32_t client = StoreClient(QStringLiteral("Full"));
    // The read-only file and the journal that cannot be made share one message key; the full disk
    // and the failed write have their own.
    const struct {
        testsupport::WriteFailureKind kind;
        const char* key;
    } cases[] = {{testsupport::WriteFailureKind::DiskFull, "DB62"},
                 {testsupport::WriteFailureKind::ReadOnly, "DB63"},
                 {testsupport::WriteFailureKind::CannotOpen, "DB63"},
                 {testsupport::WriteFailureKind::DiskIo, "DB64"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        curClient.numClient_ID = client;
        NewAppraisalWithPhotos();
        // 19 characters repeated 2000 times make 38,000, so the save has a sizeable amount to
        // write.
        curJewelry.txtDesc = QStringLiteral("A long description ").repeated(2000);
        const JewelryRecord typed = curJewelry;
        // The database is closed first and opened again inside the block, so that the connection
        // lives wholly under the simulated failure. It is closed before the block ends for the
        // same reason.
        dbAppraise.Close();
        {
            testsupport::ScopedWriteFailure failure(c.kind);
            dbAppraise = platform::jet::Database::Open(dbPath);
            // Messages of the previous round are dropped, so the count of 1 below belongs to this
            // save alone.
            ui->messages.clear();
            ui->messages.pressEnter();
            EXPECT_FALSE(SaveAppraisal());
            dbAppraise.Close();
        }
        ASSERT_EQ(ui->messages.count(), 1u);
        EXPECT_TRUE(ui->messages.last().request.text.startsWith(QLatin1String(c.key)))
            << ui->messages.last().request.text.toStdString();
        EXPECT_EQ(curJewelry.numJewelry_ID, typed.numJewelry_ID);
        EXPECT_EQ(curJewelry.txtDesc, typed.txtDesc);
        EXPECT_EQ(numPhotoCount, 2);
        // Opened again without the failure, so the counts show what really reached the file.
        dbAppraise = platform::jet::Database::Open(dbPath);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 0);
        EXPECT_EQ(dbAppraise.GetWorkspace().TransactionLevel(), 0);
        EXPECT_TRUE(PhotoFiles().isEmpty());
    }
    // Nothing is filled in again: the retry uses what the last failed round left in the globals,
    // which shows that the kept input is complete enough to save.
    ui->messages.clear();
    EXPECT_TRUE(SaveAppraisal());
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
}

// A damaged text index makes every save through its triggers fail as damage: the question "DB61" (the
// repair), never the fatal "DB0". The repair makes the index anew; saves work again and the search
// finds what a scan of every row finds.
TEST_F(AppraisalRowsTest, ASaveIntoADamagedTextIndexOffersTheRepair)
{
    StoreClient(QStringLiteral("Index"));
    for (int i = 0; i < 6; ++i) {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.txtDesc = QStringLiteral("Opal pendant %1").arg(i);
        ASSERT_TRUE(SaveAppraisal());
    }
    dbAppraise.Close();
    // The index is damaged while the database is closed, so the connection opened next meets the
    // damage in the file.
    testsupport::DamageTextIndex(dbPath, QStringLiteral("2Jewelry"), testsupport::TextIndexPart::Structure);
    dbAppraise = platform::jet::Database::Open(dbPath);
    int ends = 0;
    // Ending the program is replaced by a counter, so the test can go on after the refused repair.
    // The former action is kept and put back after the save.
    auto previousEnd = appshell::SetProgramEnd([&] { ++ends; });
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.txtDesc = QStringLiteral("Opal ring");
    ui->messages.clear();
    // No declines the repair: the save fails, the program is ended once and the typed text stays.
    ui->messages.answer(platform::ui::MsgResult::No);
    EXPECT_FALSE(SaveAppraisal());
    appshell::SetProgramEnd(previousEnd);
    ASSERT_EQ(ui->messages.count(), 1u);
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(curJewelry.txtDesc, QStringLiteral("Opal ring"));

    dbAppraise.Close();
    ui->messages.clear();
    ui->messages.pressEnter();
    // The repair works on the file by its path, so the test closes its own connection before and
    // opens a new one after.
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("DB8")));
    dbAppraise = platform::jet::Database::Open(dbPath);
    EXPECT_TRUE(SaveAppraisal());
    // Six pendants and the ring saved just now give 7. The pendants are numbered 0 to 5, so
    // "pendant 3" matches one row.
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc Like \"*Opal*\"")), 7);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc Like \"*pendant 3*\"")), 1);
}

TEST_F(AppraisalRowsTest, APhotoWithoutItsFileIsLeftOutOfTheSavedRecordAndReported)
{
    StoreClient(QStringLiteral("Missing"));
    NewAppraisalWithPhotos();
    arrJewelryPhotos[1].txtPicture = home.filePath(QStringLiteral("pictures/vanished.jpg"));
    arrDiamonds[1].arrGemPhotos[0].txtPicture = home.filePath(QStringLiteral("pictures/gone.png"));
    ui->messages.pressEnter();
    ASSERT_TRUE(SaveAppraisal());
    // One message names both missing files, the photo's and the stone picture's; the save itself
    // still succeeds.
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic3")));
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("vanished.jpg")));
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("gone.png")));
    EXPECT_EQ(ui->messages.shown().size(), 1u) << "told once";
    // No row names a file that is not there: the photo that is left is photo 1, and the stone has none.
    EXPECT_EQ(CountRows(QStringLiteral("3Photos")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3GemPhotos")), 0);
    // The count falls from 2 to 1 and the second photo moves into slot 1, so its stored name ends
    // in _1 and the numbering has no gap.
    EXPECT_EQ(numPhotoCount, 1);
    const QString first =
        photos + QStringLiteral("%1_%2_1.jpg").arg(curClient.numClient_ID).arg(curJewelry.numJewelry_ID);
    EXPECT_EQ(arrJewelryPhotos[1].txtPicture, first);
    EXPECT_TRUE(QFileInfo::exists(first));
    // The stone stays in the appraisal; just its picture path is emptied.
    EXPECT_TRUE(arrDiamonds[1].arrGemPhotos[0].txtPicture.isEmpty());
    ASSERT_TRUE(LoadAppraisal(photos));
    EXPECT_EQ(numPhotoCount, 1);
    EXPECT_TRUE(QFileInfo::exists(arrJewelryPhotos[1].txtPicture));
}

TEST_F(AppraisalRowsTest, LoadingReadsWhileAnotherProgramIsSaving)
{
    StoreClient(QStringLiteral("Reader"));
    NewAppraisalWithPhotos();
    ASSERT_TRUE(SaveAppraisal());
    const JewelryRecord stored = curJewelry;
    // In SQLite, BEGIN IMMEDIATE takes the write lock at once but still lets other connections
    // read. The lock is held until this object goes at the end of the test, so the load runs
    // entirely under it.
    testsupport::HeldLock saving(dbPath, "BEGIN IMMEDIATE");
    ASSERT_TRUE(saving.held());
    ClearCurrentJewelry();
    curJewelry = stored;
    ASSERT_TRUE(LoadAppraisal(photos));
    EXPECT_EQ(numPhotoCount, 2);
    EXPECT_EQ(numDiamondCount, 1);
}

TEST_F(AppraisalRowsTest, DeleteAndWorkflowMarkTouchExactlyTheirAppraisal)
{
    curClient.numClient_ID = 0;
    ClearCurrentClient();
    ASSERT_TRUE(AddClient());
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.numWorkflow = 2;
    curJewelry.txtWorkflow = QStringLiteral("Ready");
    curJewelry.txtCertNo = QStringLiteral("C-1");
    numPhotoCount = 1;
    arrJewelryPhotos.assign(2, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("ring.jpg"));
    ASSERT_TRUE(SaveAppraisal());
    const int32_t id = curJewelry.numJewelry_ID;
    const QString c = QString::number(curClient.numClient_ID);

    ASSERT_TRUE(SetAppraisalWorkflow(id, -1, QString()));
    // The record is cleared so that the values checked below can come only from the stored row.
    ClearCurrentJewelry();
    OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(c), 0);
    ReadAppraisalListRow();
    CloseRecordset(rsJewelryList);
    EXPECT_EQ(curJewelry.numWorkflow, -1);
    EXPECT_TRUE(curJewelry.txtWorkflow.isEmpty());
    EXPECT_EQ(curJewelry.txtCertNo, QStringLiteral("C-1"));
    // No appraisal has this id, so the mark reports failure instead of passing silently.
    EXPECT_FALSE(SetAppraisalWorkflow(id + 100, 1, QStringLiteral("x")));

    // The stored photo goes, and so does a file under another case of its numbered name; files of other
    // appraisals and of the client stay.
    const QString keep1 = QStringLiteral("%1_%2_1.jpg").arg(c).arg(id * 10);
    // For client 1 and appraisal 1 the names kept are 1_10_1.jpg and 1.jpg. The first begins with
    // the same "1_1" as the deleted photo, so a delete that matched by bare prefix would take it
    // too.
    const QString keep2 = QStringLiteral("%1.jpg").arg(c);
    ASSERT_EQ(PhotoFiles(), QStringList{QStringLiteral("%1_%2_1.jpg").arg(c).arg(id)});
    for (const QString& name : {QStringLiteral("%1_%2_1.JPG").arg(c).arg(id), keep1, keep2}) {
        Touch(photos + name);
    }
    ASSERT_TRUE(DeleteAppraisal(id));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 0);
    EXPECT_EQ(PhotoFiles(), Sorted(QStringList{keep2, keep1}));
    // The row is already gone, so a second delete returns false.
    EXPECT_FALSE(DeleteAppraisal(id));
}

TEST_F(AppraisalRowsTest, AnAppraisalOfTheImportSlotIsSavedUnderTheCurrentClient)
{
    const QString importPath = home.filePath(QStringLiteral("SOURCE.MDB"));
    CreateAppraisalDatabase(importPath);
    dbImport = platform::jet::Database::Open(importPath);
    // The active number chooses the database: 1 works on the import file, 0 on the program's own.
    // Every store, load and save below depends on its value at that moment.
    numActiveDb = 1;
    const int32_t sourceClient = StoreClient(QStringLiteral("Source"));
    StoreClient(QStringLiteral("Spacer")); // the ids of the two databases differ
    NewAppraisalWithPhotos();
    // The spacer was stored last and is the current client, so both the client and the new
    // appraisal have to be set back to the source client before the save.
    curClient.numClient_ID = sourceClient;
    curJewelry.numClient_Id = sourceClient;
    ClearCurrentPearl();
    // An enhancement has its own table below the pearl, so the copy is checked one level deeper
    // than the stones.
    curPearl.arrPearlEnhancements[0] = ChoiceFlag{-1, QStringLiteral("Dyeing")};
    numPearlCount = 1;
    arrPearls = {PearlRecord{}, curPearl};
    ASSERT_TRUE(SaveAppraisal());
    const JewelryRecord listed = curJewelry;

    numActiveDb = 0;
    const int32_t target = StoreClient(QStringLiteral("Target"));
    // The target was stored in the program's database; the load must read the import file again,
    // and the save after it must not. Switching between the two calls is what carries the
    // appraisal across.
    numActiveDb = 1;
    ClearCurrentJewelry();
    curJewelry = listed;
    ASSERT_TRUE(LoadAppraisal(photos));
    numActiveDb = 0;
    // The save takes the client from here, while curJewelry still holds the source's client id.
    curClient.numClient_ID = target;
    ASSERT_TRUE(SaveAppraisal());
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id = %1").arg(target)), 1);
    EXPECT_EQ(CountRows(QStringLiteral("4Pearl_Enhancements"), QStringLiteral("numClient_Id = %1").arg(target)), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3GemPhotos"), QStringLiteral("numClient_Id = %1").arg(target)), 1);
    EXPECT_TRUE(arrJewelryPhotos[1].txtPicture.startsWith(photos + QString::number(target) + QLatin1Char('_')));
    platform::jet::Recordset sourceRows = dbImport.OpenRecordset(QStringLiteral("2Jewelry"));
    EXPECT_EQ(sourceRows.RecordCount(), 1) << "the source database is read, not written";
}

} // namespace
} // namespace rowstest
