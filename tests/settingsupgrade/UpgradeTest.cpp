/*
 * Runs the settings database upgrade against generated files and checks the resulting version,
 * schema, rows, backup copies and reports. Tests that start from OpenSettingsDb cover the whole
 * path: the question to the user, the copy of the old file, the steps and the closing message.
 * Tests that open settings::dbSettings themselves call the step runner directly and must close it
 * before they inspect the file. Schema and TableRows open the file on their own and turn it into
 * maps, so two files can be compared without regard to column or row order. The report texts are
 * the common evidence of which steps ran.
 */
#include "UpgradeFixture.h"

#include "platform/jet/JetError.h"
#include "programs/lzh/LzhFormat.h"

#include <QMap>
#include <QSet>

namespace upgradetest {
namespace {

using platform::ui::FatalErrorInfo;

// ---- Comparing two settings files ----

struct Column {
    // Keeps the spelling of the name as stored. The map key is lower case, so "Txt" and "txt" meet
    // under one key and then still compare unequal through this field.
    QString name;
    int16_t type;
    int32_t size;
    int32_t attributes;
    bool allowZeroLength;
    bool operator==(const Column&) const = default;
};
// Lets a failed EXPECT_EQ on two columns print their properties in words; without it the test
// library would fall back to dumping raw bytes.
std::ostream& operator<<(std::ostream& out, const Column& c)
{
    return out << c.name.toStdString() << " type " << c.type << " size " << c.size << " attr " << c.attributes
               << " zla " << c.allowZeroLength;
}

// What has to match for two tables to count as the same. Both containers look entries up by key,
// so a column or index added late by an upgrade step equals one created with the table.
struct TableShape {
    QMap<QString, Column> columns; // by lower-case name: column order is not compared
    QSet<QString> indexes;         // "name(fields) unique"
};

// Reads the structure of the tables that TableNames lists, keyed by the name in the definition.
// QMap keeps its keys sorted, so the keys() lists of two results can be compared directly even if
// the files list their tables in different orders.
QMap<QString, TableShape> Schema(const QString& path)
{
    jet::Database db = jet::Database::Open(path);
    QMap<QString, TableShape> schema;
    for (const QString& table : db.TableNames()) {
        const jet::TableDef def = db.GetTableDef(table);
        TableShape shape;
        for (const jet::FieldDef& f : def.Fields())
            shape.columns.insert(f.name.toLower(), {f.name, f.type, f.size, f.attributes, f.allowZeroLength});
        // Packs an index into one string so that set equality compares name, fields and uniqueness
        // at once. A unique index Idx on Parameter_Id becomes "Idx(parameter_id) unique". The name
        // keeps its case, the fields are lowered, and their order within the index still counts.
        for (const jet::IndexDef& i : def.Indexes())
            shape.indexes.insert(i.name + QLatin1Char('(') + i.fields.join(QLatin1Char(';')).toLower() +
                                 (i.unique ? QStringLiteral(") unique") : QStringLiteral(")")));
        schema.insert(def.Name(), shape);
    }
    db.Close();
    return schema;
}

// Every row by its key; every column by lower-case name. A text column's Null reads as "" (as every
// reader of the settings takes it).
using Rows = QMap<QString, QMap<QString, jet::Value>>;
// Loads a whole table into memory and closes the file again, so the result stays usable while the
// upgrade or another helper opens the same file.
Rows TableRows(const QString& path, const QString& table)
{
    jet::Database db = jet::Database::Open(path);
    jet::Recordset rs = db.OpenRecordset(table);
    Rows rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QMap<QString, jet::Value> row;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const jet::FieldDef& field = rs.FieldInfo(i);
            jet::Value value = rs.Field(i);
            // Limited to text and memo columns: a Null in a numeric or binary column stays Null
            // and still differs from a zero or an empty value.
            if (value.IsNull() && (field.type == jet::dbText || field.type == jet::dbMemo))
                value = jet::Value(QString());
            row.insert(field.name.toLower(), value);
        }
        // The logins table is keyed by its number, all others by Parameter_Id, so a table passed
        // here needs that column. The key is text, which makes numeric ids sort as strings: "10"
        // comes before "2". Two rows with the same key would collapse into the later one.
        const QString key = table == QLatin1String("11Logins") ? rs.Field(QStringLiteral("numLogin_Id")).ToText()
                                                              : rs.Field(QStringLiteral("Parameter_Id")).ToText();
        rows.insert(key, row);
    }
    rs.Close();
    db.Close();
    return rows;
}

