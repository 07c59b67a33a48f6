#include "JetFixture.h"

#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/KillPoints.h"
#include "tests/support/UncheckedFile.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <xxhash.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace jettest {
namespace {

class PageChecksumTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        CreateJewelry();
        CreatePhotos();
        db.CreateTextIndex("2Jewelry", {"txtDesc"});
        DefaultWorkspace().BeginTrans();
        for (int i = 0; i < 600; ++i) {
            const int32_t id = AddJewelry(i % 10, QString("item %1 gold ring").arg(i), float(i) + 0.25f);
            AddPhoto(i % 10, id, 1);
        }
        DefaultWorkspace().CommitTrans();
    }

    // The rows of a table as plain SQLite reads them, unchecked, in row id order.
    static QStringList RawRows(const QString& file, const char* table)
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QStringList rows;
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" NOT INDEXED ORDER BY rowid").arg(table).toUtf8();
        sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            }
            rows << cells.join('|');
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
        return rows;
    }

    static QString IntegrityCheck(const QString& file)
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
        const QString result = sqlite3_step(s) == SQLITE_ROW
                                   ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                                   : QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
        return result;
    }

    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Restore(const QString& from)
    {
        QFile::remove(path);
        QFile::remove(path + "-journal");
        ASSERT_TRUE(QFile::copy(from, path));
    }

    // The first read through the layer, opening included, says the file is damaged.
    void ExpectDamagedAtTheFirstRead(const QString& condition)
    {
        try {
            db = Database::Open(path);
            Count("2Jewelry", condition);
            ADD_FAILURE() << "read as sound";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), err::NotADatabase) << e.text().toStdString();
        }
        db.Close();
    }

    // Every row read through the layer, checked.
    void ExpectSoundThroughTheLayer(int jewelry)
    {
        EXPECT_EQ(Count("2Jewelry", "numGrand_Total_Value >= 0"), jewelry);
        EXPECT_GE(Count("2Jewelry", "numClient_Id = 3"), 60);
        EXPECT_EQ(Count("3Photos"), jewelry);
        EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), jewelry);
    }
};

