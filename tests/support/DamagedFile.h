#pragma once

// A byte-damaged database file: the first page of one table spoilt (not the file's first page, so the
// file still opens and only reading that table fails), or the inside of a text index's pages.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

// The first page of a table (by its SQLite name) of a closed file, and the file's page size.
inline void FindRootPage(const QString& path, const QByteArray& name, qint64* root, qint64* pageSize)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, page_size FROM sqlite_schema, pragma_page_size WHERE name = ?", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    *root = found ? sqlite3_column_int64(s, 0) : 0;
    *pageSize = found ? sqlite3_column_int64(s, 1) : 0;
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    ASSERT_TRUE(found) << name.constData();
}

// The page number stored big-endian at offset at of a page's bytes.
inline qint64 PageNumberAt(const QByteArray& bytes, int at)
{
    return (qint64(uint8_t(bytes[at])) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) |
           uint8_t(bytes[at + 3]);
}

// The engine's variable-length number at *at of a page's bytes; *at moves past it.
inline uint64_t ReadVarint(const QByteArray& b, int* at)
{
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
}

// The file of a closed database opened for writing, with the first page of the table (or index) name.
struct TableInFile {
    qint64 root = 0;
    qint64 pageSize = 0;
    QFile file;
};

inline void OpenTableInFile(const QString& path, const QByteArray& name, TableInFile* t)
{
    FindRootPage(path, name, &t->root, &t->pageSize);
    ASSERT_GT(t->root, 1);
    t->file.setFileName(path);
    ASSERT_TRUE(t->file.open(QIODevice::ReadWrite));
}

inline void DamageTable(const QString& path, const char* table)
{
    TableInFile t;
    ASSERT_NO_FATAL_FAILURE(OpenTableInFile(path, table, &t));
    ASSERT_TRUE(t.file.seek((t.root - 1) * t.pageSize));
    t.file.write(QByteArray(64, '\xA5'));
}

// Spoils the cell pointers of the last leaf page of a table (a closed file whose table spans more than
// one page): the rows on it can no longer be found, and a search that looks them up by their row ids
// gets no answer for them instead of an error.
inline void DamageTableLeaf(const QString& path, const char* table)
{
    TableInFile t;
    ASSERT_NO_FATAL_FAILURE(OpenTableInFile(path, table, &t));
    QFile& file = t.file;
    const qint64 pageSize = t.pageSize;
    file.seek((t.root - 1) * pageSize);
    const QByteArray top = file.read(12);
    ASSERT_EQ(uint8_t(top[0]), 0x05) << "the table fits one page";
    const qint64 leaf = PageNumberAt(top, 8);
    file.seek((leaf - 1) * pageSize);
    const QByteArray header = file.read(8);
    ASSERT_EQ(uint8_t(header[0]), 0x0D);
    const int cells = (uint8_t(header[3]) << 8) | uint8_t(header[4]);
    file.seek((leaf - 1) * pageSize + 8);
    file.write(QByteArray(2 * cells, '\xA5'));
}

// The first leaf page of a table or index of a closed file: down from its first page by the leftmost
// child of each interior page.
inline qint64 FirstLeafPage(TableInFile& t)
{
    qint64 page = t.root;
    for (;;) {
        t.file.seek((page - 1) * t.pageSize);
        const QByteArray top = t.file.read(12);
        const uint8_t kind = uint8_t(top[0]);
        if (kind != 0x05 && kind != 0x02) { // a leaf
            return page;
        }
        t.file.seek((page - 1) * t.pageSize + 12);
        const QByteArray pointer = t.file.read(2);
        const int at = (uint8_t(pointer[0]) << 8) | uint8_t(pointer[1]);
        t.file.seek((page - 1) * t.pageSize + at);
        page = PageNumberAt(t.file.read(4), 0);
    }
}

// Flips bits (mask, over the page number big-endian) of the child pointer of the first cell of a table's
// first page, an interior page (a closed file whose table spans several leaves): the leaf it led to is
// left whole, but no tree reaches it. Gives that leaf's number.
inline qint64 SpoilChildPointer(const QString& path, const QByteArray& name, uint32_t mask)
{
    TableInFile t;
    OpenTableInFile(path, name, &t);
    QFile& file = t.file;
    file.seek((t.root - 1) * t.pageSize);
    const QByteArray top = file.read(14);
    EXPECT_EQ(uint8_t(top[0]), 0x05) << "the table fits one page";
    const int at = (uint8_t(top[12]) << 8) | uint8_t(top[13]);
    file.seek((t.root - 1) * t.pageSize + at);
    const qint64 child = PageNumberAt(file.read(4), 0);
    const uint32_t spoilt = uint32_t(child) ^ mask;
    const char bytes[4] = {char(spoilt >> 24), char(spoilt >> 16), char(spoilt >> 8), char(spoilt)};
    file.seek((t.root - 1) * t.pageSize + at);
    file.write(bytes, 4);
    return child;
}

