// Client rows, the client's picture file, the lists of clients and the report row.

#include "RowsFixture.h"

#include "appraisaldb/Lists.h"
#include "appraisaldb/StoneRows.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Value.h"

namespace rowstest {
namespace {

using platform::jet::Value;

using ClientRowsTest = RowsTest;

// Follows one client through the whole round trip: AddClient stores it, OpenClientList and
// ReadClientRecord bring back the list's fields, and ReadClientPictureAndNotes then fetches what
// the list leaves out.
TEST_F(ClientRowsTest, AClientComesBackFromTheListAndItsPictureAndNotes)
{
    Filler fill;
    curClient.numClient_ID = 0;
    ClearCurrentClient();
    FillStored(curClient, fill);
    // Set after FillStored, so that AddClient sees this flag and path whatever the filler put in
    // these fields.
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("anna.JPG"), "anna");
    numBulkMode = -1; // the update date of memory is stored
    ASSERT_TRUE(AddClient());
    numBulkMode = 0;
    // Taken only after AddClient, which gives the client its number and replaces the picture's
    // full path with the stored name. Client 1 with "anna.JPG" gets "1.JPG", the letter case of
    // the extension kept.
    const ClientRecord saved = curClient;
    const QString name = QString::number(saved.numClient_ID) + QStringLiteral(".JPG");
    EXPECT_EQ(saved.txtPicture, name);
    QFile copy(photos + name);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("anna"));

    curClient = ClientRecord{};
    // Without this planted text the check for empty comments would pass even if ReadClientRecord
    // never touched the field.
    curClient.txtComments = QStringLiteral("stale");
    OpenClientList(QString());
    ASSERT_EQ(rsClientList.RecordCount(), 1);
    ReadClientRecord();
    CloseRecordset(rsClientList);
    EXPECT_EQ(curClient.numClient_ID, saved.numClient_ID);
    EXPECT_TRUE(curClient.txtComments.isEmpty()) << "the list carries no comments";
    EXPECT_TRUE(curClient.txtPicture.isEmpty()) << "nor the picture";
    ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    ExpectStoredEqual(saved, curClient);
    EXPECT_EQ(curClient.numPicture, -1);
    // Checked on its own because the two forms differ: after the add the field holds the bare
    // name, after this read the folder and the name.
    EXPECT_EQ(curClient.txtPicture, photos + name);
}

TEST_F(ClientRowsTest, RewritingAClientLeavesItsPictureInPlaceAndDatesTheUpdate)
{
    curClient.numClient_ID = 0;
    ClearCurrentClient();
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("p.jpg"), "first");
    ASSERT_TRUE(AddClient());
    const int32_t id = curClient.numClient_ID;
    ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    // Only the file name ends up in capitals, since the folder is put back as it was:
    // "/t/photos/1.jpg" becomes "/T/PHOTOS/1.JPG" and then "/t/photos/1.JPG". UpdateClient must
    // still take it for the client's own file.
    curClient.txtPicture = curClient.txtPicture.toUpper().replace(photos.toUpper(), photos); // any letter case
    // An old date that UpdateClient has to overwrite, along with the day held apart from it:
    // "12/14/2026" goes with 14.
    curClient.txtU_Date = QStringLiteral("01/01/2020");
    curClient.txtLast = QStringLiteral("Changed");
    ASSERT_TRUE(UpdateClient());
    EXPECT_EQ(curClient.txtU_Date, QStringLiteral("12/14/2026"));
    EXPECT_EQ(curClient.numU_Day, 14);
    EXPECT_EQ(PhotoFiles(), QStringList{QString::number(id) + QStringLiteral(".jpg")}) << "no copy, no temporary file";

    // A picture of another type replaces the file of the old one.
    curClient.txtPicture = MakePicture(QStringLiteral("p.png"), "second");
    ASSERT_TRUE(UpdateClient());
    EXPECT_EQ(PhotoFiles(), QStringList{QString::number(id) + QStringLiteral(".png")});

    curClient.numPicture = 0; // no picture: the name and its file go
    ASSERT_TRUE(UpdateClient());
    EXPECT_TRUE(curClient.txtPicture.isEmpty());
    // Read again from the row, so that the empty name is shown to be stored and not just cleared
    // in memory. The flag alone brought this about; the test never emptied txtPicture.
    ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    EXPECT_TRUE(curClient.txtPicture.isEmpty());
    EXPECT_EQ(PhotoFiles(), QStringList());
}

