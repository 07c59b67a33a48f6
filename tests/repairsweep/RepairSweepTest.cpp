// The repair's one rule, tried on every page and every header byte of a small store of each file: the
// appraisals (clients over several pages, stones, photos, long texts on overflow pages, free pages, the
// text index) and the settings (with six logins). Each page in turn has one byte of its header, of its
// cell pointers, of a cell, of a record's header and of an overflow pointer spoilt, is zeroed, is zeroed
// with the page after it from its middle on, and is put back from a copy taken before a change to its
// rows; every page a save changes is put back alone, sealed as the layer writes it (the free list's trunk
// and the schema's pages among them); a leaf in use is listed on the free list; two pages go at once (a
// leaf and its parent, a table's leaf and a page of its index); each byte of the file header takes a few
// other values. After the programs' own repair:
//   1. every row a page outside the damage held is in the repaired file, in its own table, unchanged;
//   2. every row read from a damaged page is kept as read and named as a row to check (a row whose
//      record's header or overflow pointer was spoilt is kept, with the fields it gives);
//   3. every row that is gone is counted: kept plus lost is what the sound file held, table by table;
//   4. no row is made up (row 0, or a row of no field) and a row put back from before a write is named
//      wherever an index or the text index holds what the write changed;
//   5. what the programs need to open and use the file is there;
//   6. a repair that does not run leaves the file byte for byte as it was.
// What each page held is read from the sound file by plain SQLite (dbstat) and the sweep's own reading
// of the pages' cells, never by the repair's walk.
#include "appraisaldb/Opening.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "settings/Logins.h"
#include "settings/PrintSetup.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/ShippedSettings.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/StoreRows.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/StoredValuation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

namespace jet = platform::jet;
using jet::Database;
using jet::Recordset;
using testsupport::AllRows;

// What a sound file holds: every row of the program's tables (plain SQLite's reading, by row id), and the
// rows each page holds (a table leaf's rows, an overflow page's row).
struct Held {
    int64_t pageSize = 0;
    int64_t pages = 0;
    std::map<QString, QMap<qint64, QString>> rows;
    std::map<QString, QStringList> columns;                 // of each program table
    std::map<QString, std::set<QString>> held;              // the columns an index or the text index holds
    std::map<int64_t, std::vector<std::pair<QString, int64_t>>> onPage;
    std::map<int64_t, QString> tree;                        // the table or index each page of a tree belongs to
    std::map<int64_t, QString> kind;                        // dbstat's: "internal", "leaf", "overflow"; "free"
                                                            // (a trunk), "free leaf"
    std::map<int64_t, int64_t> parent;                      // a page's parent in its tree
    std::map<QString, std::vector<int64_t>> pagesOf;        // each tree's pages, in its order
    std::map<QString, QString> tableOf;                     // each index's table
    std::set<QString> autonumbered;                         // the tables with an autonumber
    std::map<QString, int64_t> sequence;                    // and the last row id each gave
    int64_t trunk = 0;                                      // the free list's first trunk page

