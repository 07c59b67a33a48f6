#include "JetFixture.h"

#include "tests/support/DamagedFile.h"
#include "tests/support/UncheckedFile.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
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

    // Every row read through the layer, checked.
    void ExpectSoundThroughTheLayer(int jewelry)
    {
        EXPECT_EQ(Count("2Jewelry", "numGrand_Total_Value >= 0"), jewelry);
        EXPECT_GE(Count("2Jewelry", "numClient_Id = 3"), 60);
        EXPECT_EQ(Count("3Photos"), jewelry);
        EXPECT_EQ(Count("2Jewelry", "txtDesc Like '*gold ring*'"), jewelry);
    }
};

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

// A file made before checksums opens and is written unchecked; Compact, Repair and AddPageChecksums
// give it them, keeping every row.
TEST_F(PageChecksumTest, AFileWithoutThemWorksAndGetsThemAtCompactRepairAndUpgrade)
{
    db.Close();
    testsupport::RemoveChecksums(path);
    const QString plain = dir.filePath("plain.MDB");
    ASSERT_TRUE(QFile::copy(path, plain));
    db = Database::Open(path);
    EXPECT_FALSE(db.HasPageChecksums());
    AddJewelry(3, "added unchecked gold ring", 2.5f);
    AddPhoto(3, 601, 1);
    ExpectSoundThroughTheLayer(601);
    db.Close();
    EXPECT_EQ(testsupport::ReservedBytes(path), 0);
    const QStringList rows = RawRows(path, "2Jewelry");

    // The engine's copy of it is as it is.
    const QString copied = dir.filePath("copied.MDB");
    CopyDatabase(path, copied);
    EXPECT_EQ(testsupport::ReservedBytes(copied), 0);

    const std::function<void()> ways[] = {
        [&] { CompactDatabaseInPlace(path); },
        [&] { EXPECT_FALSE(RepairDatabase(path).wasDamaged); },
        [&] {
            db = Database::Open(path);
            db.AddPageChecksums();
            EXPECT_TRUE(db.HasPageChecksums());
            ExpectSoundThroughTheLayer(601);
            db.Close();
        },
    };
    for (const auto& give : ways) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(copied, path));
        give();
        EXPECT_EQ(testsupport::ReservedBytes(path), detail::kChecksumBytes);
        EXPECT_EQ(IntegrityCheck(path), "ok");
        EXPECT_EQ(RawRows(path, "2Jewelry"), rows);
        db = Database::Open(path);
        EXPECT_TRUE(db.HasPageChecksums());
        ExpectSoundThroughTheLayer(601);
        AddJewelry(4, "after gold ring", 1.5f);
        AddPhoto(4, 602, 1);
        db.Close();
        db = Database::Open(path);
        ExpectSoundThroughTheLayer(602);
        db.Close();
    }
    (void)plain;
}

// Kills at random moments of saves, of a compaction giving a file its checksums and of checksums given
// in place: every file opens checked afterwards, with its committed rows and nothing else.
TEST_F(PageChecksumTest, KillsDuringSavesAndWhileChecksumsAreGivenLoseNothing)
{
    db.Close();
    testsupport::RemoveChecksums(path);
    const QString plain = dir.filePath("plain.MDB");
    ASSERT_TRUE(QFile::copy(path, plain));
    const QStringList plainRows = RawRows(plain, "2Jewelry");
    std::mt19937 random(60);

    struct Work {
        const char* what;
        bool fromPlain;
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
    const Work works[] = {
        {"saves", false, saves},
        {"compact", true, [&] { CompactDatabaseInPlace(path); }},
        {"in place", true,
         [&] {
             db = Database::Open(path);
             db.AddPageChecksums();
             db.Close();
         }},
    };
    int kills = 0;
    for (const Work& work : works) {
        SCOPED_TRACE(work.what);
        // How long the work takes, to kill it anywhere along it.
        const QString checked = dir.filePath("checked.MDB");
        QFile::remove(checked);
        ASSERT_TRUE(QFile::copy(plain, checked));
        CompactDatabaseInPlace(checked);
        const QString start = work.fromPlain ? plain : checked;
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(start, path));
        QElapsedTimer timer;
        timer.start();
        work.run();
        const qint64 took = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        for (int round = 0; round < 12; ++round) {
            QFile::remove(path);
            QFile::remove(path + "-journal");
            QFile::remove(path + ".compact");
            ASSERT_TRUE(QFile::copy(start, path));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                try {
                    work.run();
                } catch (...) {
                    _exit(3);
                }
                _exit(0);
            }
            usleep(useconds_t(std::uniform_int_distribution<qint64>(0, took * 11 / 10)(random)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            kills += WIFSIGNALED(status) ? 1 : 0;

            db = Database::Open(path);
            const int jewelry = Count("2Jewelry", "numGrand_Total_Value >= 0");
            if (work.fromPlain) {
                EXPECT_EQ(jewelry, 600);
                db.Close();
                EXPECT_EQ(RawRows(path, "2Jewelry"), plainRows);
                const int reserve = testsupport::ReservedBytes(path);
                EXPECT_TRUE(reserve == 0 || reserve == detail::kChecksumBytes) << reserve;
                db = Database::Open(path);
            } else {
                EXPECT_EQ((jewelry - 600) % 10, 0) << jewelry;
            }
            ExpectSoundThroughTheLayer(jewelry);
            db.Close();
            EXPECT_EQ(IntegrityCheck(path), "ok");
        }
    }
    EXPECT_GE(kills, 30);
}

} // namespace
} // namespace jettest