// Pages read ahead a block at a time are read as the file now stands: after another connection changed
// one (the lock given up between), and after the connection's own writes of a transaction larger than its
// cache (its pages written to the file and read back before the commit).
TEST_F(PageChecksumTest, PagesReadAheadAreReadAsTheFileNowStands)
{
    db.Close();
    const auto open = [&](int flags) {
        sqlite3* c = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &c, flags, detail::CheckedVfs()), SQLITE_OK);
        return c;
    };
    const auto text = [](sqlite3* c, const char* sql) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(c, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
        QStringList rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        return rows.join('|');
    };
    const char* descriptions = "SELECT txtDesc FROM \"2Jewelry\" NOT INDEXED ORDER BY rowid";
    sqlite3* reader = open(SQLITE_OPEN_READWRITE);
    detail::ReadAhead(reader);
    const QString before = text(reader, descriptions);
    ASSERT_TRUE(before.contains("item 300 gold ring"));
    // Another connection changes a page the reader holds in a block.
    sqlite3* writer = open(SQLITE_OPEN_READWRITE);
    ASSERT_EQ(sqlite3_exec(writer, "UPDATE \"2Jewelry\" SET txtDesc = 'changed' WHERE rowid = 300", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close_v2(writer);
    QStringList expected = before.split('|');
    expected[299] = "changed";
    EXPECT_TRUE(text(reader, descriptions) == expected.join('|')) << "a block read before the change is read again";
    // Its own writes, spilt from a cache of a few pages before the commit, then read back.
    ASSERT_EQ(sqlite3_exec(reader, "PRAGMA cache_size = 3; BEGIN; UPDATE \"2Jewelry\" SET txtDesc = txtDesc || ' more'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString mid = text(reader, descriptions);
    EXPECT_EQ(mid.count(" more"), 600);
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(reader);
    EXPECT_EQ(RawRows(path, "2Jewelry").join('|').count(" more"), 600);
    db = Database::Open(path);
}

// A file of the layer's own with about a page of rows of each table in turns, 600 times: with one table
// its leaves lie in order, with several in turns.
void MakeFileOfRowsInTurns(const QString& file, const std::vector<QByteArray>& tables)
{
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              detail::CheckedVfs()),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, "PRAGMA page_size = 4096; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const QByteArray& table : tables) {
        ASSERT_EQ(sqlite3_exec(c, ("CREATE TABLE " + table + "(x)").constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    for (int i = 0; i < 600; ++i) {
        for (const QByteArray& table : tables) {
            const QByteArray sql = "INSERT INTO " + table + " VALUES (randomblob(3000))";
            ASSERT_EQ(sqlite3_exec(c, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    ASSERT_EQ(sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(c);
}

// What reading the file with the statement costs: pages read, reads and bytes asked of the file below.
std::array<int64_t, 3> ReadCost(const QString& file, const char* sql, bool ahead)
{
    sqlite3* c = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &c, SQLITE_OPEN_READONLY, detail::CheckedVfs()), SQLITE_OK);
    if (ahead) {
        detail::ReadAhead(c);
    }
    EXPECT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    const std::array<int64_t, 3> cost{detail::PagesRead(c), detail::ReadsBelow(c), detail::BytesReadBelow(c)};
    sqlite3_close_v2(c);
    return cost;
}

// The engine's check of a file whose tree lies in order, with read-ahead, asks the file below for a block
// at a time, not a page at a time; without it, a read each page.
TEST_F(PageChecksumTest, ReadAheadReadsTheFileBelowABlockAtATime)
{
    const QString inOrder = dir.filePath("in-order.MDB");
    MakeFileOfRowsInTurns(inOrder, {"a"});
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead);
        const auto [pages, below, bytes] = ReadCost(inOrder, "PRAGMA integrity_check", ahead);
        ASSERT_GT(pages, 600);
        if (ahead) {
            EXPECT_LE(below * 4, pages) << below << " reads for " << pages << " pages";
        } else {
            EXPECT_GE(below, pages);
        }
    }
}

// A walk of one tree of several whose pages lie in turns in the file reads about the pages it uses from the
// file below, not a block for each of them.
TEST_F(PageChecksumTest, ReadAheadReadsAboutThePagesAWalkOfOneTreeUses)
{
    const QString mixed = dir.filePath("mixed.MDB");
    MakeFileOfRowsInTurns(mixed, {"a", "b", "c"});
    for (const char* sql : {"SELECT count(*) FROM b WHERE length(x) > 0", "PRAGMA integrity_check"}) {
        SCOPED_TRACE(sql);
        const auto [pages, below, bytes] = ReadCost(mixed, sql, true);
        ASSERT_GE(pages, 600);
        EXPECT_LE(bytes, 2 * pages * 4096) << bytes << " bytes for " << pages << " pages";
    }
}

TEST_F(PageChecksumTest, FilesTheLayerMakesHaveThemAndOtherToolsStillReadThem)
{
    EXPECT_TRUE(db.HasPageChecksums());
    db.Close();
    EXPECT_EQ(testsupport::ReservedBytes(path), detail::kChecksumBytes);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(RawRows(path, "2Jewelry").size(), 600);

    // A compacted copy, a compaction in place and the engine's copy keep them.
    const QString compacted = dir.filePath("compacted.MDB");
    const QString copied = dir.filePath("copied.MDB");
    CompactDatabase(path, compacted);
    CompactDatabaseInPlace(path);
    CopyDatabase(path, copied);
    for (const QString& file : {compacted, path, copied}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(testsupport::ReservedBytes(file), detail::kChecksumBytes);
        db = Database::Open(file);
        EXPECT_TRUE(db.HasPageChecksums());
        ExpectSoundThroughTheLayer(600);
        db.Close();
    }
}

// One spoilt byte in a page of the text index, of the table (a price) or of an index: plain SQLite reads
// on (other rows, or the same), its check of the file mostly says "ok", and the layer says the file is damaged at the
// first read that meets the page, and Repair makes a sound file with checksums holding the rows read as they are.
TEST_F(PageChecksumTest, OneSpoiltByteIsDamageAtTheFirstReadAndRepairKeepsWhatCanBeRead)
{
    struct Case {
        const char* what;
        const char* page;
        bool leaf;
        int fromEnd;
        QString condition; // a read that meets the page
        bool rowsChange;   // plain SQLite reads other rows from the table
        bool checkSaysOk;  // and its check of the file finds nothing
    };
    const Case cases[] = {
        {"text index", "_jet_text_2Jewelry_data", false, 9, "txtDesc Like '*item 1*'", false, true},
        {"price", "2Jewelry", true, 14, "numGrand_Total_Value >= 0", true, true},
        {"index", "2Jewelry|PrimaryKey", false, 10, "numClient_Id = 3", false, false},
    };
    db.Close();
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    const QStringList soundRows = RawRows(sound, "2Jewelry");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
        testsupport::SpoilByte(path, c.page, c.leaf, c.fromEnd);
        EXPECT_EQ(IntegrityCheck(path) == "ok", c.checkSaysOk);
        EXPECT_EQ(RawRows(path, "2Jewelry") != soundRows, c.rowsChange);

        db = Database::Open(path);
        EXPECT_JET_ERROR(Count("2Jewelry", c.condition), err::NotADatabase);
        // The same again: nothing read from the page was kept.
        EXPECT_JET_ERROR(Count("2Jewelry", c.condition), err::NotADatabase);
        EXPECT_JET_ERROR(CompactDatabase(path, dir.filePath("compacted.MDB")), err::FileLocked);
        db.Close();
        EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::NotADatabase);
        EXPECT_FALSE(QFile::exists(path + ".compact"));

        const RepairResult repaired = RepairDatabase(path);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_EQ(repaired.rowsLost, 0);
        EXPECT_EQ(RawRows(path, "2Jewelry"), RawRows(repaired.damagedCopy, "2Jewelry"));
        EXPECT_EQ(testsupport::ReservedBytes(path), detail::kChecksumBytes);
        EXPECT_EQ(IntegrityCheck(path), "ok");
        EXPECT_FALSE(RepairDatabase(path).wasDamaged);
        db = Database::Open(path);
        ExpectSoundThroughTheLayer(600);
        db.Close();
        QFile::remove(repaired.damagedCopy);
    }
}

// A file cut short inside its last page (a leaf of a table that grew last): SQLite reads the page with zeros
// past the end, and plain SQLite reads on with rows missing. The layer says the file is damaged at the
// first read that meets the page, and Repair keeps every row of the pages that are whole.
TEST_F(PageChecksumTest, AFileCutShortInsideAPageIsDamageAndRepairKeepsWhatIsWhole)
{
    TableDef notes("1Notes");
    notes.AppendField(AutoNumber("numNote_Id"));
    notes.AppendField(Text("txtNote", 50));
    db.AppendTableDef(notes);
    db.Close();
    CompactDatabaseInPlace(path); // no free page left to take
    db = Database::Open(path);
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 400; ++i) {
        Recordset rs = db.OpenRecordset("1Notes");
        rs.AddNew();
        rs.SetField("txtNote", QString("note %1 on the appraisal's stones").arg(i));
        rs.Update();
    }
    DefaultWorkspace().CommitTrans();
    db.Close();
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    const qint64 size = QFileInfo(sound).size();
    qint64 pageSize = 0;
    const std::vector<qint64> noteLeaves = testsupport::LeafPages(sound, "1Notes", &pageSize);
    ASSERT_GT(pageSize, 3000);
    ASSERT_EQ(size % pageSize, 0);
    ASSERT_FALSE(noteLeaves.empty());
    ASSERT_EQ(noteLeaves.back(), size / pageSize);
    const QMap<qint64, QString> soundNotes = testsupport::PlainRows(sound, "1Notes");
    const QMap<qint64, QString> soundJewelry = testsupport::PlainRows(sound, "2Jewelry");
    const QMap<qint64, QString> soundPhotos = testsupport::PlainRows(sound, "3Photos");
    ASSERT_EQ(soundNotes.size(), 400);
    for (const qint64 cut : {8, 1000, 3000}) {
        SCOPED_TRACE(cut);
        ASSERT_NO_FATAL_FAILURE(Restore(sound));
        ASSERT_TRUE(QFile::resize(path, size - cut));
        db = Database::Open(path);
        EXPECT_JET_ERROR(Count("1Notes"), err::NotADatabase);
        EXPECT_JET_ERROR(Count("1Notes"), err::NotADatabase);
        ExpectSoundThroughTheLayer(600); // the pages that are whole read on
        db.Close();
        EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::NotADatabase);
        EXPECT_EQ(QFileInfo(path).size(), size - cut);

        const RepairResult repaired = RepairDatabase(path);
        EXPECT_TRUE(repaired.wasDamaged);
        EXPECT_EQ(testsupport::PlainRows(path, "2Jewelry"), soundJewelry);
        EXPECT_EQ(testsupport::PlainRows(path, "3Photos"), soundPhotos);
        // The notes of the whole leaves are kept as they were; those of the cut one only as far as read.
        const QMap<qint64, QString> kept = testsupport::PlainRows(path, "1Notes");
        int same = 0;
        for (auto n = kept.begin(); n != kept.end(); ++n) {
            same += soundNotes.value(n.key()) == n.value() ? 1 : 0;
        }
        EXPECT_GE(same, 400 - 200) << kept.size();
        EXPECT_EQ(IntegrityCheck(path), "ok");
        db = Database::Open(path);
        ExpectSoundThroughTheLayer(600);
        EXPECT_EQ(Count("1Notes"), kept.size());
        db.Close();
        QFile::remove(repaired.damagedCopy);
    }
}

// A sound page written in another page's place: of the same table (rows twice and rows missing), of
// another table (rows that are none of its own) or of the same index (a list of wrong rows). Each page's
// checksum is of its own place, so the first read of it says the file is damaged.
TEST_F(PageChecksumTest, ASoundPageInAnotherPagesPlaceIsDamage)
{
    db.Close();
    qint64 pageSize = 0;
    const std::vector<qint64> jewelry = testsupport::LeafPages(path, "2Jewelry", &pageSize);
    const std::vector<qint64> photos = testsupport::LeafPages(path, "3Photos");
    const std::vector<qint64> index = testsupport::LeafPages(path, "2Jewelry|PrimaryKey");
    ASSERT_GE(jewelry.size(), 3u);
    ASSERT_GE(photos.size(), 1u);
    ASSERT_GE(index.size(), 2u);
    struct Case {
        const char* what;
        qint64 from;
        qint64 to;
        QString condition; // a read that meets the page
    };
    const Case cases[] = {
        {"a leaf of the same table", jewelry[0], jewelry[1], "numGrand_Total_Value >= 0"},
        {"a leaf of another table", photos[0], jewelry[1], "numGrand_Total_Value >= 0"},
        {"a leaf of the same index", index.front(), index.back(), "numClient_Id = 9"},
    };
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Restore(sound));
        ASSERT_NO_FATAL_FAILURE(testsupport::CopyPageOver(path, c.from, c.to, pageSize));
        ExpectDamagedAtTheFirstRead(c.condition);
    }
}

