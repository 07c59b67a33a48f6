// The repair's rule on shapes a sweep of single pages does not make: a free list that lists a page in use,
// the schema's pages put back from before a table or a field was made, a row with one spoilt byte, zeros
// across two pages, and the layer's own catalogue lost. Each file is checked against the sound one, row by
// row, and against plain SQLite's check with the text index's table left out (with it, the engine skips
// its check of the free pages).
#include "appraisaldb/Opening.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Schema.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Recordset.h"
#include "tests/appraisaldb/RepairFixture.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/StoreRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>

using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::Recordset;
using platform::jet::RepairResult;
using platform::jet::RowToCheck;
using testsupport::AllRows;

namespace {

const QStringList kTables{QStringLiteral("1Clients"), QStringLiteral("2Jewelry"), QStringLiteral("3GemStones"),
                          QStringLiteral("3Photos")};

// Plain SQLite's check of a copy of the file whose schema has no virtual table (with one, SQLite 3.40
// checks neither the free list nor pages nothing uses): "ok" for a sound file.
QString PlainCheckWithoutTextIndex(const QString& path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.MDB"));
    EXPECT_TRUE(QFile::copy(path, copy));
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db,
                 "PRAGMA writable_schema=ON; DELETE FROM sqlite_schema WHERE sql LIKE 'CREATE VIRTUAL TABLE%'; "
                 "PRAGMA writable_schema=OFF",
                 nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    QStringList said;
    while (sqlite3_step(s) == SQLITE_ROW) {
        said << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return said.join('\n');
}

qint64 PageSizeOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    return (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
}

uint32_t U32(const QByteArray& b, qint64 at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
           uint8_t(b[at + 3]);
}

void PutU32(QByteArray& b, qint64 at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
    }
}

// Where a row's record lies in a closed file: its leaf, the offsets (in the file) of its header's types,
// and the overflow pages its bytes go on to.
struct Record {
    qint64 leaf = 0;
    std::vector<qint64> types; // the file offset of each column's serial type
    std::vector<qint64> overflow;
};

Record RecordOf(const QString& path, const char* table, qint64 rowId)
{
    Record record;
    const qint64 pageSize = PageSizeOf(path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    const qint64 usable = pageSize - uint8_t(all[20]);
    for (const qint64 leaf : testsupport::TreePages(path, table, "leaf")) {
        const QByteArray b = all.mid((leaf - 1) * pageSize, pageSize);
        const int cells = (uint8_t(b[3]) << 8) | uint8_t(b[4]);
        for (int i = 0; i < cells; ++i) {
            int at = (uint8_t(b[8 + 2 * i]) << 8) | uint8_t(b[9 + 2 * i]);
            const qint64 size = qint64(testsupport::ReadVarint(b, &at));
            if (qint64(testsupport::ReadVarint(b, &at)) != rowId) {
                continue;
            }
            record.leaf = leaf;
            const int start = at;
            const int end = start + int(testsupport::ReadVarint(b, &at));
            while (at < end) {
                record.types.push_back((leaf - 1) * pageSize + at);
                testsupport::ReadVarint(b, &at);
            }
            const qint64 most = usable - 35;
            const qint64 least = (usable - 12) * 32 / 255 - 23;
            if (size > most) {
                const qint64 k = least + (size - least) % (usable - 4);
                const qint64 local = k <= most ? k : least;
                for (qint64 next = U32(b, start + local); next > 0; next = U32(all, (next - 1) * pageSize)) {
                    record.overflow.push_back(next);
                }
            }
            return record;
        }
    }
    return record;
}

// A field of a row as plain SQLite reads it.
QString FieldOf(const QString& path, const QString& table, qint64 rowId, const QString& field)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?1").arg(field, table).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, rowId);
    QString value = QStringLiteral("(no row)");
    if (sqlite3_step(s) == SQLITE_ROW) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return value;
}

// The indexes of a table of a closed file, as plain SQLite names them.
QStringList IndexesOf(const QString& path, const QString& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1", -1, &s, nullptr);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList indexes;
    while (sqlite3_step(s) == SQLITE_ROW) {
        indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return indexes;
}

void ZeroBytes(const QString& path, qint64 at, qint64 length)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    ASSERT_EQ(file.write(QByteArray(int(length), '\0')), length);
}

class RepairRuleTest : public RepairDbTest {
protected:
    void SetUp() override
    {
        RepairDbTest::SetUp();
        Add(0, 40);
        messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
    }

