/*
 * Checks the steps from version 1 to version 5 by filling an old file with rows picked for their
 * edge cases, running the steps and reading the results back by id. The builders set no ids of
 * their own for the rows they add, so the expected values depend on the order in which rows are
 * added. One test covers new fields, converted codes and new tables. The others cover moving
 * packed pictures out of the rows into a PHOTOS folder, partly through UpgradeTo and partly
 * through OpenAppraisalDatabase, where a fatal failure has to leave the file at version 4.
 */
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "programs/lzh/LzhFormat.h"
#include "tests/maintenance/UpgradeFixture.h"
#include "tools/oldappraisal/Version1Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace maintenancetest;
using jet::Value;

namespace {

// A file that cannot be opened reads as empty, so a comparison with a sample picture fails as a
// normal expectation.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Narrows to 16 bits, so n has to fit in an int16_t.
Value I(int n)
{
    return Value(int16_t(n));
}

// The seed ties a row to its expected file: Packed(1) goes into client 1, and the unpacked photo
// is later compared with SamplePicture(1).
Value Packed(int seed)
{
    return Value(lzh::PackPicture(oldappraisal::SamplePicture(seed)));
}

// Adds an appraisal without a picture. Its own id is not set; the tests count on 1, 2 and so on in
// the order of the calls.
void Appraisal(jet::Database& db, int client)
{
    AddRow(db, QStringLiteral("2Jewelry"), {{"numClient_Id", Value(int32_t(client))}, {"numPicture", I(0)}});
}

// A stone of appraisal 1 of client 1; diamond: true, false or Null.
void Stone(jet::Database& db, std::optional<bool> diamond, std::initializer_list<std::pair<const char*, Value>> more)
{
    // AddRow takes one initializer list, and the fixed fields cannot be joined with those in more,
    // so the row is written here directly.
    jet::Recordset rs = db.OpenRecordset(QStringLiteral("3GemStones"));
    rs.AddNew();
    rs.SetField(QStringLiteral("numClient_Id"), int32_t{1});
    rs.SetField(QStringLiteral("numJewelry_Id"), int32_t{1});
    rs.SetField(QStringLiteral("numDiamond_Rec"), diamond ? Value(*diamond) : Value());
    for (const auto& [name, value] : more)
        rs.SetField(QString::fromLatin1(name), value);
    rs.Update();
    rs.Close();
}

} // namespace