// Two flipped top bits of words 64 bytes apart (the same lane of the earlier sums, whose sum and sum of
// sums each gain 2^32) are damage, as are any two flipped bits of a page.
TEST_F(PageChecksumTest, TwoFlippedTopBitsSixtyFourBytesApartAreDamage)
{
    db.Close();
    qint64 pageSize = 0;
    const std::vector<qint64> leaves = testsupport::LeafPages(path, "2Jewelry", &pageSize);
    ASSERT_FALSE(leaves.empty());
    const int body = int(pageSize) - detail::kChecksumBytes;
    // The top byte of a little-endian word among the cells written first, near the end of the page.
    const int first = body - 1 - 64 - 12;
    ASSERT_NO_FATAL_FAILURE(testsupport::FlipBits(path, leaves[0], pageSize, {first, first + 64}, 0x80));
    ExpectDamagedAtTheFirstRead("numGrand_Total_Value >= 0");

    // The function: any two flipped bits of a page change it, and so does its place.
    std::mt19937 random(64);
    std::vector<unsigned char> page(4096);
    for (unsigned char& b : page) {
        b = static_cast<unsigned char>(random());
    }
    const size_t size = page.size() - detail::kChecksumBytes;
    const uint64_t sound = detail::PageChecksum(page.data(), size, 7);
    const uint64_t earlier = detail::EarlierPageChecksum(page.data(), size);
    EXPECT_NE(detail::PageChecksum(page.data(), size, 8), sound);
    // The library's portable code gives the same, whatever vector unit wrote the file.
    EXPECT_EQ(sound, XXH3_64bits_withSeed(page.data(), size, 7));
    std::uniform_int_distribution<size_t> bit(0, 8 * size - 1);
    int missedByTheEarlier = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        // Half of them top bits 64 bytes apart.
        size_t a = bit(random);
        size_t b = bit(random);
        if (trial % 2 == 0) {
            a = 8 * (4 * (a / 32) + 3) + 7;
            b = a + 8 * 64;
            if (b >= 8 * size || a == b) {
                continue;
            }
        } else if (a == b) {
            continue;
        }
        page[a / 8] ^= uint8_t(1u << (a % 8));
        page[b / 8] ^= uint8_t(1u << (b % 8));
        EXPECT_NE(detail::PageChecksum(page.data(), size, 7), sound) << a << " " << b;
        missedByTheEarlier += detail::EarlierPageChecksum(page.data(), size) == earlier ? 1 : 0;
        page[a / 8] ^= uint8_t(1u << (a % 8));
        page[b / 8] ^= uint8_t(1u << (b % 8));
    }
    EXPECT_GT(missedByTheEarlier, 1000);
}