    QByteArray bytes;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString Text(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

// The rows of a query of a file opened by plain SQLite.
std::vector<QStringList> Query(const QString& path, const char* sql, const QString& bound = QString())
{
    std::vector<QStringList> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const QByteArray utf8 = bound.toUtf8();
    if (!bound.isNull()) {
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            row << Text(s, c);
        }
        rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return rows;
}

// The tables whose rows the user made: not the engine's, nor the layer's catalogue and text indexes.
QStringList ProgramTables(const QString& path)
{
    QStringList tables;
    for (const QStringList& row :
         Query(path, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                     "AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\' ORDER BY name")) {
        tables << row[0];
    }
    return tables;
}

uint16_t U16(const QByteArray& b, qint64 at)
{
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

uint32_t U32(const QByteArray& b, qint64 at)
{
    return (uint32_t(U16(b, at)) << 16) | U16(b, at + 2);
}

void PutU32(QByteArray& b, qint64 at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
    }
}

// The cells of a table leaf: where each begins in the file, and its row id.
struct LeafCell {
    qint64 at = 0;       // the cell's first byte
    qint64 record = 0;   // its record's first byte (the header's size)
    qint64 size = 0;     // its record's size
    qint64 local = 0;    // the bytes of it on the leaf
    int64_t rowId = 0;
};

std::vector<LeafCell> TableLeafCells(const QByteArray& bytes, int64_t page, int64_t pageSize)
{
    std::vector<LeafCell> cells;
    const qint64 start = (page - 1) * pageSize;
    const qint64 h = page == 1 ? 100 : 0;
    const qint64 usable = pageSize - uint8_t(bytes[20]);
    const QByteArray b = bytes.mid(start, pageSize);
    for (int i = 0; i < U16(b, h + 3); ++i) {
        int at = U16(b, h + 8 + 2 * i);
        LeafCell cell;
        cell.at = start + at;
        cell.size = qint64(testsupport::ReadVarint(b, &at));
        cell.rowId = int64_t(testsupport::ReadVarint(b, &at));
        cell.record = start + at;
        const qint64 most = usable - 35;
        const qint64 least = (usable - 12) * 32 / 255 - 23;
        const qint64 k = least + (cell.size - least) % (usable - 4);
        cell.local = cell.size <= most ? cell.size : k <= most ? k : least;
        cells.push_back(cell);
    }
    return cells;
}

Held ReadHeld(const QString& path)
{
    Held held;
    held.bytes = FileBytes(path);
    held.pageSize = (int64_t(uint8_t(held.bytes[16])) << 8) | uint8_t(held.bytes[17]);
    held.pages = held.bytes.size() / held.pageSize;
    const QStringList tables = ProgramTables(path);
    held.rows = AllRows(path, tables);
    for (const QString& table : tables) {
        for (const QStringList& row : Query(path, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", table)) {
            held.columns[table] << row[0];
        }
        for (const QStringList& row : Query(
                 path, "SELECT i.name FROM pragma_index_list(?1) l, pragma_index_info(l.name) i WHERE i.name IS NOT NULL",
                 table)) {
            held.held[table].insert(row[0].toLower());
        }
        for (const QStringList& row :
             Query(path, "SELECT name FROM pragma_table_info(?1)", QStringLiteral("_jet_text_") + table)) {
            held.held[table].insert(row[0].toLower());
        }
    }
    for (const QStringList& row : Query(path, "SELECT name, tbl_name FROM sqlite_schema WHERE type = 'index'")) {
        held.tableOf[row[0]] = row[1];
    }
    for (const QStringList& row : Query(path, "SELECT name FROM sqlite_schema WHERE sql LIKE '%AUTOINCREMENT%'")) {
        held.autonumbered.insert(row[0]);
    }
    for (const QStringList& row : Query(path, "SELECT name, seq FROM sqlite_sequence")) {
        held.sequence[row[0]] = row[1].toLongLong();
    }
    // Each tree's pages by plain SQLite's own walk of it; the rows of each table leaf from its cells, the
    // row of each overflow page from the cell its path names.
    std::map<QString, int64_t> byPath; // tree and path
    std::map<int64_t, std::vector<LeafCell>> leafCells;
    for (const QStringList& row : Query(path, "SELECT name, path, pageno, pagetype FROM dbstat ORDER BY name, path")) {
        const int64_t page = row[2].toLongLong();
        held.tree.emplace(page, row[0]);
        held.kind.emplace(page, row[3]);
        held.pagesOf[row[0]].push_back(page);
        byPath[row[0] + QLatin1Char(' ') + row[1]] = page;
        const qsizetype plus = row[1].indexOf(QLatin1Char('+'));
        const QString own = plus < 0 ? row[1] : row[1].left(plus);
        const QString up = plus < 0 ? own.left(own.lastIndexOf(QLatin1Char('/'), own.size() - 2) + 1)
                                    : own.left(own.lastIndexOf(QLatin1Char('/')) + 1);
        if (own != QLatin1String("/")) {
            if (const auto p = byPath.find(row[0] + QLatin1Char(' ') + up); p != byPath.end()) {
                held.parent[page] = p->second;
            }
        }
        const auto rows = held.rows.find(row[0]);
        if (rows == held.rows.end()) {
            continue;
        }
        if (row[3] == QLatin1String("leaf")) {
            leafCells[page] = TableLeafCells(held.bytes, page, held.pageSize);
            for (const LeafCell& cell : leafCells[page]) {
                held.onPage[page].emplace_back(row[0], cell.rowId);
            }
        } else if (row[3] == QLatin1String("overflow")) {
            const QString leafPath = own.left(own.lastIndexOf(QLatin1Char('/')) + 1);
            const int cell = own.mid(own.lastIndexOf(QLatin1Char('/')) + 1).toInt(nullptr, 16);
            const auto leaf = byPath.find(row[0] + QLatin1Char(' ') + leafPath);
            if (leaf != byPath.end() && leafCells.count(leaf->second) && cell < int(leafCells[leaf->second].size())) {
                held.onPage[page].emplace_back(row[0], leafCells[leaf->second][size_t(cell)].rowId);
            }
        }
    }
    // The free list, from the header on.
    held.trunk = U32(held.bytes, 32);
    for (int64_t trunk = held.trunk; trunk > 1 && trunk <= held.pages;) {
        const qint64 start = (trunk - 1) * held.pageSize;
        held.kind[trunk] = QStringLiteral("free");
        held.tree.emplace(trunk, QStringLiteral("free"));
        for (uint32_t i = 0; i < U32(held.bytes, start + 4); ++i) {
            const int64_t leaf = U32(held.bytes, start + 8 + 4 * i);
            held.kind[leaf] = QStringLiteral("free leaf");
            held.tree.emplace(leaf, QStringLiteral("free"));
        }
        trunk = U32(held.bytes, start);
    }
    return held;
}

// One way of damaging a file, of a kind, and the pages it damages (none: header bytes only).
struct Damage {
    QString kind;
    QString name;
    std::function<void(QByteArray& bytes)> apply;
    std::set<int64_t> pages;
    bool putBack = false;  // a page is an older copy of itself: it passes its own check
    bool keepAll = false;  // every row of the pages is kept (one byte of a record spoilt)
};

QString Described(const Held& held, int64_t p)
{
    const auto of = held.tree.find(p);
    return QStringLiteral("page %1 (%2)").arg(p).arg(of == held.tree.end() ? QStringLiteral("?") : of->second);
}

// The damages of one page p of a sound file (before: the file before a change to its rows, or empty).
std::vector<Damage> PageDamages(const Held& held, int64_t p, const QByteArray& before)
{
    const qint64 size = held.pageSize;
    const qint64 start = (p - 1) * size;
    const qint64 h = p == 1 ? 100 : 0;
    const uint8_t kind = uint8_t(held.bytes[start + h]);
    const bool btree = kind == 0x02 || kind == 0x05 || kind == 0x0A || kind == 0x0D;
    const bool interior = kind == 0x02 || kind == 0x05;
    const QString which = Described(held, p);
    const auto of = held.tree.find(p);
    const auto flip = [](qint64 at, uint8_t mask) {
        return [at, mask](QByteArray& bytes) { bytes[at] = char(uint8_t(bytes[at]) ^ mask); };
    };
    std::vector<Damage> damages;
    damages.push_back({QStringLiteral("kind byte"), which + QStringLiteral(": its header's kind byte"), flip(start + h, 0x01), {p}});
    const qint64 pointer = start + h + (interior ? 12 : 8) + 1;
    damages.push_back({QStringLiteral("cell pointer"), which + QStringLiteral(": a cell pointer"), flip(pointer, 0x04), {p}});
    qint64 cell = start + size / 2;
    if (btree) {
        const qint64 content = U16(held.bytes, start + h + 5);
        if (content > 0 && content < size - 8) {
            cell = start + (content + size - 8) / 2;
        }
    }
    damages.push_back({QStringLiteral("cell byte"), which + QStringLiteral(": a byte of a cell"), flip(cell, 0x5A), {p}});
    const auto rows = of == held.tree.end() ? held.rows.end() : held.rows.find(of->second);
    const bool tableLeaf = kind == 0x0D && rows != held.rows.end();
    const std::vector<LeafCell> cells = tableLeaf ? TableLeafCells(held.bytes, p, size) : std::vector<LeafCell>();
    // A table leaf's first cell given the row id of a row of its table on another page (one spoilt varint
    // of the same length): the engine then reads that id twice, and the sound row must keep its place.
    if (!cells.empty()) {
        int at = int(cells.front().at);
        testsupport::ReadVarint(held.bytes, &at); // the payload's size
        const int idAt = at;
        const qint64 id = qint64(testsupport::ReadVarint(held.bytes, &at));
        const int length = at - idAt;
        const auto other = rows->second.lowerBound(id);
        const qint64 taken = other == rows->second.begin() ? -1 : std::prev(other).key();
        const auto here = held.onPage.find(p);
        const bool onThisPage = here != held.onPage.end() &&
                                std::any_of(here->second.begin(), here->second.end(),
                                            [&](const auto& row) { return row.second == taken; });
        if (taken > 0 && !onThisPage && length <= 8 && taken < (qint64(1) << (7 * length))) {
            damages.push_back({QStringLiteral("row id"), which + QStringLiteral(": a cell's row id, %1 of another page").arg(taken),
                               [idAt, length, taken](QByteArray& bytes) {
                                   for (int i = 0; i < length; ++i) {
                                       const int shift = 7 * (length - 1 - i);
                                       bytes[idAt + i] = char(((taken >> shift) & 0x7F) | (i + 1 < length ? 0x80 : 0));
                                   }
                               },
                               {p}});
        }
    }
    // One byte of a record's header: a type of the middle cell's record (its value's length and kind
    // then read wrong), or the header's size; the row is kept with the fields it gives.
    if (!cells.empty()) {
        const LeafCell& middle = cells[cells.size() / 2];
        int at = int(middle.record);
        const int headerSize = int(testsupport::ReadVarint(held.bytes, &at));
        const qint64 type = at + (middle.record + headerSize - at) / 2;
        if (headerSize > 2 && middle.local > headerSize) {
            damages.push_back({QStringLiteral("record header"), which + QStringLiteral(": a type of a record's header"),
                               flip(type, 0x3C), {p}, false, true});
            damages.push_back({QStringLiteral("record header"), which + QStringLiteral(": a record header's size"),
                               flip(middle.record, 0x01), {p}, false, true});
        }
    }
    // One byte of an overflow pointer: the row's bytes then go on at another page.
    for (const LeafCell& c : cells) {
        if (c.size > c.local) {
            damages.push_back({QStringLiteral("overflow pointer"), which + QStringLiteral(": an overflow pointer"),
                               flip(c.record + c.local + 3, 0x02), {p}, false, true});
            break;
        }
    }
    damages.push_back({QStringLiteral("zeroed"), which + QStringLiteral(": zeroed"),
                       [start, size](QByteArray& bytes) { bytes.replace(start, size, QByteArray(int(size), '\0')); }, {p}});
    // 4 KB of zeros from the middle of a table leaf on, into the page after it.
    if (tableLeaf && p < held.pages) {
        const qint64 from = start + size / 2;
        const qint64 length = std::min<qint64>(4096, held.bytes.size() - from);
        std::set<int64_t> spanned;
        for (int64_t q = p; (q - 1) * size < from + length; ++q) {
            spanned.insert(q);
        }
        damages.push_back({QStringLiteral("zeros across two pages"), which + QStringLiteral(": 4 KB of zeros from its middle on"),
                           [from, length](QByteArray& bytes) { bytes.replace(from, length, QByteArray(int(length), '\0')); },
                           spanned});
    }
    if (!before.isEmpty() && start + size <= before.size() && before.mid(start, size) != held.bytes.mid(start, size)) {
        const QByteArray older = before.mid(start, size);
        damages.push_back({QStringLiteral("put back from before a change"), which + QStringLiteral(": put back from before a change"),
                           [start, older](QByteArray& bytes) { bytes.replace(start, older.size(), older); }, {p}, true});
    }
    return damages;
}

// Every page a save changed, put back alone from the file before it (a write that never reached the
// disk), sealed as the layer writes it.
std::vector<Damage> SaveDamages(const Held& held, const QByteArray& before, const QString& save)
{
    std::vector<Damage> damages;
    const qint64 size = held.pageSize;
    for (int64_t p = 1; p <= held.pages && p * size <= before.size(); ++p) {
        const qint64 start = (p - 1) * size;
        if (before.mid(start, size) == held.bytes.mid(start, size)) {
            continue;
        }
        const QByteArray older = before.mid(start, size);
        damages.push_back({QStringLiteral("put back from before a save"),
                           Described(held, p) + QStringLiteral(": put back from before %1").arg(save),
                           [start, older, p, size](QByteArray& bytes) {
                               bytes.replace(start, older.size(), older);
                               testsupport::Reseal(reinterpret_cast<unsigned char*>(bytes.data() + (p - 1) * size), p, size);
                           },
                           {p}, true});
    }
    return damages;
}

// A leaf in use of each table listed on the free list (its first trunk, sealed again): the free list
// then hands out a page a tree holds.
std::vector<Damage> FreeListDamages(const Held& held)
{
    std::vector<Damage> damages;
    if (held.trunk < 2) {
        return damages;
    }
    const qint64 size = held.pageSize;
    const qint64 trunk = (held.trunk - 1) * size;
    for (const auto& [table, rows] : held.rows) {
        const auto pages = held.pagesOf.find(table);
        if (pages == held.pagesOf.end()) {
            continue;
        }
        for (const int64_t p : pages->second) {
            if (held.kind.at(p) != QLatin1String("leaf")) {
                continue;
            }
            const int64_t first = held.trunk;
            damages.push_back({QStringLiteral("free list lists a page in use"),
                               Described(held, p) + QStringLiteral(": listed on the free list"),
                               [trunk, p, first, size](QByteArray& bytes) {
                                   const uint32_t listed = U32(bytes, trunk + 4);
                                   PutU32(bytes, trunk + 8 + 4 * listed, uint32_t(p));
                                   PutU32(bytes, trunk + 4, listed + 1);
                                   testsupport::Reseal(reinterpret_cast<unsigned char*>(bytes.data() + (first - 1) * size), first, size);
                               },
                               {first}, true});
            break;
        }
    }
    return damages;
}

// Two pages at once: each table's first leaf with its parent, and with a page of each of its indexes.
std::vector<Damage> TwoPageDamages(const Held& held)
{
    std::vector<Damage> damages;
    const qint64 size = held.pageSize;
    const auto zero = [size](std::set<int64_t> pages) {
        return [size, pages](QByteArray& bytes) {
            for (const int64_t p : pages) {
                bytes.replace((p - 1) * size, size, QByteArray(int(size), '\0'));
            }
        };
    };
    for (const auto& [table, rows] : held.rows) {
        const auto pages = held.pagesOf.find(table);
        if (pages == held.pagesOf.end()) {
            continue;
        }
        const auto leaf = std::find_if(pages->second.begin(), pages->second.end(),
                                       [&](int64_t p) { return held.kind.at(p) == QLatin1String("leaf"); });
        if (leaf == pages->second.end()) {
            continue;
        }
        if (const auto parent = held.parent.find(*leaf); parent != held.parent.end()) {
            damages.push_back({QStringLiteral("two pages: a leaf and its parent"),
                               Described(held, *leaf) + QStringLiteral(" and its parent %1 zeroed").arg(parent->second),
                               zero({*leaf, parent->second}), {*leaf, parent->second}});
        }
        for (const auto& [index, of] : held.tableOf) {
            const auto indexPages = held.pagesOf.find(index);
            if (of != table || indexPages == held.pagesOf.end()) {
                continue;
            }
            const int64_t page = indexPages->second.back();
            damages.push_back({QStringLiteral("two pages: a leaf and an index page"),
                               Described(held, *leaf) + QStringLiteral(" and %1 zeroed").arg(Described(held, page)),
                               zero({*leaf, page}), {*leaf, page}});
        }
    }
    return damages;
}

// A few other values of every byte of the file header, and the page sizes the size field could say.
std::vector<Damage> HeaderDamages(const Held& held)
{
    std::vector<Damage> damages;
    for (int at = 0; at < 100; ++at) {
        const uint8_t was = uint8_t(held.bytes[at]);
        std::set<uint8_t> values{uint8_t(was ^ 0x01), uint8_t(was ^ 0x80), uint8_t(was == 0 ? 0xFF : 0x00)};
        for (const uint8_t value : values) {
            damages.push_back({QStringLiteral("header"), QStringLiteral("header byte %1: %2 for %3").arg(at).arg(value).arg(was),
                               [at, value](QByteArray& bytes) { bytes[at] = char(value); }, {}});
        }
    }
    // The first sector gone: the header, 512 bytes (page 1 zeroed whole is a page's case).
    for (const int length : {100, 512}) {
        damages.push_back({QStringLiteral("header"), QStringLiteral("the first %1 bytes zeroed").arg(length),
                           [length](QByteArray& bytes) { bytes.replace(0, length, QByteArray(length, '\0')); }, {}});
    }
    // The mark spoilt with one page more: only that page is damage.
    for (const int64_t p : {int64_t(2), held.pages / 2, held.pages}) {
        const qint64 at = (p - 1) * held.pageSize + held.pageSize / 2;
        damages.push_back({QStringLiteral("header"), QStringLiteral("the mark and page %1").arg(p),
                           [at](QByteArray& bytes) {
                               bytes[jet::detail::kChecksumMarkOffset] = 0;
                               bytes[at] = char(uint8_t(bytes[at]) ^ 0x5A);
                           },
                           {p}});
    }
    for (const int size : {512, 1024, 2048, 8192, 16384}) {
        if (size == held.pageSize) {
            continue;
        }
        damages.push_back({QStringLiteral("header"), QStringLiteral("page size field: %1").arg(size),
                           [size](QByteArray& bytes) {
                               bytes[16] = char(size >> 8);
                               bytes[17] = char(size & 0xFF);
                           },
                           {}});
    }
    return damages;
}

QString Values(const jet::RowToCheck& row)
{
    QStringList cells;
    for (const jet::Value& v : row.values) {
        cells << v.ToText();
    }
    return cells.join('|');
}

class RepairSweepTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
        appraisaldb::numActiveDb = 0;
        // The hooks the programs install: the settings' own tables and their shipped rows, the valuation
        // and numbering the appraisals' report and put-back go by.
        settings::InstallSettingsRepair();
        workflow::InstallLinesValuation();
        workflow::InstallCertificateNumbering();
        settingsSchema = appraisaldb::SetSettingsRepairSchema({});
        appraisaldb::SetSettingsRepairSchema(settingsSchema);
        restorer = appraisaldb::SetRepairedRowsRestorer({});
        appraisaldb::SetRepairedRowsRestorer(restorer);
    }
    void TearDown() override
    {
        settings::CloseSettingsDb();
        settings::ClearSettingsValues();
        appshell::SetRepairDatabaseFile({});
        appraisaldb::SetRepairedRowsRestorer({});
        appraisaldb::SetSettingsRepairSchema({});
        appraisaldb::SetLinesValuation({});
        appraisaldb::SetCertificateNumberOf({});
    }

    static void EditEvery(Database& db, const char* table, const char* condition,
                          const std::function<void(Recordset&)>& edit)
    {
        Recordset rs = db.OpenRecordset(QString::fromLatin1(table));
        if (*condition) {
            rs.SetFilter(QString::fromLatin1(condition));
            rs = rs.OpenRecordset();
        }
        int edited = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            rs.Edit();
            edit(rs);
            rs.Update();
            ++edited;
        }
        EXPECT_GT(edited, 0) << table;
        rs.Close();
    }