// Text form of a value for failure messages and for comparing labels. Binary data is shown as its
// size alone, so two different pictures of equal length look the same here; pictures must be
// compared as jet::Value or as bytes.
std::string Show(const jet::Value& value)
{
    if (value.kind() == jet::Value::Kind::Binary)
        return "<" + std::to_string(value.ToBytes().size()) + " bytes>";
    return value.IsNull() ? "Null" : value.ToText().toStdString();
}

// The reports of a complete run from version 3, in the order the steps issue them. Order and
// repetition matter, because the list is compared as a whole. The first five entries belong to the
// steps to 4, 5 and 6, and the resume test relies on this when it takes mid(5). A step that gains
// or loses a report shifts that split.
const QStringList kFullRunReports = {
    "DB18 1:1 Login records. ",         "DB18 1:1 Customization records. ", "DB18 110:33 Customization records. ",
    "DB18 20:3 Customization records. ", "DB18  1: 1 ArtWork records. ",     "DB18 116:6 Label records. ",
    "DB18 1:1 Text records. ",          "DB18 3:3 Customization records. ", "DB18 22:2 Shape records. ",
    "DB18 1:1 Text records. ",          "DB18 1:1 Customization records. ", "DB18 117:1 Label records. ",
    "DB18 1:1 Customization records. ", "DB18  0: 0 Login records. ",       "DB18 1:1 Customization records. ",
    "DB18 118:1 Label records. ",       "DB18 19:1 Insert records. ",       "DB18 120:2 Label records. ",
    "DB18 1:1 Setup records. ",         "DB18 36:36 Printer records. ",     "DB18 1:1 Artwork records. ",
    "DB18 1:1 Customization records. ", "DB18 1:1 Customization records. ", "DB18 121:1 Label records. ",
    "DB18 1:1 Text records. ",          "DB18 12:12 Text records. ",        "DB18 1:1 Customization records. ",
    "DB18 124:3 Label records. ",       "DB18 1:1 Customization records. ", "DB18 12:12 Text records. ",
    "DB18 36:1 Layout records. ",       "DB18 5:1 Customization records. ", "DB18 125:1 Label records. ",
    "DB18 1:1 Setup records. ",         "DB18 12:12 Text records. ",
};