    // Appraisals from..to, each with a client, a stone and a photo; every fourth with a long change log and
    // a long photo note (on overflow pages).
    void Add(int from, int to)
    {
        Database db = Database::Open(dbPath);
        db.GetWorkspace().BeginTrans();
        Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        Recordset photos = db.OpenRecordset(QStringLiteral("3Photos"));
        for (int n = from; n < to; ++n) {
            const int32_t client =
                testsupport::AddClient(clients, QStringLiteral("Ann%1").arg(n), QStringLiteral("Lee"));
            testsupport::StoreFields appraisal{{QStringLiteral("numDiamonds_Total_Value"), 9100.5 + n},
                                               {QStringLiteral("numGrand_Total_Value"), 9100.5 + n}};
            testsupport::StoreFields photo;
            if (n % 4 == 1) {
                appraisal.push_back(
                    {QStringLiteral("txtChangeLog"), QStringLiteral("Updated 01/02/2024 by Ann. ").repeated(400)});
                photo.push_back(
                    {QStringLiteral("txtHiddenNotes"), QStringLiteral("Seen under the loupe. ").repeated(300)});
            }
            const int32_t item =
                testsupport::AddAppraisal(jewelry, client, QStringLiteral("P-%1").arg(1000 + n),
                                          QStringLiteral("Ring number %1 with one diamond").arg(n), appraisal);
            testsupport::AddStone(stones, client, item,
                                  {{QStringLiteral("numDiamond_Rec"), true},
                                   {QStringLiteral("txtStone"), QStringLiteral("Diamond")},
                                   {QStringLiteral("numRetail_Price"), 9100.5 + n}});
            testsupport::AddPhoto(photos, client, item, photo);
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
    }

    RepairResult Repair()
    {
        return platform::jet::RepairDatabase(
            dbPath, [](const QString& emptyFile) { appraisaldb::CreateAppraisalDatabase(emptyFile); });
    }
    QStringList ShownKeys() const
    {
        QStringList keys;
        for (const auto& shown : messages.shown()) {
            keys << shown.request.text.section(QChar(13), 0, 0);
        }
        return keys;
    }
    // The repair as the programs run it says the file was damaged, keeps the damaged file, and a second
    // repair finds it sound.
    void ExpectRepairedAsDamage()
    {
        messages.clear();
        EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
        EXPECT_FALSE(ShownKeys().contains(QStringLiteral("DB8"))) << ShownKeys().join(' ').toStdString();
        EXPECT_TRUE(QFile::exists(dbPath + QStringLiteral(".damaged.bak")));
        EXPECT_EQ(PlainCheckWithoutTextIndex(dbPath), QStringLiteral("ok"));
        messages.clear();
        EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
        EXPECT_EQ(ShownKeys(), QStringList{QStringLiteral("DB8")});
    }
    void Restore(const QString& from)
    {
        for (const QString& own : {dbPath, dbPath + QStringLiteral(".damaged.bak"), dbPath + QStringLiteral(".damaged.txt")}) {
            QFile::remove(own);
        }
        ASSERT_TRUE(QFile::copy(from, dbPath));
    }
    static const RowToCheck* Named(const RepairResult& result, const QString& table, qint64 rowId)
    {
        for (const RowToCheck& row : result.rowsToCheck) {
            if (row.rowId == rowId && row.table.compare(table, Qt::CaseInsensitive) == 0) {
                return &row;
            }
        }
        return nullptr;
    }
};

// A free list that lists a page a tree uses (its trunk put back from before new appraisals took free pages,
// or a leaf of the appraisals added to it, the page sealed again): damage, though every page passes its
// check and the engine's own check, which skips the free list with a text index, finds nothing. The repair
// rebuilds the file beside it, every row as it was, and nothing writes over the page.
TEST_F(RepairRuleTest, AFreeListThatListsAPageInUseIsDamageAndLosesNoRow)
{
    {
        Database db = Database::Open(dbPath);
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID > 4"), QString());
        for (; !jewelry.IsEOF(); jewelry.MoveNext()) {
            jewelry.Delete(); // the change logs' pages among the free ones
        }
        jewelry.Close();
        db.Close();
    }
    const QString before = dataPath(QStringLiteral("before.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, before));
    Add(40, 52);
    const QString sound = dataPath(QStringLiteral("sound.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    const auto rows = AllRows(sound, kTables);
    const qint64 pageSize = PageSizeOf(sound);
    QFile older(before);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const qint64 trunk = U32(testsupport::ReadPage(older, 1, pageSize), 32);
    ASSERT_GT(trunk, 1);
    QFile now(sound);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    ASSERT_EQ(U32(testsupport::ReadPage(now, 1, pageSize), 32), trunk) << "the trunk stays the trunk";
    const QByteArray trunkBefore = testsupport::ReadPage(older, trunk, pageSize);
    QByteArray trunkNow = testsupport::ReadPage(now, trunk, pageSize);
    ASSERT_NE(trunkBefore, trunkNow) << "the appraisals took free pages";
    const qint64 leaf = testsupport::TreePages(sound, "2Jewelry", "leaf").back();
    const uint32_t listed = U32(trunkNow, 4);
    PutU32(trunkNow, 8 + 4 * listed, uint32_t(leaf));
    PutU32(trunkNow, 4, listed + 1);
    testsupport::Reseal(reinterpret_cast<unsigned char*>(trunkNow.data()), trunk, trunkNow.size());

    for (const QByteArray& page : {trunkBefore, trunkNow}) {
        SCOPED_TRACE(page == trunkBefore ? "the trunk put back" : "a leaf of the appraisals listed");
        Restore(sound);
        {
            QFile file(dbPath);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            testsupport::WritePage(file, trunk, pageSize, page);
        }
        EXPECT_NE(PlainCheckWithoutTextIndex(dbPath), QStringLiteral("ok"));
        ExpectRepairedAsDamage();
        EXPECT_EQ(AllRows(dbPath, kTables), rows);
    }
}

// The schema's pages put back from before a table was made and a field added (a lost write of an upgrade's
// change to the schema): the layer's catalogue still lists them, so the table comes back with its rows,
// and the field with its values.
TEST_F(RepairRuleTest, TheSchemaPutBackFromBeforeATableOrAFieldKeepsThem)
{
    const QString before = dataPath(QStringLiteral("before.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, before));
    {
        Database db = Database::Open(dbPath);
        platform::jet::TableDef extra(QStringLiteral("9Extra"));
        platform::jet::FieldDef id(QStringLiteral("numExtra_Id"), platform::jet::dbLong, 4);
        id.attributes = platform::jet::dbAutoIncrField;
        extra.AppendField(id);
        extra.AppendField(platform::jet::FieldDef(QStringLiteral("txtName"), platform::jet::dbText, 50));
        db.AppendTableDef(extra);
        db.AppendField(QStringLiteral("2Jewelry"), platform::jet::FieldDef(QStringLiteral("txtExtra"), platform::jet::dbText, 50));
        db.GetWorkspace().BeginTrans();
        Recordset rows = db.OpenRecordset(QStringLiteral("9Extra"));
        for (int i = 0; i < 20; ++i) {
            rows.AddNew();
            rows.SetField(QStringLiteral("txtName"), QStringLiteral("extra %1").arg(i));
            rows.Update();
        }
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID < 50"), QString());
        for (; !jewelry.IsEOF(); jewelry.MoveNext()) {
            jewelry.Edit();
            jewelry.SetField(QStringLiteral("txtExtra"), QStringLiteral("extra of %1").arg(jewelry.Field(QStringLiteral("txtCertNo")).ToText()));
            jewelry.Update();
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
    }
    const QStringList tables = kTables + QStringList{QStringLiteral("9Extra")};
    const auto rows = AllRows(dbPath, tables);
    ASSERT_EQ(rows.at(QStringLiteral("9Extra")).size(), 20);
    const qint64 pageSize = PageSizeOf(dbPath);
    {
        QFile older(before);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        QFile file(dbPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const qint64 page : testsupport::TreePages(before, "sqlite_schema")) {
            testsupport::WritePage(file, page, pageSize, testsupport::ReadPage(older, page, pageSize));
        }
    }
    ASSERT_FALSE(AllRows(dbPath, tables) == rows);

    ExpectRepairedAsDamage();
    EXPECT_EQ(AllRows(dbPath, tables), rows);
    Database db = Database::Open(dbPath);
    EXPECT_EQ(db.GetTableDef(QStringLiteral("9Extra")).Fields().size(), 2);
    db.Close();
}

// One spoilt byte of a row: the row is kept with every field its record still gives, and named with the
// fields it lost. A type of a stone's record header; a photo's first overflow page zeroed (its key, picture
// and the part of its note before the page kept); a change log's overflow page zeroed (the appraisal's
// certificate number and description kept, and the log as far as it reads).
TEST_F(RepairRuleTest, ARowWithOneSpoiltByteKeepsEveryFieldItGives)
{
    const QString sound = dataPath(QStringLiteral("sound.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    const auto rows = AllRows(sound, kTables);
    struct Case {
        const char* name;
        QString table;
        qint64 rowId;
        std::function<void()> spoil;
        QStringList kept; // fields as they were
        QString inPart;   // a text kept as far as it reads
    };
    const Case cases[] = {
        {"a type of a stone's record header", QStringLiteral("3GemStones"), 6,
         [&] { testsupport::SetByte(dbPath, RecordOf(sound, "3GemStones", 6).types.at(5), 0x7F); },
         {QStringLiteral("numClient_Id"), QStringLiteral("numJewelry_Id"), QStringLiteral("numRetail_Price")}, {}},
        {"a photo's first overflow page zeroed", QStringLiteral("3Photos"), 6,
         [&] {
             const Record r = RecordOf(sound, "3Photos", 6);
             ASSERT_FALSE(r.overflow.empty());
             ZeroBytes(dbPath, (r.overflow.front() - 1) * PageSizeOf(sound), PageSizeOf(sound));
         },
         {QStringLiteral("numClient_Id"), QStringLiteral("numJewelry_Id"), QStringLiteral("txtPicture"),
          QStringLiteral("txtDesc")},
         QStringLiteral("txtHiddenNotes")},
        {"a change log's overflow page zeroed", QStringLiteral("2Jewelry"), 6,
         [&] {
             const Record r = RecordOf(sound, "2Jewelry", 6);
             ASSERT_GE(r.overflow.size(), 2u);
             ZeroBytes(dbPath, (r.overflow.at(1) - 1) * PageSizeOf(sound), PageSizeOf(sound));
         },
         {QStringLiteral("numClient_Id"), QStringLiteral("txtCertNo"), QStringLiteral("txtDesc")},
         QStringLiteral("txtChangeLog")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(sound);
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        const RepairResult result = Repair();
        EXPECT_TRUE(result.wasDamaged);
        const RowToCheck* row = Named(result, c.table, c.rowId);
        ASSERT_NE(row, nullptr) << "the row is named";
        for (const QString& field : c.kept) {
            EXPECT_FALSE(row->fieldsLost.contains(field, Qt::CaseInsensitive)) << field.toStdString();
        }
        // Every field not named lost as the sound file holds it (the spoilt type's too, where the length
        // its value is left tells it).
        ASSERT_FALSE(row->fields.isEmpty());
        for (const QString& field : row->fields) {
            if (!row->fieldsLost.contains(field, Qt::CaseInsensitive)) {
                EXPECT_EQ(FieldOf(dbPath, c.table, c.rowId, field), FieldOf(sound, c.table, c.rowId, field)) << field.toStdString();
            }
        }
        if (!c.inPart.isEmpty()) {
            const QString part = FieldOf(dbPath, c.table, c.rowId, c.inPart);
            const QString whole = FieldOf(sound, c.table, c.rowId, c.inPart);
            EXPECT_GT(part.size(), 100);
            EXPECT_LT(part.size(), whole.size());
            EXPECT_TRUE(whole.startsWith(part));
            EXPECT_TRUE(row->fieldsLost.contains(c.inPart, Qt::CaseInsensitive));
        }
        // Every other row as it was, none made up.
        const auto now = AllRows(dbPath, kTables);
        for (const auto& [table, held] : rows) {
            for (auto r = held.begin(); r != held.end(); ++r) {
                if (!(table == c.table && r.key() == c.rowId)) {
                    EXPECT_EQ(now.at(table).value(r.key()), r.value()) << table.toStdString() << " " << r.key();
                }
            }
            EXPECT_EQ(now.at(table).keys(), held.keys()) << table.toStdString();
        }
    }
}

// 4 KB of zeros from the middle of a leaf of the appraisals or the stones into the page after it, or the
// cell pointers of a leaf sent into its free space: no row is made up of what the zeros or the pointers
// lead to (no row 0, no row of empty fields), and every row of another page is kept as it was.
TEST_F(RepairRuleTest, ZerosAcrossTwoPagesMakeUpNoRow)
{
    const QString sound = dataPath(QStringLiteral("sound.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    const auto rows = AllRows(sound, kTables);
    const qint64 pageSize = PageSizeOf(sound);
    int cases = 0;
    for (const char* table : {"2Jewelry", "3GemStones", "1Clients"}) {
        for (const qint64 leaf : testsupport::TreePages(sound, table, "leaf")) {
            SCOPED_TRACE(std::string(table) + " " + std::to_string(leaf));
            Restore(sound);
            ZeroBytes(dbPath, (leaf - 1) * pageSize + pageSize / 2, 4096);
            const RepairResult result = Repair();
            EXPECT_TRUE(result.wasDamaged);
            const auto now = AllRows(dbPath, kTables);
            for (const auto& [name, held] : rows) {
                for (auto r = now.at(name).begin(); r != now.at(name).end(); ++r) {
                    EXPECT_TRUE(held.contains(r.key())) << name.toStdString() << " row " << r.key() << " made up";
                }
            }
            EXPECT_EQ(PlainCheckWithoutTextIndex(dbPath), QStringLiteral("ok"));
            ++cases;
        }
    }
    EXPECT_GE(cases, 4);
}

// A leaf of the layer's catalogue of fields zeroed: the catalogue is put back from the program's own
// tables, never counted as rows lost nor named by the engine's name for it.
TEST_F(RepairRuleTest, TheFieldCatalogueLostIsPutBackFromTheProgramsTables)
{
    const auto catalogue = [](const QString& path) {
        QStringList rows = testsupport::PlainRows(path, QStringLiteral("_jet_fields")).values();
        rows.sort();
        return rows;
    };
    const QStringList before = catalogue(dbPath);
    const qint64 pageSize = PageSizeOf(dbPath);
    const std::vector<qint64> leaves = testsupport::TreePages(dbPath, "_jet_fields", "leaf");
    ASSERT_GT(leaves.size(), 1u);
    ZeroBytes(dbPath, (leaves.front() - 1) * pageSize, pageSize);
    messages.clear();
    EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
    EXPECT_FALSE(ShownKeys().contains(QStringLiteral("DB81"))) << ShownKeys().join(' ').toStdString();
    for (const auto& shown : messages.shown()) {
        EXPECT_FALSE(shown.request.text.contains(QStringLiteral("_jet_"))) << shown.request.text.toStdString();
    }
    EXPECT_EQ(catalogue(dbPath), before);
}

// A loss is counted only where no kept row answers to it: one byte of an index's entry spoilt (its key or
// its row id), beside a leaf of the table that failed its check though every cell of it reads: every row
// is kept, so none is counted lost, whatever the spoilt entry now says. Swept over every index of the
// stones and the photos, a spread of entries of each leaf, and both ends of each entry.
TEST_F(RepairRuleTest, ALossIsCountedOnlyWhereNoKeptRowAnswersToIt)
{
    const QString sound = dataPath(QStringLiteral("sound.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    const auto rows = AllRows(sound, kTables);
    const qint64 pageSize = PageSizeOf(sound);
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    file.close();
    const auto page = [&](qint64 number) { return all.mid((number - 1) * pageSize, pageSize); };
    std::map<QString, int> reached;
    for (const QString& table : {QStringLiteral("3GemStones"), QStringLiteral("3Photos")}) {
        // A byte of the free room of the table's first leaf: the page fails its check, its rows all read.
        const qint64 leaf = testsupport::TreePages(sound, table.toUtf8().constData(), "leaf").front();
        const QByteArray l = page(leaf);
        const int cells = (uint8_t(l[3]) << 8) | uint8_t(l[4]);
        const int contentStart = (uint8_t(l[5]) << 8) | uint8_t(l[6]);
        ASSERT_GT(contentStart - (8 + 2 * cells), 4) << "the leaf has free room";
        const qint64 room = (leaf - 1) * pageSize + (8 + 2 * cells + contentStart) / 2;
        for (const QString& index : IndexesOf(sound, table)) {
            for (const qint64 indexLeaf : testsupport::TreePages(sound, index.toUtf8().constData(), "leaf")) {
                const QByteArray b = page(indexLeaf);
                const int entries = (uint8_t(b[3]) << 8) | uint8_t(b[4]);
                for (int e = 0; e < entries; e += std::max(1, entries / 10)) {
                    int at = (uint8_t(b[8 + 2 * e]) << 8) | uint8_t(b[9 + 2 * e]);
                    const int size = int(testsupport::ReadVarint(b, &at));
                    const int start = at;
                    const int headerEnd = start + int(testsupport::ReadVarint(b, &at));
                    if (start + size > pageSize - 8) {
                        continue; // an entry going on to an overflow page
                    }
                    // The first byte of its key, and the last of its row id.
                    for (const int spoilt : {headerEnd, start + size - 1}) {
                        SCOPED_TRACE(QStringLiteral("%1: entry %2 of leaf %3, byte %4")
                                         .arg(index)
                                         .arg(e)
                                         .arg(indexLeaf)
                                         .arg(spoilt - start)
                                         .toStdString());
                        Restore(sound);
                        testsupport::SetByte(dbPath, room, 0x5A);
                        testsupport::SetByte(dbPath, (indexLeaf - 1) * pageSize + spoilt, uint8_t(b[spoilt]) ^ 0x15);
                        const RepairResult result = Repair();
                        EXPECT_TRUE(result.wasDamaged);
                        EXPECT_EQ(result.rowsLost, 0);
                        for (const auto& loss : result.losses) {
                            ADD_FAILURE() << loss.table.toStdString() << ": " << loss.unreadable << " counted lost";
                        }
                        EXPECT_EQ(AllRows(dbPath, kTables), rows);
                        ++reached[table];
                    }
                }
            }
        }
    }
    EXPECT_GE(reached[QStringLiteral("3GemStones")], 16);
    EXPECT_GE(reached[QStringLiteral("3Photos")], 16);
}

} // namespace