    // The store of appraisals: clients on several pages, an appraisal each with a stone and a photo, some
    // change logs long enough for overflow pages, and free pages from an appraisal deleted with its rows.
    static void FillAppraisals(const QString& path)
    {
        Database db = Database::Open(path);
        db.GetWorkspace().BeginTrans();
        Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        Recordset photos = db.OpenRecordset(QStringLiteral("3Photos"));
        for (int c = 0; c < 48; ++c) {
            const int32_t client = testsupport::AddClient(clients, QStringLiteral("Ann%1").arg(c),
                                                          QStringLiteral("Lee of number %1 Church Street").arg(c));
            for (int a = 0; a < (c == 5 ? 2 : 1); ++a) {
                testsupport::StoreFields appraisal{{QStringLiteral("numDiamonds_Total_Value"), 9100.5 + c},
                                                   {QStringLiteral("numGrand_Total_Value"), 9100.5 + c}};
                if (c % 16 == 5) {
                    appraisal.push_back(
                        {QStringLiteral("txtChangeLog"), QStringLiteral("Updated 01/02/2024 by Ann. ").repeated(180)});
                }
                const int32_t item =
                    testsupport::AddAppraisal(jewelry, client, QStringLiteral("P-%1").arg(1000 + 2 * c + a),
                                              QStringLiteral("Ring number %1 with one diamond").arg(c), appraisal);
                testsupport::AddStone(
                    stones, client, item,
                    {{QStringLiteral("numDiamond_Rec"), true}, {QStringLiteral("numRetail_Price"), 9100.5 + c}});
                testsupport::AddPhoto(photos, client, item);
            }
        }
        Recordset parameters = db.OpenRecordset(QStringLiteral("0Parameter_Rec"));
        parameters.AddNew();
        parameters.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("NoNo"));
        parameters.SetField(QStringLiteral("Last_Client"), QStringLiteral(" 1096"));
        parameters.Update();
        db.GetWorkspace().CommitTrans();
        // The second appraisal of client 6 goes with its rows: its change log's pages become free.
        Recordset gone = db.OpenRecordset(QStringLiteral("2Jewelry"));
        gone.FindFirst(QStringLiteral("txtCertNo = 'P-1011'"));
        EXPECT_FALSE(gone.NoMatch());
        gone.Delete();
        gone.Close();
        db.Close();
    }
    // A change to rows of every table: descriptions (which the text index holds), a client's name and a
    // price (which indexes hold).
    static void ChangeAppraisals(const QString& path)
    {
        Database db = Database::Open(path);
        EditEvery(db, "2Jewelry", "", [](Recordset& rs) {
            rs.SetField(QStringLiteral("txtDesc"), QStringLiteral("Brooch ") + rs.Field(QStringLiteral("txtCertNo")).ToText());
        });
        EditEvery(db, "1Clients", "numClient_ID > 40",
                  [](Recordset& rs) { rs.SetField(QStringLiteral("txtFirst"), QStringLiteral("Bea")); });
        EditEvery(db, "3GemStones", "", [](Recordset& rs) {
            rs.SetField(QStringLiteral("numRetail_Price"), rs.Field(QStringLiteral("numRetail_Price")).ToDouble() + 1);
        });
        EditEvery(db, "3Photos", "", [](Recordset& rs) { rs.SetField(QStringLiteral("txtDesc"), QStringLiteral("Side view")); });
        db.Close();
    }
    static void FillSettings(const QString& path)
    {
        Database db = Database::Open(path);
        Recordset logins = db.OpenRecordset(QStringLiteral("11Logins"));
        for (const char* name : {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo"}) {
            logins.AddNew();
            logins.SetField(QStringLiteral("txtName"), QString::fromLatin1(name));
            logins.SetField(QStringLiteral("numPassword"),
                            settings::LoginChecksum(QString::fromLatin1(name), QStringLiteral("pw")));
            logins.Update();
        }
        logins.Close();
        db.Close();
    }
    static void ChangeSettings(const QString& path)
    {
        Database db = Database::Open(path);
        EditEvery(db, "11Logins", "txtName = 'Ann'", [](Recordset& rs) { rs.SetField(QStringLiteral("txtName"), QStringLiteral("Bea")); });
        EditEvery(db, "3Layout", "Parameter_Id = '3Company'",
                  [](Recordset& rs) { rs.SetField(QStringLiteral("Value"), QStringLiteral("Gems Ltd")); });
        db.Close();
    }

    // Saves as the programs make them, each applied to a copy of the file before it (from) to give the file
    // after it (to).
    static void Save(const QString& from, const QString& to, const std::function<void(Database&)>& save)
    {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
        Database db = Database::Open(to);
        db.GetWorkspace().BeginTrans();
        save(db);
        db.GetWorkspace().CommitTrans();
        db.Close();
    }
    // A stone's price with its appraisal's totals.
    static void SaveAPrice(Database& db)
    {
        EditEvery(db, "3GemStones", "numJewelry_Id = 20", [](Recordset& rs) {
            rs.SetField(QStringLiteral("numRetail_Price"), 7321.25);
        });
        EditEvery(db, "2Jewelry", "numJewelry_ID = 20", [](Recordset& rs) {
            rs.SetField(QStringLiteral("numDiamonds_Total_Value"), 7321.25);
            rs.SetField(QStringLiteral("numGrand_Total_Value"), 7321.25);
        });
    }
    // A photo's note, long enough for pages of its own.
    static void SaveANote(Database& db)
    {
        EditEvery(db, "3Photos", "numJewelry_Id = 30", [](Recordset& rs) {
            rs.SetField(QStringLiteral("txtHiddenNotes"), QStringLiteral("Seen under the loupe at ten times. ").repeated(200));
        });
    }
    // Thirty appraisals, each with its client, stone and photo: free pages taken, the file grown.
    static void SaveThirtyAppraisals(Database& db)
    {
        Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        for (int c = 0; c < 30; ++c) {
            const int32_t client = testsupport::AddClient(clients, QStringLiteral("Cy%1").arg(c), QStringLiteral("Ng"));
            const int32_t item = testsupport::AddAppraisal(jewelry, client, QStringLiteral("P-%1").arg(2000 + c),
                                                           QStringLiteral("Pendant number %1").arg(c));
            testsupport::AddStone(stones, client, item, {{QStringLiteral("numRetail_Price"), 500.0 + c}});
        }
    }
    // A table made, with rows, and a field added with values (the schema's pages and the layer's
    // catalogue written).
    static void SaveATableAndAField(Database& db)
    {
        db.GetWorkspace().CommitTrans();
        jet::TableDef extra(QStringLiteral("9Extra"));
        jet::FieldDef id(QStringLiteral("numExtra_Id"), jet::dbLong, 4);
        id.attributes = jet::dbAutoIncrField;
        extra.AppendField(id);
        extra.AppendField(jet::FieldDef(QStringLiteral("txtName"), jet::dbText, 50));
        db.AppendTableDef(extra);
        db.AppendField(QStringLiteral("3GemStones"), jet::FieldDef(QStringLiteral("txtExtra"), jet::dbText, 50));
        db.GetWorkspace().BeginTrans();
        Recordset rows = db.OpenRecordset(QStringLiteral("9Extra"));
        for (int i = 0; i < 20; ++i) {
            rows.AddNew();
            rows.SetField(QStringLiteral("txtName"), QStringLiteral("extra %1").arg(i));
            rows.Update();
        }
        EditEvery(db, "3GemStones", "numJewelry_Id < 50", [](Recordset& rs) {
            rs.SetField(QStringLiteral("txtExtra"), QStringLiteral("extra of stone %1").arg(rs.Field(QStringLiteral("numGem_Id")).ToInt32()));
        });
    }
    // A login added, another renamed.
    static void SaveALogin(Database& db)
    {
        Recordset logins = db.OpenRecordset(QStringLiteral("11Logins"));
        logins.AddNew();
        logins.SetField(QStringLiteral("txtName"), QStringLiteral("Gus"));
        logins.SetField(QStringLiteral("numPassword"), settings::LoginChecksum(QStringLiteral("Gus"), QStringLiteral("pw")));
        logins.Update();
        logins.Close();
        EditEvery(db, "11Logins", "txtName = 'Bob'", [](Recordset& rs) { rs.SetField(QStringLiteral("txtName"), QStringLiteral("Rob")); });
    }

    // What the programs need of the file: the appraisals' version row and numbering; every settings load.
    QString Usable(const QString& path, bool appraisals)
    {
        if (appraisals) {
            const QMap<qint64, QString> parameters = testsupport::PlainRows(path, QStringLiteral("0Parameter_Rec"));
            bool version = false;
            bool numbering = false;
            for (const QString& row : parameters) {
                version = version || row == QStringLiteral("Version| 17");
                numbering = numbering || row.startsWith(QStringLiteral("NoNo|"));
            }
            return version && numbering ? QString() : QStringLiteral("no version row or numbering");
        }
        appshell::txtSettingsDbFile = path;
        settings::ClearSettingsValues();
        try {
            settings::LoadPrintSetup();
        } catch (const platform::ui::FatalErrorException& e) {
            settings::CloseSettingsDb();
            return QStringLiteral("the settings do not load: %1").arg(e.info().key);
        } catch (const jet::JetError& e) {
            settings::CloseSettingsDb();
            return QStringLiteral("the settings do not load: %1").arg(e.text());
        }
        settings::CloseSettingsDb();
        return QString();
    }

    // What the cases of one kind of damage met.
    struct KindTally {
        int cases = 0;
        int64_t inside = 0; // rows the damaged pages held
        int64_t kept = 0;   // of them, in the repaired file
        int64_t named = 0;  // of those, named to check
        int64_t lost = 0;   // rows of the sound file gone, every one counted
        int saidOnly = 0;   // tables whose loss nothing in the file could count, said as a loss
    };
    struct Tally {
        int cases = 0;
        int refused = 0;
        int64_t rowsKept = 0;  // rows of the sound file in the repaired one
        int64_t rowsNamed = 0; // of those, read from the damage and named to check
        int64_t rowsLost = 0;  // rows of the sound file gone, every one counted
        int rowIdsTaken = 0;   // cases of a cell given another page's row id
        std::map<QString, KindTally> kinds;
        QStringList faults;
    };

    // Whether the damage reaches every index of the table (none: true), so that nothing tells its rows.
    // The row ids no row of the sound file holds between the kept rows around those lost (to the table's
    // autonumber at its end).
    static int64_t UnusedIds(const Held& held, const QString& table, const QMap<qint64, QString>& now)
    {
        const QMap<qint64, QString>& rows = held.rows.at(table);
        int64_t unused = 0;
        qint64 previous = 0;
        bool lostSince = false;
        const auto close = [&](qint64 upTo) {
            if (lostSince) {
                unused += upTo - previous - 1 - std::count_if(rows.keyBegin(), rows.keyEnd(), [&](qint64 id) {
                              return id > previous && id < upTo;
                          });
            }
        };
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            if (now.contains(row.key())) {
                close(row.key());
                previous = row.key();
                lostSince = false;
            } else {
                lostSince = true;
            }
        }
        const auto seq = held.sequence.find(table);
        close((seq != held.sequence.end() ? std::max<qint64>(seq->second, rows.isEmpty() ? 0 : rows.lastKey()) : rows.isEmpty() ? 0 : rows.lastKey()) + 1);
        return unused;
    }

    static bool AllIndexPagesHit(const Held& held, const QString& table, const std::set<int64_t>& pages)
    {
        for (const auto& [index, of] : held.tableOf) {
            const auto indexPages = held.pagesOf.find(index);
            if (of != table || indexPages == held.pagesOf.end()) {
                continue;
            }
            if (std::none_of(indexPages->second.begin(), indexPages->second.end(),
                             [&](int64_t p) { return pages.count(p) > 0; })) {
                return false;
            }
        }
        return true;
    }

    // Damages a copy of the sound file, repairs it as the programs do, and checks the rule.
    void RunCase(const Held& sound, const Damage& damage, const QString& name, bool appraisals, Tally* tally)
    {
        ++tally->cases;
        KindTally& kind = tally->kinds[damage.kind];
        ++kind.cases;
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QByteArray damaged = sound.bytes;
        damage.apply(damaged);
        WriteBytes(path, damaged);
        const jet::ProgramSchema schema = appraisals ? jet::ProgramSchema([](const QString& emptyFile) {
            appraisaldb::CreateAppraisalDatabase(emptyFile);
        })
                                                     : jet::ProgramSchema(settingsSchema);
        const auto fault = [&](const QString& what) { tally->faults << damage.name + QStringLiteral(": ") + what; };
        jet::RepairResult result;
        try {
            result = jet::RepairDatabase(path, schema);
        } catch (const jet::JetError& error) {
            ++tally->refused;
            if (FileBytes(path) != damaged) {
                fault(QStringLiteral("refused (%1) and the file changed").arg(error.text()));
            } else {
                fault(QStringLiteral("refused, the file left as it was (%1)").arg(error.text()));
            }
            return;
        }
        std::set<std::pair<QString, int64_t>> inside; // the rows the damaged pages held
        for (const int64_t p : damage.pages) {
            if (const auto rows = sound.onPage.find(p); rows != sound.onPage.end()) {
                inside.insert(rows->second.begin(), rows->second.end());
            }
        }
        kind.inside += int64_t(inside.size());
        std::map<QString, std::map<int64_t, QString>> named;
        for (const jet::RowToCheck& row : result.rowsToCheck) {
            named[row.table.toLower()][row.rowId] = Values(row);
        }
        std::map<QString, int64_t> counted;
        int64_t untold = 0;
        for (const jet::TableLoss& loss : result.losses) {
            (loss.table.isEmpty() ? untold : counted[loss.table.toLower()]) += loss.unreadable;
        }
        int64_t missingAll = 0;
        int64_t countedAll = untold;
        QStringList tables;
        for (const auto& [table, rows] : sound.rows) {
            tables << table;
        }
        const std::map<QString, QMap<qint64, QString>> repaired = AllRows(path, tables);
        for (const auto& [table, rows] : sound.rows) {
            const QMap<qint64, QString>& now = repaired.at(table);
            const std::set<QString>& held = sound.held.count(table) ? sound.held.at(table) : std::set<QString>();
            const QStringList& columns = sound.columns.at(table);
            int64_t missing = 0;
            for (auto row = rows.begin(); row != rows.end(); ++row) {
                const bool fromDamage = inside.count({table, row.key()}) > 0;
                const auto kept = now.find(row.key());
                if (kept == now.end()) {
                    ++missing;
                    ++tally->rowsLost;
                    kind.lost += 1;
                    if (!fromDamage) {
                        fault(QStringLiteral("%1 row %2 from a sound page is gone").arg(table).arg(row.key()));
                    } else if (damage.keepAll) {
                        fault(QStringLiteral("%1 row %2 of one spoilt byte is gone").arg(table).arg(row.key()));
                    }
                    continue;
                }
                if (!fromDamage && kept.value() != row.value()) {
                    fault(QStringLiteral("%1 row %2 from a sound page changed").arg(table).arg(row.key()));
                }
                const bool isNamed = named[table.toLower()].count(row.key()) > 0;
                ++tally->rowsKept;
                tally->rowsNamed += fromDamage && isNamed ? 1 : 0;
                kind.kept += fromDamage ? 1 : 0;
                kind.named += fromDamage && isNamed ? 1 : 0;
                if (fromDamage && !damage.putBack && !isNamed) {
                    fault(QStringLiteral("%1 row %2 read from the damaged page is not named").arg(table).arg(row.key()));
                }
                // A row put back from before a write is named wherever an index or the text index holds
                // what the write changed (nothing else in the file can tell it).
                if (fromDamage && damage.putBack && kept.value() != row.value() && !isNamed) {
                    const QStringList was = row.value().split(QLatin1Char('|'));
                    const QStringList is = kept.value().split(QLatin1Char('|'));
                    QStringList told;
                    for (int c = 0; c < columns.size() && c < was.size() && c < is.size(); ++c) {
                        if (was[c] != is[c] && held.count(columns[c].toLower())) {
                            told << columns[c];
                        }
                    }
                    if (!told.isEmpty() || was.size() != is.size()) {
                        fault(QStringLiteral("%1 row %2 put back from before a write of %3 is not named")
                                  .arg(table)
                                  .arg(row.key())
                                  .arg(told.join(',')));
                    }
                }
            }
            for (auto row = now.begin(); row != now.end(); ++row) {
                const bool empty = !row.value().split(QLatin1Char('|')).filter(QRegularExpression(QStringLiteral("[^0 .]"))).size();
                if (!rows.contains(row.key()) && (row.key() <= 0 || empty)) {
                    fault(QStringLiteral("%1 row %2 is made up (%3)").arg(table).arg(row.key()).arg(row.value().left(40)));
                } else if (!rows.contains(row.key()) && !named[table.toLower()].count(row.key())) {
                    fault(QStringLiteral("%1 row %2 is made up").arg(table).arg(row.key()));
                }
            }
            int64_t count = counted.count(table.toLower()) ? counted[table.toLower()] : 0;
            // A table's leaf and its only index both gone, and no autonumber: nothing in the file tells how
            // many rows the leaf held: the count is the room the pages above leave, or one for a root, a loss
            // said rather than told.
            const bool indexesGone = AllIndexPagesHit(sound, table, damage.pages);
            if (indexesGone && !sound.autonumbered.count(table) && count > 0) {
                ++kind.saidOnly;
                continue;
            }
            // With the autonumber, the room between the rows kept around the lost ones, which holds the row
            // ids of rows removed before too.
            if (indexesGone && missing > 0 && count >= missing && count <= missing + UnusedIds(sound, table, now)) {
                count = missing;
            }
            if (missing > count + untold) {
                fault(QStringLiteral("%1: %2 rows gone, %3 counted").arg(table).arg(missing).arg(count));
            }
            missingAll += missing;
            countedAll += count;
        }
        if (countedAll != missingAll && (appraisals || countedAll < missingAll)) {
            fault(QStringLiteral("%1 rows gone in all, %2 counted").arg(missingAll).arg(countedAll));
        }
        // What the programs' report puts back after the repair: the settings' shipped rows, the appraisals'
        // version row and numbering.
        if (!appraisals && (result.rowsLost > 0 || !result.rowsToCheck.isEmpty()) && restorer) {
            restorer(path, result);
        }
        if (appraisals) {
            appraisaldb::RestoreAppraisalParameters(path, result);
        }
        if (const QString unusable = Usable(path, appraisals); !unusable.isEmpty()) {
            fault(unusable);
        }
        if (result.wasDamaged && !result.markMended && !QFile::exists(result.damagedCopy)) {
            fault(QStringLiteral("no kept copy"));
        }
        // A free list's leaf holds nothing SQLite reads again (it takes the page back without reading it).
        const bool holdsNothing = std::all_of(damage.pages.begin(), damage.pages.end(), [&](int64_t p) {
            return sound.kind.count(p) && sound.kind.at(p) == QLatin1String("free leaf");
        });
        if (!damage.pages.empty() && !result.wasDamaged && !holdsNothing &&
            (!damage.putBack || damage.kind == QLatin1String("free list lists a page in use"))) {
            fault(QStringLiteral("said sound"));
        }
    }

    // Runs the damages on copies of the sound file (SWEEP_ONLY=text: only those whose names hold it).
    void Run(const Held& held, const std::vector<Damage>& damages, const QString& name, bool appraisals, Tally* tally)
    {
        const QString only = qEnvironmentVariable("SWEEP_ONLY");
        for (const Damage& damage : damages) {
            if (!only.isEmpty() && !damage.name.contains(only)) {
                continue;
            }
            RunCase(held, damage, name, appraisals, tally);
            tally->rowIdsTaken += damage.kind == QLatin1String("row id") ? 1 : 0;
        }
    }

    // The header's damages, and with pagesToo each page's of the sound file (before: a copy before a change).
    void Sweep(const QString& sound, const QString& before, const QString& name, bool appraisals, Tally* tally,
               bool pagesToo = true)
    {
        const Held held = ReadHeld(sound);
        const QByteArray older = before.isEmpty() ? QByteArray() : FileBytes(before);
        std::vector<Damage> damages = HeaderDamages(held);
        if (pagesToo) {
            for (int64_t p = 1; p <= held.pages; ++p) {
                for (Damage& d : PageDamages(held, p, older)) {
                    damages.push_back(std::move(d));
                }
            }
        }
        Run(held, damages, name, appraisals, tally);
    }

    // Each page a save changed put back alone (after: the file after the save, before: before it); the free
    // list listing a leaf in use, and two pages at once, on the file after.
    void SweepSave(const QString& before, const QString& after, const QString& save, const QString& name,
                   bool appraisals, Tally* tally, bool alsoOtherKinds = false)
    {
        const Held held = ReadHeld(after);
        std::vector<Damage> damages = SaveDamages(held, FileBytes(before), save);
        if (alsoOtherKinds) {
            for (std::vector<Damage> more : {FreeListDamages(held), TwoPageDamages(held)}) {
                damages.insert(damages.end(), more.begin(), more.end());
            }
        }
        Run(held, damages, name, appraisals, tally);
    }

    static void Report(const char* file, const Tally& tally)
    {
        std::cout << file << ": " << tally.cases << " cases, " << tally.refused << " refused, " << tally.faults.size()
                  << " faults; rows kept " << tally.rowsKept << ", of them named to check " << tally.rowsNamed
                  << ", lost and counted " << tally.rowsLost << "; " << tally.rowIdsTaken
                  << " of them a cell given another page's row id\n";
        for (const auto& [kind, met] : tally.kinds) {
            std::cout << "  " << kind.toStdString() << ": " << met.cases << " cases; rows on the damaged pages " << met.inside
                      << ", kept " << met.kept << ", named " << met.named << "; lost and counted " << met.lost
                      << (met.saidOnly ? "; tables whose loss nothing counts, said: " + std::to_string(met.saidOnly) : std::string())
                      << "\n";
        }
        // Each kind of fault once, with how often it was met and its first case.
        std::map<QString, std::pair<int, QString>> kinds;
        static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
        for (const QString& fault : tally.faults) {
            auto& kind = kinds[QString(fault).replace(numbers, QStringLiteral("#"))];
            if (kind.first++ == 0) {
                kind.second = fault;
            }
        }
        for (const auto& [kind, met] : kinds) {
            std::cout << "  " << met.first << " x " << kind.toStdString() << "  (" << met.second.toStdString() << ")\n";
        }
    }
    // Each kind of damage reached at least its floor of cases.
    static void ExpectFloors(const Tally& tally, const std::map<QString, int>& floors)
    {
        for (const auto& [kind, floor] : floors) {
            const auto met = tally.kinds.find(kind);
            EXPECT_GE(met == tally.kinds.end() ? 0 : met->second.cases, floor) << kind.toStdString();
        }
    }

    platform::ui::ScriptedMessages messages;
    platform::ui::ScopedFatalErrorThrows fatal;
    appraisaldb::RepairSchema settingsSchema;
    appraisaldb::RepairedRowsRestorer restorer;
};

