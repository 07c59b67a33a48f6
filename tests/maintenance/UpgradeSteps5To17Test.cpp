/*
 * Builds appraisal databases in the layout of the first version, takes them through the upgrade
 * steps and checks the schema, rows, picture files and messages that come out. The helpers supply
 * the input rows and reduce a schema to text that can be compared, and the tests either open the
 * file as the program does or stop at a chosen version to plant rows first. Answers to the
 * questions must be queued before the opening call, and the database is closed again before the
 * checks read the file. The active slot number and the ini entry are state outside the test file,
 * so they have to be set before the opening that depends on them.
 */
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/jet/Recordset.h"
#include "programs/lzh/LzhFormat.h"
#include "tests/maintenance/UpgradeFixture.h"
#include "tools/oldappraisal/Version1Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

using namespace maintenancetest;
using jet::Value;

namespace {

// Picks the 16-bit form of a Value for flags, codes and photo numbers, where a plain int would not
// say which width is meant; record ids are written as int32_t instead. The cast narrows, so n has
// to lie between -32768 and 32767.
Value I(int n)
{
    return Value(int16_t(n));
}

// One line per column, index and relation, in an order of its own, so two files compare without regard to
// the order of their columns.
std::map<QString, QString> SchemaOf(jet::Database& db)
{
    // Names are lower-cased on both the key and the value side, so a difference in case alone is
    // no difference. Type, size, zero-length permission and attributes are what count for a
    // column; another property of a field would have to be added to the text to be compared.
    std::map<QString, QString> out;
    for (const QString& table : db.TableNames()) {
        const jet::TableDef def = db.GetTableDef(table);
        const QString t = table.toLower();
        out[t] = QStringLiteral("table");
        for (const jet::FieldDef& f : def.Fields()) {
            out[t + QLatin1Char('.') + f.name.toLower()] =
                QStringLiteral("%1/%2/%3/%4").arg(f.type).arg(f.size).arg(f.allowZeroLength).arg(f.attributes);
        }
        // The fields of an index are joined in the order they have, since (a;b) and (b;a) are
        // different indexes. The text index below is sorted first, so there the order of the
        // columns does not count.
        for (const jet::IndexDef& ix : def.Indexes())
            out[t + QStringLiteral(" index ") + ix.name.toLower()] =
                ix.fields.join(QLatin1Char(';')).toLower() + (ix.unique ? QStringLiteral(" unique") : QString());
        QStringList text = db.TextIndexFields(table);
        text.sort(Qt::CaseInsensitive);
        if (!text.isEmpty())
            out[t + QStringLiteral(" text index")] = text.join(QLatin1Char(';')).toLower();
    }
    // The field pairs keep their order and the attributes go in as a number, so a relation that
    // joins the same tables but has other attributes, such as a missing cascade, shows up as a
    // different value under the same key.
    for (const jet::RelationDef& r : db.Relations()) {
        QStringList pairs;
        for (const auto& [a, b] : r.fields)
            pairs << a.toLower() + QLatin1Char('=') + b.toLower();
        out[QStringLiteral("relation ") + r.name.toLower()] =
            r.table.toLower() + QStringLiteral(" > ") + r.foreignTable.toLower() + QLatin1Char(' ') +
            pairs.join(QLatin1Char(',')) + QLatin1Char(' ') + QString::number(r.attributes);
    }
    return out;
}

// The rows refer to each other by literal ids: the stones name client 1 and appraisal 1, which
// holds only because the tables start empty and the counters begin at 1. Adding a client or an
// appraisal ahead of these shifts the ids that the tests look up.
void SampleRows(jet::Database& db)
{
    AddRow(db, QStringLiteral("1Clients"),
           {{"txtLast", Value("Ames")},
            {"numPicture", I(-1)},
            {"txtPicture", Value("face.jpg")},
            {"picPicture", Value(lzh::PackPicture(oldappraisal::SamplePicture(1)))}});
    AddRow(db, QStringLiteral("2Jewelry"),
           {{"numClient_Id", Value(int32_t{1})},
            {"txtDesc", Value("Sapphire ring")},
            {"numPicture", I(-1)},
            {"txtPicture", Value("ring.bmp")},
            {"picPicture", Value(lzh::PackPicture(oldappraisal::SamplePicture(2)))}});
    // A second appraisal with neither description nor picture. It makes the photo count and the
    // text search of the first test tell one appraisal from two.
    AddRow(db, QStringLiteral("2Jewelry"), {{"numClient_Id", Value(int32_t{1})}, {"numPicture", I(0)}});
    // An empty crown text is stored as a null Value, not as an empty string, so both a readable
    // angle ("34.5") and a missing one pass through the conversion to a number.
    const auto stone = [&](bool diamond, int clarity, const char* crown, const char* fluorescence) {
        AddRow(db, QStringLiteral("3GemStones"),
               {{"numClient_Id", Value(int32_t{1})},
                {"numJewelry_Id", Value(int32_t{1})},
                {"numDiamond_Rec", Value(diamond)},
                {"numClarity", I(clarity)},
                {"txtCrown_Angle", *crown ? Value(crown) : Value()},
                {"txtFluorescence", Value(fluorescence)},
                {"numShape", I(3)}});
    };
    // The order of these calls fixes numGem_Id 1 to 6, by which the first test finds its expected
    // clarities. The first stone and the fifth both have clarity 7 but differ in the diamond flag,
    // which shows that the flag decides how the code is converted.
    stone(true, 7, "34.5", "Strong blue");
    stone(false, 4, "", "None");
    stone(false, 5, "", "None");
    stone(false, 6, "", "None");
    stone(false, 7, "", "None");
    stone(false, 9, "", "None");
    AddRow(db, QStringLiteral("3Metals"),
           {{"numClient_Id", Value(int32_t{1})},
            {"numJewelry_Id", Value(int32_t{1})},
            {"txtMethod", Value("Cast")},
            {"txtTrade_Marks", Value("ACME")}});
    AddRow(db, QStringLiteral("3Instruments"),
           {{"numClient_Id", Value(int32_t{1})},
            {"numJewelry_Id", Value(int32_t{1})},
            {"numInstrument", I(3)},
            {"txtInstrument", Value("Loupe")}});
    // A stone whose appraisal is gone: the relations of the current schema cannot keep it.
    AddRow(db, QStringLiteral("3GemStones"),
           {{"numClient_Id", Value(int32_t{9})},
            {"numJewelry_Id", Value(int32_t{99})},
            {"numDiamond_Rec", Value(true)},
            {"numClarity", I(1)}});
}

} // namespace