// The header says twice that the file has checksums: the reserve spoilt under the mark, or the mark beside
// the reserve, fails page 1's check, so a spoilt leaf byte after it is never read as a row.
TEST_F(PageChecksumTest, OneSpoiltHeaderByteIsDamageNeverAFileWithoutChecksums)
{
    db.Close();
    EXPECT_EQ(testsupport::ChecksumKindOnDisk(path), detail::ChecksumKind::Current);
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    struct Case {
        const char* what;
        qint64 at;
        uint8_t value;
    };
    const Case cases[] = {
        {"reserve", 20, 0},
        {"reserve, larger", 20, 16},
        {"mark", detail::kChecksumMarkOffset, 0},
        {"mark, last byte", detail::kChecksumMarkOffset + 3, 0x35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Restore(sound));
        ASSERT_NO_FATAL_FAILURE(testsupport::SetByte(path, c.at, c.value));
        EXPECT_NE(testsupport::ChecksumKindOnDisk(path), detail::ChecksumKind::None);
        ExpectDamagedAtTheFirstRead("numGrand_Total_Value >= 0");
        testsupport::SpoilByte(path, "2Jewelry", true, 14);
        ExpectDamagedAtTheFirstRead("numGrand_Total_Value >= 0");
        EXPECT_TRUE(RepairDatabase(path).wasDamaged);
    }
}

