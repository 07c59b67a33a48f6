// What a repair says of the pages that failed their check, and a repair of a file whose own table
// definitions cannot be read.
#include "JetFixture.h"

#include "tests/support/DamagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <functional>

namespace jettest {
namespace {

struct PageOfFile {
    qint64 page = 0;
    QString kind;
    int cells = 0;
};

class RepairReportTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        MakeTables(db);
        db.CreateTextIndex("2Jewelry", {"txtDesc"});
        DefaultWorkspace().BeginTrans();
        for (int i = 0; i < 300; ++i) {
            const int32_t id = AddJewelry(i % 7, QString("item %1 gold ring").arg(i), float(i) + 0.25f);
            AddPhoto(i % 7, id, 1);
            if (i % 50 == 0) {
                Recordset notes = db.OpenRecordset("3Notes");
                notes.AddNew();
                notes.SetField("numJewelry_Id", id);
                notes.SetField("txtNote", QString("note %1 ").arg(i).repeated(900)); // over several pages
                notes.Update();
            }
        }
        DefaultWorkspace().CommitTrans();
        db.Close();
        sound = dir.filePath("sound.MDB");
        ASSERT_TRUE(QFile::copy(path, sound));
    }

    // The tables of the file, as the program that made it would make them anew.
    static void MakeTables(Database& into)
    {
        into.AppendTableDef(JewelryDef());
        into.AppendTableDef(PhotosDef());
        TableDef notes("3Notes");
        notes.AppendField(FieldDef("numJewelry_Id", dbLong));
        notes.AppendField(FieldDef("txtNote", dbMemo));
        into.AppendTableDef(notes);
        // Tables of no rows, whose definitions take the file's definitions past its first page.
        for (int t = 1; t <= 8; ++t) {
            TableDef part(QString("4Part%1").arg(t));
            for (int f = 1; f <= 8; ++f) {
                part.AppendField(Text(QString("txtPartField%1").arg(f), 80));
            }
            into.AppendTableDef(part);
        }
    }
    static void MakeProgramSchema(const QString& file)
    {
        Database made = Database::Create(file);
        MakeTables(made);
        made.CreateTextIndex("2Jewelry", {"txtDesc"});
        made.Close();
    }

    // The pages of a table or index as plain SQLite counts them, in the tree's order.
    static std::vector<PageOfFile> Pages(const QString& file, const QString& name)
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT pageno, pagetype, ncell FROM dbstat WHERE name = ?1 ORDER BY path", -1, &s,
                           nullptr);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(s, 1, utf8.constData(), -1, SQLITE_TRANSIENT);
        std::vector<PageOfFile> pages;
        while (sqlite3_step(s) == SQLITE_ROW) {
            pages.push_back({sqlite3_column_int64(s, 0),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                             sqlite3_column_int(s, 2)});
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
        return pages;
    }
    static qint64 PageSize(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray header = f.read(100);
        return (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
    }
    // Flips the bits of one byte of a page, counted back from its checksum.
    void SpoilPage(qint64 page, int fromEnd)
    {
        const qint64 size = PageSize(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 at = page * size - detail::kChecksumBytes - fromEnd;
        f.seek(at);
        const char old = f.read(1).at(0);
        f.seek(at);
        f.write(QByteArray(1, char(old ^ 0x5A)));
    }
    static QMap<qint64, QString> RawRows(const QString& file, const char* table)
    {
        return testsupport::PlainRows(file, table);
    }
    // Fewer than a hundredth of the pages of a file are free.
    static void ExpectFewFreePages(sqlite3* raw)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT freelist_count, page_count FROM pragma_freelist_count, pragma_page_count", -1,
                           &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_LT(sqlite3_column_int64(s, 0) * 100, sqlite3_column_int64(s, 1));
        sqlite3_finalize(s);
    }
    void Restore()
    {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
    }
    void ExpectEveryRowKept()
    {
        for (const char* table : {"2Jewelry", "3Photos", "3Notes"}) {
            EXPECT_EQ(RawRows(path, table).size(), RawRows(sound, table).size()) << table;
        }
        db = Database::Open(path);
        EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), 300) << "the text index made anew";
        EXPECT_EQ(Count("3Photos"), 300);
        db.Close();
    }

    // Rows in the tables of one shape, each naming its own table (only the order they were made in tells
    // them apart), in the sound copy too; the tables' names.
    QStringList AddPartRows()
    {
        db = Database::Open(path);
        QStringList parts;
        for (int t = 1; t <= 8; ++t) {
            parts << QString("4Part%1").arg(t);
            Recordset part = db.OpenRecordset(parts.back());
            for (int r = 0; r < t % 3; ++r) {
                part.AddNew();
                part.SetField("txtPartField1", QString("row %1 of %2").arg(r).arg(parts.back()));
                part.Update();
            }
        }
        db.Close();
        QFile::remove(sound);
        EXPECT_TRUE(QFile::copy(path, sound));
        return parts;
    }

    // Every page of the file's definitions but the first, zeroed.
    void ZeroDefinitionPages()
    {
        const qint64 pageSize = PageSize(path);
        const std::vector<PageOfFile> pages = Pages(path, "sqlite_schema");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const PageOfFile& page : pages) {
            if (page.page > 1) {
                f.seek((page.page - 1) * pageSize);
                f.write(QByteArray(int(pageSize), '\0'));
            }
        }
    }

    QString sound;
};

