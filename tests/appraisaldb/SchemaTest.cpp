/*
 * Checks the appraisal schema from two sides: the definitions handed out by the library are
 * compared with the tables, keys and indexes of a real file, and refused duplicates and cascading
 * deletes are tried out with rows. The fixture opens a Database for each test, and AddRow fills
 * it, returning the autonumbers that tie child rows to their parents. Tests that read query plans
 * or work through the global slots dbAppraise and dbImport close the fixture's Database first. The
 * plan tests open the same file read-only with SQLite itself and judge how it would look rows up.
 */
#include "appraisaldb/Schema.h"
#include "tests/support/TempProgramFolder.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "platform/jet/JetError.h"
#include "tests/appraisaldb/Fixture.h"

#include <QFile>
#include <QMap>

#include <sqlite3.h>

#include <utility>
#include <vector>

using namespace appraisaldb;
using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::FieldDef;
using platform::jet::JetError;
using platform::jet::Recordset;
using platform::jet::TableDef;
using platform::jet::Value;

namespace {

using Row = std::vector<std::pair<const char*, Value>>;

// Adds a row and returns the autonumber the engine gave it (0 for a table without one).
int32_t AddRow(Database& database, const char* table, const Row& values, const char* autoColumn = nullptr)
{
    Recordset rs = database.OpenRecordset(QString::fromLatin1(table));
    rs.AddNew();
    // Read between AddNew and Update, while the new row is still the one being edited. The engine
    // therefore has to hand out the number at AddNew; callers rely on it to fill the key columns
    // of child rows.
    const int32_t id = autoColumn ? rs.Field(QString::fromLatin1(autoColumn)).ToInt32() : 0;
    for (const auto& [column, value] : values) {
        rs.SetField(QString::fromLatin1(column), value);
    }
    rs.Update();
    rs.Close();
    return id;
}

// Holds one open connection to the file at dbPath for the length of a test. Raw SQLite access and
// the global slots use connections of their own, so tests that need those close this one first.
class SchemaTest : public AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        database = Database::Open(dbPath);
    }
    void TearDown() override
    {
        // Runs before the base class tears down, the reverse of the order in SetUp. Several tests
        // have closed the database themselves by then, so a second Close on the same object must
        // be harmless.
        database.Close();
        AppraisalDbTest::TearDown();
    }
    Database database;
};

// Takes its own copy of the list, so the caller's order stays as it was. Case is ignored for the
// order alone: two sorted lists still have to agree letter by letter to compare equal.
QStringList Sorted(QStringList names)
{
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Compares fields by position and indexes by name. The ASSERT lines leave this helper and not the
// test that called it, so a loop over several tables goes on with the next table after a mismatch.
void ExpectSameFields(const TableDef& actual, const TableDef& expected)
{
    // The counts must agree before the loop, because it walks the expected fields and reads the
    // actual ones at the same positions.
    ASSERT_EQ(actual.Fields().size(), expected.Fields().size()) << expected.Name().toStdString();
    for (int i = 0; i < expected.Fields().size(); ++i) {
        const FieldDef& a = actual.Fields().at(i);
        const FieldDef& e = expected.Fields().at(i);
        SCOPED_TRACE(expected.Name().toStdString() + "." + e.name.toStdString());
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.type, e.type);
        // Width is compared for text alone; for the other types a differing size value is not
        // treated as a difference between the tables.
        if (e.type == FieldType::Text) {
            EXPECT_EQ(a.size, e.size);
        }
        EXPECT_EQ(a.IsAutoIncrement(), e.IsAutoIncrement());
        EXPECT_EQ(a.allowZeroLength, e.allowZeroLength);
    }
    // More indexes than expected are accepted, so a table may carry extra ones. Each expected
    // index must still be found by its name, with the same columns and uniqueness.
    ASSERT_GE(actual.Indexes().size(), expected.Indexes().size());
    for (const auto& index : expected.Indexes()) {
        const auto* found = actual.FindIndex(index.name);
        ASSERT_NE(found, nullptr) << expected.Name().toStdString() << " " << index.name.toStdString();
        // Joining the names keeps the column order significant while the case is dropped:
        // numClient_ID;numJewelry_ID equals numClient_Id;numJewelry_Id, but the same two columns
        // the other way round would differ.
        EXPECT_EQ(found->fields.join(';').toLower(), index.fields.join(';').toLower());
        EXPECT_EQ(found->unique, index.unique);
    }
}

} // namespace