TEST_F(RepairSweepTest, EveryPageAndHeaderByteOfTheAppraisals)
{
    QTemporaryDir made;
    const QString before = made.filePath(QStringLiteral("before.MDB"));
    const QString sound = made.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(before);
    FillAppraisals(before);
    ASSERT_TRUE(QFile::copy(before, sound));
    ChangeAppraisals(sound);
    const Held held = ReadHeld(sound);
    ASSERT_GE(held.rows.at(QStringLiteral("1Clients")).size(), 48);
    ASSERT_GT(jet::detail::FilePages(sound).FreePages().size(), 0u) << "the store has free pages";

    Tally tally;
    Sweep(sound, before, QStringLiteral("APPRAISE.MDB"), true, &tally);
    Report("APPRAISE.MDB", tally);
    EXPECT_GE(tally.cases, 300 + 4 * held.pages);
    ExpectFloors(tally, {{"header", 300}, {"kind byte", int(held.pages)}, {"cell pointer", int(held.pages)},
                         {"cell byte", int(held.pages)}, {"zeroed", int(held.pages)}, {"row id", 3},
                         {"record header", 15}, {"overflow pointer", 2}, {"zeros across two pages", 20},
                         {"put back from before a change", 30}});
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

// Every page each of four saves changed, put back alone and sealed again (the free list's trunk and the
// schema's pages among them); a leaf of each table listed on the free list; two pages at once.
TEST_F(RepairSweepTest, SavesPutBackAndTwoPagesAtOnce)
{
    QTemporaryDir made;
    const QString base = made.filePath(QStringLiteral("base.MDB"));
    appraisaldb::CreateAppraisalDatabase(base);
    FillAppraisals(base);
    ChangeAppraisals(base);
    const struct {
        const char* save;
        void (*apply)(Database&);
    } saves[] = {{"a stone's price and its appraisal's totals", &SaveAPrice},
                 {"a photo's note", &SaveANote},
                 {"thirty appraisals", &SaveThirtyAppraisals},
                 {"a table made and a field added", &SaveATableAndAField}};
    Tally tally;
    QString from = base;
    int step = 0;
    std::map<QString, int> changed;
    for (const auto& save : saves) {
        const QString to = made.filePath(QStringLiteral("save%1.MDB").arg(++step));
        ASSERT_NO_FATAL_FAILURE(Save(from, to, save.apply));
        const Held after = ReadHeld(to);
        const int pages = int(SaveDamages(after, FileBytes(from), QString()).size());
        changed[QString::fromLatin1(save.save)] = pages;
        SweepSave(from, to, QString::fromLatin1(save.save), QStringLiteral("APPRAISE.MDB"), true, &tally, step == 1);
        from = to;
    }
    Report("APPRAISE.MDB (saves)", tally);
    EXPECT_GE(changed["thirty appraisals"], 10);
    EXPECT_GE(changed["a table made and a field added"], 3);
    ExpectFloors(tally, {{"put back from before a save", 30}, {"free list lists a page in use", 4},
                         {"two pages: a leaf and its parent", 2}, {"two pages: a leaf and an index page", 6}});
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

TEST_F(RepairSweepTest, EveryHeaderByteOfAppraisalsWithTheEarlierSums)
{
    QTemporaryDir made;
    const QString sound = made.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(sound);
    FillAppraisals(sound);
    testsupport::WriteEarlierChecksums(sound);

    Tally tally;
    Sweep(sound, QString(), QStringLiteral("APPRAISE.MDB"), true, &tally, false);
    Report("APPRAISE.MDB (earlier sums)", tally);
    EXPECT_GE(tally.cases, 300);
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

TEST_F(RepairSweepTest, EveryPageAndHeaderByteOfTheSettings)
{
    QTemporaryDir made;
    const QString before = made.filePath(QStringLiteral("before.MDB"));
    const QString sound = made.filePath(QStringLiteral("marvane.MDB"));
    settings::BuildShippedSettingsDatabase(before);
    FillSettings(before);
    ASSERT_TRUE(QFile::copy(before, sound));
    ChangeSettings(sound);
    const Held held = ReadHeld(sound);
    ASSERT_EQ(held.rows.at(QStringLiteral("11Logins")).size(), 6);

    Tally tally;
    Sweep(sound, before, QStringLiteral("marvane.MDB"), false, &tally);
    const QString after = made.filePath(QStringLiteral("login.MDB"));
    ASSERT_NO_FATAL_FAILURE(Save(sound, after, &SaveALogin));
    SweepSave(sound, after, QStringLiteral("a login"), QStringLiteral("marvane.MDB"), false, &tally, true);
    Report("marvane.MDB", tally);
    EXPECT_GE(tally.cases, 300 + 4 * held.pages);
    ExpectFloors(tally, {{"header", 300}, {"zeroed", int(held.pages)}, {"row id", 5}, {"record header", 20},
                         {"zeros across two pages", 10}, {"put back from before a change", 3},
                         {"put back from before a save", 3}, {"two pages: a leaf and an index page", 5}});
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

} // namespace

namespace {

// The first sector zeroed (the header, 512 bytes, the whole first page): the open meets damage and the
// repair is offered (never "DB10"), and the programs' repair rebuilds the file from its pages with every
// row they hold (never "DB12").
TEST_F(RepairSweepTest, AFileWhoseFirstSectorIsZeroedIsOfferedTheRepairAndKeepsItsRows)
{
    const QString path = home.filePath(QStringLiteral("APPRAISE.MDB"));
    appshell::txtAppraiseDbFile = path;
    for (const int length : {100, 512, 4096}) {
        SCOPED_TRACE(length);
        QFile::remove(path);
        appraisaldb::CreateAppraisalDatabase(path);
        FillAppraisals(path);
        const QStringList tables{QStringLiteral("1Clients"), QStringLiteral("2Jewelry"), QStringLiteral("3GemStones"),
                                 QStringLiteral("3Photos")};
        const auto sound = AllRows(path, tables);
        QByteArray bytes = FileBytes(path);
        bytes.replace(0, length, QByteArray(length, '\0'));
        WriteBytes(path, bytes);

        try {
            appraisaldb::OpenAppraisalDatabase(path);
            ADD_FAILURE() << "the open met no damage";
        } catch (const jet::JetError& error) {
            EXPECT_TRUE(appshell::IsRepairableDamage(error, path)) << error.text().toStdString();
        } catch (const platform::ui::FatalErrorException& fatal) {
            ADD_FAILURE() << fatal.info().key.toStdString();
        }
        messages.clear();
        try {
            EXPECT_TRUE(appraisaldb::RepairDatabaseFile(path));
        } catch (const platform::ui::FatalErrorException& fatal) {
            ADD_FAILURE() << fatal.info().key.toStdString() << " " << fatal.info().extra.toStdString();
        }
        EXPECT_EQ(AllRows(path, tables), sound);
    }
}

} // namespace
