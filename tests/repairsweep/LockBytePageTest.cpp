// SQLite's lock-byte page (the page holding the byte at 1 GiB) is never written and has no checksum: no
// check or walk of a repair reads it. SQLite's pending byte is moved here so that a small file has that
// page; this executable opens no file before it is moved.
#include "appraisaldb/Schema.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/StoreRows.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace jet = platform::jet;

constexpr int kPageSize = 4096;
constexpr int kLockPage = 40;

class LockBytePageTest : public testsupport::ProgramFolderTest {
protected:
    static void SetUpTestSuite() { moved = jet::detail::MovePendingByteForTests((kLockPage - 1) * kPageSize); }

    // An appraisal database past the lock-byte page: clients enough for many leaves.
    QString Store()
    {
        const QString path = dir.filePath(QStringLiteral("APPRAISE.MDB"));
        appraisaldb::CreateAppraisalDatabase(path);
        jet::Database db = jet::Database::Open(path);
        db.GetWorkspace().BeginTrans();
        jet::Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        for (int c = 0; c < 900; ++c) {
            testsupport::AddClient(clients, QStringLiteral("Ann%1").arg(c),
                                   QStringLiteral("Lee of number %1 Church Street").arg(c));
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
        EXPECT_GT(QFileInfo(path).size(), qint64(kLockPage + 10) * kPageSize);
        return path;
    }

    static bool moved;
    QTemporaryDir dir;
};
bool LockBytePageTest::moved = false;

TEST_F(LockBytePageTest, NoCheckOrWalkOfARepairReadsIt)
{
    if (!moved) {
        GTEST_SKIP() << "this SQLite cannot move its pending byte";
    }
    ASSERT_EQ(jet::detail::LockBytePage(kPageSize), kLockPage);
    const QString path = Store();
    const QByteArray sound = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const QMap<qint64, QString> clients = testsupport::PlainRows(path, QStringLiteral("1Clients"));
    ASSERT_EQ(clients.size(), 900);
    const auto restore = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sound);
    };
    // The page holds nothing, and the file's walk of its pages does not take it for a failed one.
    {
        jet::detail::FilePages pages(path);
        ASSERT_TRUE(pages.IsOpen());
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(pages.Read(kLockPage, &bytes));
        EXPECT_EQ(pages.KindOf(kLockPage), jet::detail::PageKind::Other);
        for (int64_t n = 1; n <= pages.PageCount(); ++n) {
            pages.KindOf(n);
        }
        EXPECT_TRUE(pages.FailedPages().empty());
    }
    EXPECT_FALSE(jet::RepairDatabase(path).wasDamaged);

    // The mark alone spoilt: every other page checks, and the mark is put back.
    testsupport::SetByte(path, jet::detail::kChecksumMarkOffset, 0);
    const jet::RepairResult mark = jet::RepairDatabase(path);
    EXPECT_TRUE(mark.markMended);
    EXPECT_EQ(testsupport::PlainRows(path, QStringLiteral("1Clients")), clients);

    // A spoilt byte of a leaf: that page failed, not the lock-byte page, and every row is kept.
    restore();
    const std::vector<qint64> leaves = testsupport::LeafPages(path, "1Clients");
    ASSERT_GT(leaves.size(), 4u);
    const qint64 leaf = leaves[leaves.size() / 2];
    testsupport::FlipBits(path, leaf, kPageSize, {kPageSize - 100}, 0x10);
    const jet::RepairResult repaired = jet::RepairDatabase(path);
    ASSERT_TRUE(repaired.wasDamaged);
    QList<int64_t> failed;
    for (const jet::FailedPage& page : repaired.failedPages) {
        failed << page.page;
    }
    EXPECT_EQ(failed, QList<int64_t>{leaf});
    EXPECT_EQ(testsupport::PlainRows(path, QStringLiteral("1Clients")).size(), 900);
}

// Pages come from the disk a block at a time: one read ahead of need is checked and noted only when a
// walk asks for it, and the lock-byte page inside a block is still never read.
TEST_F(LockBytePageTest, APageReadAheadIsCheckedOnlyWhenAskedFor)
{
    if (!moved) {
        GTEST_SKIP() << "this SQLite cannot move its pending byte";
    }
    const QString path = Store();
    const std::vector<qint64> leaves = testsupport::LeafPages(path, "1Clients");
    ASSERT_GT(leaves.size(), 4u);
    const qint64 leaf = leaves[leaves.size() / 2];
    testsupport::FlipBits(path, leaf, kPageSize, {kPageSize - 100}, 0x10);
    jet::detail::FilePages pages(path);
    ASSERT_TRUE(pages.IsOpen());
    std::vector<unsigned char> bytes;
    int read = 0;
    for (int64_t n = 1; n <= pages.PageCount(); ++n) {
        if (n != leaf && n != kLockPage) {
            ASSERT_TRUE(pages.Read(n, &bytes)) << n;
            ++read;
        }
    }
    EXPECT_EQ(read, pages.PageCount() - 2);
    EXPECT_TRUE(pages.FailedPages().empty());
    EXPECT_FALSE(pages.Read(kLockPage, &bytes));
    ASSERT_TRUE(pages.Read(leaf, &bytes));
    EXPECT_EQ(pages.FailedPages(), std::vector<int64_t>{leaf});
    // As the disk holds it, spoilt byte and all.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek((leaf - 1) * kPageSize));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), kPageSize), file.read(kPageSize));
}

} // namespace