// Compares the whole set of table names first, so a surplus table fails as well as a missing one,
// and then goes through each definition field by field.
TEST_F(SchemaTest, FreshFileHoldsTheNineteenTablesAsDefinedAndTheVersionRow)
{
    EXPECT_EQ(Sorted(database.TableNames()), Sorted(AppraisalTableNames()));
    for (const QString& table : AppraisalTableNames()) {
        ExpectSameFields(database.GetTableDef(table), AppraisalTableDef(table));
    }
    // The comparison is exact, leading space included; a stored 17 without the space would fail
    // here.
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 17"));
    EXPECT_EQ(rowCount(database, QStringLiteral("0Parameter_Rec")), 1);
}

// States counts, types and widths as literals, where the test above compares against
// AppraisalTableDef. A wrong definition would be copied into the file and pass there, but it fails
// against the numbers written here. A deliberate change to one of these columns has to be made in
// both places.
TEST_F(SchemaTest, ColumnsTypesAndWidthsAsTheRowsNeedThem)
{
    struct Expect {
        const char* table;
        int columns;
    } counts[] = {{"0Parameter_Rec", 2},
                  {"3GemStones", 4 + 109},
                  {"3Watches", 38},
                  {"5Reports", 24},
                  {"3Photos", 7},
                  {"3GemPhotos", 9},
                  {"4Girdles", 7},
                  {"3Miscs", 15},
                  {"4Pearl_Enhancements", 6},
                  {"4Watch_Components", 7},
                  {"3Printed_Components", 3}};
    for (const auto& c : counts) {
        EXPECT_EQ(database.GetTableDef(QString::fromLatin1(c.table)).Fields().size(), c.columns) << c.table;
    }

    struct Column {
        const char* table;
        const char* column;
        int16_t type;
        int32_t size; // Text only
    } columns[] = {
        {"2Jewelry", "txtExecutor", FieldType::Text, 80},
        {"2Jewelry", "txtDeceased", FieldType::Text, 80},
        {"2Jewelry", "txtDOD", FieldType::Text, 80},
        {"2Jewelry", "txtDevaluation", FieldType::Text, 50},
        {"2Jewelry", "txtDevaluation_Percent", FieldType::Text, 50},
        {"2Jewelry", "txtAdditional_Costs_Percent", FieldType::Text, 50},
        {"2Jewelry", "txtU_Date", FieldType::Date, 0},
        {"2Jewelry", "txtU_Appraiser_Name", FieldType::Text, 80},
        {"2Jewelry", "txthiddennotes", FieldType::Memo, 0},
        {"2Jewelry", "txtExpiration", FieldType::Text, 2},
        {"1Clients", "txtU_Date", FieldType::Text, 255},
        {"1Clients", "txtFirst", FieldType::Text, 255},
        {"1Clients", "txtComments", FieldType::Memo, 0},
        {"3GemStones", "numDiamond_Rec", FieldType::Boolean, 0},
        {"3GemStones", "numTable", FieldType::Single, 0},
        {"3GemStones", "txtFluorescence", FieldType::Text, 80},
        {"3GemStones", "txtDesc", FieldType::Memo, 0},
        {"3Metals", "numDiameter", FieldType::Integer, 0},
        {"3Metals", "txtTrade_Marks", FieldType::Text, 80},
        {"3Instruments", "txtInstrument", FieldType::Text, 80},
        {"5Reports", "txtU_Date", FieldType::Date, 0},
        {"5Reports", "txtComm", FieldType::Text, 255},
        {"3Photos", "txtPicture", FieldType::Text, 255},
        {"4Incl_Blems", "Incl_Blem_Id", FieldType::Long, 0},
    };
    for (const auto& c : columns) {
        const TableDef def = database.GetTableDef(QString::fromLatin1(c.table));
        const FieldDef* field = def.FindField(QString::fromLatin1(c.column));
        // Stops the test at a missing column, because the next lines read through the pointer.
        ASSERT_NE(field, nullptr) << c.table << "." << c.column;
        EXPECT_EQ(field->type, c.type) << c.table << "." << c.column;
        if (c.type == FieldType::Text) {
            EXPECT_EQ(field->size, c.size) << c.table << "." << c.column;
        }
    }

    // Every text of the rows takes the empty text; the parameter texts do not.
    for (const QString& table : AppraisalTableNames()) {
        const TableDef def = database.GetTableDef(table);
        for (const FieldDef& f : def.Fields()) {
            if (f.type == FieldType::Text || f.type == FieldType::Memo) {
                // The right side is false for 0Parameter_Rec and true for the other tables, so one
                // comparison checks both halves of the rule: a parameter text that accepted an
                // empty string would fail just as a row text that refused it.
                EXPECT_EQ(f.allowZeroLength, table != QLatin1String("0Parameter_Rec"))
                    << table.toStdString() << "." << f.name.toStdString();
            }
        }
    }
}

