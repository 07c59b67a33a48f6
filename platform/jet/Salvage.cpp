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
    partial_ = size % pageSize != 0;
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

bool FilePages::Failed(int64_t n) const
{
    const std::vector<int64_t> failed = detail::FailedPages(file_);
    return std::find(failed.begin(), failed.end(), n) != failed.end();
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
        if (next < 2 || next > pages_ || !seen.insert(next).second ||
            (size_t(next) < noOverflow_.size() && noOverflow_[size_t(next)]) || !Read(next, &page)) {
            return false;
        }
        const int64_t take = std::min<int64_t>(cell.payloadSize - have, usable_ - 4);
        // A page that failed its check holds none of the row's bytes where it is zeroed, or leads nowhere
        // though more are to come.
        if (Failed(next)) {
            const uint32_t after = U32(page.data());
            const bool zeroed = std::all_of(page.begin(), page.begin() + usable_, [](unsigned char b) { return b == 0; });
            if (zeroed || (have + take < cell.payloadSize && (after < 2 || after > pages_))) {
                overflow->push_back(next); // the row's still: its bytes stop there
                return false;
            }
        }
        overflow->push_back(next);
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

std::vector<TreePage> FilePages::Tree(int64_t root, std::vector<int64_t>* again)
{
    std::vector<TreePage> pages;
    // A file past a gigabyte has a quarter of a million pages or more: a bit each.
    std::vector<bool> seen(size_t(std::max<int64_t>(pages_, 0)) + 1);
    const auto firstSight = [&](int64_t n) {
        if (n < 1 || n > pages_) {
            return false;
        }
        if (seen[size_t(n)]) {
            if (again) {
                again->push_back(n);
            }
            return false;
        }
        seen[size_t(n)] = true;
        return true;
    };
    struct Pending {
        int64_t page;
        int64_t low;
        int64_t high;
        bool bounded;
        int64_t parent;
    };
    std::vector<Pending> pending{{root, INT64_MIN, INT64_MAX, true, 0}};
    std::vector<unsigned char> bytes;
    bool family = false; // whether the root is a table's page (its children must be too)
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        const int64_t n = at.page;
        if (n > pages_ && n <= pages_ + 1 && partial_) {
            // The page the file was cut short inside: the tree's, none of its rows there whole.
            pages.push_back({n, PageKind::Other, {}, at.low, at.high, false, at.parent});
            continue;
        }
        if (!firstSight(n) || !Read(n, &bytes)) {
            continue;
        }
        PageKind kind = PageKind::Other;
        std::vector<Cell> cells;
        int64_t right = 0;
        if (!Parse(n, bytes, &kind, &cells, &right)) {
            // A page the tree leads to that is no longer one of its pages: the tree's still, its rows where
            // the page above puts them.
            pages.push_back({n, PageKind::Other, {}, at.low, at.high, at.bounded, at.parent});
            continue;
        }
        if (n == root) {
            family = TablePage(kind);
        } else if (TablePage(kind) != family) {
            continue; // a pointer spoilt into another kind of tree
        }
        // The keys of a page that failed its check bound nothing below it.
        const bool trusted = at.bounded && !Failed(n);
        TreePage page{n, kind, {}, at.low, at.high, at.bounded, at.parent};
        std::vector<TreePage> overflowPages;
        int64_t low = at.low;
        for (const Cell& cell : cells) {
            if (cell.child) {
                const int64_t high = kind == PageKind::TableInterior ? cell.rowId : at.high;
                pending.push_back({cell.child, low, high, trusted && kind == PageKind::TableInterior, n});
                if (kind == PageKind::TableInterior) {
                    low = cell.rowId;
                }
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
                                                                             : std::vector<int64_t>{},
                                                 INT64_MIN, INT64_MAX, false, n});
                    }
                }
            }
        }
        if (right) {
            pending.push_back({right, low, at.high, trusted && kind == PageKind::TableInterior, n});
        }
        pages.push_back(std::move(page));
        pages.insert(pages.end(), std::make_move_iterator(overflowPages.begin()),
                     std::make_move_iterator(overflowPages.end()));
    }
    return pages;
}

bool StoredRow::Readable() const
{
    return !empty && (whole || std::any_of(read.begin(), read.end(), [](ValueRead r) { return r != ValueRead::Not; }));
}