// Upgrades the oldest supported shape in one go (24 - 3 = 21 steps) and holds the result against a
// file created at version 24. Schema comes first, then the rows, then the messages, the copy and
// the traces of the logo conversion.
TEST_F(UpgradeTest, AVersion3FileUpgradedByAll21StepsHasTheSchemaAndRowsOfAFreshFile)
{
    MakeFile(3);
    messages.answer(MsgResult::Yes);
    settings::OpenSettingsDb(dbPath);
    // Closes the global handle before the comparison opens the same file through its own
    // connections.
    settings::CloseSettingsDb();

    const auto upgraded = Schema(dbPath);
    const auto fresh = Schema(FreshVersion24File());
    // Has to be an ASSERT: the loops below walk the table names of the fresh file and would read
    // tables that the upgraded file may lack.
    ASSERT_EQ(upgraded.keys(), fresh.keys());
    for (const QString& table : fresh.keys()) {
        SCOPED_TRACE(table.toStdString());
        // Compares the sets of names before the properties, so a missing column is reported as
        // such. value() would otherwise supply a default Column and give a confusing mismatch.
        EXPECT_EQ(upgraded[table].columns.keys(), fresh[table].columns.keys());
        for (const QString& column : fresh[table].columns.keys())
            EXPECT_EQ(upgraded[table].columns.value(column), fresh[table].columns.value(column));
        EXPECT_EQ(upgraded[table].indexes, fresh[table].indexes);
    }

    // Every row and value; two differences: the old file had one logo, now in both kinds' columns, and
    // the step to version 4 writes the pearl's blemish label as it always did, where a fresh file has
    // the label the labels editor restores.
    for (const QString& table : fresh.keys()) {
        SCOPED_TRACE(table.toStdString());
        // Not const, because the known differences are patched in this copy before the general
        // comparison. The file itself is not touched.
        Rows mine = TableRows(dbPath, table);
        const Rows theirs = TableRows(FreshVersion24File(), table);
        if (table == QLatin1String("4Prt")) {
            // Pins both spellings before levelling them. If either side changed its label, this
            // fails here instead of being hidden by the assignment that follows.
            EXPECT_EQ(Show(mine[QStringLiteral("53")][QStringLiteral("txt_value")]), "Blemish");
            EXPECT_EQ(Show(theirs[QStringLiteral("53")][QStringLiteral("txt_value")]), "Blemish:");
            mine[QStringLiteral("53")][QStringLiteral("txt_value")] =
                theirs[QStringLiteral("53")][QStringLiteral("txt_value")];
        }
        if (table == QLatin1String("10Art")) {
            // The single old logo must have arrived in picpicture4 too, and it is the same picture
            // the fresh file holds in picpicture3. Once that is proved, the column is set to the
            // fresh value so the loop below can pass.
            EXPECT_EQ(mine[QStringLiteral("Artwork")][QStringLiteral("picpicture4")],
                      theirs[QStringLiteral("Artwork")][QStringLiteral("picpicture3")]);
            mine[QStringLiteral("Artwork")][QStringLiteral("picpicture4")] =
                theirs[QStringLiteral("Artwork")][QStringLiteral("picpicture4")];
        }
        // Must come before the cell loop. There, mine[key][column] is the inserting operator[], so
        // a missing row would quietly be created with default values and a later look at the keys
        // would no longer notice.
        EXPECT_EQ(mine.keys(), theirs.keys());
        for (const QString& key : theirs.keys()) {
            for (const QString& column : theirs[key].keys()) {
                EXPECT_TRUE(mine[key][column] == theirs[key][column])
                    << key.toStdString() << "." << column.toStdString() << ": " << Show(mine[key][column])
                    << " instead of " << Show(theirs[key][column]);
            }
        }
    }

    EXPECT_EQ(Reports(), kFullRunReports);
    // Guards the index below: count() - 2 would run out of range with fewer than two messages.
    ASSERT_GE(messages.count(), 3u);
    const QString copy = home.filePath(QStringLiteral("marvane-v3.bak"));
    EXPECT_EQ(messages.shown()[messages.count() - 2].request.text,
              appshell::MessageBoxText(QStringLiteral("DB25"), QString()));
    EXPECT_EQ(messages.last().request.text, appshell::MessageBoxText(QStringLiteral("DB28"), copy));
    // The copy is the file as it was.
    const QString upgradedPath = dbPath;
    // FileVersion() works on dbPath, so the path is pointed at the copy for one call and then put
    // back; the checks after it need the upgraded file again.
    dbPath = copy;
    EXPECT_EQ(FileVersion(), 3);
    dbPath = upgradedPath;

    const QString logo = home.filePath(QStringLiteral("BMPS/logo"));
    // The exact conversation with the converter: one start, one conversion naming the picture
    // file, one shutdown. The step to 14 copies the logo without asking the converter again.
    EXPECT_EQ(clipboard->written,
              (QStringList{"VELORInit", QStringLiteral("VELORConv") + logo, "VELORShut"}));
    EXPECT_EQ(started.size(), 1);
    // The compressed input file is temporary and has to be gone after the conversion.
    EXPECT_FALSE(QFile::exists(logo + QStringLiteral(".cmp")));
    EXPECT_TRUE(QFile::exists(logo)); // left by the copy of the step to 14

    // The next open asks nothing.
    messages.clear();
    // Opens at version 24, so a further message would mean that a step or the question ran again.
    settings::OpenSettingsDb(dbPath);
    EXPECT_EQ(messages.count(), 0u);
}