// One spoilt byte in a page of rows, of a long row's overflow, of an index, of the text index or of the
// layer's field catalogue: the repair keeps every row as read and says which page held what; the rows
// read from a page of rows (the whole leaf; the one row an overflow page continues) are listed as the
// repaired file holds them, and nothing is listed for a page that is made anew.
TEST_F(RepairReportTest, APageThatFailedItsCheckIsNamedWithTheRowsReadFromIt)
{
    struct Case {
        const char* what;
        QString tree;
        QString kind; // of the page spoilt
        FailedPage::Holds holds;
        QString table;
    };
    const Case cases[] = {
        {"rows", "2Jewelry", "leaf", FailedPage::Holds::Rows, "2Jewelry"},
        {"overflow", "3Notes", "overflow", FailedPage::Holds::Rows, "3Notes"},
        {"index", "2Jewelry|PrimaryKey", "leaf", FailedPage::Holds::Index, "2Jewelry"},
        {"text index", "_jet_text_2Jewelry_data", "leaf", FailedPage::Holds::TextIndex, "2Jewelry"},
        {"catalogue", "_jet_fields", "leaf", FailedPage::Holds::Definitions, "2Jewelry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        const std::vector<PageOfFile> pages = Pages(path, c.tree);
        const auto spoilt = std::find_if(pages.begin(), pages.end(), [&](const PageOfFile& p) { return p.kind == c.kind; });
        ASSERT_NE(spoilt, pages.end());
        SpoilPage(spoilt->page, 40);

        if (c.holds == FailedPage::Holds::Rows) {
            // The engine's read says what failed, not "disk I/O error".
            db = Database::Open(path);
            try {
                Count(c.tree, c.table == "3Notes" ? "txtNote Like '*zzz*'" : "numGrand_Total_Value >= 0");
                ADD_FAILURE() << "no error";
            } catch (const JetError& e) {
                EXPECT_EQ(e.number(), err::NotADatabase);
                EXPECT_TRUE(e.text().contains(QStringLiteral("page %1 of the file failed its check").arg(spoilt->page)))
                    << e.text().toStdString();
                EXPECT_FALSE(e.text().contains("disk I/O")) << e.text().toStdString();
            }
            db.Close();
        }

        const RepairResult repaired = RepairDatabase(path);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_EQ(repaired.rowsLost, 0);
        const auto page = std::find_if(repaired.failedPages.begin(), repaired.failedPages.end(),
                                       [&](const FailedPage& f) { return f.page == spoilt->page && f.table == c.table; });
        ASSERT_NE(page, repaired.failedPages.end());
        EXPECT_EQ(page->holds, c.holds);
        if (c.holds != FailedPage::Holds::Rows) {
            EXPECT_TRUE(repaired.rowsToCheck.isEmpty());
        } else {
            // The rows listed: those of the leaf, or the one row the overflow page continues.
            EXPECT_EQ(page->rowIds.size(), c.kind == "leaf" ? spoilt->cells : 1);
            EXPECT_EQ(repaired.rowsToCheck.size(), page->rowIds.size());
            const QMap<qint64, QString> now = RawRows(path, c.tree.toUtf8().constData());
            for (const RowToCheck& row : repaired.rowsToCheck) {
                EXPECT_EQ(row.table, c.table);
                EXPECT_TRUE(page->rowIds.contains(row.rowId));
                EXPECT_TRUE(now.contains(row.rowId));
            }
            const RowToCheck& first = repaired.rowsToCheck.front();
            if (c.table == "2Jewelry") {
                EXPECT_EQ(first.Field("NUMJEWELRY_ID").ToInt32(), first.rowId);
            }
            EXPECT_FALSE(first.Field("numJewelry_Id").IsNull());
            EXPECT_TRUE(first.Field("no such field").IsNull());
            // The spoilt row is among them, as the repaired file holds it.
            const QMap<qint64, QString> before = RawRows(sound, c.tree.toUtf8().constData());
            for (auto it = now.begin(); it != now.end(); ++it) {
                if (before.value(it.key()) != it.value()) {
                    EXPECT_TRUE(page->rowIds.contains(it.key())) << it.key();
                }
            }
        }
        ExpectEveryRowKept();
        EXPECT_FALSE(RepairDatabase(path).wasDamaged);
        QFile::remove(repaired.damagedCopy);
    }
}

// Writes bytes over the file's header at offset.
void SpoilHeader(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    f.write(bytes);
}

// Byte 20 (the reserve) spoilt in a file with the mark: the reserve is still the checksum's, so every long
// row is read through its overflow pages and kept.
TEST_F(RepairReportTest, ASpoiltReserveByteInAMarkedFileLosesNoLongRow)
{
    for (const char spoilt : {'\x00', '\x18', '\x88'}) {
        SCOPED_TRACE(int(uint8_t(spoilt)));
        Restore();
        SpoilHeader(path, 20, QByteArray(1, spoilt));

        const RepairResult repaired = RepairDatabase(path, MakeProgramSchema);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_EQ(repaired.rowsLost, 0);
        for (const char* table : {"2Jewelry", "3Photos", "3Notes"}) {
            EXPECT_EQ(RawRows(path, table), RawRows(sound, table)) << table;
        }
        ExpectEveryRowKept();
        QFile::remove(repaired.damagedCopy);
    }
}

// The page-size field (offset 16) spoilt in a file with the mark: the size is known from page 1's
// checksum, so the open says the file is damaged and the repair keeps every row.
TEST_F(RepairReportTest, ASpoiltPageSizeIsKnownFromTheFirstPagesChecksum)
{
    const qint64 size = PageSize(sound);
    for (const QByteArray& spoilt : {QByteArray("\x11\x00", 2), QByteArray(2, '\0'), QByteArray("\x10\x10", 2)}) {
        SCOPED_TRACE(spoilt.toHex().toStdString());
        Restore();
        SpoilHeader(path, 16, spoilt);
        EXPECT_JET_ERROR(Database::Open(path), err::NotADatabase);

        const RepairResult repaired = RepairDatabase(path, MakeProgramSchema);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_EQ(repaired.rowsLost, 0);
        EXPECT_EQ(PageSize(path), size);
        for (const char* table : {"2Jewelry", "3Photos", "3Notes"}) {
            EXPECT_EQ(RawRows(path, table), RawRows(sound, table)) << table;
        }
        ExpectEveryRowKept();
        QFile::remove(repaired.damagedCopy);
    }
}

// The mark spoilt ("JX64" to "JX65", or gone): every page still checks under the current sums, so the
// repair says only that, puts the mark back, keeps no copy and lists nothing. A file whose pages fail
// under them too is repaired as any damaged file.
TEST_F(RepairReportTest, ASpoiltMarkIsPutBackAndNothingIsListed)
{
    for (const QByteArray& mark : {QByteArray("JX65"), QByteArray(4, '\0')}) {
        SCOPED_TRACE(mark.toHex().toStdString());
        Restore();
        SpoilHeader(path, detail::kChecksumMarkOffset, mark);
        EXPECT_JET_ERROR(Database::Open(path), err::NotADatabase);

        const RepairResult repaired = RepairDatabase(path);
        EXPECT_TRUE(repaired.markMended);
        EXPECT_TRUE(repaired.damagedCopy.isEmpty());
        EXPECT_TRUE(repaired.failedPages.isEmpty());
        EXPECT_TRUE(repaired.rowsToCheck.isEmpty());
        EXPECT_EQ(repaired.rowsLost, 0);
        QFile f(path), s(sound);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == s.readAll()) << "the file as it was";
        EXPECT_FALSE(RepairDatabase(path).wasDamaged);
    }
    Restore();
    SpoilHeader(path, detail::kChecksumMarkOffset, "JX65");
    SpoilPage(Pages(path, "2Jewelry").back().page, 40);
    const RepairResult repaired = RepairDatabase(path);
    EXPECT_FALSE(repaired.markMended);
    EXPECT_FALSE(repaired.damagedCopy.isEmpty());
    QFile::remove(repaired.damagedCopy);
}

