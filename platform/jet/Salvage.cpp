#include "platform/jet/Salvage.h"

#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"

#include <QThread>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <set>

namespace platform::jet::detail {

namespace {

uint32_t U32(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

int U16(const unsigned char* at)
{
    return (at[0] << 8) | at[1];
}

// A varint of the file format (one to nine bytes) at at, ending before end; *used is its length, 0 when
// it runs past end.
uint64_t Varint(const unsigned char* at, const unsigned char* end, int* used)
{
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at + i >= end) {
            break;
        }
        const unsigned char c = at[i];
        if (i == 8) {
            *used = 9;
            return (value << 8) | c;
        }
        value = (value << 7) | (c & 0x7f);
        if (!(c & 0x80)) {
            *used = i + 1;
            return value;
        }
    }
    *used = 0;
    return 0;
}

bool TablePage(PageKind kind)
{
    return kind == PageKind::TableInterior || kind == PageKind::TableLeaf;
}

} // namespace

struct FilePages::Cell {
    int64_t child = 0; // an interior page's left child
    int64_t rowId = 0; // of a table page's cell
    int64_t payloadSize = 0;
    int offset = 0; // where the payload begins in the page
    int64_t local = 0;
    int64_t firstOverflow = 0;
    bool broken = false; // its bytes run past the page
};

FilePages::FilePages(const QString& path)
{
    vfs_ = sqlite3_vfs_find(SalvageVfs());
    if (!vfs_) {
        return;
    }
    std::vector<char> full(size_t(vfs_->mxPathname) + 1);
    if (vfs_->xFullPathname(vfs_, path.toUtf8().constData(), vfs_->mxPathname + 1, full.data()) != SQLITE_OK) {
        return;
    }
    // The name as the engine hands it to a file system, with an empty list of parameters after it; the
    // file keeps it while open.
    name_.assign(full.data(), full.data() + std::strlen(full.data()));
    name_.insert(name_.end(), 3, '\0');
    memory_ = std::make_unique<char[]>(size_t(vfs_->szOsFile));
    file_ = reinterpret_cast<sqlite3_file*>(memory_.get());
    int flags = 0;
    if (vfs_->xOpen(vfs_, name_.data(), file_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) != SQLITE_OK) {
        if (file_->pMethods) {
            file_->pMethods->xClose(file_);
        }
        file_ = nullptr;
        return;
    }
    // The shared lock of every reader: no program writes the file while its pages are read.
    for (int waited = 0;; waited += 50) {
        const int rc = file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED);
        if (rc == SQLITE_OK) {
            locked_ = true;
            break;
        }
        if ((rc & 0xff) != SQLITE_BUSY || waited >= LockWaitMilliseconds()) {
            return;
        }
        QThread::msleep(50);
    }
    unsigned char header[100];
    sqlite3_int64 size = 0;
    if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size < 100 ||
        file_->pMethods->xRead(file_, header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, "SQLite format 3", 16) != 0) {
        return;
    }
    int pageSize = U16(header + 16);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || pageSize - header[20] < 480) {
        return;
    }
    pageSize_ = pageSize;
    // The walk of a large file's trees meets its pages in about the order they lie in.
    ReadAhead(file_);
    usable_ = pageSize - header[20];
    const uint32_t encoding = U32(header + 56);
    encoding_ = encoding >= 1 && encoding <= 3 ? int(encoding) : 1;
    pages_ = size / pageSize;
    open_ = true;
}

FilePages::~FilePages()
{
    if (file_) {
        if (locked_) {
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
        }
        file_->pMethods->xClose(file_);
    }
}

bool FilePages::Read(int64_t n, std::vector<unsigned char>* bytes)
{
    if (!open_ || n < 1 || n > pages_ || n == LockBytePage(uint32_t(pageSize_))) {
        return false;
    }
    bytes->resize(size_t(pageSize_));
    return file_->pMethods->xRead(file_, bytes->data(), pageSize_, (n - 1) * int64_t(pageSize_)) == SQLITE_OK;
}

std::vector<int64_t> FilePages::FailedPages() const
{
    return detail::FailedPages(file_);
}