// A step is all or nothing, but finished steps stay. The missing row 'Txt2' makes the step to 7
// fail after it has already added labels, which shows both sides: version 6 remains, and the
// labels of the broken step are gone.
TEST_F(UpgradeTest, AMissingRowInAMiddleStepLeavesThePreviousVersionAndTheNextOpenResumes)
{
    MakeFile(3, [](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("14Text"));
        rs.FindFirst(QStringLiteral("Parameter_Id = 'Txt2'"));
        rs.Delete();
    });
    messages.answer(MsgResult::Yes);
    const FatalErrorInfo fatal = CatchFatal([&] { settings::OpenSettingsDb(dbPath); });
    // The fatal error carries the id of the row that was not found, so the user can be told which
    // one is missing.
    EXPECT_EQ(fatal.key, QStringLiteral("PM2"));
    EXPECT_EQ(fatal.extra, QStringLiteral("Txt2"));

    // Steps to 4, 5 and 6 are kept; the first part of the step to 7 (labels 110 to 115) is not.
    EXPECT_EQ(FileVersion(), 6);
    EXPECT_FALSE(HasRow(QStringLiteral("4Prt"), QStringLiteral("Parameter_Id = 110")));
    // Row 9999 must hold its earlier value as well. If only the new labels were undone and this
    // row were not, the repeated step would start from a wrong number.
    EXPECT_EQ(Column(QStringLiteral("4Prt"), QStringLiteral("Parameter_Id = 9999"), QStringLiteral("Txt_Value")),
              jet::Value("110"));
    EXPECT_FALSE(Reports().contains(QStringLiteral("DB18 116:6 Label records. ")));
    // Five reports for the three completed steps; the step to 7 must not announce records that
    // were then undone.
    EXPECT_EQ(Reports().size(), 5);
    const QString copy = home.filePath(QStringLiteral("marvane-v3.bak"));
    ASSERT_TRUE(QFile::exists(copy));

    // Repairs the file by adding the row with nothing but its id. That is enough for the upgrade
    // to go on, and the text checked further down is written by the steps themselves.
    Change([](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("14Text"));
        rs.AddNew();
        rs.SetField(QStringLiteral("Parameter_Id"), QStringLiteral("Txt2"));
        rs.Update();
    });
    // Drops the messages of the failed run, so that the reports compared below come from the
    // second run alone.
    messages.clear();
    messages.answer(MsgResult::Yes);
    settings::OpenSettingsDb(dbPath);
    settings::CloseSettingsDb();
    EXPECT_EQ(FileVersion(), 24);
    // Starts at index 5, the 116:6 label report of the step to 7. An earlier entry would mean that
    // a completed step was repeated.
    EXPECT_EQ(Reports(), kFullRunReports.mid(5));
    EXPECT_EQ(Column(QStringLiteral("14Text"), QStringLiteral("Parameter_Id = 'Txt2'"), QStringLiteral("Txt")),
              jet::Value(settings::GradingAppendixFinalForm()));
    // The second run makes its own copy named after version 6 and must leave the version 3 copy in
    // place, since that is the one from before any change.
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("marvane-v6.bak"))));
}