// A page put back from an older copy of the file keeps a valid checksum of its own; the engine's check of
// the whole file finds that its rows disagree with the index, and no compaction or checked copy carries
// the file on as a sound one. The check tells its progress, 100 only for a sound file.
TEST_F(PageChecksumTest, APagePutBackFromAnOlderCopyIsFoundBeforeACopyOrACompaction)
{
    db.Close();
    const QString older = dir.filePath("older.MDB");
    ASSERT_TRUE(QFile::copy(path, older));
    db = Database::Open(path);
    {
        Recordset rs = db.OpenRecordset("2Jewelry", "numJewelry_Id = 4", QString());
        ASSERT_FALSE(rs.IsEOF());
        ASSERT_EQ(rs.Field("numClient_Id").ToInt32(), 3);
        rs.Edit();
        rs.SetField("numClient_Id", 7);
        rs.Update();
    }
    db.Close();
    qint64 pageSize = 0;
    const std::vector<qint64> leaves = testsupport::LeafPages(path, "2Jewelry", &pageSize);
    ASSERT_NO_FATAL_FAILURE(testsupport::PutBackPage(path, older, leaves[0], pageSize));
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry", "numGrand_Total_Value >= 0"), 600);
    db.Close();
    EXPECT_NE(IntegrityCheck(path), "ok");

    const QByteArray before = Bytes(path);
    const QString copy = dir.filePath("copy.MDB");
    std::vector<int> told;
    const CheckProgress tell = [&](int percent) { told.push_back(percent); };
    EXPECT_JET_ERROR(CompactDatabaseInPlace(path, path + ".compact", tell), err::NotADatabase);
    EXPECT_JET_ERROR(CompactDatabase(path, copy), err::NotADatabase);
    EXPECT_JET_ERROR(CopyCheckedDatabase(path, copy, tell), err::NotADatabase);
    EXPECT_EQ(Bytes(path), before);
    for (const QString& left : {path + ".compact", copy, copy + ".partial"}) {
        EXPECT_FALSE(QFile::exists(left)) << left.toStdString();
    }
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), 0);
    EXPECT_LT(*std::max_element(told.begin(), told.end()), 100);

    told.clear();
    CopyCheckedDatabase(older, copy, tell);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 100);
    EXPECT_GT(told.size(), 2u);
    CompactDatabaseInPlace(copy);
    db = Database::Open(copy);
    ExpectSoundThroughTheLayer(600);
}