// Three failures in turn: an update without a row, an add whose picture cannot be copied, and an
// add whose picture is missing. The first two store nothing; the third still stores the client.
// The row "Kept" is the baseline for the counts.
TEST_F(ClientRowsTest, FailedClientWritesAreReportedAndUndone)
{
    StoreClient(QStringLiteral("Kept"));
    // No such row: reported, not confirmed.
    curClient.numClient_ID = 9999;
    // The answer is queued ahead of the call, because the box opens inside UpdateClient.
    ui->messages.pressEnter();
    EXPECT_FALSE(UpdateClient());
    EXPECT_EQ(ui->messages.last().request.text.left(4), QStringLiteral("DB23"));

    // A picture that exists but cannot be copied: the add is rolled back and curClient is as it was.
    curClient.numClient_ID = -1;
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("blocked.png"));
    // This is -1, and a failed AddClient must leave it so, not a number that belongs to no row.
    const int32_t next = curClient.numClient_ID;
    // With a plain file under the staging folder's name the folder cannot be created, so the copy
    // fails although the picture itself can be read.
    QDir(photos + QStringLiteral("~saving")).removeRecursively();
    Touch(photos + QStringLiteral("~saving")); // a file where the copies must be made
    ui->messages.pressEnter();
    EXPECT_FALSE(AddClient());
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic2")));
    EXPECT_EQ(curClient.numClient_ID, next);
    EXPECT_TRUE(curClient.txtPicture.endsWith(QStringLiteral("blocked.png")));
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 1);
    // A level above 0 would mean the failed add left its transaction open, and later writes would
    // then run inside it.
    EXPECT_EQ(dbAppraise.GetWorkspace().TransactionLevel(), 0);
    EXPECT_EQ(PhotoFiles(), QStringList{QStringLiteral("~saving")}) << "no copy is left";
    QFile::remove(photos + QStringLiteral("~saving"));

    // A missing picture: the client is stored without one (no row names a file that is not there), and
    // the user is told.
    curClient.txtPicture = home.filePath(QStringLiteral("gone.jpg"));
    ui->messages.pressEnter();
    EXPECT_TRUE(AddClient());
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic3")));
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("gone.jpg")));
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 2);
    // An empty name may be stored as Null or as "". A row can match only one of the two
    // conditions, so the sum counts each client once: "Kept" and the one just added.
    EXPECT_EQ(CountRows(QStringLiteral("1Clients"), QStringLiteral("numPicture = 0 AND txtPicture Is Null")) +
                  CountRows(QStringLiteral("1Clients"), QStringLiteral("numPicture = 0 AND txtPicture = \"\"")),
              2);
    EXPECT_EQ(curClient.numPicture, 0);
    EXPECT_TRUE(curClient.txtPicture.isEmpty());
}