TEST_F(UpgradeTest, AnEngineFailureLateInAStepUndoesTheWholeStep)
{
    MakeFile(13);
    // The probe receives the version a step starts from, so 13 selects the step to 14. Throwing an
    // engine error there simulates a full disk after the step has done its work but before it is
    // kept.
    settings::SetSettingsStepProbe([](int16_t from) {
        if (from == 13)
            throw jet::JetError(jet::err::DiskIo, QStringLiteral("disk full"));
    });
    messages.answer(MsgResult::Yes);
    const FatalErrorInfo fatal = CatchFatal([&] { settings::OpenSettingsDb(dbPath); });
    EXPECT_EQ(fatal.key, QStringLiteral("DB30"));
    EXPECT_EQ(fatal.errorNumber, jet::err::DiskIo);
    EXPECT_EQ(FileVersion(), 13);
    // From here on, the kinds of change the step to 14 makes are sampled one by one: rows renamed,
    // rows added, a column replaced and a column added. Schema changes have to be undone along
    // with the data.
    EXPECT_TRUE(HasRow(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = 'Company'")));
    EXPECT_FALSE(HasRow(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '3Company'")));
    EXPECT_FALSE(HasRow(QStringLiteral("9Insert"), QStringLiteral("Parameter_Id = 18")));
    const auto schema = Schema(dbPath);
    EXPECT_TRUE(schema[QStringLiteral("10Art")].columns.contains(QStringLiteral("picpicture")));
    EXPECT_FALSE(schema[QStringLiteral("10Art")].columns.contains(QStringLiteral("picpicture3")));
    EXPECT_FALSE(schema[QStringLiteral("1Margin")].columns.contains(QStringLiteral("max_jewelry_plot")));
    // A report may appear only for work that was kept, so an undone step reports nothing.
    EXPECT_TRUE(Reports().isEmpty());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("marvane-v13.bak"))));
}

// Same rule as for a middle step, at the very start: with no completed step to fall back on, the
// file stays at version 3 and keeps its old schema.
TEST_F(UpgradeTest, AVersion3FileWithoutTheMarginRowStopsInTheFirstStepUnchanged)
{
    MakeFile(3, [](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("1Margin"));
        // No search is needed before Delete, since a newly opened recordset stands on its first
        // row.
        rs.Delete();
    });
    const FatalErrorInfo fatal = CatchFatal([&] { Upgrade(); });
    EXPECT_EQ(fatal.key, QStringLiteral("PM2"));
    EXPECT_EQ(fatal.extra, QStringLiteral("Margin"));
    EXPECT_EQ(FileVersion(), 3);
    // The login number column belongs to the version 4 schema; finding it here would mean half a
    // step was left behind. The name is lower case because Schema keys columns that way.
    EXPECT_FALSE(Schema(dbPath)[QStringLiteral("11Logins")].columns.contains(QStringLiteral("numlogin_id")));
}

// Anything below 3 is treated like 3. A missing version row counts as 0, which shows in the name
// of the copy: marvane-v0.bak against marvane-v2.bak.
TEST_F(UpgradeTest, FilesBelowVersion3OrWithoutAVersionRowGetAll21Steps)
{
    for (const bool withRow : {false, true}) {
        MakeFile(3, [withRow](jet::Database& db) {
            jet::Recordset rs = db.OpenRecordset(QStringLiteral("0Parameters"));
            rs.FindFirst(QStringLiteral("Parameter_Id = 'FileId'"));
            if (withRow) {
                rs.Edit();
                // Version is a text field, and the leading blank checks that it is trimmed or
                // skipped when read: " 2" must still give the 2 in the name of the copy.
                rs.SetField(QStringLiteral("Version"), QStringLiteral(" 2"));
                rs.Update();
            } else {
                rs.Delete();
            }
        });
        const QString copy = Upgrade();
        EXPECT_EQ(Reports(), kFullRunReports) << withRow;
        EXPECT_EQ(FileVersion(), 24);
        EXPECT_TRUE(copy.endsWith(withRow ? QStringLiteral("/marvane-v2.bak") : QStringLiteral("/marvane-v0.bak")));
    }
}

// The version passed in may be out of date by the time a step starts. With 3 passed and 23 in the
// file, the steps to 4 through 23 must be skipped; running them on a version 23 file would alter
// it wrongly.
TEST_F(UpgradeTest, TheVersionIsReadAgainInsideEachStep)
{
    MakeFile(23);
    // Told 3 (another program has meanwhile upgraded to 23): only the last step runs.
    settings::dbSettings = jet::Database::Open(dbPath);
    // Takes the version to start from, unlike RunSettingsUpgradeSteps, whose argument is the
    // version to reach.
    settings::UpgradeSettingsDatabase(3);
    settings::CloseSettingsDb();
    EXPECT_EQ(Reports(), QStringList{QStringLiteral("DB18 12:12 Text records. ")});
    for (int phrase = 0; phrase < 12; ++phrase) {
        // The number is appended to "Txt3", so the twelve ids run from Txt30 to Txt39 and then
        // Txt310 and Txt311. The rows exist, but their text is Null until something fills it.
        const QString condition = QStringLiteral("Parameter_Id = 'Txt3%1'").arg(phrase);
        EXPECT_TRUE(HasRow(QStringLiteral("14Text"), condition));
        EXPECT_TRUE(Column(QStringLiteral("14Text"), condition, QStringLiteral("Txt")).IsNull());
    }
    // At 24 nothing more runs.
    messages.clear();
    Upgrade();
    EXPECT_TRUE(Reports().isEmpty());
}