// Runs the whole chain of steps in one opening, then compares the result with a database created
// directly in the current schema. A change to the current schema that has no matching upgrade step
// fails here, and so does a step that leaves something extra behind.
TEST_F(UpgradeTest, AFirstVersionFileUpgradedToSeventeenMatchesAFreshOne)
{
    MakeVersion1(SampleRows);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    appraisaldb::OpenAppraisalDatabase(dbPath);
    appraisaldb::CloseAppraisalDatabase();
    // The sum accounts for the messages by key: as many DB18, DB185 and DB31 as were shown, plus
    // two. A message with a further key makes the count differ, even though no check names it.
    EXPECT_EQ(messages.unexpectedCount(), Shown(QStringLiteral("DB18")).size() + Shown(QStringLiteral("DB185")).size() +
                                              Shown(QStringLiteral("DB31")).size() + 2); // and DB21, DB29
    EXPECT_EQ(Shown(QStringLiteral("DB21")).size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral(".v1.bak")));

    QTemporaryDir freshDir;
    const QString freshPath = freshDir.filePath(QStringLiteral("FRESH.MDB"));
    appraisaldb::CreateAppraisalDatabase(freshPath);
    std::map<QString, QString> fresh;
    std::map<QString, QString> upgraded;
    WithFile([&](jet::Database& db) { fresh = SchemaOf(db); }, freshPath);
    // Without a path, WithFile works on the fixture's own file, the one just upgraded; the call
    // before it names the fresh file.
    WithFile([&](jet::Database& db) { upgraded = SchemaOf(db); });
    // The stone's single girdle text of the first version stays (its diamonds' texts are in 4Girdles now).
    EXPECT_EQ(upgraded.erase(QStringLiteral("3gemstones.txtgirdle")), 1u);
    // This loop finds what is missing or different in the upgraded file, the next one what it has
    // in excess. Both are needed, as neither direction alone proves the two maps equal.
    for (const auto& [key, value] : fresh) {
        auto it = upgraded.find(key);
        EXPECT_TRUE(it != upgraded.end()) << "missing " << key.toStdString();
        // EXPECT_TRUE records a failure but lets the loop go on, so the iterator has to be tested
        // again before it is used.
        if (it != upgraded.end()) {
            EXPECT_EQ(it->second, value) << key.toStdString();
        }
    }
    for (const auto& [key, value] : upgraded)
        EXPECT_TRUE(fresh.count(key)) << "extra " << key.toStdString() << " " << value.toStdString();
    // The version is kept as text in Last_Client with a leading blank, so the comparison is with "
    // 17" and not "17".
    EXPECT_EQ(
        At(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'Version'"), QStringLiteral("Last_Client"))
            .ToText(),
        QStringLiteral(" 17"));

    // The rows the steps wrote.
    const auto stone = [&](int id, const char* field) {
        return At(QStringLiteral("3GemStones"), QStringLiteral("numGem_Id = %1").arg(id), QString::fromLatin1(field));
    };
    // Indexed by id - 1. The diamond keeps its 7, while the other stones go from 4, 5, 6, 7 and 9
    // to 4, 6, 8, 10 and 12. So stone 5, written with 7, must read 10, whereas stone 1, also
    // written with 7, must still read 7.
    const int clarity[] = {7, 4, 6, 8, 10, 12};
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(stone(id, "numClarity").ToInt32(), clarity[id - 1]) << id;
    // The text "34.5" has become a number, and the missing text of stone 2 has become -1, the mark
    // for no value that numTable shows below as well.
    EXPECT_FLOAT_EQ(stone(1, "numCrown_Angle").ToSingle(), 34.5f);
    EXPECT_FLOAT_EQ(stone(2, "numCrown_Angle").ToSingle(), -1.0f);
    EXPECT_EQ(stone(1, "txtFluorescence").ToText(), QStringLiteral("Strong blue"));
    EXPECT_EQ(stone(1, "numToneSat").ToInt32(), -1);
    EXPECT_EQ(stone(1, "numCutMethod").ToInt32(), -1);
    EXPECT_EQ(stone(2, "numCutMethod").ToInt32(), 0); // "Fancy" is no empty cut method
    EXPECT_FLOAT_EQ(stone(2, "numTable").ToSingle(), -1.0f);
    EXPECT_EQ(Rows(QStringLiteral("3GemStones")), 6); // the stone without its appraisal is gone
    EXPECT_EQ(At(QStringLiteral("3Metals"), QStringLiteral("numMetal_Id = 1"), QStringLiteral("txtMethod")).ToText(),
              QStringLiteral("Cast"));
    EXPECT_EQ(
        At(QStringLiteral("3Metals"), QStringLiteral("numMetal_Id = 1"), QStringLiteral("txtTrade_Marks")).ToText(),
        QStringLiteral("ACME"));
    EXPECT_EQ(
        At(QStringLiteral("3Metals"), QStringLiteral("numMetal_Id = 1"), QStringLiteral("numPrimary_Metal")).ToInt32(),
        -1);
    EXPECT_EQ(At(QStringLiteral("3Instruments"), QStringLiteral("numInstrument = 3"), QStringLiteral("txtInstrument"))
                  .ToText(),
              QStringLiteral("Loupe"));
    EXPECT_EQ(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 2"), QStringLiteral("numWorkflow")).ToInt32(),
        -1);
    // The text index holds the rows written before it was made.
    WithFile([](jet::Database& db) {
        // The search text is in capitals while the row holds "Sapphire ring", so the match must
        // ignore case. The second appraisal has no description, which leaves one hit.
        EXPECT_EQ(
            db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc LIKE \"*SAPPH*\""), {}).RecordCount(),
            1);
    });
    EXPECT_EQ(Rows(QStringLiteral("3Photos")), 1);
    // The new name is made of client, appraisal and photo number with the extension of the old
    // name: "ring.bmp" of client 1, appraisal 1 becomes 1_1_1.bmp. A client's picture takes the
    // client number alone, so "face.jpg" becomes 1.jpg.
    EXPECT_EQ(At(QStringLiteral("3Photos"), QStringLiteral("numJewelry_Id = 1"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("1_1_1.bmp"));
    EXPECT_EQ(At(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = 1"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("PHOTOS/1_1_1.bmp"))));
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("PHOTOS/1.jpg"))));

    // Deleting the appraisal now takes its stones and photo rows with it.
    WithFile([](jet::Database& db) {
        // This comes last because it removes the rows checked above. The six remaining stones and
        // the one photo row belong to appraisal 1, so a working cascade leaves both tables empty.
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
        rs.FindFirst(QStringLiteral("numJewelry_ID = 1"));
        rs.Delete();
        rs.Close();
    });
    EXPECT_EQ(Rows(QStringLiteral("3GemStones")), 0);
    EXPECT_EQ(Rows(QStringLiteral("3Photos")), 0);
}

