#pragma once

// A byte-damaged database file: the first page of one table spoilt (not the file's first page, so the
// file still opens and only reading that table fails), or the inside of a text index's pages.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

inline void DamageTable(const QString& path, const char* table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const qint64 root = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const qint64 pageSize = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    ASSERT_GT(root, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    file.write(QByteArray(64, '\xA5'));
}

// Spoils the cell pointers of the last leaf page of a table (a closed file whose table spans more than
// one page): the rows on it can no longer be found, and a search that looks them up by their row ids
// gets no answer for them instead of an error.
inline void DamageTableLeaf(const QString& path, const char* table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, page_size FROM sqlite_schema, pragma_page_size WHERE name = ?", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const qint64 root = sqlite3_column_int64(s, 0);
    const qint64 pageSize = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek((root - 1) * pageSize);
    const QByteArray top = file.read(12);
    ASSERT_EQ(uint8_t(top[0]), 0x05) << "the table fits one page";
    const qint64 leaf =
        (qint64(uint8_t(top[8])) << 24) | (uint8_t(top[9]) << 16) | (uint8_t(top[10]) << 8) | uint8_t(top[11]);
    file.seek((leaf - 1) * pageSize);
    const QByteArray header = file.read(8);
    ASSERT_EQ(uint8_t(header[0]), 0x0D);
    const int cells = (uint8_t(header[3]) << 8) | uint8_t(header[4]);
    file.seek((leaf - 1) * pageSize + 8);
    file.write(QByteArray(2 * cells, '\xA5'));
}

// Which part of a text index's pages DamageTextIndex spoils.
enum class TextIndexPart {
    Structure, // the record every read and write of the index starts from
    Pieces,    // the lists of rows under each three-letter piece
};

// Spoils bytes inside the records of the text index of table (a closed file), leaving the pages' own
// layout whole: the engine's check of the file still says "ok".
inline void DamageTextIndex(const QString& path, const QString& table, TextIndexPart part)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, page_size FROM sqlite_schema, pragma_page_size WHERE name = ?", -1, &s,
                       nullptr);
    const QByteArray name = (QStringLiteral("_jet_text_") + table + QStringLiteral("_data")).toUtf8();
    sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const qint64 root = sqlite3_column_int64(s, 0);
    const qint64 pageSize = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const auto readPage = [&](qint64 page) {
        file.seek((page - 1) * pageSize);
        return file.read(pageSize);
    };
    const auto u16 = [](const QByteArray& b, int at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); };
    const auto varint = [](const QByteArray& b, int* at) {
        uint64_t v = 0;
        for (int i = 0; i < 9; ++i) {
            const uint8_t c = uint8_t(b[(*at)++]);
            if (i == 8) {
                return (v << 8) | c;
            }
            v = (v << 7) | (c & 0x7f);
            if (c < 0x80) {
                break;
            }
        }
        return v;
    };
    std::vector<qint64> pages{root};
    int spoilt = 0;
    while (!pages.empty()) {
        const qint64 page = pages.back();
        pages.pop_back();
        const QByteArray b = readPage(page);
        const int cells = u16(b, 3);
        if (uint8_t(b[0]) == 0x05) { // interior: its children
            pages.push_back((qint64(uint8_t(b[8])) << 24) | (uint8_t(b[9]) << 16) | (uint8_t(b[10]) << 8) |
                            uint8_t(b[11]));
            for (int i = 0; i < cells; ++i) {
                const int at = u16(b, 12 + 2 * i);
                pages.push_back((qint64(uint8_t(b[at])) << 24) | (uint8_t(b[at + 1]) << 16) |
                                (uint8_t(b[at + 2]) << 8) | uint8_t(b[at + 3]));
            }
            continue;
        }
        ASSERT_EQ(uint8_t(b[0]), 0x0D);
        for (int i = 0; i < cells; ++i) {
            int at = u16(b, 8 + 2 * i);
            const uint64_t size = varint(b, &at);
            const uint64_t rowid = varint(b, &at);
            const bool wanted = part == TextIndexPart::Structure ? rowid == 10 : rowid > 10;
            if (!wanted || size < 12) {
                continue;
            }
            // Past the record's header and the first bytes of the block, within the page.
            const qint64 from = at + 6;
            const qint64 length = std::min<qint64>(qint64(size) - 6, std::min<qint64>(24, pageSize - from));
            file.seek((page - 1) * pageSize + from);
            file.write(QByteArray(int(length), '\xA5'));
            ++spoilt;
        }
    }
    ASSERT_GT(spoilt, 0);
}

} // namespace testsupport