// A failed conversion must not stop the upgrade: the step counts its row, adds the DB185 report
// and leaves the picture as it was, so nothing is lost.
TEST_F(UpgradeTest, ALogoTheConverterCannotUnpackStaysCompressedAndIsReported)
{
    MakeFile(4);
    // Remembered before the steps run, as the value the picture has to keep in both halves of the
    // test.
    const jet::Value compressed =
        Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"), QStringLiteral("picPicture"));
    // A picture left over from an earlier run is no answer of the converter.
    QFile stale(home.filePath(QStringLiteral("BMPS/logo")));
    // An empty file under the name the converter would write. If the step took its mere presence
    // for an answer, the logo would be replaced by nothing.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    clipboard->converter = FakeClipboard::Converter::Silent;
    messages.answer(MsgResult::Yes); // give up waiting
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(5);
    settings::CloseSettingsDb();
    EXPECT_EQ(Reports(), (QStringList{"DB18  1: 1 ArtWork records. ", "DB185  1: 1 ArtWork photos."}));
    EXPECT_EQ(Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"), QStringLiteral("picPicture")),
              compressed);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("BMPS/logo.cmp"))));

    // The step to 14 copies the still compressed picture into both columns.
    settings::dbSettings = jet::Database::Open(dbPath);
    // Continues from version 5 to 14 in a second session, over the picture that was never
    // unpacked. The copy must not depend on the earlier conversion having worked.
    settings::RunSettingsUpgradeSteps(14);
    settings::CloseSettingsDb();
    for (const char* column : {"picPicture3", "picPicture4"})
        EXPECT_EQ(Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"),
                         QString::fromLatin1(column)),
                  compressed);
}

// The conversion waits for another program, so it must not hold a lock on the settings file
// meanwhile. The fake clipboard's callback writes to the file at just that moment.
TEST_F(UpgradeTest, OtherProgramsCanWriteTheFileWhileTheConverterUnpacksTheLogo)
{
    MakeFile(4);
    // The test file holds its logo in qCompress form, so unpacking it here gives the bytes the
    // step should end up storing.
    const QByteArray logo = qUncompress(
        Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"), QStringLiteral("picPicture"))
            .ToBytes());
    // qUncompress returns an empty array on bad input; without this check the final comparison
    // could match empty against empty.
    ASSERT_FALSE(logo.isEmpty());
    // While the converter is at work, a second program adds a login.
    bool written = false;
    clipboard->onWrite = [&](const QString& text) {
        // The callback also sees the init and shutdown commands. Without this filter the login
        // would be added more than once.
        if (!text.startsWith(QLatin1String("VELORConv")))
            return;
        // Shortens the wait so that a held lock fails quickly; the line after the catch sets 2000
        // again for either outcome.
        jet::SetLockWaitMilliseconds(100);
        try {
            Change([](jet::Database& db) {
                jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
                rs.AddNew();
                rs.SetField(QStringLiteral("txtName"), QStringLiteral("Second Program"));
                rs.SetField(QStringLiteral("numPassword"), 0);
                rs.Update();
            });
            // Reached only if the write went through. It is checked after the run, which also
            // catches the case where the callback was never called.
            written = true;
        } catch (const jet::JetError& error) {
            // The exception is turned into a test failure here, because letting it escape would
            // send it through the upgrade code that wrote to the clipboard.
            ADD_FAILURE() << "the settings file is locked during the conversion: " << error.what();
        }
        jet::SetLockWaitMilliseconds(2000);
    };
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(5);
    settings::CloseSettingsDb();
    EXPECT_TRUE(written);
    EXPECT_EQ(FileVersion(), 5);
    EXPECT_EQ(Reports(), QStringList{QStringLiteral("DB18  1: 1 ArtWork records. ")});
    EXPECT_EQ(Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"), QStringLiteral("picPicture"))
                  .ToBytes(),
              logo);
    // The other program's row has to survive the end of the step, which stores the picture after
    // the row was added.
    EXPECT_TRUE(HasRow(QStringLiteral("11Logins"), QStringLiteral("txtName = 'Second Program'")));
    EXPECT_EQ(clipboard->written,
              (QStringList{"VELORInit", "VELORConv" + home.filePath(QStringLiteral("BMPS/logo")), "VELORShut"}));
    // After the step to 5 both work files are removed. The logo file seen after a full run comes
    // from the later step to 14.
    for (const char* file : {"BMPS/logo", "BMPS/logo.cmp"})
        EXPECT_FALSE(QFile::exists(home.filePath(QString::fromLatin1(file)))) << file;
}