// An appraisal whose client row is gone is still data the search and the reports reach: it keeps its stones,
// metals and photos, from the first version and from version 16, in the current slot and in a portal's.
TEST_F(UpgradeTest, AnAppraisalWithoutItsClientKeepsEverythingBelowItThroughTheUpgrade)
{
    // Client 2 does not exist, as the sample rows add a single client. The id is read back from
    // the new row instead of assumed, so the stone, the metal and the photo hang on the appraisal
    // whatever number the counter gave it.
    const auto orphan = [](jet::Database& db, bool photo) {
        AddRow(db, QStringLiteral("2Jewelry"), {{"numClient_Id", Value(int32_t{2})}});
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
        rs.FindFirst(QStringLiteral("numClient_Id = 2"));
        const Value id = rs.Field(QStringLiteral("numJewelry_Id"));
        rs.Close();
        AddRow(db, QStringLiteral("3GemStones"),
               {{"numClient_Id", Value(int32_t{2})},
                {"numJewelry_Id", id},
                {"numDiamond_Rec", Value(true)},
                {"numClarity", I(2)}});
        AddRow(db, QStringLiteral("3Metals"), {{"numClient_Id", Value(int32_t{2})}, {"numJewelry_Id", id}});
        if (photo)
            AddRow(db, QStringLiteral("3Photos"),
                   {{"numClient_ID", Value(int32_t{2})}, {"numJewelry_ID", id}, {"numPhoto_Id", I(1)}});
    };
    const auto count = [&](const char* table, const QString& path) {
        int n = 0;
        WithFile(
            [&](jet::Database& db) {
                jet::Recordset rs =
                    db.OpenRecordset(QString::fromLatin1(table), QStringLiteral("numClient_ID = 2"), QString());
                n = rs.RecordCount();
                rs.Close();
            },
            path);
        return n;
    };
    // Each starting version gets a folder of its own, so the second round does not meet the file
    // or the backup copy of the first.
    for (const int16_t from : {int16_t{1}, int16_t{16}}) {
        const QString path = dataPath(QStringLiteral("V%1/APPRAISE.MDB").arg(from));
        QDir().mkpath(dataPath(QStringLiteral("V%1").arg(from)));
        if (from == 1) {
            MakeVersion1(
                [&](jet::Database& db) {
                    SampleRows(db);
                    orphan(db, false);
                },
                path);
        } else {
            // The orphan rows go in after the upgrade to 16, so step 17 is the first to meet them,
            // whereas in the other branch they pass through the whole chain. The photo row is
            // added here because a first-version file keeps its picture in the appraisal row.
            MakeVersion1(SampleRows, path);
            UpgradeTo(16, path);
            WithFile([&](jet::Database& db) { orphan(db, true); }, path);
        }
        // Opening and closing run under the same slot number, and it goes back to 0 before the
        // checks. The number is global, so a value left at 1 would carry over into the next round
        // or test.
        appraisaldb::numActiveDb = from == 1 ? 0 : 1; // the current database, or a portal of Append or Import
        messages.answerAll({MsgResult::Yes, MsgResult::Yes});
        appraisaldb::OpenAppraisalDatabase(path);
        appraisaldb::CloseAppraisalDatabase();
        appraisaldb::numActiveDb = 0;

        SCOPED_TRACE(from);
        EXPECT_EQ(At(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'Version'"),
                     QStringLiteral("Last_Client"), path)
                      .ToText(),
                  QStringLiteral(" 17"));
        EXPECT_EQ(count("2Jewelry", path), 1);
        EXPECT_EQ(count("3GemStones", path), 1);
        EXPECT_EQ(count("3Metals", path), 1);
        EXPECT_EQ(count("3Photos", path), from == 16 ? 1 : 0);
        EXPECT_EQ(Rows(QStringLiteral("2Jewelry"), path), 3);
        // Eight stones went in: six on appraisal 1, one on the missing appraisal 99 and one on the
        // orphan. Only the one on 99 is dropped, because its parent is missing itself, while the
        // orphan's stone still has its appraisal.
        EXPECT_EQ(Rows(QStringLiteral("3GemStones"), path), 7); // the stone without its appraisal is gone
        QStringList relations;
        WithFile(
            [&](jet::Database& db) {
                for (const jet::RelationDef& relation : db.Relations())
                    relations << relation.name;
            },
            path);
        EXPECT_FALSE(relations.contains(QStringLiteral("TBL_CLIENTS2TBL_JEWELRY")));
        // The orphan breaks the relation between clients and appraisals, so that one is left out.
        // The size check makes sure the upgrade gave up no other relation along with it.
        EXPECT_EQ(relations.size(), appraisaldb::AppraisalRelations().size() - 1);
    }
}