// A repair of a sound file makes its text index anew in place: the pages the old one held are not left
// free in it, and the file grows no larger than it was.
TEST_F(RepairReportTest, ARepairOfASoundFileLeavesItNoLarger)
{
    db = Database::Open(path);
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 3000; ++i) {
        AddJewelry(i % 7, QString("piece %1 of a long gold chain with %2 links").arg(i).arg(i * 7919 % 1000));
    }
    DefaultWorkspace().CommitTrans();
    db.Close();
    const qint64 before = QFileInfo(path).size();
    const RepairResult result = RepairDatabase(path);
    EXPECT_FALSE(result.wasDamaged);
    EXPECT_LE(QFileInfo(path).size(), before);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ExpectFewFreePages(raw);
    sqlite3_close_v2(raw);
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*long gold chain*'"), 3000);
    db.Close();
}

// A repair of a sound file keeps every row under its row id (of a table keyed by its row id alone, with
// gaps, too), every autonumber where it stood (a table's whose rows were all deleted too) and the layer's
// catalogue; its text index agrees with its rows and few pages are left free. A sound file rebuilt (its text
// index's leaves sized as an earlier version sized them, made anew) keeps them as well.
TEST_F(RepairReportTest, ARepairOfASoundFileKeepsRowIdsAutonumbersAndTheCatalogue)
{
    db = Database::Open(path);
    TableDef tags("4Tags");
    FieldDef id("numTag_Id", dbLong);
    id.attributes = dbAutoIncrField;
    tags.AppendField(id);
    tags.AppendField(Text("txtTag", 20));
    db.AppendTableDef(tags);
    {
        Recordset add = db.OpenRecordset("4Tags");
        for (int i = 0; i < 3; ++i) {
            add.AddNew();
            add.SetField("txtTag", QString("tag %1").arg(i));
            add.Update();
        }
    }
    for (const QString table : {"4Tags", "3Notes", "2Jewelry"}) {
        Recordset rs = db.OpenRecordset(table);
        for (int i = 0; !rs.IsEOF(); ++i) {
            // Every tag, every other note, and the last appraisals: gaps and counters past the rows.
            if (table == "4Tags" || (table == "3Notes" && i % 2 == 0) || (table == "2Jewelry" && i >= 290)) {
                rs.Delete();
            }
            rs.MoveNext();
        }
    }
    db.Close();
    const auto state = [](const QString& file) {
        std::vector<QMap<qint64, QString>> tables;
        for (const char* table : {"2Jewelry", "3Notes", "3Photos", "4Tags", "sqlite_sequence", "_jet_fields"}) {
            tables.push_back(RawRows(file, table));
        }
        return tables;
    };
    const auto before = state(path);
    ASSERT_EQ(before[1].size(), 3);
    ASSERT_TRUE(before[4].values().contains("4Tags|3"));
    ASSERT_TRUE(before[4].values().contains("2Jewelry|300"));
    QFile::remove(sound);
    ASSERT_TRUE(QFile::copy(path, sound));
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "text index as the layer makes it" : "text index of an earlier version");
        Restore();
        if (!current) {
            // Leaves sized for a page without its checksum, as an earlier version made them, sealed as the
            // layer writes: the file is sound, and rebuilt with the index made anew.
            sqlite3* layer = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &layer, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(layer,
                                   "INSERT INTO \"_jet_text_2Jewelry\" (\"_jet_text_2Jewelry\", rank) VALUES "
                                   "('pgsz', 4050)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close_v2(layer);
        }
        const RepairResult result = RepairDatabase(path);
        EXPECT_FALSE(result.wasDamaged);
        EXPECT_TRUE(state(path) == before);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw,
                               "INSERT INTO \"_jet_text_2Jewelry\" (\"_jet_text_2Jewelry\", rank) VALUES "
                               "('integrity-check', 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT v FROM \"_jet_text_2Jewelry_config\" WHERE k = 'pgsz'", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_LT(sqlite3_column_int(s, 0), 4050) << "leaves that fit a page with its checksum";
        sqlite3_finalize(s);
        ExpectFewFreePages(raw);
        sqlite3_close_v2(raw);
        db = Database::Open(path);
        EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), 290);
        db.Close();
    }
}