// Since the file is unlocked during the conversion, the picture can change in between. The step
// must compare before it stores: the newer picture wins, and the unpacked result is dropped and
// reported as not converted.
TEST_F(UpgradeTest, ALogoChangedWhileTheConverterWorkedIsNotOverwritten)
{
    MakeFile(4);
    clipboard->onWrite = [&](const QString& text) {
        if (text.startsWith(QLatin1String("VELORConv"))) {
            Change([](jet::Database& db) {
                jet::Recordset rs = db.OpenRecordset(QStringLiteral("10Art"));
                rs.Edit();
                rs.SetField(QStringLiteral("picPicture"), QByteArray("another logo"));
                rs.Update();
            });
        }
    };
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(5);
    settings::CloseSettingsDb();
    EXPECT_EQ(Reports(), (QStringList{"DB18  1: 1 ArtWork records. ", "DB185  1: 1 ArtWork photos."}));
    EXPECT_EQ(Column(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'"), QStringLiteral("picPicture"))
                  .ToBytes(),
              QByteArray("another logo"));
}

// A missing logo row is not an error, unlike the missing rows that end in PM2. The count reads 1:
// 0, the converter is started and shut down with no conversion in between, and the run goes on to
// 14 to show that the copy step copes too.
TEST_F(UpgradeTest, WithoutAnArtworkRowTheStepTo5CountsNoneAndConvertsNothing)
{
    MakeFile(4, [](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("10Art"));
        rs.Delete();
    });
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(14);
    settings::CloseSettingsDb();
    EXPECT_EQ(Reports().first(), QStringLiteral("DB18  1: 0 ArtWork records. "));
    EXPECT_FALSE(Reports().join(QString()).contains(QStringLiteral("DB185")));
    EXPECT_EQ(clipboard->written, (QStringList{"VELORInit", "VELORShut"}));
    EXPECT_FALSE(HasRow(QStringLiteral("10Art"), QStringLiteral("Parameter_Id = 'Artwork'")));
}

// The step to 14 makes two sets of layout rows, prefixed 3 and 4, from the single old one, and
// fills gaps from the program's ini file and the current login.
TEST_F(UpgradeTest, TheLayoutSetsTakeTheOwnersCompanyAndTheAppraisersName)
{
    MakeFile(13);
    Change([](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("3Layout"));
        rs.FindFirst(QStringLiteral("Parameter_Id = 'Company'"));
        rs.Edit();
        // Emptied so that the fallback applies; with a value present, the company from the ini
        // file would be ignored.
        rs.SetField(QStringLiteral("Value"), QString());
        rs.Update();
    });
    QFile ini(appshell::txtIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Registration]\r\nCompany=Gems & Co\r\nAddress=1 Main St\r\n");
    ini.close();
    // Set before the steps run, since the signature rows take the name from this global at that
    // moment.
    appraisaldb::curLogin.txtName = QStringLiteral("A. Appraiser");
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(14);
    settings::CloseSettingsDb();

    // Shorthand for one cell of 3Layout, so the checks below read as row, column and expected
    // value.
    const auto value = [&](const char* key, const char* column) {
        return Column(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '%1'").arg(QLatin1String(key)),
                      QString::fromLatin1(column));
    };
    for (const char* company : {"3Company", "4Company"})
        EXPECT_EQ(value(company, "Value"), jet::Value("Gems & Co"));
    // Only an empty value is replaced: the shipped "Address" stays.
    EXPECT_EQ(value("4Address", "Value"), jet::Value("Address"));
    for (const char* signature : {"3Signature", "4Signature"})
        EXPECT_EQ(value(signature, "Value"), jet::Value("A. Appraiser"));
    EXPECT_EQ(value("4Title", "Align"), jet::Value(int16_t{1}));
    EXPECT_EQ(value("4CertNo", "Align"), jet::Value(int16_t{2}));
    EXPECT_EQ(value("4Title", "FontName"), jet::Value("Arial"));
    EXPECT_EQ(value("4Title", "FontSize"), jet::Value(8.0f));
    EXPECT_EQ(value("4Title", "FontBold"), jet::Value(int16_t{-1}));
    EXPECT_EQ(value("3Cover_Letter", "Value"), jet::Value("desc"));
    EXPECT_EQ(TableRows(dbPath, QStringLiteral("3Layout")).size(), 24);
}