// Stops at version 7 to plant rows and then runs the single step to 8, so the outcome belongs to
// that step alone. The picture bytes are stored plain here, not packed as in SampleRows, and must
// arrive in the files unchanged.
TEST_F(UpgradeTest, PicturesInTheRowsOfVersionSevenBecomePhotoRows)
{
    MakeVersion1({});
    UpgradeTo(7);
    WithFile([](jet::Database& db) {
        AddRow(db, QStringLiteral("1Clients"),
               {{"numPicture", I(-1)}, {"txtPicture", Value("me.png")}, {"picPicture", Value(QByteArray("CLIENT"))}});
        // Only the second picture; both pictures; a flag without data; no picture.
        AddRow(db, QStringLiteral("2Jewelry"),
               {{"numClient_Id", Value(int32_t{1})},
                {"numPicture", I(0)},
                {"numPicture2", I(-1)},
                {"txtPicture2", Value("b.jpg")},
                {"picPicture2", Value(QByteArray("SECOND"))}});
        AddRow(db, QStringLiteral("2Jewelry"),
               {{"numClient_Id", Value(int32_t{1})},
                {"numPicture", I(-1)},
                {"txtPicture", Value("x.jpg")},
                {"picPicture", Value(QByteArray("ONE"))},
                {"numPicture2", I(-1)},
                {"txtPicture2", Value("y.gif")},
                {"picPicture2", Value(QByteArray("TWO"))}});
        AddRow(db, QStringLiteral("2Jewelry"),
               {{"numClient_Id", Value(int32_t{1})},
                {"numPicture", I(0)},
                {"numPicture2", I(-1)},
                {"txtPicture2", Value("z.jpg")}});
        AddRow(db, QStringLiteral("2Jewelry"),
               {{"numClient_Id", Value(int32_t{1})}, {"numPicture", I(0)}, {"numPicture2", I(0)}});
    });
    UpgradeTo(8);

    // A file that cannot be opened reads as an empty array, so a missing picture fails the
    // comparison with its expected bytes.
    const auto read = [&](const char* name) {
        QFile file(dataPath(QStringLiteral("PHOTOS/")) + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(read("1_1_1.jpg"), QByteArray("SECOND")); // moved from _2 to photo 1
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("PHOTOS/1_1_2.jpg"))));
    EXPECT_EQ(read("1_2_1.jpg"), QByteArray("ONE"));
    EXPECT_EQ(read("1_2_2.gif"), QByteArray("TWO"));
    EXPECT_EQ(read("1.png"), QByteArray("CLIENT"));
    // Counted per appraisal: one for the lone second picture, two for the pair, one for the flag
    // without data and none for the last, which makes 4. The client's picture gets a file but no
    // row here.
    EXPECT_EQ(Rows(QStringLiteral("3Photos")), 4);
    EXPECT_EQ(
        At(QStringLiteral("3Photos"), QStringLiteral("numJewelry_Id = 1"), QStringLiteral("numPhoto_Id")).ToInt32(), 1);
    EXPECT_EQ(At(QStringLiteral("3Photos"), QStringLiteral("numJewelry_Id = 3"), QStringLiteral("txtPicture")).ToText(),
              QStringLiteral("1_3_1.jpg"));
    WithFile([](jet::Database& db) {
        const jet::TableDef jewelry = db.GetTableDef(QStringLiteral("2Jewelry"));
        EXPECT_EQ(jewelry.FindField(QStringLiteral("picPicture2")), nullptr);
        EXPECT_EQ(jewelry.FindField(QStringLiteral("numPicture")), nullptr);
        EXPECT_EQ(db.GetTableDef(QStringLiteral("1Clients")).FindField(QStringLiteral("picPicture")), nullptr);
    });
    const QString l18 = Label("18");
    EXPECT_TRUE(Shown(QStringLiteral("DB18"))
                    .contains(Report(QStringLiteral("DB18"), QStringLiteral(" 4: 3 Jewelry records. ") + l18)));
    // The flagged picture without data named no file: its photo row stays, its rename counts as failed.
    EXPECT_EQ(Shown(QStringLiteral("DB185")),
              QStringList{Report(QStringLiteral("DB185"), QStringLiteral(" 4: 1 Photo records. ") + l18)});
    EXPECT_TRUE(Shown(QStringLiteral("DB31"))
                    .contains(Report(QStringLiteral("DB31"), QStringLiteral(" 4: 3: 3 Jewelry records. ") + l18)));
}