// Sets a table with an identifying key beside one without. 3Photos identifies a row by client,
// appraisal and photo number and refuses a repeat; 5Reports takes two rows with the same contents.
TEST_F(SchemaTest, KeysRefuseDuplicatesWhereRowsAreIdentifiedAndMatchWithoutCase)
{
    const int32_t client = AddRow(database, "1Clients", {{"txtLast", "Smith"}}, "numClient_ID");
    const int32_t jewelry = AddRow(database, "2Jewelry", {{"numClient_Id", client}}, "numJewelry_ID");
    const Row photo = {
        {"numClient_Id", client}, {"numJewelry_Id", jewelry}, {"numPhoto_Id", int32_t{1}}, {"txtPicture", ""}};
    AddRow(database, "3Photos", photo);
    try {
        AddRow(database, "3Photos", photo);
        // Reached only when the second insert went through; otherwise AddRow throws and control
        // passes to the handler, which also checks that the error is the duplicate key and not
        // some other failure.
        ADD_FAILURE() << "a second photo 1 was stored";
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), platform::jet::err::DuplicateKey);
    }
    // The filter spells the column as the routines do, not as it was created.
    Recordset photos = database.OpenRecordset(
        QStringLiteral("3Photos"), QStringLiteral("numClient_ID = %1 AND numJewelry_ID = %2").arg(client).arg(jewelry),
        QString());
    // One row after two attempts shows that the refused insert left nothing behind.
    EXPECT_EQ(photos.RecordCount(), 1);
    photos.Close();

    const Row report = {{"txtLast", "Smith"}, {"txtFirst", "Ann"}, {"txtCertNo", "A1"}};
    AddRow(database, "5Reports", report);
    AddRow(database, "5Reports", report);
    EXPECT_EQ(rowCount(database, QStringLiteral("5Reports")), 2);
}