// A page of the text index put back from before a change of an appraisal's description: its checksum is
// valid and the engine's check of the file says "ok", yet the search misses the row. Compact and the checked
// copy of a Backup find it (FTS5's own check against the rows); Repair makes the index anew.
TEST_F(PageChecksumTest, ATextIndexPagePutBackIsFoundByCompactAndBackupAndRepairMakesItAnew)
{
    db.Close();
    const QString older = dir.filePath("older.MDB");
    ASSERT_TRUE(QFile::copy(path, older));
    db = Database::Open(path);
    {
        Recordset rs = db.OpenRecordset("2Jewelry", "numJewelry_Id = 5", QString());
        ASSERT_FALSE(rs.IsEOF());
        rs.Edit();
        rs.SetField("txtDesc", "platinum brooch");
        rs.Update();
    }
    ASSERT_EQ(Count("2Jewelry", "txtDesc Like '*platinum brooch*'"), 1);
    db.Close();
    const QString changed = dir.filePath("changed.MDB");
    ASSERT_TRUE(QFile::copy(path, changed));
    // A page of the index that differs from the older copy, put back alone, passes the engine's check.
    qint64 pageSize = 0;
    testsupport::LeafPages(path, "2Jewelry", &pageSize);
    std::vector<qint64> indexPages;
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name LIKE '_jet_text_2Jewelry%'", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW) {
            indexPages.push_back(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
    }
    const qint64 olderPages = QFileInfo(older).size() / pageSize;
    bool stale = false;
    for (const qint64 page : indexPages) {
        if (page > olderPages) {
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(Restore(changed));
        ASSERT_NO_FATAL_FAILURE(testsupport::PutBackPage(path, older, page, pageSize));
        if (Bytes(path) == Bytes(changed) || IntegrityCheck(path) != "ok") {
            continue;
        }
        db = Database::Open(path);
        stale = Count("2Jewelry", "txtDesc Like '*platinum brooch*'") == 0;
        db.Close();
        if (stale) {
            break;
        }
    }
    ASSERT_TRUE(stale) << "no page of the index put back hides the row";

    const QByteArray before = Bytes(path);
    const QString copy = dir.filePath("copy.MDB");
    EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::NotADatabase);
    EXPECT_JET_ERROR(CompactDatabase(path, copy), err::NotADatabase);
    EXPECT_JET_ERROR(CopyCheckedDatabase(path, copy, CheckProgress()), err::NotADatabase);
    EXPECT_EQ(Bytes(path), before);
    for (const QString& left : {path + ".compact", path + ".compact-journal", path + "-journal", copy,
                                copy + ".partial", copy + ".partial-journal"}) {
        EXPECT_FALSE(QFile::exists(left)) << left.toStdString();
    }

    const RepairResult repaired = RepairDatabase(path);
    EXPECT_EQ(repaired.rowsLost, 0);
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*platinum brooch*'"), 1);
    EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), 599);
    db.Close();
    CompactDatabaseInPlace(path);
    CopyCheckedDatabase(path, copy, CheckProgress());
    db = Database::Open(copy);
    EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*platinum brooch*'"), 1);
}

// The checks and the copy of Compact and Backup run side by side, on threads of their own; their progress
// is told on the caller's thread only (the bar is the program's), in order, from 0 to 100.
TEST_F(PageChecksumTest, CompactAndBackupTellTheirProgressOnTheCallersThreadOnly)
{
    db.Close();
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> told;
    std::atomic<int> elsewhere{0};
    const CheckProgress tell = [&](int percent) {
        if (std::this_thread::get_id() != caller) {
            ++elsewhere;
            return;
        }
        told.push_back(percent);
    };
    const QString copy = dir.filePath("copy.MDB");
    const std::function<void()> operations[] = {
        [&] { CompactDatabaseInPlace(path, path + ".compact", tell); },
        [&] { CopyCheckedDatabase(path, copy, tell); },
    };
    for (const auto& operation : operations) {
        told.clear();
        operation();
        EXPECT_EQ(elsewhere.load(), 0);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), 0);
        EXPECT_EQ(told.back(), 100);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    }
    db = Database::Open(copy);
    EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), 600);
}