bool FilePages::Parse(int64_t n, const std::vector<unsigned char>& bytes, PageKind* kind, std::vector<Cell>* cells,
                      int64_t* rightChild) const
{
    const int h = n == 1 ? 100 : 0;
    const unsigned char* p = bytes.data();
    const unsigned char* end = p + usable_;
    uint8_t type = p[h];
    // A page that failed its check whose kind byte is one bit off one kind of leaf alone is read as that
    // leaf (a schema leaf's definitions are then found). An interior page is not: the leaves below it are
    // found as leaves no tree reaches.
    if (type != 2 && type != 5 && type != 10 && type != 13) {
        int near = 0;
        for (const uint8_t k : {uint8_t(2), uint8_t(5), uint8_t(10), uint8_t(13)}) {
            if (std::popcount(uint8_t(p[h] ^ k)) == 1) {
                ++near;
                type = k;
            }
        }
        const std::vector<int64_t> failed = detail::FailedPages(file_);
        if (near != 1 || (type != 10 && type != 13) || std::find(failed.begin(), failed.end(), n) == failed.end()) {
            type = p[h];
        }
    }
    switch (type) {
    case 2:
        *kind = PageKind::IndexInterior;
        break;
    case 5:
        *kind = PageKind::TableInterior;
        break;
    case 10:
        *kind = PageKind::IndexLeaf;
        break;
    case 13:
        *kind = PageKind::TableLeaf;
        break;
    default:
        *kind = PageKind::Other;
        return false;
    }
    const bool interior = *kind == PageKind::IndexInterior || *kind == PageKind::TableInterior;
    const int pointers = h + (interior ? 12 : 8);
    const int count = U16(p + h + 3);
    if (pointers + 2 * count > usable_) {
        *kind = PageKind::Other;
        return false;
    }
    *rightChild = interior ? int64_t(U32(p + h + 8)) : 0;
    const int64_t u = usable_;
    const int64_t most = *kind == PageKind::TableLeaf ? u - 35 : (u - 12) * 64 / 255 - 23;
    const int64_t least = (u - 12) * 32 / 255 - 23;
    for (int i = 0; i < count; ++i) {
        const int at = U16(p + pointers + 2 * i);
        // A cell pointer out of the page leaves that cell out.
        if (at < pointers + 2 * count || at >= usable_ - 1) {
            continue;
        }
        Cell cell;
        const unsigned char* q = p + at;
        int used = 0;
        if (interior) {
            if (at + 4 > usable_) {
                continue;
            }
            cell.child = U32(q);
            q += 4;
        }
        if (*kind == PageKind::TableInterior) {
            cell.rowId = int64_t(Varint(q, end, &used));
            if (used) {
                cells->push_back(cell);
            }
            continue;
        }
        cell.payloadSize = int64_t(Varint(q, end, &used));
        if (!used) {
            continue;
        }
        q += used;
        if (*kind == PageKind::TableLeaf) {
            cell.rowId = int64_t(Varint(q, end, &used));
            if (!used) {
                continue;
            }
            q += used;
        }
        const int64_t size = cell.payloadSize;
        // No row holds more bytes than the file: a spoilt size is no reason to ask for more memory.
        if (size < 0 || size > (int64_t(1) << 31) || size > pages_ * int64_t(usable_)) {
            cell.broken = true;
        } else if (size <= most) {
            cell.local = size;
        } else {
            const int64_t k = least + (size - least) % (u - 4);
            cell.local = k <= most ? k : least;
        }
        cell.offset = int(q - p);
        const int64_t localEnd = cell.offset + cell.local + (size > cell.local ? 4 : 0);
        if (cell.broken || localEnd > usable_) {
            cell.broken = true;
        } else if (size > cell.local) {
            cell.firstOverflow = U32(p + cell.offset + cell.local);
        }
        cells->push_back(cell);
    }
    return true;
}