// Builds two clients with three appraisals between them, then deletes first one appraisal and then
// a client. Each appraisal puts exactly one row into each table listed in below, so the row count
// of a table equals the number of appraisals left: 3, then 2, then 1. A new dependent table needs
// a row in addAppraisal and a name in below, or the counts stop matching.
TEST_F(SchemaTest, DeletingAClientOrAnAppraisalLeavesNoRowsBelowIt)
{
    const auto addAppraisal = [&](int32_t client) {
        const int32_t j = AddRow(database, "2Jewelry", {{"numClient_Id", client}}, "numJewelry_ID");
        const Row keys = {{"numClient_Id", client}, {"numJewelry_Id", j}};
        // Puts the client and appraisal numbers in front of the given columns. It works on a copy
        // of keys, so columns added for one table do not leak into the next.
        auto with = [&](Row extra) {
            Row r = keys;
            r.insert(r.end(), extra.begin(), extra.end());
            return r;
        };
        const int32_t gem = AddRow(database, "3GemStones", with({{"numDiamond_Rec", true}}), "numGem_Id");
        // A stone is referred to by numDiamond_Rec together with numGem_Id, so the rows that hang
        // below it carry both. The stone itself is added first because its autonumber is needed
        // here.
        const Row stone = with({{"numDiamond_Rec", true}, {"numGem_Id", gem}});
        auto withStone = [&](Row extra) {
            Row r = stone;
            r.insert(r.end(), extra.begin(), extra.end());
            return r;
        };
        AddRow(database, "3GemPhotos", withStone({{"numPhoto_Id", int32_t{0}}}));
        AddRow(database, "4Enhancements", withStone({{"numEnhancement", int16_t{4}}}));
        AddRow(database, "4Girdles", withStone({{"numGirdle", int16_t{2}}}));
        AddRow(database, "4Incl_Blems", withStone({{"numIncl_Rec", int16_t{-1}}, {"numIncl_Blem", int16_t{3}}}));
        const int32_t metal = AddRow(database, "3Metals", keys, "numMetal_Id");
        AddRow(database, "4Precious_Metals", with({{"numMetal_Id", metal}, {"numMetal", int16_t{0}}}));
        const int32_t pearl = AddRow(database, "3Pearls", keys, "numPearl_Id");
        AddRow(database, "4Pearl_Enhancements", with({{"numPearl_Id", pearl}, {"numEnhancement", int16_t{1}}}));
        const int32_t watch = AddRow(database, "3Watches", keys, "numWatch_Id");
        AddRow(database, "4Watch_Components",
               with({{"numWatch_Id", watch}, {"numComponent_Type", int16_t{1}}, {"numComponent", int16_t{0}}}));
        AddRow(database, "3Miscs", keys);
        AddRow(database, "3Instruments", with({{"numInstrument", int16_t{5}}}));
        AddRow(database, "3Printed_Components", with({{"numPrinted_Component", int16_t{3}}}));
        AddRow(database, "3Photos", with({{"numPhoto_Id", int32_t{1}}}));
        return j;
    };
    const QStringList below = {QStringLiteral("2Jewelry"),
                               QStringLiteral("3GemStones"),
                               QStringLiteral("3GemPhotos"),
                               QStringLiteral("4Enhancements"),
                               QStringLiteral("4Girdles"),
                               QStringLiteral("4Incl_Blems"),
                               QStringLiteral("3Metals"),
                               QStringLiteral("4Precious_Metals"),
                               QStringLiteral("3Pearls"),
                               QStringLiteral("4Pearl_Enhancements"),
                               QStringLiteral("3Watches"),
                               QStringLiteral("4Watch_Components"),
                               QStringLiteral("3Miscs"),
                               QStringLiteral("3Instruments"),
                               QStringLiteral("3Printed_Components"),
                               QStringLiteral("3Photos")};

    const int32_t first = AddRow(database, "1Clients", {{"txtLast", "A"}}, "numClient_ID");
    const int32_t second = AddRow(database, "1Clients", {{"txtLast", "B"}}, "numClient_ID");
    const int32_t old = addAppraisal(first);
    addAppraisal(first);
    addAppraisal(second);

    // An appraisal's delete takes its own rows only.
    Recordset jewelry = database.OpenRecordset(QStringLiteral("2Jewelry"));
    jewelry.FindFirst(QStringLiteral("numClient_ID = %1 AND numJewelry_ID = %2").arg(first).arg(old));
    // Delete acts on the current row, so the test must not go on unless the search has landed on
    // the wanted appraisal.
    ASSERT_FALSE(jewelry.NoMatch());
    jewelry.Delete();
    jewelry.Close();
    for (const QString& table : below) {
        // Three appraisals less the deleted one leave two rows in each table. A count of 3 would
        // mean the delete did not reach that table, a count of 1 that it took a row of another
        // appraisal.
        EXPECT_EQ(rowCount(database, table), 2) << table.toStdString();
    }

    // A client's delete takes its appraisals with every row below them.
    Recordset clients = database.OpenRecordset(QStringLiteral("1Clients"));
    clients.FindFirst(QStringLiteral("numClient_ID = %1").arg(first));
    clients.Delete();
    clients.Close();
    for (const QString& table : below) {
        Recordset rs = database.OpenRecordset(table, QStringLiteral("numClient_ID = %1").arg(second), QString());
        EXPECT_EQ(rowCount(database, table), 1) << table.toStdString();
        // The total above and this filtered count are both 1, which together show that the
        // surviving row belongs to the second client. The total alone could not tell whose row was
        // left.
        EXPECT_EQ(rs.RecordCount(), 1) << table.toStdString();
        rs.Close();
    }
}