// Shows that each finished step is kept and a failing one is undone as a whole. Starting from 9,
// the steps up to 12 succeed and the next one fails, so the file must read " 12", neither 9 nor
// 13.
TEST_F(UpgradeTest, AFailingMiddleStepLeavesTheFileAtThePreviousVersionWithItsCopy)
{
    MakeVersion1(SampleRows);
    UpgradeTo(9);
    // Step 12 to 13 appends txtCustomer_Id to 1Clients; a field already there makes the engine refuse.
    WithFile([](jet::Database& db) {
        db.AppendField(QStringLiteral("1Clients"), jet::FieldDef(QStringLiteral("txtCustomer_Id"), jet::dbText, 20));
    });
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    const auto info = ExpectFatal([&] { appraisaldb::OpenAppraisalDatabase(dbPath); });
    EXPECT_EQ(info.key, QStringLiteral("DB30"));
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_EQ(
        At(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'Version'"), QStringLiteral("Last_Client"))
            .ToText(),
        QStringLiteral(" 12"));
    // The copy is named after the version the file had when it was opened, 9, not after the
    // version where the upgrade stopped.
    EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral(".v9.bak")));
    WithFile([](jet::Database& db) {
        // Nothing of the failed step stayed.
        EXPECT_EQ(db.GetTableDef(QStringLiteral("5Reports")).FindField(QStringLiteral("txtCustomer_Id")), nullptr);
        EXPECT_EQ(db.GetTableDef(QStringLiteral("2Jewelry")).FindField(QStringLiteral("numAdditional_Costs_Percent")),
                  nullptr);
    });
}