bool FilePages::Payload(const std::vector<unsigned char>& bytes, const Cell& cell, QByteArray* payload,
                        std::vector<int64_t>* overflow)
{
    if (cell.broken) {
        return false;
    }
    // Sized by the pages read, not by the size the cell says: a spoilt size is no reason to ask for memory.
    if (payload) {
        payload->resize(qsizetype(cell.local));
        std::memcpy(payload->data(), bytes.data() + cell.offset, size_t(cell.local));
    }
    int64_t have = cell.local;
    int64_t next = cell.firstOverflow;
    std::vector<unsigned char> page;
    std::set<int64_t> seen;
    while (have < cell.payloadSize) {
        if (next < 2 || next > pages_ || !seen.insert(next).second || !Read(next, &page)) {
            return false;
        }
        overflow->push_back(next);
        const int64_t take = std::min<int64_t>(cell.payloadSize - have, usable_ - 4);
        if (payload) {
            payload->append(reinterpret_cast<const char*>(page.data()) + 4, qsizetype(take));
        }
        have += take;
        next = U32(page.data());
    }
    return true;
}

PageKind FilePages::KindOf(int64_t n)
{
    std::vector<unsigned char> bytes;
    std::vector<Cell> cells;
    PageKind kind = PageKind::Other;
    int64_t right = 0;
    if (Read(n, &bytes)) {
        Parse(n, bytes, &kind, &cells, &right);
    }
    return kind;
}

std::vector<TreePage> FilePages::Tree(int64_t root)
{
    std::vector<TreePage> pages;
    // A file past a gigabyte has a quarter of a million pages or more: a bit each.
    std::vector<bool> seen(size_t(std::max<int64_t>(pages_, 0)) + 1);
    const auto firstSight = [&](int64_t n) {
        if (n < 1 || n > pages_ || seen[size_t(n)]) {
            return false;
        }
        seen[size_t(n)] = true;
        return true;
    };
    std::vector<int64_t> pending{root};
    std::vector<unsigned char> bytes;
    bool family = false; // whether the root is a table's page (its children must be too)
    while (!pending.empty()) {
        const int64_t n = pending.back();
        pending.pop_back();
        if (!firstSight(n) || !Read(n, &bytes)) {
            continue;
        }
        PageKind kind = PageKind::Other;
        std::vector<Cell> cells;
        int64_t right = 0;
        if (!Parse(n, bytes, &kind, &cells, &right)) {
            // A page the tree leads to that is no longer one of its pages: the tree's still.
            pages.push_back({n, PageKind::Other, {}});
            continue;
        }
        if (n == root) {
            family = TablePage(kind);
        } else if (TablePage(kind) != family) {
            continue; // a pointer spoilt into another kind of tree
        }
        TreePage page{n, kind, {}};
        std::vector<TreePage> overflowPages;
        for (const Cell& cell : cells) {
            if (cell.child) {
                pending.push_back(cell.child);
            }
            if (kind == PageKind::TableLeaf) {
                page.rowIds.push_back(cell.rowId);
            }
            if (kind != PageKind::TableInterior && cell.payloadSize > cell.local) {
                std::vector<int64_t> chain;
                Payload(bytes, cell, nullptr, &chain); // only the pages it goes on to
                for (const int64_t o : chain) {
                    if (firstSight(o)) {
                        overflowPages.push_back({o, PageKind::Overflow,
                                                 kind == PageKind::TableLeaf ? std::vector<int64_t>{cell.rowId}
                                                                             : std::vector<int64_t>{}});
                    }
                }
            }
        }
        if (right) {
            pending.push_back(right);
        }
        pages.push_back(std::move(page));
        pages.insert(pages.end(), std::make_move_iterator(overflowPages.begin()),
                     std::make_move_iterator(overflowPages.end()));
    }
    return pages;
}