// Files made before checksums, and files of the earlier checksums (the reserve without the mark), open
// and are written as they are, the earlier ones checked by their sums; Compact, Repair and
// AddPageChecksums give both the current ones, keeping every row.
TEST_F(PageChecksumTest, OlderFilesWorkAndGetTheCurrentChecksumsAtCompactRepairAndUpgrade)
{
    db.Close();
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    struct Start {
        const char* what;
        detail::ChecksumKind kind;
        int reserve;
    };
    const Start starts[] = {
        {"without", detail::ChecksumKind::None, 0},
        {"earlier", detail::ChecksumKind::Earlier, detail::kChecksumBytes},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        ASSERT_NO_FATAL_FAILURE(Restore(sound));
        if (start.kind == detail::ChecksumKind::None) {
            testsupport::RemoveChecksums(path);
        } else {
            testsupport::WriteEarlierChecksums(path);
        }
        EXPECT_EQ(testsupport::ChecksumKindOnDisk(path), start.kind);
        EXPECT_EQ(IntegrityCheck(path), "ok");
        const QString made = dir.filePath("made.MDB");
        QFile::remove(made);
        ASSERT_TRUE(QFile::copy(path, made));
        // The earlier sums are checked.
        testsupport::SpoilByte(path, "2Jewelry", true, 14);
        if (start.kind == detail::ChecksumKind::Earlier) {
            ExpectDamagedAtTheFirstRead("numGrand_Total_Value >= 0");
        }
        ASSERT_NO_FATAL_FAILURE(Restore(made));

        db = Database::Open(path);
        EXPECT_FALSE(db.HasPageChecksums());
        AddJewelry(3, "added gold ring", 2.5f);
        AddPhoto(3, 601, 1);
        ExpectSoundThroughTheLayer(601);
        db.Close();
        EXPECT_EQ(testsupport::ReservedBytes(path), start.reserve);
        EXPECT_EQ(testsupport::ChecksumKindOnDisk(path), start.kind);
        const QStringList rows = RawRows(path, "2Jewelry");

        // The engine's copy of it has checksums where it has them, the current ones.
        const QString copied = dir.filePath("copied.MDB");
        QFile::remove(copied);
        CopyDatabase(path, copied);
        EXPECT_EQ(testsupport::ChecksumKindOnDisk(copied), start.kind == detail::ChecksumKind::None
                                                               ? detail::ChecksumKind::None
                                                               : detail::ChecksumKind::Current);
        db = Database::Open(copied);
        ExpectSoundThroughTheLayer(601);
        db.Close();
        QFile::remove(copied);
        ASSERT_TRUE(QFile::copy(path, copied));

        const std::function<void()> ways[] = {
            [&] { CompactDatabaseInPlace(path); },
            [&] { EXPECT_FALSE(RepairDatabase(path).wasDamaged); },
            [&] {
                db = Database::Open(path);
                db.AddPageChecksums();
                EXPECT_TRUE(db.HasPageChecksums());
                ExpectSoundThroughTheLayer(601);
                // Written on by the same connection after it.
                AddJewelry(4, "between gold ring", 1.5f);
                db.Close();
                db = Database::Open(path);
                Recordset rs = db.OpenRecordset("2Jewelry", "txtDesc = 'between gold ring'", QString());
                ASSERT_FALSE(rs.IsEOF());
                rs.Delete();
                db.Close();
            },
        };
        for (const auto& give : ways) {
            ASSERT_NO_FATAL_FAILURE(Restore(copied));
            give();
            EXPECT_EQ(testsupport::ReservedBytes(path), detail::kChecksumBytes);
            EXPECT_EQ(testsupport::ChecksumKindOnDisk(path), detail::ChecksumKind::Current);
            EXPECT_EQ(IntegrityCheck(path), "ok");
            EXPECT_EQ(RawRows(path, "2Jewelry"), rows);
            db = Database::Open(path);
            EXPECT_TRUE(db.HasPageChecksums());
            ExpectSoundThroughTheLayer(601);
            AddPhoto(4, AddJewelry(4, "after gold ring", 1.5f), 1);
            db.Close();
            db = Database::Open(path);
            ExpectSoundThroughTheLayer(602);
            db.Close();
        }
    }
}