// Spoils one byte of a page of a table or index (its first page, or its first leaf), counted back from
// the end of the page: near the end of a page lie the cells first written to it. The page's layout stays
// whole, so that the engine's check of the file says "ok".
inline void SpoilByte(const QString& path, const QByteArray& name, bool leaf, int fromEnd)
{
    TableInFile t;
    ASSERT_NO_FATAL_FAILURE(OpenTableInFile(path, name, &t));
    const qint64 page = leaf ? FirstLeafPage(t) : t.root;
    const qint64 at = page * t.pageSize - fromEnd;
    t.file.seek(at);
    const QByteArray old = t.file.read(1);
    ASSERT_EQ(old.size(), 1);
    t.file.seek(at);
    t.file.write(QByteArray(1, char(old[0] ^ 0x5A)));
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
    TableInFile t;
    const QByteArray index = (QStringLiteral("_jet_text_") + table + QStringLiteral("_data")).toUtf8();
    ASSERT_NO_FATAL_FAILURE(OpenTableInFile(path, index, &t));
    const qint64 root = t.root;
    const qint64 pageSize = t.pageSize;
    QFile& file = t.file;
    const auto readPage = [&](qint64 page) {
        file.seek((page - 1) * pageSize);
        return file.read(pageSize);
    };
    const auto u16 = [](const QByteArray& b, int at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); };
    const auto varint = ReadVarint;
    std::vector<qint64> pages{root};
    int spoilt = 0;
    while (!pages.empty()) {
        const qint64 page = pages.back();
        pages.pop_back();
        const QByteArray b = readPage(page);
        const int cells = u16(b, 3);
        if (uint8_t(b[0]) == 0x05) { // interior: its children
            pages.push_back(PageNumberAt(b, 8));
            for (int i = 0; i < cells; ++i) {
                pages.push_back(PageNumberAt(b, u16(b, 12 + 2 * i)));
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

// Runs sql on a closed file through plain SQLite, as any other SQLite tool writes it: the pages it changes
// (and the first page, whose change counter every commit moves) keep checksums that no longer match.
inline void WriteWithPlainSqlite(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    const QByteArray message = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.constData();
}

// Flips a byte of a page of a closed file where no cell lies (between its cell pointers and its cells):
// the engine reads the page as before, only its check sees the change.
inline void SpoilFreeByteOfPage(const QString& path, qint64 page, qint64 pageSize)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 start = (page - 1) * pageSize;
    const int h = page == 1 ? 100 : 0;
    file.seek(start);
    const QByteArray bytes = file.read(h + 12);
    const bool interior = uint8_t(bytes[h]) == 0x05 || uint8_t(bytes[h]) == 0x02;
    const int cells = (uint8_t(bytes[h + 3]) << 8) | uint8_t(bytes[h + 4]);
    const int content = (uint8_t(bytes[h + 5]) << 8) | uint8_t(bytes[h + 6]);
    const int pointersEnd = h + (interior ? 12 : 8) + 2 * cells;
    ASSERT_GT(content, pointersEnd + 1) << "page " << page << " has no room between its cells";
    const qint64 at = start + (pointersEnd + content) / 2;
    file.seek(at);
    const char old = file.read(1).at(0);
    file.seek(at);
    file.write(QByteArray(1, char(old ^ 0x01)));
}

inline void SpoilFreeByteOfFirstPage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    file.close();
    SpoilFreeByteOfPage(path, 1, (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]));
}

// The same in the first leaf of a table or index.
inline void SpoilFreeByteOfLeaf(const QString& path, const QByteArray& name)
{
    qint64 leaf = 0;
    qint64 pageSize = 0;
    {
        TableInFile t;
        ASSERT_NO_FATAL_FAILURE(OpenTableInFile(path, name, &t));
        leaf = FirstLeafPage(t);
        pageSize = t.pageSize;
    }
    SpoilFreeByteOfPage(path, leaf, pageSize);
}

// Flips the lowest bit of the exponent of a real number (stored by the engine as eight bytes, most
// significant first) in a leaf page of a table of a closed file: a figure whose exponent is even doubles.
inline void DoubleStoredFigure(const QString& path, const char* table, double figure)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &figure, sizeof bits);
    QByteArray stored(8, '\0');
    for (int i = 0; i < 8; ++i) {
        stored[i] = char(bits >> (56 - 8 * i));
    }
    std::vector<qint64> leaves;
    qint64 pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno, pgsize FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {
            leaves.push_back(sqlite3_column_int64(s, 0));
            pageSize = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const qint64 leaf : leaves) {
        file.seek((leaf - 1) * pageSize);
        const qint64 at = file.read(pageSize).indexOf(stored);
        if (at >= 0) {
            file.seek((leaf - 1) * pageSize + at + 1);
            file.write(QByteArray(1, char(stored[1] ^ 0x10)));
            return;
        }
    }
    FAIL() << "the figure is stored in no leaf of " << table;
}
// The rows of a table of a closed file as plain SQLite reads them (no checks; a page that fails one is read as it is), in
// the order read, up to the first it cannot: each row id with its values joined by '|'.
inline std::vector<std::pair<qint64, QString>> PlainRowsAsRead(const QString& path, const QString& table)
{
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::pair<qint64, QString>> rows;
    sqlite3_stmt* s = nullptr;
    QString quoted = table;
    quoted.replace('"', QStringLiteral("\"\""));
    const QByteArray sql = QStringLiteral("SELECT rowid, * FROM \"%1\" NOT INDEXED").arg(quoted).toUtf8();
    sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 1; i < sqlite3_column_count(s); ++i) {
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        }
        rows.emplace_back(sqlite3_column_int64(s, 0), cells.join('|'));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return rows;
}

// The same by row id.
inline QMap<qint64, QString> PlainRows(const QString& path, const QString& table)
{
    QMap<qint64, QString> rows;
    for (const auto& [rowId, row] : PlainRowsAsRead(path, table)) {
        rows.insert(rowId, row);
    }
    return rows;
}

// Every row of the tables, by table and row id.
inline std::map<QString, QMap<qint64, QString>> AllRows(const QString& path, const QStringList& tables)
{
    std::map<QString, QMap<qint64, QString>> all;
    for (const QString& table : tables) {
        all[table] = PlainRows(path, table);
    }
    return all;
}

} // namespace testsupport