// Tries the one value that is converted and two that are not: 2 becomes 5, while 3 and 5 stay. The
// report says 1:1 in all three cases, so it does not tell whether the value changed.
TEST_F(UpgradeTest, TheStepTo16TurnsOnlySeparator2Into5)
{
    for (const auto& [before, after] : {std::pair<int16_t, int16_t>{2, 5}, {3, 3}, {5, 5}}) {
        MakeFile(15);
        Change([before = before](jet::Database& db) {
            jet::Recordset rs = db.OpenRecordset(QStringLiteral("1Margin"));
            rs.Edit();
            rs.SetField(QStringLiteral("MI_Separator"), before);
            rs.Update();
        });
        settings::dbSettings = jet::Database::Open(dbPath);
        settings::RunSettingsUpgradeSteps(16);
        settings::CloseSettingsDb();
        EXPECT_EQ(Column(QStringLiteral("1Margin"), QStringLiteral("Parameter_Id = 'Margin'"),
                         QStringLiteral("MI_Separator")),
                  jet::Value(after))
            << before;
        EXPECT_EQ(Reports(), QStringList{QStringLiteral("DB18 1:1 Customization records. ")});
    }
}

// Follows logins from version 3 to 24. A comma in a name and a negative password are included
// because both must pass through unchanged.
TEST_F(UpgradeTest, LoginsGetNumbersKeepTheirNamesAndAreMarked)
{
    MakeFile(3, [](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
        for (const auto& [name, password] : {std::pair{"Ann Smith, G.G.", 1234}, {"Bob Jones", -77}}) {
            rs.AddNew();
            rs.SetField(QStringLiteral("txtName"), QString::fromLatin1(name));
            rs.SetField(QStringLiteral("numPassword"), int32_t{password});
            rs.Update();
        }
    });
    settings::dbSettings = jet::Database::Open(dbPath);
    settings::RunSettingsUpgradeSteps(24);
    settings::CloseSettingsDb();
    EXPECT_TRUE(Reports().contains(QStringLiteral("DB18  2: 2 Login records. ")));

    const Rows logins = TableRows(dbPath, QStringLiteral("11Logins"));
    // Stops here if numbering went wrong, because the lookups below use "1" and "2" as keys. The
    // numbers follow the order in which the logins were added.
    ASSERT_EQ(logins.keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(logins["1"]["txtname"], jet::Value("Ann Smith, G.G."));
    EXPECT_EQ(logins["2"]["txtname"], jet::Value("Bob Jones"));
    EXPECT_EQ(logins["2"]["numpassword"], jet::Value(int32_t{-77}));
    for (const auto& row : logins) {
        EXPECT_EQ(row["numpicture"], jet::Value(int16_t{-1}));
        // TableRows turns a Null text into "", so this accepts either form.
        EXPECT_EQ(row["txtpicture"], jet::Value(QString()));
    }
    // A new login gets the next number.
    Change([](jet::Database& db) {
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
        rs.AddNew();
        // The number is already there after AddNew and before Update, so the column counts by
        // itself and goes on after the two converted logins.
        EXPECT_EQ(rs.Field(QStringLiteral("numLogin_Id")).ToInt32(), 3);
        rs.SetField(QStringLiteral("txtName"), QStringLiteral("Cy"));
        rs.Update();
    });
}

} // namespace
} // namespace upgradetest