// Kills before random steps to the disk of saves (on a file of the current checksums and on one of the
// earlier), of compactions and checksums given in place to a file without them or with the earlier ones,
// and of a repair of one with the earlier ones: every file opens checked afterwards, with its committed
// rows and nothing else, and a conversion leaves it as it was or converted.
TEST_F(PageChecksumTest, KillsDuringSavesAndWhileChecksumsAreGivenLoseNothing)
{
    db.Close();
    const QString earlier = dir.filePath("earlier.MDB");
    ASSERT_TRUE(QFile::copy(path, earlier));
    testsupport::WriteEarlierChecksums(earlier);
    const QString checked = dir.filePath("checked.MDB");
    ASSERT_TRUE(QFile::copy(path, checked));
    testsupport::RemoveChecksums(path);
    const QString plain = dir.filePath("plain.MDB");
    ASSERT_TRUE(QFile::copy(path, plain));
    const QStringList rows = RawRows(plain, "2Jewelry");
    ASSERT_EQ(RawRows(earlier, "2Jewelry"), rows);
    std::mt19937 random(60);

    struct Work {
        const char* what;
        const QString& start;
        bool converts; // else it saves rows
        int rounds;
        std::function<void()> run;
    };
    const auto saves = [&] {
        db = Database::Open(path);
        for (int batch = 0; batch < 40; ++batch) {
            DefaultWorkspace().BeginTrans();
            for (int i = 0; i < 10; ++i) {
                const int32_t id = AddJewelry(7, QString("saved %1 gold ring").arg(batch), 3.25f);
                AddPhoto(7, id, 1);
            }
            DefaultWorkspace().CommitTrans();
        }
        db.Close();
    };
    const auto inPlace = [&] {
        db = Database::Open(path);
        db.AddPageChecksums();
        db.Close();
    };
    const auto compact = [&] { CompactDatabaseInPlace(path); };
    const Work works[] = {
        {"saves", checked, false, 12, saves},
        {"saves, earlier", earlier, false, 12, saves},
        {"compact", plain, true, 12, compact},
        {"in place", plain, true, 12, inPlace},
        {"compact, earlier", earlier, true, 14, compact},
        {"in place, earlier", earlier, true, 14, inPlace},
        {"repair, earlier", earlier, true, 14, [&] { RepairDatabase(path); }},
    };
    int kills = 0;
    int killedConversions = 0;
    testsupport::KillPoints points;
    for (const Work& work : works) {
        SCOPED_TRACE(work.what);
        const detail::ChecksumKind startKind = testsupport::ChecksumKindOnDisk(work.start);
        // How many steps the work takes to the disk, to kill it before any one of them.
        ASSERT_NO_FATAL_FAILURE(Restore(work.start));
        points.Restart();
        work.run();
        const int64_t steps = points.Steps();
        ASSERT_GT(steps, 0);
        for (int round = 0; round < work.rounds; ++round) {
            QFile::remove(path + ".compact");
            QFile::remove(path + ".repair");
            ASSERT_NO_FATAL_FAILURE(Restore(work.start));
            const int64_t at = std::uniform_int_distribution<int64_t>(1, steps)(random);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                points.KillAt(at);
                try {
                    work.run();
                } catch (...) {
                    _exit(3);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const bool killed = WIFSIGNALED(status);
            EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
            kills += killed ? 1 : 0;
            killedConversions += killed && work.converts && startKind == detail::ChecksumKind::Earlier ? 1 : 0;

            db = Database::Open(path);
            const int jewelry = Count("2Jewelry", "numGrand_Total_Value >= 0");
            const detail::ChecksumKind kind = testsupport::ChecksumKindOnDisk(path);
            if (work.converts) {
                EXPECT_EQ(jewelry, 600);
                EXPECT_TRUE(kind == startKind || kind == detail::ChecksumKind::Current) << int(kind);
                db.Close();
                EXPECT_EQ(RawRows(path, "2Jewelry"), rows);
                db = Database::Open(path);
            } else {
                EXPECT_EQ(kind, startKind);
                EXPECT_EQ((jewelry - 600) % 10, 0) << jewelry;
            }
            ExpectSoundThroughTheLayer(jewelry);
            db.Close();
            EXPECT_EQ(IntegrityCheck(path), "ok");
        }
    }
    std::printf("[          ] %d kills, %d of them inside conversions of the earlier checksums\n", kills,
                killedConversions);
    EXPECT_GE(kills, 60);
    EXPECT_GE(killedConversions, 30);
}

} // namespace
} // namespace jettest