// The file's own table definitions cannot be read (page 1's cells, which lead to them, spoilt; one table's
// definition spoilt; every page of definitions gone): without the program's schema the repair refuses, with
// it every row is found in the file's pages and kept. A file that is no database file at all is refused.
TEST_F(RepairReportTest, AFileWhoseDefinitionsCannotBeReadGetsTheProgramsAndKeepsEveryRow)
{
    const QStringList parts = AddPartRows();
    const auto spoilFirstPageCells = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        const QByteArray header = f.read(12);
        ASSERT_EQ(uint8_t(header[0]), 0x05) << "the definitions take more than one page";
        const int cells = (uint8_t(header[3]) << 8) | uint8_t(header[4]);
        f.seek(112);
        const QByteArray pointers = f.read(2 * cells);
        for (int i = 0; i < cells; ++i) {
            const int at = (uint8_t(pointers[2 * i]) << 8) | uint8_t(pointers[2 * i + 1]);
            f.seek(at);
            f.write(QByteArray("\x00\x00\x7f\x7f", 4)); // each cell leads to a page of no definitions
        }
        f.seek(108);
        f.write(QByteArray("\x00\x00\x7f\x7e", 4));
    };
    const auto spoilOneDefinition = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qint64 at = bytes.indexOf("CREATE TABLE \"2Jewelry\"");
        ASSERT_GT(at, 0);
        f.seek(at + 7);
        f.write("TABLX");
    };
    const auto loseEveryDefinition = [&] { ZeroDefinitionPages(); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"page 1's cells", spoilFirstPageCells},
        {"one definition", spoilOneDefinition},
        {"every definition", loseEveryDefinition},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        Restore();
        spoil();
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_JET_ERROR(Database::Open(path), err::NotADatabase);
        EXPECT_JET_ERROR(RepairDatabase(path), err::NotADatabase);
        EXPECT_FALSE(QFile::exists(path + ".damaged.bak"));

        const RepairResult repaired = RepairDatabase(path, MakeProgramSchema);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_TRUE(repaired.schemaFromProgram);
        EXPECT_EQ(repaired.rowsLost, 0);
        EXPECT_TRUE(QFile::exists(repaired.damagedCopy));
        EXPECT_FALSE(QFile::exists(path + ".schema"));
        for (const char* table : {"2Jewelry", "3Photos", "3Notes"}) {
            EXPECT_EQ(RawRows(path, table), RawRows(sound, table)) << table;
        }
        for (const QString& part : parts) {
            const QByteArray name = part.toUtf8();
            EXPECT_EQ(RawRows(path, name.constData()), RawRows(sound, name.constData())) << name.constData();
        }
        ExpectEveryRowKept();
        db = Database::Open(path);
        EXPECT_EQ(AddJewelry(1, "after the repair"), 301) << "the autonumber counts on";
        db.Close();
        // Only pages of definitions failed their check (or pages left of them): no row came from them.
        EXPECT_FALSE(repaired.failedPages.isEmpty());
        for (const FailedPage& page : repaired.failedPages) {
            EXPECT_NE(page.holds, FailedPage::Holds::Rows) << page.page;
        }
        EXPECT_TRUE(repaired.rowsToCheck.isEmpty());
        QFile::remove(repaired.damagedCopy);
    }

    QFile::remove(path);
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(8192, 'x'));
    other.close();
    EXPECT_FALSE(IsDatabaseFile(path));
    EXPECT_TRUE(IsDatabaseFile(sound));
    EXPECT_JET_ERROR(RepairDatabase(path, MakeProgramSchema), err::NotADatabase);
}