// Reads the foreign keys from the file itself and asks SQLite for the plan of the lookup that a
// cascade makes: find the child rows by the columns of the key. SQLite does not create an index
// for the child side of a foreign key, so without a declared one each delete of a parent would
// read the child table from end to end.
TEST_F(SchemaTest, EveryCascadeFindsItsChildRowsThroughAnIndex)
{
    database.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Table names here begin with a digit, which SQL accepts as an identifier only in quotes.
    const auto quote = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    int relations = 0;
    for (const QString& table : AppraisalTableNames()) {
        sqlite3_stmt* list = nullptr;
        const QByteArray pragma = ("PRAGMA foreign_key_list(" + quote(table) + ")").toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(db, pragma.constData(), -1, &list, nullptr), SQLITE_OK);
        QMap<int, QStringList> keys;
        QMap<int, QString> actions;
        while (sqlite3_step(list) == SQLITE_ROW) {
            const int id = sqlite3_column_int(list, 0);
            keys[id].append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 3))));
            actions[id] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 6)));
        }
        sqlite3_finalize(list);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            ++relations;
            EXPECT_EQ(actions[it.key()], QStringLiteral("CASCADE")) << table.toStdString();
            QStringList terms;
            for (const QString& column : it.value()) {
                // The markers stay unbound, because the statement is explained and not run. A key
                // on two columns gives two such terms, joined with AND further down.
                terms.append(quote(column) + QStringLiteral(" = ?"));
            }
            const QByteArray sql =
                ("EXPLAIN QUERY PLAN SELECT 1 FROM " + quote(table) + " WHERE " + terms.join(" AND ")).toUtf8();
            sqlite3_stmt* plan = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &plan, nullptr), SQLITE_OK) << sql.constData();
            QString detail;
            while (sqlite3_step(plan) == SQLITE_ROW) {
                detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + ' ';
            }
            sqlite3_finalize(plan);
            // SQLite names the index, or the integer primary key, in the detail text of column 3
            // when it uses one.
            EXPECT_TRUE(detail.contains(QLatin1String("INDEX")) || detail.contains(QLatin1String("PRIMARY KEY")))
                << table.toStdString() << ": " << detail.toStdString();
            // Needed beside the check above: a plan that reads a whole covering index also
            // contains the word INDEX but begins with SCAN, while a true lookup begins with
            // SEARCH.
            EXPECT_FALSE(detail.startsWith(QLatin1String("SCAN")))
                << table.toStdString() << ": " << detail.toStdString();
        }
    }
    sqlite3_close(db);
    // The loop can judge only the keys it finds, so a relation that never reached the file would
    // go unnoticed without this comparison with the defined number.
    EXPECT_EQ(relations, AppraisalRelations().size());
}