std::vector<StoredRow> FilePages::LeafRows(int64_t n, const SalvageTable* shape)
{
    std::vector<StoredRow> rows;
    std::vector<unsigned char> bytes;
    std::vector<Cell> cells;
    PageKind kind = PageKind::Other;
    int64_t right = 0;
    if (!Read(n, &bytes) || !Parse(n, bytes, &kind, &cells, &right) || kind != PageKind::TableLeaf) {
        return rows;
    }
    int at = 0;
    for (const Cell& cell : cells) {
        StoredRow row;
        row.rowId = cell.rowId;
        row.cell = at++;
        row.empty = cell.payloadSize == 0 && !cell.broken;
        QByteArray payload;
        const bool chain = Payload(bytes, cell, &payload, &row.overflow);
        row.whole = chain && DecodeRecord(payload, encoding_, &row.values);
        if (!row.whole && shape && !cell.broken) {
            row.values.clear();
            row.told = DecodeFields(payload, cell.payloadSize, encoding_, shape->affinities, shape->rowIdColumn,
                                    &row.values, &row.read);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int64_t> FilePages::FreePages(std::vector<int64_t>* again)
{
    std::vector<int64_t> free;
    std::vector<unsigned char> bytes;
    if (!Read(1, &bytes)) {
        return free;
    }
    std::vector<bool> seen(size_t(std::max<int64_t>(pages_, 0)) + 1);
    const auto listed = [&](int64_t n) {
        if (seen[size_t(n)]) {
            if (again) {
                again->push_back(n);
            }
            return false;
        }
        seen[size_t(n)] = true;
        free.push_back(n);
        return true;
    };
    int64_t trunk = U32(bytes.data() + 32);
    const int64_t most = (usable_ - 8) / 4;
    while (trunk >= 2 && trunk <= pages_ && listed(trunk) && Read(trunk, &bytes)) {
        const int64_t count = std::min<int64_t>(U32(bytes.data() + 4), most);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t leaf = U32(bytes.data() + 8 + 4 * i);
            if (leaf >= 2 && leaf <= pages_) {
                listed(leaf);
            }
        }
        trunk = U32(bytes.data());
    }
    return free;
}

namespace {

// The length of a value of a serial type; false for a type no record holds.
bool SerialLength(uint64_t serial, uint64_t* length)
{
    static const int kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8};
    if (serial == 10 || serial == 11) {
        return false;
    }
    *length = serial <= 6 ? uint64_t(kIntegerBytes[serial]) : serial == 7 ? 8 : serial >= 12 ? (serial - 12) / 2 : 0;
    return true;
}

StoredValue DecodeValue(uint64_t serial, const unsigned char* body, uint64_t length, int encoding)
{
    StoredValue value;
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
    return value;
}

// Whether a column of the affinity (R: the row id's, which the record holds as Null) holds values of the
// serial type, as the layer writes them.
bool ColumnTakes(QChar affinity, bool rowId, uint64_t serial)
{
    if (rowId) {
        return serial == 0;
    }
    const bool number = serial <= 9;
    const bool text = serial >= 13 && serial % 2 == 1;
    switch (affinity.unicode()) {
    case 'I':
    case 'R':
        return number;
    case 'T':
        return serial == 0 || text;
    case 'N':
        return number || text;
    default:
        return true;
    }
}

// The bytes of text that end at whole characters.
QByteArray WholeCharacters(QByteArray bytes)
{
    qsizetype end = bytes.size();
    qsizetype start = end;
    while (start > 0 && (uint8_t(bytes[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start > 0) {
        const uint8_t lead = uint8_t(bytes[start - 1]);
        const qsizetype want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (end - (start - 1) < want) {
            end = start - 1;
        }
    }
    bytes.truncate(end);
    return bytes;
}

} // namespace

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
        uint64_t length = 0;
        if (!used || !SerialLength(serial, &length) || length > uint64_t(end - body)) {
            return false;
        }
        type += used;
        values->push_back(DecodeValue(serial, body, length, encoding));
        body += length;
    }
    // As the engine reads a record: its values fill it to its end.
    return body == end;
}

bool DecodeFields(const QByteArray& available, int64_t size, int encoding, const QString& affinities,
                  int rowIdColumn, std::vector<StoredValue>* values, std::vector<ValueRead>* read)
{
    const auto* p = reinterpret_cast<const unsigned char*>(available.constData());
    const int64_t have = available.size();
    const size_t n = size_t(affinities.size());
    values->assign(n, StoredValue());
    read->assign(n, ValueRead::Not);
    int used = 0;
    const uint64_t said = Varint(p, p + have, &used);
    if (!used || n == 0 || size <= 0) {
        return false;
    }
    const auto takes = [&](size_t column, uint64_t serial) {
        return column < n && ColumnTakes(affinities.at(qsizetype(column)), int(column) == rowIdColumn, serial);
    };
    // The types from the header's first type on, each ending at or before stop, at most count of them.
    const auto forward = [&](int64_t from, int64_t stop, size_t count, std::vector<uint64_t>* types) {
        int64_t at = from;
        while (types->size() < count && at < stop) {
            int length = 0;
            const uint64_t serial = Varint(p + at, p + stop, &length);
            uint64_t bytes = 0;
            if (!length || !SerialLength(serial, &bytes) || !takes(types->size(), serial)) {
                break;
            }
            types->push_back(serial);
            at += length;
        }
        return at;
    };
    // Where each value begins in the record, from the front (first the header's end) or from its end.
    std::vector<uint64_t> types;
    int64_t headerEnd = 0;
    size_t front = 0; // the values read from the front: types[0, front)
    size_t back = 0;  // and from the end: the last back of the n columns
    std::vector<uint64_t> backTypes; // in column order
    const auto lengthOf = [](uint64_t serial) {
        uint64_t length = 0;
        SerialLength(serial, &length);
        return int64_t(length);
    };
    const auto sum = [&](const std::vector<uint64_t>& of, size_t from, size_t to) {
        int64_t total = 0;
        for (size_t i = from; i < to; ++i) {
            total += lengthOf(of[i]);
        }
        return total;
    };
    bool found = false;
    uint64_t middleSerial = 0; // the spoilt type's, where its value's length tells it
    // The header whole as it says, or with its size spoilt (as many types as the table has columns).
    for (const int64_t end : {int64_t(said), int64_t(-1)}) {
        std::vector<uint64_t> t;
        const int64_t stop = end < 0 ? std::min<int64_t>(have, used + 9 * int64_t(n)) : end;
        if (end >= 0 && (end < used || end > have)) {
            continue;
        }
        const int64_t at = forward(used, stop, n, &t);
        if ((end < 0 || at == end) && !t.empty() && at + sum(t, 0, t.size()) == size) {
            types = t;
            headerEnd = at;
            front = t.size();
            found = true;
            break;
        }
    }
    // One spoilt byte among the types, the rest of the header whole: read forward from its start and
    // back from its end, the two readings meet but for the spoilt type (a few bytes, one value) whose
    // value's length is what the record's size leaves, and one its column can hold. The values before the
    // first place that fits, and after the last, are sure; where one place alone fits, all of them are.
    if (!found && int64_t(said) >= used && int64_t(said) <= have && int64_t(said) <= size) {
        const int64_t end = int64_t(said);
        std::vector<uint64_t> typesF;
        std::vector<int64_t> posF{used};
        forward(used, end, n, &typesF);
        for (size_t k = 0; k < typesF.size(); ++k) {
            int length = 0;
            Varint(p + posF.back(), p + end, &length);
            posF.push_back(posF.back() + length);
        }
        std::vector<uint64_t> typesB; // last first
        std::vector<int64_t> posB{end};
        for (int64_t at = end; typesB.size() < n && at > used && !(p[at - 1] & 0x80);) {
            int64_t start = at - 1;
            while (start > used && (p[start - 1] & 0x80) && at - start < 9) {
                --start;
            }
            int length = 0;
            const uint64_t serial = Varint(p + start, p + at, &length);
            uint64_t bytes = 0;
            if (length != at - start || !SerialLength(serial, &bytes) || !takes(n - 1 - typesB.size(), serial)) {
                break;
            }
            typesB.push_back(serial);
            at = start;
            posB.push_back(at);
        }
        size_t fewestFront = n;
        size_t fewestBack = n;
        std::vector<std::pair<size_t, int64_t>> fits; // the spoilt type's column and its value's length
        int64_t sumF = 0;
        for (size_t kf = 0; kf <= typesF.size(); ++kf) {
            const size_t kb = n - 1 - kf;
            if (kf >= n || kb > typesB.size() || posB[kb] - posF[kf] < 1 || posB[kb] - posF[kf] > 3) {
                sumF += kf < typesF.size() ? lengthOf(typesF[kf]) : 0;
                continue;
            }
            int64_t sumB = 0;
            for (size_t j = 0; j < kb; ++j) {
                sumB += lengthOf(typesB[j]);
            }
            const int64_t gap = size - end - sumF - sumB;
            const QChar affinity = affinities.at(qsizetype(kf));
            const bool number = affinity == QLatin1Char('I') || affinity == QLatin1Char('R');
            bool fitting = gap >= 0 && (int(kf) == rowIdColumn ? gap == 0 : !number || gap <= 4 || gap == 6 || gap == 8);
            if (fitting && affinity == QLatin1Char('T') && end + sumF + gap <= have) {
                const QByteArray text(reinterpret_cast<const char*>(p + end + sumF), qsizetype(gap));
                fitting = QString::fromUtf8(text).toUtf8() == text;
            }
            if (fitting) {
                fits.emplace_back(kf, gap);
                fewestFront = std::min(fewestFront, kf);
                fewestBack = std::min(fewestBack, kb);
            }
            sumF += kf < typesF.size() ? lengthOf(typesF[kf]) : 0;
        }
        if (!fits.empty()) {
            found = true;
            types.assign(typesF.begin(), typesF.begin() + std::ptrdiff_t(fewestFront));
            front = fewestFront;
            back = fewestBack;
            for (size_t j = fewestBack; j-- > 0;) {
                backTypes.push_back(typesB[j]);
            }
            headerEnd = end;
            if (fits.size() == 1) {
                const auto [column, gap] = fits.front();
                const QChar affinity = affinities.at(qsizetype(column));
                if (affinity == QLatin1Char('T')) {
                    middleSerial = uint64_t(13 + 2 * gap);
                } else if (affinity == QLatin1Char('I') && gap >= 1 && gap <= 6 && gap != 5) {
                    middleSerial = uint64_t(gap == 6 ? 5 : gap);
                }
            }
        }
    }
    // Else the places one spoilt type can be, more than one value left between the readings.
    if (!found && int64_t(said) >= used && int64_t(said) <= have && int64_t(said) <= size) {
        const int64_t end = int64_t(said);
        size_t fewestFront = n;
        size_t fewestBack = n;
        std::vector<uint64_t> longestFront;
        std::vector<uint64_t> longestBack;
        for (int64_t spoilt = used; spoilt < end; ++spoilt) {
            std::vector<uint64_t> f;
            forward(used, spoilt, n, &f);
            std::vector<uint64_t> b; // last first
            int64_t at = end;
            while (f.size() + b.size() < n && at > spoilt + 1) {
                if (p[at - 1] & 0x80) {
                    break;
                }
                int64_t start = at - 1;
                while (start > spoilt + 1 && (p[start - 1] & 0x80) && at - start < 9) {
                    --start;
                }
                if (start <= spoilt) {
                    break;
                }
                int length = 0;
                const uint64_t serial = Varint(p + start, p + at, &length);
                uint64_t bytes = 0;
                if (length != at - start || !SerialLength(serial, &bytes) || !takes(n - 1 - b.size(), serial)) {
                    break;
                }
                b.push_back(serial);
                at = start;
            }
            std::reverse(b.begin(), b.end());
            if (f.size() + b.size() >= n) {
                continue; // no value left for the spoilt byte
            }
            const int64_t gap = size - end - sum(f, 0, f.size()) - sum(b, 0, b.size());
            if (gap < 0) {
                continue;
            }
            found = true;
            if (f.size() < fewestFront) {
                fewestFront = f.size();
                longestFront = f;
            }
            if (b.size() < fewestBack) {
                fewestBack = b.size();
                longestBack = b;
            }
        }
        if (found) {
            types.assign(longestFront.begin(), longestFront.begin() + std::ptrdiff_t(fewestFront));
            front = fewestFront;
            back = fewestBack;
            backTypes.assign(longestBack.end() - std::ptrdiff_t(fewestBack), longestBack.end());
            headerEnd = end;
        }
    }
    if (!found) {
        return false;
    }
    const auto place = [&](size_t column, uint64_t serial, int64_t offset) {
        const int64_t length = lengthOf(serial);
        if (offset + length <= have) {
            (*values)[column] = DecodeValue(serial, p + offset, uint64_t(length), encoding);
            (*read)[column] = ValueRead::Whole;
        } else if (serial >= 13 && serial % 2 == 1 && encoding == 1 && offset < have) {
            StoredValue text;
            text.type = SQLITE_TEXT;
            text.bytes = WholeCharacters(QByteArray(reinterpret_cast<const char*>(p + offset), qsizetype(have - offset)));
            (*values)[column] = text;
            (*read)[column] = ValueRead::InPart;
        }
    };
    int64_t offset = headerEnd;
    for (size_t i = 0; i < front; ++i) {
        place(i, types[i], offset);
        offset += lengthOf(types[i]);
    }
    if (middleSerial) {
        place(front, middleSerial, offset);
    }
    if (front == types.size() && back == 0 && front < n) {
        values->resize(front); // a row stored before the table's last columns were added
        read->resize(front);
    }
    int64_t tail = size;
    for (size_t j = back; j-- > 0;) {
        tail -= lengthOf(backTypes[j]);
        place(n - back + j, backTypes[j], tail);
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