TEST_F(ClientRowsTest, ClientListsAreSortedByNameOrByZip)
{
    StoreClient(QStringLiteral("Miller"), QStringLiteral("30000"));
    StoreClient(QStringLiteral("adams"), QStringLiteral("50000"));
    StoreClient(QStringLiteral("Baker"), QStringLiteral("10000"));
    // Reads the open list to its end through curClient and closes it, so the list must be opened
    // anew before each call.
    auto names = [] {
        QStringList result;
        for (; !rsClientList.IsEOF(); rsClientList.MoveNext()) {
            ReadClientRecord();
            result << curClient.txtLast;
        }
        CloseRecordset(rsClientList);
        return result;
    };
    OpenClientList(QString());
    // Letter case must not count: by character codes "adams" would come last, after "Baker" and
    // "Miller".
    EXPECT_EQ(names(), (QStringList{"adams", "Baker", "Miller"}));
    OpenClientListByZip(QString());
    EXPECT_EQ(names(), (QStringList{"Baker", "Miller", "adams"}));
    // The small "m" must find "Miller", so the filter ignores letter case as the sorting does.
    OpenClientList(QStringLiteral("txtLast Like \"m*\""));
    EXPECT_EQ(names(), QStringList{"Miller"});
}

// Builds an appraisal with at least one row in each table counted after the delete, and with a
// picture at each level: client, appraisal and stone.
TEST_F(ClientRowsTest, DeletingAClientRemovesItsAppraisalsTheirRowsAndOnlyItsFiles)
{
    const int32_t other = StoreClient(QStringLiteral("Other"));
    const int32_t client = StoreClient(QStringLiteral("Gone"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("gone.jpg"));
    ASSERT_TRUE(UpdateClient());
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    ClearCurrentStone();
    curGem.arrGirdles[4] = ChoiceFlag{-1, QStringLiteral("Medium")};
    curGem.arrGemPhotos[1].txtPicture = MakePicture(QStringLiteral("stone.jpg"));
    numDiamondCount = 1;
    // Element 0 of these lists is only a placeholder; the entries start at 1, so a count of 1 goes
    // with two elements.
    arrDiamonds = {GemRecord{}, curGem};
    ClearCurrentMetal();
    curMetal.arrPreciousMetals[0] = ChoiceFlag{-1, QStringLiteral("Gold")};
    numMetalCount = 1;
    arrMetals = {MetalRecord{}, curMetal};
    numPhotoCount = 1;
    arrJewelryPhotos.assign(2, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("ring.jpg"));
    curJewelry.arrInstruments[1].num = -1;
    ASSERT_TRUE(SaveAppraisal());
    const QString c = QString::number(client);
    const QString j = QString::number(curJewelry.numJewelry_ID);
    // The names are built from the numbers: client 2, appraisal 5 and stone 9 give "2.jpg",
    // "2_5_1.jpg" and "2_5_9_1.jpg".
    ASSERT_EQ(PhotoFiles(), Sorted({c + ".jpg", c + "_" + j + "_1.jpg",
                                    c + "_" + j + "_" + QString::number(arrDiamonds[1].numGem_Id) + "_1.jpg"}));
    // Files of other clients whose names begin with the same digits, and a file of the numbered form of
    // a stone picture that the rows had lost.
    const QStringList kept{c + "0.jpg", c + "0_3_1.jpg", QString::number(other) + "_20_1.jpg"};
    // The stone's row names only the picture with index 1, so this file with index 0 can be found
    // by the form of its name but not through the rows.
    const QString lost = c + "_" + j + "_" + QString::number(arrDiamonds[1].numGem_Id) + "_0.jpg";
    for (const QString& name : kept + QStringList{lost}) {
        Touch(photos + name);
    }
    ASSERT_TRUE(DeleteClient());
    for (const char* table : {"2Jewelry", "3GemStones", "4Girdles", "3Metals", "4Precious_Metals", "3Photos",
                              "3GemPhotos", "3Instruments"}) {
        EXPECT_EQ(CountRows(QString::fromLatin1(table), QStringLiteral("numClient_Id = %1").arg(client)), 0) << table;
    }
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 1);
    EXPECT_EQ(PhotoFiles(), Sorted(kept));
    EXPECT_FALSE(DeleteClient()) << "a second delete finds no row";
}