// Explains sample search conditions on 2Jewelry and fails when SQLite would read the whole table
// for one of them. The conditions are literal SQL, so they have to be kept in step with the search
// that builds the real ones.
TEST_F(SchemaTest, TheAdvancedSearchRangesAndTextsReadThroughIndexes)
{
    EXPECT_FALSE(database.TextIndexFields(QStringLiteral("2Jewelry")).isEmpty());
    database.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const char* const terms[] = {
        "txtU_Date > 46000 AND txtU_Date < 46031",
        "numGrand_Total_Value >= 1000",
        "numGrand_Total_Value >= 1000 AND numGrand_Total_Value <= 5000",
        "rowid IN (SELECT rowid FROM \"_jet_text_2Jewelry\" WHERE \"_jet_text_2Jewelry\".txtDesc MATCH 'sapph')",
        // The choices compare the stored caption.
        "txtAppraisal_Type = 'Diamond Report'",
        "txtJewelry = 'Ring'",
        "txtWorkflow = 'Urgent'",
    };
    for (const char* term : terms) {
        const QByteArray sql = QByteArray("EXPLAIN QUERY PLAN SELECT 1 FROM \"2Jewelry\" WHERE ") + term;
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &plan, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QString detail;
        while (sqlite3_step(plan) == SQLITE_ROW) {
            detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + ' ';
        }
        sqlite3_finalize(plan);
        // Looks at the first step of the plan, which concerns 2Jewelry. For the MATCH term, the
        // step that reads the text index in the subquery comes later in the text, and a SCAN there
        // does not count against it.
        EXPECT_FALSE(detail.startsWith(QLatin1String("SCAN"))) << term << ": " << detail.toStdString();
    }
    sqlite3_close(db);
}

TEST_F(SchemaTest, RelationsTheSystemNamesAreThere)
{
    QStringList names;
    for (const auto& relation : database.Relations()) {
        names.append(relation.name);
        // Masks out the cascade bit and compares it with itself, so a relation may carry other
        // attributes as well.
        EXPECT_EQ(relation.attributes & platform::jet::dbRelationDeleteCascade, platform::jet::dbRelationDeleteCascade);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("TBL_JEWELRY2TBL_PHOTOS")));
    EXPECT_TRUE(names.contains(QStringLiteral("TBL_GEMS2TBL_GEM_PHOTOS")));
}

// Runs the creators on an empty file opened in dbAppraise and compares the tables with the
// definitions used for fresh files. The two ways of getting a table must agree, down to the order
// of the fields.
TEST_F(SchemaTest, CreatorsAndAppendersBuildTheTablesOfTheActiveSlot)
{
    database.Close();
    dbAppraise = Database::Create(dataPath(QStringLiteral("old.MDB")));
    CreateGirdlesTable();
    CreateMiscsTable();
    CreatePearlEnhancementsTable();
    CreateReportsTable();
    CreateWatchComponentsTable();
    CreateWatchesTable();
    CreatePhotosTable();
    CreateGemPhotosTable();
    for (const char* table :
         {"4Girdles", "3Miscs", "4Pearl_Enhancements", "4Watch_Components", "3Watches", "3Photos", "3GemPhotos"}) {
        ExpectSameFields(dbAppraise.GetTableDef(QString::fromLatin1(table)),
                         AppraisalTableDef(QString::fromLatin1(table)));
    }
    // 5Reports reaches its current form through the appended columns.
    EXPECT_EQ(dbAppraise.GetTableDef(QStringLiteral("5Reports")).Fields().size(), 18);
    const std::pair<const char*, int16_t> appended[] = {{"txtU_Appraiser_Name", 80}, {"txtSalut", 20},
                                                        {"txtCustomer_Id", 20},      {"txtEmail", 50},
                                                        {"txtMobile", 30},           {"txtComm", 255}};
    // The order of the list matters, because ExpectSameFields compares by position. Each pass uses
    // a new FieldDef, so no setting carries over from the column before.
    for (const auto& [name, size] : appended) {
        FieldDef field;
        AppendReportsField(field, QString::fromLatin1(name), FieldType::Text, size);
    }
    ExpectSameFields(dbAppraise.GetTableDef(QStringLiteral("5Reports")), AppraisalTableDef(QStringLiteral("5Reports")));

    try {
        CreateGirdlesTable();
        ADD_FAILURE() << "4Girdles was created twice";
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), platform::jet::err::TableExists);
    }
}