std::vector<StoredRow> FilePages::LeafRows(int64_t n)
{
    std::vector<StoredRow> rows;
    std::vector<unsigned char> bytes;
    std::vector<Cell> cells;
    PageKind kind = PageKind::Other;
    int64_t right = 0;
    if (!Read(n, &bytes) || !Parse(n, bytes, &kind, &cells, &right) || kind != PageKind::TableLeaf) {
        return rows;
    }
    for (const Cell& cell : cells) {
        StoredRow row;
        row.rowId = cell.rowId;
        QByteArray payload;
        row.whole = Payload(bytes, cell, &payload, &row.overflow) && DecodeRecord(payload, encoding_, &row.values);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int64_t> FilePages::FreePages()
{
    std::vector<int64_t> free;
    std::vector<unsigned char> bytes;
    if (!Read(1, &bytes)) {
        return free;
    }
    std::set<int64_t> seen;
    int64_t trunk = U32(bytes.data() + 32);
    const int64_t most = (usable_ - 8) / 4;
    while (trunk >= 2 && trunk <= pages_ && seen.insert(trunk).second && Read(trunk, &bytes)) {
        free.push_back(trunk);
        const int64_t count = std::min<int64_t>(U32(bytes.data() + 4), most);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t leaf = U32(bytes.data() + 8 + 4 * i);
            if (leaf >= 2 && leaf <= pages_) {
                free.push_back(leaf);
            }
        }
        trunk = U32(bytes.data());
    }
    return free;
}

bool DecodeRecord(const QByteArray& payload, int encoding, std::vector<StoredValue>* values)
{
    const auto* p = reinterpret_cast<const unsigned char*>(payload.constData());
    const unsigned char* end = p + payload.size();
    int used = 0;
    const uint64_t headerSize = Varint(p, end, &used);
    if (!used || headerSize < uint64_t(used) || headerSize > uint64_t(payload.size())) {
        return false;
    }
    const unsigned char* type = p + used;
    const unsigned char* typesEnd = p + headerSize;
    const unsigned char* body = typesEnd;
    while (type < typesEnd) {
        const uint64_t serial = Varint(type, typesEnd, &used);
        if (!used) {
            return false;
        }
        type += used;
        StoredValue value;
        uint64_t length = 0;
        static const int kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (serial >= 1 && serial <= 6) {
            length = uint64_t(kIntegerBytes[serial]);
        } else if (serial == 7) {
            length = 8;
        } else if (serial == 10 || serial == 11) {
            return false;
        } else if (serial >= 12) {
            length = (serial - 12) / 2;
        }
        if (length > uint64_t(end - body)) {
            return false;
        }
        if (serial >= 1 && serial <= 7) {
            uint64_t bits = 0;
            for (uint64_t i = 0; i < length; ++i) {
                bits = (bits << 8) | body[i];
            }
            if (serial == 7) {
                value.type = SQLITE_FLOAT;
                std::memcpy(&value.real, &bits, sizeof value.real);
            } else {
                value.type = SQLITE_INTEGER;
                const int shift = int(64 - 8 * length);
                value.integer = shift > 0 ? int64_t(bits << shift) >> shift : int64_t(bits);
            }
        } else if (serial == 8 || serial == 9) {
            value.type = SQLITE_INTEGER;
            value.integer = serial == 9 ? 1 : 0;
        } else if (serial >= 12) {
            const auto* bytes = reinterpret_cast<const char*>(body);
            if (serial % 2 == 0) {
                value.type = SQLITE_BLOB;
                value.bytes = QByteArray(bytes, qsizetype(length));
            } else {
                value.type = SQLITE_TEXT;
                if (encoding == 1) {
                    value.bytes = QByteArray(bytes, qsizetype(length));
                } else {
                    QString text(qsizetype(length / 2), Qt::Uninitialized);
                    for (qsizetype i = 0; i < text.size(); ++i) {
                        const unsigned char a = body[2 * i];
                        const unsigned char b = body[2 * i + 1];
                        text[i] = QChar(encoding == 2 ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
                    }
                    value.bytes = text.toUtf8();
                }
            }
        }
        body += length;
        values->push_back(std::move(value));
    }
    return true;
}

QChar Affinity(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT"))) {
        return QLatin1Char('I');
    }
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT"))) {
        return QLatin1Char('T');
    }
    if (type.isEmpty() || type.contains(QLatin1String("BLOB"))) {
        return QLatin1Char('B');
    }
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB"))) {
        return QLatin1Char('R');
    }
    return QLatin1Char('N');
}