TEST_F(UpgradeTest, StepsOneToFourAddFieldsConvertCodesAndCreateTables)
{
    MakeVersion1([](jet::Database& db) {
        AddRow(db, QStringLiteral("1Clients"), {{"txtLast", Value("Ames")}, {"numPicture", I(0)}});
        Appraisal(db, 1);
        Appraisal(db, 1);
        // Gem ids 1 to 4 diamonds, 5 to 8 coloured stones (8 of no kind).
        Stone(db, true, {{"numClarity", I(14)}, {"numGirdle", I(-1)}, {"numColor2", I(12)}, {"numShape", I(8)}});
        Stone(db, true,
              {{"numClarity", I(15)}, {"numGirdle", I(0)}, {"txtGirdle", Value("Thin")}, {"numColor2", I(11)}});
        Stone(db, true, {{"numClarity", I(16)}, {"numGirdle", I(9)}});
        Stone(db, true, {{"numClarity", I(20)}});
        Stone(db, false, {{"numBulge", I(-1)}, {"numShape", I(8)}, {"numClarity", I(20)}});
        Stone(db, false, {{"numBulge", I(0)}});
        Stone(db, false, {{"numBulge", I(3)}});
        Stone(db, std::nullopt, {{"numShape", I(2)}});
        AddRow(db, QStringLiteral("3Pearls"),
               {{"numClient_Id", Value(int32_t{1})},
                {"numJewelry_Id", Value(int32_t{1})},
                {"numColor", I(10)},
                {"txtMax_Size", Value("8 mm")}});
        AddRow(db, QStringLiteral("3Pearls"),
               {{"numClient_Id", Value(int32_t{1})}, {"numJewelry_Id", Value(int32_t{1})}, {"numColor", I(11)}});
    });
    // Runs steps 1, 2 and 3 in a row, so the values below are the combined result and not the
    // state after a single step.
    UpgradeTo(4);

    const auto stone = [&](int id, const char* field) {
        return At(QStringLiteral("3GemStones"), QStringLiteral("numGem_Id = %1").arg(id), QString::fromLatin1(field));
    };
    // Step 1 to 2.
    EXPECT_EQ(At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 2"), QStringLiteral("numType_Of_Sale"))
                  .ToInt32(),
              -1);
    EXPECT_EQ(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 2"), QStringLiteral("txtSale_Price")).ToText(),
        QString());
    // Gem 1 went in with 12 and comes out as 11, while gem 2 already had 11 and keeps it. The
    // pearls below show the same with 11 and 10.
    EXPECT_EQ(stone(1, "numColor2").ToInt32(), 11);
    EXPECT_EQ(stone(2, "numColor2").ToInt32(), 11);
    EXPECT_EQ(At(QStringLiteral("3Pearls"), QStringLiteral("numPearl_Id = 1"), QStringLiteral("numColor")).ToInt32(),
              10);
    EXPECT_EQ(At(QStringLiteral("3Pearls"), QStringLiteral("numPearl_Id = 2"), QStringLiteral("numColor")).ToInt32(),
              10);
    // Step 2 to 3: diamond clarity, girdles and bulges.
    const int clarity[] = {14, 16, 18, 22, 20};
    // The diamonds went in with 14, 15, 16 and 20 and come out as 14, 16, 18 and 22. Gem 5 also
    // had 20 but is a coloured stone, so its code must stay as it was.
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(stone(id, "numClarity").ToInt32(), clarity[id - 1]) << id;
    // Among the diamonds only gem 1, with girdle -1, stays at -1. Codes 0 and 9 and the girdle
    // never set on gem 4 all give 1. The coloured stones get -1.
    const int visible[] = {-1, 1, 1, 1, -1, -1, -1, -1};
    // For the coloured stones the old numBulge decides: -1 stays -1, 0 stays 0 and 3 becomes 1.
    // Gem 8, whose bulge was never set, also ends at 1. The diamonds get -1 and an empty text.
    const int bulge[] = {-1, -1, -1, -1, -1, 0, 1, 1};
    const char* bulgeText[] = {"", "", "", "", "", "Not Present", "Present", "Present"};
    for (int id = 1; id <= 8; ++id) {
        EXPECT_EQ(stone(id, "numGirdleVisible").ToInt32(), visible[id - 1]) << id;
        EXPECT_EQ(stone(id, "numBulgePresent").ToInt32(), bulge[id - 1]) << id;
        EXPECT_EQ(stone(id, "txtBulgePresent").ToText(), QString::fromLatin1(bulgeText[id - 1])) << id;
    }
    EXPECT_EQ(stone(2, "txtGirdleVisible").ToText(), QStringLiteral("Visible"));
    // One row for each of gems 2, 3 and 4, the diamonds whose girdle counts as visible; gem 1 gets
    // none.
    EXPECT_EQ(Rows(QStringLiteral("4Girdles")), 3);
    EXPECT_EQ(At(QStringLiteral("4Girdles"), QStringLiteral("numGem_Id = 2"), QStringLiteral("txtGirdle")).ToText(),
              QStringLiteral("Thin"));
    EXPECT_EQ(At(QStringLiteral("4Girdles"), QStringLiteral("numGem_Id = 2"), QStringLiteral("numGirdle")).ToInt32(),
              0);
    // Gem 3 went in with 9 and comes out as 8, whereas the 0 of gem 2 above is carried over
    // unchanged.
    EXPECT_EQ(At(QStringLiteral("4Girdles"), QStringLiteral("numGem_Id = 3"), QStringLiteral("numGirdle")).ToInt32(),
              8);
    // Gem 4 had no girdle value: its row is made all the same, and the missing value stays Null
    // instead of turning into 0.
    EXPECT_TRUE(At(QStringLiteral("4Girdles"), QStringLiteral("numGem_Id = 4"), QStringLiteral("numGirdle")).IsNull());
    // Step 3 to 4: cut methods; a coloured stone of shape 8 becomes a round cabochon, a diamond keeps it.
    EXPECT_EQ(stone(1, "numShape").ToInt32(), 8);
    EXPECT_EQ(stone(1, "numCutMethod").ToInt32(), -1);
    EXPECT_EQ(stone(5, "numShape").ToInt32(), 1);
    EXPECT_EQ(stone(5, "txtShape").ToText(), QStringLiteral("Round"));
    EXPECT_EQ(stone(5, "txtCutMethod").ToText(), QStringLiteral("Cabochon"));
    // Gem 8 has Null as its kind and shape 2, so this covers a stone that is neither marked as a
    // diamond nor of shape 8.
    EXPECT_EQ(stone(8, "txtCutMethod").ToText(), QStringLiteral("Fancy"));
    EXPECT_EQ(stone(8, "numPhenomena").ToInt32(), -1);
    // After step 1 both pearls have colour 10, so the size text given to pearl 1 alone is what
    // still sets them apart: with it the strand is -1, without it 0.
    EXPECT_EQ(At(QStringLiteral("3Pearls"), QStringLiteral("numPearl_Id = 1"), QStringLiteral("numStrand")).ToInt32(),
              -1);
    EXPECT_EQ(At(QStringLiteral("3Pearls"), QStringLiteral("numPearl_Id = 2"), QStringLiteral("numStrand")).ToInt32(),
              0);
    EXPECT_EQ(At(QStringLiteral("3Pearls"), QStringLiteral("numPearl_Id = 2"), QStringLiteral("numLength1")).ToSingle(),
              -1.0f);

    WithFile([](jet::Database& db) {
        for (const char* table :
             {"4Girdles", "3Miscs", "4Pearl_Enhancements", "3Watches", "4Watch_Components", "5Reports"})
            EXPECT_TRUE(db.TableExists(QString::fromLatin1(table))) << table;
        // Created as wide as the current schema has them.
        EXPECT_EQ(db.GetTableDef(QStringLiteral("2Jewelry")).FindField(QStringLiteral("txtExecutor"))->size, 80);
    });

    const QStringList reports = Shown(QStringLiteral("DB18"));
    const QString l18 = Label("18");
    // The numbers agree with the rows above: 8 stones of which 1 had its colour code lowered, and
    // 2 pearls of which 1 did. The girdle report ends in label 19, the others in label 18.
    EXPECT_TRUE(reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 2: 2 Jewelry records. ") + l18)));
    EXPECT_TRUE(
        reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 8: 1 Colored Gemstones records. ") + l18)));
    EXPECT_TRUE(reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 2: 1 Pearl records. ") + l18)));
    EXPECT_TRUE(
        reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 8: 8 Diamond/Gemstone records. ") + l18)));
    EXPECT_TRUE(
        reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 0: 3 Girdle records. ") + Label("19"))));
    EXPECT_TRUE(reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 0: 0 Metal records. ") + l18)));
}

namespace {

// Clients 1 (picture), 2 (none), 3 (a picture the converter cannot read); appraisal 1 of client 1 with its
// first picture, appraisal 2 of client 2 with only a second picture (set at version 4).
void PictureRows(jet::Database& db)
{
    // numPicture is -1 on a row that has a picture and 0 on one without. The extension in
    // txtPicture matters later, because the exported photo keeps it.
    AddRow(db, QStringLiteral("1Clients"),
           {{"numPicture", I(-1)}, {"txtPicture", Value("C:\\old\\face.jpg")}, {"picPicture", Packed(1)}});
    AddRow(db, QStringLiteral("1Clients"), {{"numPicture", I(0)}});
    AddRow(db, QStringLiteral("1Clients"),
           {{"numPicture", I(-1)}, {"txtPicture", Value("bad.bmp")}, {"picPicture", Value(QByteArray("garbage"))}});
    AddRow(db, QStringLiteral("2Jewelry"),
           {{"numClient_Id", Value(int32_t{1})},
            {"numPicture", I(-1)},
            {"txtPicture", Value("ring.bmp")},
            {"picPicture", Packed(2)}});
    AddRow(db, QStringLiteral("2Jewelry"), {{"numClient_Id", Value(int32_t{2})}, {"numPicture", I(0)}});
}

// Relies on PictureRows having added appraisal 2, and is run after UpgradeTo(4), when the fields
// of the second picture are there to be filled.
void SecondPicture(jet::Database& db)
{
    jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
    rs.FindFirst(QStringLiteral("numJewelry_ID = 2"));
    rs.Edit();
    rs.SetField(QStringLiteral("numPicture2"), int16_t{-1});
    rs.SetField(QStringLiteral("txtPicture2"), QStringLiteral("back.png"));
    rs.AppendChunk(QStringLiteral("picPicture2"), lzh::PackPicture(oldappraisal::SamplePicture(3)));
    rs.Update();
    rs.Close();
}

} // namespace

TEST_F(UpgradeTest, StepFourToFiveUnpacksPicturesIntoPhotosBesideTheDatabase)
{
    MakeVersion1(PictureRows);
    UpgradeTo(4);
    WithFile(SecondPicture);
    messages.answer(MsgResult::Yes); // give up on the picture the converter cannot read
    UpgradeTo(5);

    const QString photos = dataPath(QStringLiteral("PHOTOS/"));
    // A client's photo is named by the client id with the old extension, so face.jpg of client 1
    // becomes 1.jpg. An appraisal's photo has the client and appraisal ids, then 1 or 2 for the
    // first or second picture: 2_2_2.png is the second picture of appraisal 2.
    EXPECT_EQ(ReadFile(photos + QStringLiteral("1.jpg")), oldappraisal::SamplePicture(1));
    EXPECT_EQ(ReadFile(photos + QStringLiteral("1_1_1.bmp")), oldappraisal::SamplePicture(2));
    EXPECT_EQ(ReadFile(photos + QStringLiteral("2_2_2.png")), oldappraisal::SamplePicture(3));
    // Four pictures went in but only three files come out: the unreadable one of client 3 must not
    // leave a file behind.
    EXPECT_EQ(QDir(photos).entryList(QDir::Files).size(), 3);

    const QString clients = QStringLiteral("1Clients");
    // The old folder is dropped and the row holds just the bare file name.
    EXPECT_EQ(At(clients, QStringLiteral("numClient_ID = 1"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("1.jpg"));
    EXPECT_TRUE(At(clients, QStringLiteral("numClient_ID = 1"), QStringLiteral("picPicture")).IsNull());
    EXPECT_EQ(At(clients, QStringLiteral("numClient_ID = 1"), QStringLiteral("numPicture")).ToInt32(), -1);
    // Giving up on a picture turns its row into one without a picture: the flag goes from -1 to 0,
    // and both name and data are cleared.
    EXPECT_EQ(At(clients, QStringLiteral("numClient_ID = 3"), QStringLiteral("numPicture")).ToInt32(), 0);
    EXPECT_EQ(At(clients, QStringLiteral("numClient_ID = 3"), QStringLiteral("txtPicture")).ToText(), QString());
    EXPECT_TRUE(At(clients, QStringLiteral("numClient_ID = 3"), QStringLiteral("picPicture")).IsNull());
    const QString jewelry = QStringLiteral("2Jewelry");
    EXPECT_EQ(At(jewelry, QStringLiteral("numJewelry_ID = 1"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("1_1_1.bmp"));
    EXPECT_EQ(At(jewelry, QStringLiteral("numJewelry_ID = 2"), QStringLiteral("txtPicture2")).ToText(),
              QStringLiteral("2_2_2.png"));
    EXPECT_TRUE(At(jewelry, QStringLiteral("numJewelry_ID = 2"), QStringLiteral("picPicture2")).IsNull());

    // The converter's work files are gone; it was started once and told to shut down.
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("BMPS"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(clipboard->written.constLast(), QStringLiteral("VELORShut"));
    // The unreadable picture of client 3 was handed to the converter too, as work file C3, so it
    // was given up after an attempt and not skipped.
    EXPECT_TRUE(clipboard->written.contains(QStringLiteral("VELORConv") + home.filePath(QStringLiteral("BMPS/C3"))));

    const QString l18 = Label("18");
    const QStringList reports = Shown(QStringLiteral("DB18"));
    // Three clients, two of them with a picture; client 3 is counted although its picture could
    // not be read.
    EXPECT_TRUE(reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 3: 2 Client records. ") + l18)));
    EXPECT_TRUE(reports.contains(Report(QStringLiteral("DB18"), QStringLiteral(" 2: 2 Jewelry records. ") + l18)));
    // Comparing the whole list also proves that this box was shown exactly once.
    EXPECT_EQ(Shown(QStringLiteral("DB185")),
              QStringList{Report(QStringLiteral("DB185"), QStringLiteral(" 2: 1 Client photos.") + l18)});

    WithFile([](jet::Database& db) {
        // The step lets some text fields hold empty strings but not others: txtStone has to keep
        // refusing them.
        EXPECT_TRUE(db.GetTableDef(QStringLiteral("1Clients")).FindField(QStringLiteral("txtFirst"))->allowZeroLength);
        EXPECT_TRUE(
            db.GetTableDef(QStringLiteral("5Reports")).FindField(QStringLiteral("txtExecutor"))->allowZeroLength);
        EXPECT_FALSE(
            db.GetTableDef(QStringLiteral("3GemStones")).FindField(QStringLiteral("txtStone"))->allowZeroLength);
    });
}

// Opens one file three times through OpenAppraisalDatabase: without the converter program, with a
// silent converter, and with a working one. The last round only proves something because the two
// failures before it left the file usable.
TEST_F(UpgradeTest, AConverterThatIsMissingOrSilentLeavesTheFileAtVersionFourWithItsPictures)
{
    MakeVersion1(PictureRows);
    UpgradeTo(4);
    const QString backup = dbPath + QStringLiteral(".v4.bak");

    RemoveConverterProgram();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(ExpectFatal([&] { appraisaldb::OpenAppraisalDatabase(dbPath); }).key, QStringLiteral("DB30"));
    // The fatal report leaves the open call by an exception, so the database is closed here before
    // the file is opened again.
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_TRUE(QFileInfo::exists(backup));
    // The missing program was noticed before a start was tried.
    EXPECT_TRUE(started.isEmpty());

    // Started, but it never answers: the user stops waiting on the first picture.
    QFile program(home.filePath(appshell::kConverterProgram));
    // An empty file is enough, since the starter hook only records the command line and runs
    // nothing.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    clipboard->silent = true;
    messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(ExpectFatal([&] { appraisaldb::OpenAppraisalDatabase(dbPath); }).key, QStringLiteral("DB30"));
    appraisaldb::CloseAppraisalDatabase();
    // The shutdown message is still the last thing written, even though the converter never
    // answered.
    EXPECT_EQ(clipboard->written.constLast(), QStringLiteral("VELORShut"));

    WithFile([](jet::Database& db) {
        // ReadDatabaseVersion takes no handle, so this one is lent to the slot for the call, and
        // the slot is emptied again before WithFile closes the file.
        appraisaldb::dbAppraise = db;
        EXPECT_EQ(appraisaldb::ReadDatabaseVersion(), 4);
        appraisaldb::dbAppraise = jet::Database();
    });
    EXPECT_GT(ReadFile(dbPath).size(), 0);
    // Picture data still in the rows shows that neither failed round emptied them.
    EXPECT_FALSE(
        At(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = 1"), QStringLiteral("picPicture")).IsNull());
    EXPECT_FALSE(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 1"), QStringLiteral("picPicture")).IsNull());
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("PHOTOS/1_1_1.bmp"))));

    // With the converter back, the same file upgrades.
    clipboard->silent = false;
    // The unreadable picture of client 3 is still in the file, so one more answer is needed to
    // give it up, beside the two that the round without a converter used.
    messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
    appraisaldb::OpenAppraisalDatabase(dbPath);
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_EQ(ReadFile(dataPath(QStringLiteral("PHOTOS/1_1_1.bmp"))), oldappraisal::SamplePicture(2));
}

TEST_F(UpgradeTest, TheSourceOfAnImportGetsItsPicturesBesideItself)
{
    QTemporaryDir source;
    const QString sourcePath = source.filePath(QStringLiteral("OTHER.MDB"));
    MakeVersion1(
        [](jet::Database& db) {
            AddRow(db, QStringLiteral("1Clients"),
                   {{"numPicture", I(-1)}, {"txtPicture", Value("face.gif")}, {"picPicture", Packed(7)}});
        },
        sourcePath);
    // Has to be set before UpgradeTo, which picks its slot on entry; TearDown sets it back to 0.
    appraisaldb::numActiveDb = 1;
    UpgradeTo(5, sourcePath);
    EXPECT_EQ(ReadFile(source.filePath(QStringLiteral("PHOTOS/1.gif"))), oldappraisal::SamplePicture(7));
    // The source lies in a temporary folder of its own, so photos put beside the usual database
    // path would show up here.
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("PHOTOS"))));
}

TEST_F(UpgradeTest, APictureThatCannotBePutIntoPhotosStopsTheStepBeforeItChangesAnything)
{
    MakeVersion1(PictureRows);
    UpgradeTo(4);
    // A folder where the appraisal's picture file is to go.
    ASSERT_TRUE(QDir().mkpath(dataPath(QStringLiteral("PHOTOS/1_1_1.bmp"))));
    messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
    const auto info = ExpectFatal([&] { appraisaldb::OpenAppraisalDatabase(dbPath); });
    EXPECT_EQ(info.key, QStringLiteral("DB30"));
    // The report names the file that could not be written, so the user can tell which picture
    // stopped the upgrade.
    EXPECT_TRUE(info.extra.contains(QStringLiteral("1_1_1.bmp")));
    appraisaldb::CloseAppraisalDatabase();
    // The version is stored as text with a leading blank, and the comparison has to include it.
    EXPECT_EQ(
        At(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'Version'"), QStringLiteral("Last_Client"))
            .ToText(),
        QStringLiteral(" 4"));
    // The client converted before it keeps its picture data too: the whole step was undone.
    EXPECT_FALSE(
        At(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = 1"), QStringLiteral("picPicture")).IsNull());
    EXPECT_EQ(At(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = 1"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("C:\\old\\face.jpg"));
    EXPECT_FALSE(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 1"), QStringLiteral("picPicture")).IsNull());
    EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral(".v4.bak")));
}