// Tries the shared rule on a table definition in memory, then the same through a slot: autonumbers
// keep their attribute, text and memo fields accept the empty string, and other types do not.
TEST_F(SchemaTest, AppendersFollowOneRuleOnTheTableOfTheChosenSlot)
{
    TableDef def(QStringLiteral("Scratch"));
    FieldDef id;
    // Set before the call, since the appender fills in the name and type and must leave the
    // attributes it was given alone.
    id.attributes = platform::jet::dbAutoIncrField;
    AppendFieldToTableDef(def, id, QStringLiteral("numId"), FieldType::Long, 4);
    FieldDef memo;
    AppendFieldToTableDef(def, memo, QStringLiteral("txtNotes"), FieldType::Memo, 4);
    ASSERT_EQ(def.Fields().size(), 2);
    EXPECT_TRUE(def.Fields().at(0).IsAutoIncrement());
    EXPECT_FALSE(def.Fields().at(0).allowZeroLength);
    EXPECT_TRUE(def.Fields().at(1).allowZeroLength);

    database.Close();
    dbAppraise = Database::Open(dbPath);
    dbImport = Database::Open(makeDatabase(QStringLiteral("SOURCE.MDB")));
    // Points the appenders at dbImport. Both slots are open on files that have 3GemStones, so a
    // field sent to the wrong one would show up in dbAppraise, which is checked below.
    numActiveDb = 1;
    FieldDef text;
    AppendGemStonesField(text, QStringLiteral("txtExtra"), FieldType::Text, 255);
    FieldDef flag;
    AppendGemStonesField(flag, QStringLiteral("numExtra"), FieldType::Boolean, 2);
    const TableDef source = dbImport.GetTableDef(QStringLiteral("3GemStones"));
    EXPECT_EQ(source.Fields().constLast().name, QStringLiteral("numExtra"));
    ASSERT_NE(source.FindField(QStringLiteral("txtExtra")), nullptr);
    EXPECT_TRUE(source.FindField(QStringLiteral("txtExtra"))->allowZeroLength);
    EXPECT_EQ(source.FindField(QStringLiteral("txtExtra"))->size, 255);
    EXPECT_EQ(dbAppraise.GetTableDef(QStringLiteral("3GemStones")).FindField(QStringLiteral("txtExtra")), nullptr);

    FieldDef again;
    try {
        // Differs from the existing txtExtra in case and width, yet it must be refused: field
        // names are matched without regard to case.
        AppendGemStonesField(again, QStringLiteral("TXTEXTRA"), FieldType::Text, 50);
        ADD_FAILURE() << "a second txtExtra was appended";
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), platform::jet::err::FieldExists);
    }
    // source was read before the refused append, so equal counts show that the failure added no
    // field.
    EXPECT_EQ(dbImport.GetTableDef(QStringLiteral("3GemStones")).Fields().size(), source.Fields().size());
}

TEST_F(SchemaTest, TheGeneratedFileOpensWithoutAQuestion)
{
    const QString generated = testsupport::GeneratedFile(QStringLiteral("APPRAISE.MDB"));
    ASSERT_TRUE(QFile::exists(generated)) << generated.toStdString();
    database.Close();
    const QString copy = dataPath(QStringLiteral("SHIPPED.MDB"));
    // Works on a copy, so opening it cannot alter the generated file for other tests.
    ASSERT_TRUE(QFile::copy(generated, copy));
    OpenAppraisalDatabase(copy);
    // Opening shows nothing to the user: a message recorded here would mean that the file was
    // taken for one that needs attention, such as a question before a change.
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(dbAppraise.IsOpen());
    EXPECT_EQ(Sorted(dbAppraise.TableNames()), Sorted(AppraisalTableNames()));
}