namespace {

// Whether a column of the affinity can hold the value as stored (the engine stores a whole number of a
// real column as an integer, and turns numbers into text in a text column; the layer writes no bytes
// into a text field).
bool Holds(QChar affinity, const StoredValue& value)
{
    if (value.type == SQLITE_NULL) {
        return true;
    }
    switch (affinity.unicode()) {
    case 'I':
    case 'R':
        return value.type == SQLITE_INTEGER || value.type == SQLITE_FLOAT;
    case 'T':
        return value.type == SQLITE_TEXT;
    case 'N':
        return value.type != SQLITE_BLOB;
    default:
        return true;
    }
}

// Whether the rows can be the table's: none with more values than it has columns, each value of a kind
// its column holds; with wholeWidth, the widest row fills every column.
bool Fits(const SalvageTable& table, const std::vector<StoredRow>& rows, bool wholeWidth)
{
    size_t widest = 0;
    for (const StoredRow& row : rows) {
        if (!row.whole) {
            continue;
        }
        if (row.values.size() > size_t(table.affinities.size())) {
            return false;
        }
        for (size_t i = 0; i < row.values.size(); ++i) {
            const StoredValue& value = row.values[i];
            const bool fits = int(i) == table.rowIdColumn ? value.type == SQLITE_NULL
                                                          : Holds(table.affinities.at(qsizetype(i)), value);
            if (!fits) {
                return false;
            }
        }
        widest = std::max(widest, row.values.size());
    }
    return !wholeWidth || widest == size_t(table.affinities.size());
}

QString Text(const StoredValue& value)
{
    return QString::fromUtf8(value.bytes);
}

// A row of the file's own definitions: type, name, table, first page, statement.
bool IsDefinitionRow(const StoredRow& row)
{
    const std::vector<StoredValue>& v = row.values;
    if (!row.whole || v.size() != 5 || v[0].type != SQLITE_TEXT || v[1].type != SQLITE_TEXT ||
        v[2].type != SQLITE_TEXT || (v[3].type != SQLITE_INTEGER && v[3].type != SQLITE_NULL)) {
        return false;
    }
    const QByteArray& type = v[0].bytes;
    return type == "table" || type == "index" || type == "view" || type == "trigger";
}

void Claim(FoundTables* found, const QString& table, int64_t page, const std::vector<int64_t>& rowIds, bool leaf)
{
    found->pageTable[page] = table;
    found->pageRows[page] = rowIds;
    if (leaf) {
        found->leaves[table].push_back(page);
    }
}

// The first pages of the file's table trees no definition leads to, taken for the program's tables by the
// order they were made in: the engine gives each new table the next page, a tree keeps its first page as it
// grows, and a compact makes them anew in the same order. The roots the definitions still name are fixed
// points; a root is taken only when every way of matching all roots in order to tables of their shape
// gives it the same table.
void ByCreationOrder(FilePages& file, const std::vector<SalvageTable>& tables,
                     const std::map<QString, std::vector<int64_t>>& named, const std::set<int64_t>& free,
                     FoundTables* found)
{
    std::vector<const SalvageTable*> made;
    for (const SalvageTable& table : tables) {
        if (table.root > 0) {
            made.push_back(&table);
        }
    }
    std::sort(made.begin(), made.end(), [](const SalvageTable* a, const SalvageTable* b) { return a->root < b->root; });
    std::map<int64_t, QString> claimedRoots; // the roots the definitions name whose trees were taken
    for (const auto& [name, roots] : named) {
        for (const int64_t root : roots) {
            const auto owner = found->pageTable.find(root);
            if (owner != found->pageTable.end() && owner->second.toLower() == name) {
                claimedRoots[root] = name;
            }
        }
    }
    std::set<int64_t> below; // pages some table tree leads to from above
    std::vector<int64_t> pages;
    for (int64_t n = 2; n <= file.PageCount(); ++n) {
        if (free.count(n) || found->definitionPages.count(n)) {
            continue;
        }
        const PageKind kind = file.KindOf(n);
        if (kind == PageKind::TableInterior && !below.count(n)) {
            for (const TreePage& page : file.Tree(n)) {
                if (page.page != n) {
                    below.insert(page.page);
                }
            }
        }
        if (TablePage(kind)) {
            pages.push_back(n);
        }
    }
    std::vector<int64_t> roots;
    for (const int64_t n : pages) {
        if (!below.count(n) && (claimedRoots.count(n) || !found->pageTable.count(n))) {
            roots.push_back(n);
        }
    }
    const size_t r = roots.size();
    const size_t t = made.size();
    if (r == 0 || r > t || r * t > 1000000) {
        return;
    }
    std::set<QString> taken;
    for (const auto& [root, name] : claimedRoots) {
        taken.insert(name);
    }
    std::vector<std::vector<TreePage>> trees(r);
    std::vector<std::vector<char>> fits(r, std::vector<char>(t, 0));
    for (size_t i = 0; i < r; ++i) {
        const auto claimed = claimedRoots.find(roots[i]);
        if (claimed == claimedRoots.end()) {
            trees[i] = file.Tree(roots[i]);
        }
        for (size_t j = 0; j < t; ++j) {
            const QString name = made[j]->name.toLower();
            if (claimed != claimedRoots.end()) {
                fits[i][j] = name == claimed->second;
                continue;
            }
            fits[i][j] = !taken.count(name) && std::all_of(trees[i].begin(), trees[i].end(), [&](const TreePage& page) {
                return !found->pageTable.count(page.page) && !found->definitionPages.count(page.page) &&
                       (page.kind != PageKind::TableLeaf || Fits(*made[j], file.LeafRows(page.page), false));
            });
        }
    }
    // before[i][j]: roots before i can be matched in order to tables before j; after[i][j]: roots from i
    // to tables from j.
    std::vector<std::vector<char>> before(r + 1, std::vector<char>(t + 1, 0));
    std::vector<std::vector<char>> after(r + 1, std::vector<char>(t + 1, 0));
    for (size_t j = 0; j <= t; ++j) {
        before[0][j] = 1;
        after[r][j] = 1;
    }
    for (size_t i = 1; i <= r; ++i) {
        for (size_t j = 1; j <= t; ++j) {
            before[i][j] = before[i][j - 1] || (before[i - 1][j - 1] && fits[i - 1][j - 1]);
        }
    }
    for (size_t i = r; i-- > 0;) {
        for (size_t j = t; j-- > 0;) {
            after[i][j] = after[i][j + 1] || (fits[i][j] && after[i + 1][j + 1]);
        }
    }
    for (size_t i = 0; i < r; ++i) {
        if (claimedRoots.count(roots[i])) {
            continue;
        }
        std::vector<size_t> possible;
        for (size_t j = 0; j < t; ++j) {
            if (fits[i][j] && before[i][j] && after[i + 1][j + 1]) {
                possible.push_back(j);
            }
        }
        if (possible.size() != 1) {
            continue;
        }
        for (const TreePage& page : trees[i]) {
            Claim(found, made[possible.front()]->name, page.page, page.rowIds, page.kind == PageKind::TableLeaf);
        }
    }
}

} // namespace