// Tables of one shape whose definitions are lost, where the program has one of them more than the file: the
// order they were made in no longer tells which rows are whose, so nothing is rebuilt and the file stays as
// it was.
TEST_F(RepairReportTest, RowsThatSeveralTablesCouldHoldLeaveTheFileAsItWas)
{
    AddPartRows();
    ZeroDefinitionPages();
    const auto bytes = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray damaged = bytes(path);
    const auto newerProgram = [](const QString& file) {
        Database made = Database::Create(file);
        MakeTables(made);
        TableDef part("4Part9");
        for (int f = 1; f <= 8; ++f) {
            part.AppendField(Text(QString("txtPartField%1").arg(f), 80));
        }
        made.AppendTableDef(part);
        made.CreateTextIndex("2Jewelry", {"txtDesc"});
        made.Close();
    };
    EXPECT_JET_ERROR(RepairDatabase(path, newerProgram), err::NotRepairable);
    EXPECT_TRUE(bytes(path) == damaged) << "the file as it was";
    EXPECT_FALSE(QFile::exists(path + ".damaged.bak"));
    EXPECT_FALSE(QFile::exists(path + ".repair"));

    // The program's own tables, as they were made: every part keeps its rows.
    const RepairResult repaired = RepairDatabase(path, MakeProgramSchema);
    EXPECT_EQ(repaired.rowsLost, 0);
    for (const QString& part : {QString("4Part2"), QString("4Part8")}) {
        const QByteArray name = part.toUtf8();
        EXPECT_EQ(RawRows(path, name.constData()), RawRows(sound, name.constData())) << name.constData();
    }
}