// The file is already at 16, past the step in question, and the QTRN entry makes that step run
// once more on opening. The values planted here must survive it.
TEST_F(UpgradeTest, RepeatingStepFourteenWithQtrnKeepsWhatTheFileHas)
{
    MakeVersion1(SampleRows);
    UpgradeTo(16);
    WithFile([](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
        rs.FindFirst(QStringLiteral("numJewelry_ID = 1"));
        rs.Edit();
        // 3 differs from the -1 that a fresh upgrade leaves in numWorkflow, as the first test
        // shows, so a repeated step that filled the column again would be noticed.
        rs.SetField(QStringLiteral("numWorkflow"), int16_t{3});
        rs.SetField(QStringLiteral("numDevaluation"), 5.0f);
        rs.Update();
        rs.Close();
    });
    // The entry has to be in the ini file before the opening below, which is where the upgrade
    // runs.
    appshell::WriteIniString(QStringLiteral("FileId"), QStringLiteral("QTRN"), QStringLiteral("Yes"));
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    appraisaldb::OpenAppraisalDatabase(dbPath);
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_EQ(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 1"), QStringLiteral("numWorkflow")).ToInt32(),
        3);
    EXPECT_FLOAT_EQ(
        At(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 1"), QStringLiteral("numDevaluation"))
            .ToSingle(),
        5.0f);
    EXPECT_EQ(
        At(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'Version'"), QStringLiteral("Last_Client"))
            .ToText(),
        QStringLiteral(" 17"));
    EXPECT_EQ(Shown(QStringLiteral("DB21")).size(), 1u);
}
