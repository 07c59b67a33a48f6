#pragma once

// Database files as other versions and storage faults leave them: the checksums the programs wrote
// before the current ones, whole pages in another page's place, a page put back from an older copy of
// the file (a write that never reached the disk).

#include "platform/jet/PageChecksums.h"
#include "tests/support/DamagedFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

// The kind of checksums of a closed file, as the layer reads its header.
inline platform::jet::detail::ChecksumKind ChecksumKindOnDisk(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, platform::jet::detail::CheckedVfs());
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    const auto kind = platform::jet::detail::ChecksumKindOf(db);
    sqlite3_close_v2(db);
    return kind;
}

inline QByteArray ReadPage(QFile& file, qint64 page, qint64 pageSize)
{
    file.seek((page - 1) * pageSize);
    return file.read(pageSize);
}

inline void WritePage(QFile& file, qint64 page, qint64 pageSize, const QByteArray& bytes)
{
    ASSERT_EQ(bytes.size(), pageSize);
    file.seek((page - 1) * pageSize);
    ASSERT_EQ(file.write(bytes), pageSize);
}

// Rewrites a closed file of the current checksums as the programs wrote it before them: the reserve
// holding the earlier sums of every page, and no mark in the header.
inline void WriteEarlierChecksums(const QString& path)
{
    using namespace platform::jet::detail;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    ASSERT_EQ(uint8_t(header[20]), kChecksumBytes);
    const qint64 pageSize = (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
    ASSERT_EQ(file.size() % pageSize, 0);
    for (qint64 page = 1; page <= file.size() / pageSize; ++page) {
        QByteArray bytes = ReadPage(file, page, pageSize);
        if (page == 1) {
            bytes.replace(kChecksumMarkOffset, 4, QByteArray(4, '\0'));
        }
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        const uint64_t sum = EarlierPageChecksum(data, size_t(pageSize - kChecksumBytes));
        for (int i = 0; i < 8; ++i) {
            data[pageSize - kChecksumBytes + i] = static_cast<unsigned char>(sum >> (8 * i));
        }
        ASSERT_NO_FATAL_FAILURE(WritePage(file, page, pageSize, bytes));
    }
}

// Seals a page (its bytes, of its number) as the layer writes it: the current checksum in its reserve.
inline void Reseal(unsigned char* page, qint64 number, qint64 pageSize)
{
    using namespace platform::jet::detail;
    const size_t body = size_t(pageSize - kChecksumBytes);
    const uint64_t sum = PageChecksum(page, body, uint32_t(number));
    for (int i = 0; i < 8; ++i) {
        page[body + size_t(i)] = static_cast<unsigned char>(sum >> (8 * i));
    }
}

// The pages of a tree of a closed file (of one kind of dbstat's: "leaf", "internal", "overflow"), as
// plain SQLite's dbstat tells them, in the tree's order.
inline std::vector<qint64> TreePages(const QString& path, const char* tree, const char* kind = nullptr)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND (?2 IS NULL OR pagetype = ?2) ORDER BY path",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, tree, -1, SQLITE_STATIC);
    if (kind) {
        sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
    }
    std::vector<qint64> pages;
    while (sqlite3_step(s) == SQLITE_ROW) {
        pages.push_back(sqlite3_column_int64(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return pages;
}

// The leaf pages of a table or index of a closed file, in key order.
inline std::vector<qint64> LeafPages(TableInFile& t)
{
    std::vector<qint64> leaves;
    std::vector<qint64> pending{t.root};
    while (!pending.empty()) {
        const qint64 page = pending.back();
        pending.pop_back();
        const QByteArray bytes = ReadPage(t.file, page, t.pageSize);
        const uint8_t kind = uint8_t(bytes[0]);
        if (kind != 0x05 && kind != 0x02) {
            leaves.push_back(page);
            continue;
        }
        // Children right to left onto the stack, so the leftmost comes off first.
        pending.push_back(PageNumberAt(bytes, 8));
        const int cells = (uint8_t(bytes[3]) << 8) | uint8_t(bytes[4]);
        for (int i = cells - 1; i >= 0; --i) {
            const int at = (uint8_t(bytes[12 + 2 * i]) << 8) | uint8_t(bytes[13 + 2 * i]);
            pending.push_back(PageNumberAt(bytes, at));
        }
    }
    return leaves;
}

inline std::vector<qint64> LeafPages(const QString& path, const QByteArray& name, qint64* pageSize = nullptr)
{
    TableInFile t;
    OpenTableInFile(path, name, &t);
    if (pageSize) {
        *pageSize = t.pageSize;
    }
    return t.root > 0 ? LeafPages(t) : std::vector<qint64>{};
}

// Copies page from over page to of a closed file, checksum and all, as a write to the wrong place leaves it.
inline void CopyPageOver(const QString& path, qint64 from, qint64 to, qint64 pageSize)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_NO_FATAL_FAILURE(WritePage(file, to, pageSize, ReadPage(file, from, pageSize)));
}

// Puts back the page as an older copy of the file holds it.
inline void PutBackPage(const QString& path, const QString& older, qint64 page, qint64 pageSize)
{
    QFile old(older);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_NO_FATAL_FAILURE(WritePage(file, page, pageSize, ReadPage(old, page, pageSize)));
}

// Flips bits of one page of a closed file: mask at each of the offsets within the page.
inline void FlipBits(const QString& path, qint64 page, qint64 pageSize, const std::vector<int>& offsets, uint8_t mask)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = ReadPage(file, page, pageSize);
    for (const int at : offsets) {
        bytes[at] = char(uint8_t(bytes[at]) ^ mask);
    }
    ASSERT_NO_FATAL_FAILURE(WritePage(file, page, pageSize, bytes));
}

// Sets one byte of a closed file.
inline void SetByte(const QString& path, qint64 at, uint8_t value)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    ASSERT_EQ(file.write(QByteArray(1, char(value))), 1);
}

} // namespace testsupport