// A spoilt cell of a leaf that still reads as a row, under the row id of a row a sound leaf holds: read
// before that row (a later leaf's), it is no row of the table, and the sound leaf's row is kept as it stood.
TEST_F(RepairReportTest, ARowOfASpoiltLeafUnderASoundRowsIdTakesNotItsPlace)
{
    std::vector<PageOfFile> leaves = Pages(sound, "2Jewelry");
    leaves.erase(std::remove_if(leaves.begin(), leaves.end(), [](const PageOfFile& p) { return p.kind != "leaf"; }),
                 leaves.end());
    ASSERT_GE(leaves.size(), 3u);
    const qint64 size = PageSize(sound);
    const auto pageBytes = [&](qint64 page) {
        QFile f(sound);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek((page - 1) * size);
        return f.read(size);
    };
    // Each cell of a leaf: where its row id stands, how long it is, the row id.
    struct Cell {
        int at = 0;
        int length = 0;
        qint64 rowId = 0;
    };
    const auto cellsOf = [&](qint64 page) {
        const QByteArray bytes = pageBytes(page);
        std::vector<Cell> cells;
        const int count = (uint8_t(bytes[3]) << 8) | uint8_t(bytes[4]);
        for (int i = 0; i < count; ++i) {
            int at = (uint8_t(bytes[8 + 2 * i]) << 8) | uint8_t(bytes[9 + 2 * i]);
            testsupport::ReadVarint(bytes, &at);
            Cell cell{at, 0, 0};
            cell.rowId = qint64(testsupport::ReadVarint(bytes, &at));
            cell.length = at - cell.at;
            cells.push_back(cell);
        }
        return cells;
    };
    const PageOfFile spoilt = leaves[1];
    const std::vector<Cell> cells = cellsOf(spoilt.page);
    ASSERT_FALSE(cells.empty());
    const std::vector<Cell> next = cellsOf(leaves[2].page);
    const std::vector<Cell> last = cellsOf(leaves.back().page);
    const std::vector<Cell> first = cellsOf(leaves[0].page);
    QSet<qint64> onSpoilt;
    for (const Cell& c : cells) {
        onSpoilt.insert(c.rowId);
    }
    const QMap<qint64, QString> before = RawRows(sound, "2Jewelry");
    struct Case {
        const char* what;
        Cell cell;  // of the spoilt leaf, given the other row id
        qint64 rowId;
        bool readFirst; // the engine reads it before the sound leaf's row
    };
    const auto lastCell = *std::max_element(cells.begin(), cells.end(),
                                            [](const Cell& a, const Cell& b) { return a.rowId < b.rowId; });
    const auto firstCell = *std::min_element(cells.begin(), cells.end(),
                                             [](const Cell& a, const Cell& b) { return a.rowId < b.rowId; });
    const Case cases[] = {
        {"the next leaf's first row", lastCell, next.front().rowId, true},
        {"a row in the middle of the next leaf", lastCell, next[next.size() / 2].rowId, true},
        {"the last leaf's last row", lastCell, last.back().rowId, true},
        {"a row of the leaf before", firstCell, first[first.size() / 2].rowId, false},
    };
    const auto varintLength = [](qint64 v) {
        int n = 1;
        while (v >= 0x80 && n < 9) {
            v >>= 7;
            ++n;
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(varintLength(c.rowId), c.cell.length) << "a row id of the same length";
        Restore();
        {
            QByteArray id;
            for (int i = c.cell.length - 1; i >= 0; --i) {
                id.append(char(((c.rowId >> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0)));
            }
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek((spoilt.page - 1) * size + c.cell.at);
            f.write(id);
        }
        // The engine reads the row id twice, the spoilt cell's row first where the sound one comes later.
        const auto read = testsupport::PlainRowsAsRead(path, "2Jewelry");
        std::vector<QString> asRead;
        for (const auto& [rowId, row] : read) {
            if (rowId == c.rowId) {
                asRead.push_back(row);
            }
        }
        ASSERT_EQ(asRead.size(), 2u);
        EXPECT_EQ(asRead[c.readFirst ? 1 : 0], before[c.rowId]);

        const RepairResult repaired = RepairDatabase(path);
        ASSERT_TRUE(repaired.wasDamaged);
        const QMap<qint64, QString> now = RawRows(path, "2Jewelry");
        for (auto row = before.begin(); row != before.end(); ++row) {
            if (!onSpoilt.contains(row.key())) {
                EXPECT_EQ(now.value(row.key()), row.value()) << "row " << row.key();
            }
        }
        QFile::remove(repaired.damagedCopy);
    }
}

} // namespace
} // namespace jettest