TEST_F(ClientRowsTest, AFileWithoutTheCascadeFromClientsKeepsTheAppraisalsOfADeletedClientWithTheirPictures)
{
    // An upgraded file that held appraisals without their client goes without the cascade from clients.
    dbAppraise.DeleteRelation(QStringLiteral("TBL_CLIENTS2TBL_JEWELRY"));
    const int32_t client = StoreClient(QStringLiteral("Gone"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("gone.jpg"));
    ASSERT_TRUE(UpdateClient());
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    numPhotoCount = 1;
    arrJewelryPhotos.assign(2, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("ring.jpg"));
    ASSERT_TRUE(SaveAppraisal());
    const QString c = QString::number(client);
    const QString ring = c + "_" + QString::number(curJewelry.numJewelry_ID) + "_1.jpg";
    ASSERT_EQ(PhotoFiles(), Sorted({c + ".jpg", ring}));

    // Without the relation the appraisal's rows outlive the client, so the file they name has to
    // stay too.
    ASSERT_TRUE(DeleteClient());
    EXPECT_EQ(CountRows(QStringLiteral("1Clients")), 0);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id = %1").arg(client)), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3Photos"), QStringLiteral("numClient_Id = %1").arg(client)), 1);
    EXPECT_EQ(PhotoFiles(), QStringList{ring}) << "the client's picture goes, its appraisal's stays";
}

TEST_F(ClientRowsTest, AReportRowFillsTheClientAndAppraisalWithTheirPrintedTexts)
{
    platform::jet::Recordset reports = dbAppraise.OpenRecordset(QStringLiteral("5Reports"));
    reports.AddNew();
    reports.SetField(QStringLiteral("numClient_Id"), Value(int32_t(7)));
    reports.SetField(QStringLiteral("numJewelry_Id"), Value(int32_t(70)));
    reports.SetField(QStringLiteral("txtFirst"), Value("Ada"));
    reports.SetField(QStringLiteral("txtMI"), Value("B"));
    reports.SetField(QStringLiteral("txtLast"), Value("Cole"));
    reports.SetField(QStringLiteral("txtCity"), Value("Springfield"));
    reports.SetField(QStringLiteral("numGrand_Total_Value"), Value(1234.5f));
    // A day and month that differ and are both below 13 show a swap: the text must read
    // "03/04/2026", month first.
    reports.SetField(QStringLiteral("txtU_Date"), Value::Date(platform::basic::SerialFromDate(QDate(2026, 3, 4))));
    reports.SetField(QStringLiteral("txtExecutor"), Value("X"));
    reports.Update();
    CloseRecordset(reports);

    // The two planted texts test opposite things: the full name must be rebuilt from the row,
    // while the comments, which the row does not set, must survive.
    curClient.txtFullName = QStringLiteral("stale");
    curClient.txtComments = QStringLiteral("kept");
    rsReportList = dbAppraise.OpenRecordset(QStringLiteral("5Reports"));
    ReadReportListRow();
    CloseRecordset(rsReportList);
    EXPECT_EQ(curClient.numClient_ID, 7);
    EXPECT_EQ(curJewelry.numJewelry_ID, 70);
    EXPECT_TRUE(curClient.txtFullName.contains(QStringLiteral("Ada")) && curClient.txtFullName.contains("Cole"))
        << curClient.txtFullName.toStdString();
    EXPECT_TRUE(curClient.txtAddressLine.contains(QStringLiteral("Springfield")));
    // The short piece fits the amount with cents, "1,234.50", as well as rounded up, "1,235"; what
    // is tested is the thousands separator.
    EXPECT_TRUE(curJewelry.txtGrandTotal.contains(QStringLiteral("1,23"))) << curJewelry.txtGrandTotal.toStdString();
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("03/04/2026"));
    EXPECT_EQ(curJewelry.txtExecutor, QStringLiteral("X"));
    EXPECT_EQ(curClient.txtComments, QStringLiteral("kept"));
}

} // namespace
} // namespace rowstest