std::vector<const SalvageTable*> TablesOfShape(const std::vector<StoredRow>& rows,
                                               const std::vector<SalvageTable>& tables)
{
    std::vector<const SalvageTable*> fitting;
    for (const SalvageTable& table : tables) {
        if (Fits(table, rows, true)) {
            fitting.push_back(&table);
        }
    }
    return fitting;
}

std::map<QString, std::vector<int64_t>> StrayLeaves(FilePages& file, const std::vector<bool>& reached,
                                                    const std::vector<SalvageTable>& tables,
                                                    const std::set<QString>& hurt)
{
    std::map<QString, std::vector<int64_t>> found;
    const std::vector<int64_t> freeList = file.FreePages();
    const std::set<int64_t> free(freeList.begin(), freeList.end());
    std::set<int64_t> overflow; // pages a stray leaf's rows continue on: no leaves themselves
    for (int64_t n = 2; n <= file.PageCount(); ++n) {
        if ((size_t(n) < reached.size() && reached[size_t(n)]) || free.count(n) || overflow.count(n) || file.KindOf(n) != PageKind::TableLeaf) {
            continue;
        }
        const std::vector<StoredRow> rows = file.LeafRows(n);
        if (rows.empty()) {
            continue;
        }
        std::vector<const SalvageTable*> fitting = TablesOfShape(rows, tables);
        // Of several tables of the shape, the one whose tree was spoilt.
        if (fitting.size() > 1) {
            fitting.erase(std::remove_if(fitting.begin(), fitting.end(),
                                         [&](const SalvageTable* t) { return !hurt.count(t->name.toLower()); }),
                          fitting.end());
        }
        if (fitting.size() != 1 || !fitting.front()->kept) {
            continue;
        }
        for (const StoredRow& row : rows) {
            overflow.insert(row.overflow.begin(), row.overflow.end());
        }
        found[fitting.front()->name].push_back(n);
    }
    return found;
}

FoundTables FindTables(FilePages& file, const std::vector<SalvageTable>& tables)
{
    FoundTables found;
    const std::vector<int64_t> freeList = file.FreePages();
    const std::set<int64_t> free(freeList.begin(), freeList.end());
    std::vector<int64_t> leaves;
    for (int64_t n = 1; n <= file.PageCount(); ++n) {
        if (!free.count(n) && file.KindOf(n) == PageKind::TableLeaf) {
            leaves.push_back(n);
        }
    }
    // The file's own definitions, wherever their leaves lie, by the tables' names.
    found.definitionPages.insert(1);
    std::set<int64_t> schemaLeaves;
    for (const TreePage& page : file.Tree(1)) {
        if (page.kind == PageKind::TableInterior) {
            found.definitionPages.insert(page.page);
        } else if (page.kind == PageKind::TableLeaf) {
            schemaLeaves.insert(page.page);
        }
    }
    std::map<QString, std::vector<int64_t>> named;
    for (const int64_t leaf : leaves) {
        const std::vector<StoredRow> rows = file.LeafRows(leaf);
        const auto shaped = size_t(std::count_if(rows.begin(), rows.end(), IsDefinitionRow));
        if (shaped == 0 || 2 * shaped < rows.size()) {
            continue;
        }
        found.definitionPages.insert(leaf);
        for (const StoredRow& row : rows) {
            found.definitionPages.insert(row.overflow.begin(), row.overflow.end());
            if (IsDefinitionRow(row) && row.values[0].bytes == "table" && row.values[3].type == SQLITE_INTEGER &&
                row.values[3].integer > 1) {
                named[Text(row.values[1]).toLower()].push_back(row.values[3].integer);
            }
        }
    }
    // A table named there, with the tree at its first page when the rows in it are of its shape.
    for (const SalvageTable& table : tables) {
        for (const int64_t root : named[table.name.toLower()]) {
            const std::vector<TreePage> tree = file.Tree(root);
            if (tree.empty() || !TablePage(tree.front().kind)) {
                continue;
            }
            const bool fits = std::all_of(tree.begin(), tree.end(), [&](const TreePage& page) {
                if (found.pageTable.count(page.page) || found.definitionPages.count(page.page)) {
                    return false;
                }
                return page.kind != PageKind::TableLeaf || Fits(table, file.LeafRows(page.page), false);
            });
            if (!fits) {
                continue;
            }
            for (const TreePage& page : tree) {
                Claim(&found, table.name, page.page, page.rowIds, page.kind == PageKind::TableLeaf);
            }
            break;
        }
    }
    ByCreationOrder(file, tables, named, free, &found);
    // Leaves no definition leads to: by the shape of their rows.
    for (const int64_t leaf : leaves) {
        if (found.pageTable.count(leaf) || found.definitionPages.count(leaf)) {
            continue;
        }
        const std::vector<StoredRow> rows = file.LeafRows(leaf);
        if (rows.empty()) {
            continue;
        }
        const std::vector<const SalvageTable*> fitting = TablesOfShape(rows, tables);
        // A damaged leaf of the schema's own tree holding no row of any table: spoilt definitions, which
        // the program's schema stands in for, not rows lost.
        if (fitting.empty() && schemaLeaves.count(leaf)) {
            continue;
        }
        // Rows that only tables made anew could hold are theirs, whichever it is.
        const bool noneKept = !fitting.empty() && std::none_of(fitting.begin(), fitting.end(),
                                                               [](const SalvageTable* t) { return t->kept; });
        if (fitting.size() != 1 && !noneKept) {
            found.untoldRows += int64_t(rows.size());
            if (fitting.size() > 1) {
                found.rowsOfSeveral += int64_t(rows.size());
            }
            continue;
        }
        std::vector<int64_t> ids;
        for (const StoredRow& row : rows) {
            ids.push_back(row.rowId);
            for (const int64_t page : row.overflow) {
                Claim(&found, fitting.front()->name, page, {row.rowId}, false);
            }
        }
        Claim(&found, fitting.front()->name, leaf, ids, true);
    }
    return found;
}

} // namespace platform::jet::detail
