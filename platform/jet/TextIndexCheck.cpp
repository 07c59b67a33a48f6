#include "platform/jet/TextIndexCheck.h"

#include "platform/jet/Internal.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Maintenance.h"

#include <QStringList>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace platform::jet::detail {

namespace {

constexpr int64_t kStructureBlock = 10;
constexpr int64_t kTotalsBlock = 1;
constexpr int kPadding = 20; // zeros past a block's end: a varint cut off by it reads no further
constexpr int kMaxToken = 32768;

int64_t SegmentBlock(int64_t segment, int64_t page)
{
    return (segment << 37) + page;
}

// A record of the doclist index of the list that begins on page, at its level height.
int64_t DoclistIndexBlock(int64_t segment, int64_t height, int64_t page)
{
    return (segment << 37) + (int64_t(1) << 36) + (height << 31) + page;
}

// An SQLite varint (big-endian groups of seven bits, the ninth byte whole) at p; its length.
int Varint(const uint8_t* p, uint64_t* value)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) {
            *value = v;
            return i + 1;
        }
    }
    *value = (v << 8) | p[8];
    return 9;
}

// FTS5's 32-bit reading of a varint: the same bytes, the value kept to 31 bits.
int Varint32(const uint8_t* p, uint32_t* value)
{
    uint64_t v = 0;
    const int n = Varint(p, &v);
    *value = uint32_t(v & 0x7fffffff);
    return n;
}

uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// A term of up to seven bytes (a trigram of plain letters) packed with its length, the first byte lowest.
uint64_t PackedTerm(const uint8_t* term, size_t size)
{
    uint64_t packed = uint64_t(size) << 56;
    for (size_t i = 0; i < size; ++i) {
        packed |= uint64_t(term[i]) << (8 * i);
    }
    return packed;
}

uint64_t TermHash(const char* term, size_t size)
{
    if (size <= 7) {
        return Mix(PackedTerm(reinterpret_cast<const uint8_t*>(term), size));
    }
    return XXH3_64bits(term, size);
}

// An entry of a term (its hash) mixed into 64 bits: one mix of the term's hash, the row and the place.
uint64_t EntryMix(uint64_t term, int64_t rowid, uint32_t column, uint32_t place)
{
    return Mix(term + uint64_t(rowid) * 0x9e3779b97f4a7c15ULL +
               ((uint64_t(column) << 32) | place) * 0xc2b2ae3d27d4eb4fULL);
}

[[noreturn]] void ThrowStep(sqlite3* db, int rc)
{
    ThrowSqlite(db, rc, QStringLiteral("check of the search index"));
}

QByteArray Utf8(const QString& s)
{
    return s.toUtf8();
}

struct Segment {
    int64_t id = 0;
    int64_t first = 0;
    int64_t last = 0;
};

// Where a piece of a segment's walk began or ended: the page and place of the first entry of a term.
struct Place {
    int64_t page = 0;
    int64_t offset = 0;
    std::string term;
    bool operator==(const Place& o) const { return page == o.page && offset == o.offset && term == o.term; }
};

// What the check of a segment's b-tree and doclist indexes needs of a leaf, read as FTS5 reads it: small,
// since it is kept for every leaf until the walks are done.
struct LeafFacts {
    int64_t page = 0;
    int64_t rowidAt = 0; // the varint at rowidOffset, when that is within the leaf
    int rowidOffset = 0; // of the first rowid, from its header (0: none)
    int leafSize = 0;
    bool terms = false;  // a term begins on it (it has a page index)
    bool headed = false; // its page index sound (each term within the leaf and after the one before), the
                         // first rowid before the first term
};

// The facts of the leaves one walk of a segment read, in order; the first term of each leaf an entry of the
// segment's b-tree names (entryPages, in order), where it is headed.
struct LeavesRead {
    const std::vector<int64_t>* entryPages = nullptr;
    std::vector<LeafFacts> facts;
    std::vector<std::pair<int64_t, std::string>> firstTerms;
};

// The leaves of one segment read in order, from a page on; kept while the walk may come back to them.
class Leaves {
public:
    struct Leaf {
        int64_t page = 0;
        std::vector<uint8_t> bytes; // padded with zeros
        int size = 0;               // nn
        int leafSize = 0;           // szLeaf: where the page's term offsets begin
    };

    Leaves(sqlite3* db, const QByteArray& data, const Segment& segment, int64_t from) : db_(db), segment_(segment)
    {
        const QByteArray sql = "SELECT id, block FROM " + data + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s_, nullptr) != SQLITE_OK) {
            ThrowStep(db, sqlite3_errcode(db));
        }
        sqlite3_bind_int64(s_, 1, SegmentBlock(segment.id, from));
        sqlite3_bind_int64(s_, 2, SegmentBlock(segment.id, segment.last));
    }
    ~Leaves() { sqlite3_finalize(s_); }
    Leaves(const Leaves&) = delete;
    Leaves& operator=(const Leaves&) = delete;

    // The leaf of page, or null when the segment has none such (missing, or not a leaf FTS5 reads).
    const Leaf* At(int64_t page)
    {
        if (page > segment_.last) {
            return nullptr;
        }
        for (const Leaf& leaf : kept_) {
            if (leaf.page == page) {
                return leaf.size < 0 ? nullptr : &leaf;
            }
        }
        while (!done_ && (kept_.empty() || kept_.back().page < page)) {
            const int rc = sqlite3_step(s_);
            if (rc == SQLITE_DONE) {
                done_ = true;
                break;
            }
            if (rc != SQLITE_ROW) {
                ThrowStep(db_, rc);
            }
            Leaf leaf;
            leaf.page = sqlite3_column_int64(s_, 0) - SegmentBlock(segment_.id, 0);
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(s_, 1));
            const int n = sqlite3_column_bytes(s_, 1);
            if (!spare_.empty()) {
                leaf.bytes = std::move(spare_.back());
                spare_.pop_back();
            }
            leaf.bytes.assign(size_t(n) + kPadding, 0);
            if (n > 0) {
                std::memcpy(leaf.bytes.data(), blob, size_t(n));
            }
            leaf.size = n;
            leaf.leafSize = n >= 4 ? (leaf.bytes[2] << 8) | leaf.bytes[3] : 0;
            if (n < 4 || leaf.leafSize > n) {
                leaf.size = -1; // FTS5 refuses it
            }
            kept_.push_back(std::move(leaf));
        }
        if (!kept_.empty() && kept_.back().page == page && kept_.back().size >= 0) {
            return &kept_.back();
        }
        return nullptr;
    }

    // Reads on from page, the leaves before it passed over.
    void Seek(int64_t page)
    {
        Release(segment_.last + 1);
        sqlite3_reset(s_);
        sqlite3_bind_int64(s_, 1, SegmentBlock(segment_.id, page));
        done_ = false;
    }
    // The leaves before page are read no more.
    void Release(int64_t page)
    {
        while (!kept_.empty() && kept_.front().page < page) {
            spare_.push_back(std::move(kept_.front().bytes));
            kept_.pop_front();
        }
    }

private:
    sqlite3* db_;
    Segment segment_;
    sqlite3_stmt* s_ = nullptr;
    std::deque<Leaf> kept_;
    std::vector<std::vector<uint8_t>> spare_;
    bool done_ = false;
};

// A leaf's page index as FTS5's check reads it: every term within the leaf, each after the one before.
bool PageIndexSound(const Leaves::Leaf& leaf)
{
    const uint8_t* a = leaf.bytes.data();
    std::string previous;
    std::string term;
    int64_t at = 0;
    for (int64_t i = leaf.leafSize; i < leaf.size;) {
        uint32_t delta = 0;
        i += Varint32(a + i, &delta);
        const bool first = at == 0;
        at += delta;
        if (at < 4 || at >= leaf.leafSize) {
            return false;
        }
        int64_t off = at;
        uint32_t keep = 0;
        if (!first) {
            off += Varint32(a + off, &keep);
        }
        uint32_t added = 0;
        off += Varint32(a + off, &added);
        if (keep > term.size() || off + int64_t(added) > leaf.leafSize) {
            return false;
        }
        term.resize(keep);
        term.append(reinterpret_cast<const char*>(a + off), added);
        if (!first && !(previous < term)) {
            return false;
        }
        previous = term;
    }
    return true;
}

void AddFacts(const Leaves::Leaf& leaf, LeavesRead& read)
{
    const uint8_t* a = leaf.bytes.data();
    LeafFacts f;
    f.page = leaf.page;
    f.leafSize = leaf.leafSize;
    f.rowidOffset = (a[0] << 8) | a[1];
    if (f.rowidOffset < leaf.leafSize) {
        uint64_t rowid = 0;
        Varint(a + f.rowidOffset, &rowid);
        f.rowidAt = int64_t(rowid);
    }
    f.terms = leaf.size > leaf.leafSize;
    if (f.terms) {
        uint32_t first = 0;
        Varint32(a + leaf.leafSize, &first);
        if (f.rowidOffset < int64_t(first) && first < uint32_t(leaf.leafSize)) {
            uint32_t size = 0;
            const int64_t text = first + Varint32(a + first, &size);
            if (text + size <= leaf.leafSize && PageIndexSound(leaf)) {
                f.headed = true;
                if (std::binary_search(read.entryPages->begin(), read.entryPages->end(), leaf.page)) {
                    read.firstTerms.emplace_back(leaf.page, std::string(reinterpret_cast<const char*>(a + text), size));
                }
            }
        }
    }
    read.facts.push_back(f);
}

// The entries of a position list, as FTS5's check reads them; false when it reads them otherwise than a
// sound list is written (a zero, a column without place, a varint cut off, a place past 31 bits).
inline bool AddPositions(const uint8_t* a, int n, uint64_t term, int64_t rowid, EntrySums& sums,
                         EntryObserver* observer = nullptr, size_t part = 0, const std::string* piece = nullptr)
{
    // EntryMix, the term and row taken in once.
    const uint64_t base = term + uint64_t(rowid) * 0x9e3779b97f4a7c15ULL;
    uint64_t count = 0;
    uint64_t sum = 0;
    uint64_t xored = 0;
    const auto read = [a](int& i, uint32_t* value) {
        if (a[i] < 0x80) {
            *value = a[i++];
        } else {
            i += Varint32(a + i, value);
        }
    };
    bool sound = true;
    int i = 0;
    int64_t position = 0;
    while (i < n) {
        uint32_t value = 0;
        read(i, &value);
        if (value == 0 || i > n) {
            sound = false;
            break;
        }
        if (value == 1) {
            uint32_t column = 0;
            read(i, &column);
            if (i >= n) {
                sound = false;
                break;
            }
            read(i, &value);
            if (value < 2 || i > n) {
                sound = false;
                break;
            }
            position = (int64_t(column) << 32) + ((value - 2) & 0x7fffffff);
        } else {
            position += (value - 2) & 0x7fffffff;
        }
        if ((position & 0x80000000LL) != 0) {
            sound = false;
            break;
        }
        const uint64_t mix = Mix(base + uint64_t(position) * 0xc2b2ae3d27d4eb4fULL);
        ++count;
        sum += mix;
        xored ^= mix;
        if (observer) {
            observer->Entry(part, false, rowid, uint32_t(position >> 32), uint32_t(position & 0x7fffffff),
                            piece->data() + 1, piece->size() - 1);
        }
    }
    sums.count += count;
    sums.sum += sum;
    sums.xored ^= xored;
    return sound;
}

// One segment walked as FTS5 walks it (term by term, each term's rows in order), from a page on. Anything
// FTS5 would not read so, or reads otherwise than a sound index is written, makes it odd: the check then
// disagrees and FTS5's own check decides.
class SegmentWalk {
public:
    // From the segment's start; or with bound from its first term not less than bound, looked for from page
    // from on, and past that page's terms from page then on (0: none after it).
    // read: where the leaves it reads are told, in order.
    SegmentWalk(sqlite3* db, const QByteArray& data, const Segment& segment, LeavesRead* read,
                const std::string* bound = nullptr, int64_t from = 0, int64_t then = 0)
        : segment_(segment), leaves_(db, data, segment, bound ? std::max(from, segment.first) : segment.first),
          read_(read)
    {
        if (segment.first == 0) {
            return; // all of it taken into a merge
        }
        if (!bound) {
            // The segment's first term begins its first page that holds anything.
            page_ = segment.first - 1;
            do {
                NextPage();
            } while (leaf_ && leaf_->size == 4);
            if (!leaf_) {
                return;
            }
            offset_ = 4;
            at_ = true;
            LoadTerm(0);
            LoadSize();
            return;
        }
        page_ = std::max(from, segment.first) - 1;
        NextPage();
        bool jumped = false;
        while (leaf_) {
            if (leaf_->size > leaf_->leafSize && StartAtTerm(*bound)) {
                return;
            }
            if (odd_) {
                End(true);
                return;
            }
            if (!jumped && then > page_) {
                // The pages between hold the rows of a term before the bound only.
                jumped = true;
                page_ = then - 1;
                leaves_.Seek(then);
            }
            NextPage();
        }
    }

    bool atEnd() const { return !at_; }
    bool odd() const { return odd_; }
    const std::string& term() const { return term_; }
    int64_t rowid() const { return rowid_; }
    bool newTerm() const { return newTerm_; }
    Place place() const { return Place{page_, offset_, term_}; }

    // The positions of the current entry, as FTS5 gathers them over the pages the list spans.
    const uint8_t* Positions(int* size)
    {
        if (leaf_->leafSize - offset_ >= positions_) {
            *size = positions_;
            return leaf_->bytes.data() + offset_;
        }
        gathered_.clear();
        int left = positions_;
        int chunk = std::min<int64_t>(left, leaf_->leafSize - offset_);
        if (chunk < 0) {
            return Odd(size);
        }
        gathered_.insert(gathered_.end(), leaf_->bytes.begin() + offset_, leaf_->bytes.begin() + offset_ + chunk);
        left -= chunk;
        for (int64_t page = page_ + 1; left > 0; ++page) {
            const Leaves::Leaf* next = leaves_.At(page);
            if (!next) {
                return Odd(size);
            }
            chunk = std::min(left, next->leafSize - 4);
            if (chunk > 0) {
                gathered_.insert(gathered_.end(), next->bytes.begin() + 4, next->bytes.begin() + 4 + chunk);
                left -= chunk;
            }
        }
        *size = int(gathered_.size());
        gathered_.resize(gathered_.size() + kPadding, 0); // as a leaf's: a varint cut off reads no further
        return gathered_.data();
    }

    // The entries of the current term read on while the rows stay below until and each entry, with the
    // rowid after it, lies within the leaf (most do): each one's positions added to sums (bad set where the
    // list is not as a sound one is written) and the walk moved on, as Positions and Next would. How many
    // it read; where it stops, Positions and Next go on.
    uint64_t RunWithinLeaf(int64_t until, uint64_t term, EntrySums& sums, char& bad)
    {
        const uint8_t* a = leaf_->bytes.data();
        const int64_t n = leaf_->leafSize;
        int64_t offset = offset_;
        int positions = positions_;
        int64_t rowid = rowid_;
        uint64_t read = 0;
        while (!odd_ && rowid < until) {
            const int64_t end = offset + positions;
            if (end >= n || end >= endOfDoclist_) {
                break;
            }
            if (!AddPositions(a + offset, positions, term, rowid, sums)) {
                bad = 1;
            }
            ++read;
            uint64_t delta = 0;
            offset = end + Varint(a + end, &delta);
            const int64_t next = int64_t(uint64_t(rowid) + delta);
            if (next <= rowid) {
                odd_ = true; // rows out of order, or a row twice
            }
            rowid = next;
            if (offset >= n) {
                offset_ = offset;
                rowid_ = rowid;
                newTerm_ = false;
                End(true);
                return read;
            }
            uint32_t size = 0;
            offset += Varint32(a + offset, &size);
            deleted_ = (size & 1) != 0;
            positions = int(size >> 1);
        }
        if (read > 0) {
            newTerm_ = false;
            offset_ = offset;
            positions_ = positions;
            rowid_ = rowid;
        }
        return read;
    }

    void Next()
    {
        newTerm_ = false;
        const uint8_t* a = leaf_->bytes.data();
        const int n = leaf_->leafSize;
        int64_t off = offset_ + positions_;
        uint32_t keep = 0;
        if (off < n) {
            if (off >= endOfDoclist_) {
                newTerm_ = true;
                if (off != FirstTermOffset()) {
                    off += Varint32(a + off, &keep);
                }
            } else {
                uint64_t delta = 0;
                off += Varint(a + off, &delta);
                const int64_t next = int64_t(uint64_t(rowid_) + delta);
                if (next <= rowid_) {
                    odd_ = true; // rows out of order, or a row twice
                }
                rowid_ = next;
            }
            offset_ = off;
        } else {
            off = 0;
            while (off == 0) {
                NextPage();
                if (!leaf_) {
                    break;
                }
                const uint8_t* p = leaf_->bytes.data();
                const int firstRowid = (p[0] << 8) | p[1];
                if (firstRowid != 0 && firstRowid < leaf_->leafSize) {
                    uint64_t absolute = 0;
                    off = firstRowid + Varint(p + firstRowid, &absolute);
                    if (int64_t(absolute) <= rowid_) {
                        odd_ = true;
                    }
                    rowid_ = int64_t(absolute);
                    offset_ = off;
                } else if (firstRowid != 0) {
                    return End(true);
                } else if (leaf_->size > leaf_->leafSize) {
                    off = endOfDoclist_;
                    offset_ = off;
                    newTerm_ = true;
                }
                if (off > leaf_->leafSize) {
                    return End(true);
                }
            }
        }
        if (!leaf_) {
            return End(false);
        }
        if (newTerm_) {
            LoadTerm(keep);
        }
        LoadSize();
    }

private:
    // Begins at the first term of the page not less than bound, read through the page's term offsets
    // alone; false when there is none.
    bool StartAtTerm(const std::string& bound)
    {
        const uint8_t* a = leaf_->bytes.data();
        std::string previous;
        int64_t at = endOfDoclist_;
        int64_t index = pageIndex_;
        for (bool first = true;; first = false) {
            if (at < 4 || at >= leaf_->leafSize) {
                odd_ = true;
                return false;
            }
            uint32_t keep = 0;
            int64_t off = at;
            if (!first) {
                off += Varint32(a + off, &keep);
            }
            uint32_t added = 0;
            const int64_t text = off + Varint32(a + off, &added);
            if (keep > previous.size() || text + int64_t(added) > leaf_->leafSize) {
                odd_ = true;
                return false;
            }
            std::string term = previous.substr(0, keep);
            term.append(reinterpret_cast<const char*>(a + text), added);
            if (!(term < bound)) {
                term_ = previous;
                offset_ = off;
                endOfDoclist_ = at;
                pageIndex_ = index;
                at_ = true;
                LoadTerm(keep);
                LoadSize();
                return at_;
            }
            previous = std::move(term);
            if (index >= leaf_->size) {
                return false;
            }
            uint32_t delta = 0;
            index += Varint32(a + index, &delta);
            at += delta;
        }
    }

    int64_t FirstTermOffset() const
    {
        if (leaf_->size <= leaf_->leafSize) {
            return 0;
        }
        uint32_t first = 0;
        Varint32(leaf_->bytes.data() + leaf_->leafSize, &first);
        return first;
    }

    const uint8_t* Odd(int* size)
    {
        odd_ = true;
        *size = 0;
        return nullptr;
    }

    void End(bool odd)
    {
        odd_ = odd_ || odd;
        at_ = false;
        leaf_ = nullptr;
    }

    void NextPage()
    {
        ++page_;
        leaves_.Release(page_);
        leaf_ = page_ <= segment_.last ? leaves_.At(page_) : nullptr;
        if (page_ <= segment_.last && !leaf_) {
            odd_ = true; // a leaf missing or refused
        }
        if (leaf_) {
            AddFacts(*leaf_, *read_);
            pageIndex_ = leaf_->leafSize;
            if (leaf_->leafSize >= leaf_->size) {
                endOfDoclist_ = leaf_->size + 1;
            } else {
                uint32_t first = 0;
                pageIndex_ += Varint32(leaf_->bytes.data() + pageIndex_, &first);
                endOfDoclist_ = first;
            }
        }
    }

    void LoadTerm(uint32_t keep)
    {
        const uint8_t* a = leaf_->bytes.data();
        int64_t off = offset_;
        uint32_t added = 0;
        off += Varint32(a + off, &added);
        if (off + int64_t(added) > leaf_->leafSize || keep > term_.size() || added == 0) {
            return End(true);
        }
        std::string previous;
        const bool first = !started_;
        if (!first) {
            previous = term_;
        }
        term_.resize(keep);
        term_.append(reinterpret_cast<const char*>(a + off), added);
        if (!first && !(previous < term_)) {
            odd_ = true; // out of order: FTS5's merge would not pair its rows
        }
        started_ = true;
        off += added;
        offset_ = off;
        if (pageIndex_ >= leaf_->size) {
            endOfDoclist_ = leaf_->size + 1;
        } else {
            uint32_t extra = 0;
            pageIndex_ += Varint32(a + pageIndex_, &extra);
            endOfDoclist_ += extra;
        }
        // The term's first rowid, on this page or the next that holds anything.
        while (offset_ >= leaf_->leafSize) {
            NextPage();
            if (!leaf_) {
                return End(true);
            }
            offset_ = 4;
        }
        uint64_t absolute = 0;
        offset_ += Varint(leaf_->bytes.data() + offset_, &absolute);
        rowid_ = int64_t(absolute);
    }

    void LoadSize()
    {
        if (!at_) {
            return;
        }
        if (offset_ >= leaf_->leafSize) {
            return End(true);
        }
        uint32_t size = 0;
        offset_ += Varint32(leaf_->bytes.data() + offset_, &size);
        deleted_ = (size & 1) != 0;
        positions_ = int(size >> 1);
    }

    Segment segment_;
    Leaves leaves_;
    LeavesRead* read_;
    const Leaves::Leaf* leaf_ = nullptr;
    int64_t page_ = 0;
    int64_t offset_ = 0;
    int64_t endOfDoclist_ = 0;
    int64_t pageIndex_ = 0;
    int positions_ = 0;
    bool deleted_ = false;
    int64_t rowid_ = 0;
    std::string term_;
    bool at_ = false;
    bool started_ = false;
    bool newTerm_ = true;
    bool odd_ = false;
    std::vector<uint8_t> gathered_;
};

} // namespace

// ---- the plan ----

struct TextIndexCheck::Plan {
    struct Index {
        QString name;
        QByteArray data; // quoted names of the shadow tables and the table
        QByteArray docsize;
        QByteArray table;
        QList<QByteArray> columns;
        bool planned = false; // false: the check disagrees
        // The totals record.
        bool totalsRead = false;
        int64_t totalRows = 0;
        std::vector<int64_t> totalTokens;
        std::vector<Segment> segments;   // newest first, as FTS5's merge takes them
        std::vector<std::string> bounds; // the terms that begin the index's pieces after the first
        std::vector<std::vector<std::pair<int64_t, int64_t>>> starts; // per piece, per segment: the pages to look from
        int64_t lowRowid = 0;
        int64_t highRowid = -1;
        // Per segment, the entries of its b-tree (a term and the leaf it begins, with a doclist index or
        // not), in their order; and the records of the segments' doclist indexes by id, padded.
        struct TreeEntry {
            std::string term;
            int64_t page = 0;
            bool doclistIndex = false;
        };
        std::vector<std::vector<TreeEntry>> tree;
        std::vector<std::vector<int64_t>> entryPages; // per segment, the leaves its b-tree names, in order
        struct Record {
            std::vector<uint8_t> bytes;
            int size = 0;
        };
        std::map<int64_t, Record> doclistIndexes;
        // Found by the parts.
        std::vector<EntrySums> rows;
        std::vector<EntrySums> entries;
        std::vector<std::vector<int64_t>> columnTokens;       // per row piece
        std::vector<int64_t> sizeRows;                        // per row piece: the docsize rows
        std::vector<char> odd;                                // per part
        std::vector<std::vector<std::optional<Place>>> begun; // per index piece, per segment
        std::vector<std::vector<std::optional<Place>>> ended;
        std::vector<std::vector<LeavesRead>> leaves; // per index piece, per segment: what it read
    };
    std::vector<sqlite3*> connections;
    size_t pieces = 1; // of the rows, and of the index
    std::vector<Index> indexes;
    QStringList names;
    EntryObserver* observer = nullptr;
};

namespace {

// Reads one value of a statement with one row, or nothing.
std::optional<QByteArray> OneBlob(sqlite3* db, const QByteArray& sql, int64_t bind)
{
    Statement s(db, sql);
    if (!s.ok()) {
        return std::nullopt;
    }
    sqlite3_bind_int64(s.get(), 1, bind);
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
    return QByteArray(p ? p : "", sqlite3_column_bytes(s.get(), 0));
}

// The segments of the structure record, newest first; false when FTS5 would not read it so.
bool ReadStructure(const QByteArray& record, std::vector<Segment>* segments)
{
    std::vector<uint8_t> a(record.begin(), record.end());
    const size_t n = a.size();
    a.resize(n + kPadding, 0);
    if (n < 4) {
        return false;
    }
    size_t i = 4;
    if (n >= 8 && std::memcmp(a.data() + 4, "\xff\x00\x00\x01", 4) == 0) {
        return false; // the later form: not this version's
    }
    uint32_t levels = 0;
    uint32_t count = 0;
    uint64_t writes = 0;
    i += Varint32(&a[i], &levels);
    i += Varint32(&a[i], &count);
    i += Varint(&a[i], &writes);
    if (levels > 64 || count > 2000) {
        return false;
    }
    std::vector<std::vector<Segment>> byLevel;
    int64_t left = count;
    for (uint32_t level = 0; level < levels; ++level) {
        if (i >= n) {
            return false;
        }
        uint32_t merging = 0;
        uint32_t total = 0;
        i += Varint32(&a[i], &merging);
        i += Varint32(&a[i], &total);
        if (total < merging) {
            return false;
        }
        left -= total;
        std::vector<Segment> level_;
        for (uint32_t s = 0; s < total; ++s) {
            if (i >= n) {
                return false;
            }
            uint32_t id = 0;
            uint32_t first = 0;
            uint32_t last = 0;
            i += Varint32(&a[i], &id);
            i += Varint32(&a[i], &first);
            i += Varint32(&a[i], &last);
            if (last < first) {
                return false;
            }
            level_.push_back(Segment{id, first, last});
        }
        byLevel.push_back(std::move(level_));
    }
    if (left != 0) {
        return false;
    }
    segments->clear();
    for (const std::vector<Segment>& level : byLevel) {
        for (auto s = level.rbegin(); s != level.rend(); ++s) {
            segments->push_back(*s);
        }
    }
    return true;
}

bool MadeAsNow(sqlite3* db, const QString& index, QList<QByteArray>* columns)
{
    const QString prefix = TextIndexName(QString());
    if (!index.startsWith(prefix)) {
        return false;
    }
    const QStringList fields = ColumnsOf(db, index);
    QStringList definitions;
    const QStringList names = TextIndexTables(db, &definitions);
    const qsizetype at = names.indexOf(index);
    if (fields.isEmpty() || at < 0 || definitions[at] != TextIndexDefinition(index.mid(prefix.size()), fields)) {
        return false;
    }
    for (const QString& f : fields) {
        columns->push_back(Utf8(QuoteIdentifier(f)));
    }
    return true;
}

void PlanIndex(sqlite3* db, TextIndexCheck::Plan::Index& x, size_t pieces)
{
    const QByteArray data = Utf8(QuoteIdentifier(x.name + QStringLiteral("_data")));
    const QByteArray idx = Utf8(QuoteIdentifier(x.name + QStringLiteral("_idx")));
    x.data = data;
    // Read before the structure, so that each of the two is known on its own.
    x.totalTokens.assign(size_t(x.columns.size()), 0);
    if (const std::optional<QByteArray> totals =
            OneBlob(db, "SELECT block FROM " + data + " WHERE id = ?1", kTotalsBlock)) {
        x.totalsRead = true;
        std::vector<uint8_t> a(totals->begin(), totals->end());
        const size_t n = a.size();
        a.resize(n + kPadding, 0);
        // As FTS5 reads it: the row count, then a total per column while the record lasts.
        if (n > 0) {
            size_t i = 0;
            uint64_t v = 0;
            i += Varint(&a[i], &v);
            x.totalRows = int64_t(v);
            for (size_t c = 0; i < n && c < x.totalTokens.size(); ++c) {
                i += Varint(&a[i], &v);
                x.totalTokens[c] = int64_t(v);
            }
        }
    }
    const std::optional<QByteArray> structure =
        OneBlob(db, "SELECT block FROM " + data + " WHERE id = ?1", kStructureBlock);
    if (!structure || !ReadStructure(*structure, &x.segments)) {
        return;
    }
    // The rows' range, of the table and of the sizes.
    {
        // Each a single min or max, which the engine reads off the end of its tree.
        const QByteArray lowRow = "(SELECT min(rowid) FROM " + x.table + ")";
        const QByteArray lowSize = "(SELECT min(id) FROM " + x.docsize + ")";
        const QByteArray highRow = "(SELECT max(rowid) FROM " + x.table + ")";
        const QByteArray highSize = "(SELECT max(id) FROM " + x.docsize + ")";
        Statement s(db, "SELECT min(coalesce(" + lowRow + ", " + lowSize + "), coalesce(" + lowSize + ", " + lowRow +
                            ")), max(coalesce(" + highRow + ", " + highSize + "), coalesce(" + highSize + ", " +
                            highRow + "))");
        if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) {
            return;
        }
        if (sqlite3_column_type(s.get(), 0) != SQLITE_NULL) {
            x.lowRowid = sqlite3_column_int64(s.get(), 0);
            x.highRowid = sqlite3_column_int64(s.get(), 1);
        }
    }
    // The segments' b-trees, which also begin the index's pieces: each entry weighs the leaves up to the
    // next one of its segment, so that every piece has about as many leaves.
    std::vector<std::pair<std::string, int64_t>> terms;
    int64_t all = 0;
    {
        x.tree.assign(x.segments.size(), {});
        Statement s(db, "SELECT segid, term, pgno FROM " + idx + " ORDER BY segid, term");
        if (!s.ok()) {
            return;
        }
        int64_t segment = -1;
        int64_t page = 0;
        int64_t last = 0;
        const auto weigh = [&](int64_t upTo) {
            if (!terms.empty() && segment >= 0) {
                terms.back().second = std::max<int64_t>(1, upTo - page);
                all += terms.back().second;
            }
        };
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(s.get(), 0);
            const int64_t pgno = sqlite3_column_int64(s.get(), 2);
            const int64_t at = pgno >> 1;
            if (id != segment) {
                weigh(last + 1);
                segment = id;
                last = at;
                for (const Segment& known : x.segments) {
                    if (known.id == id) {
                        last = known.last;
                    }
                }
            } else {
                weigh(at);
            }
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s.get(), 1));
            std::string term(p ? p : "", size_t(sqlite3_column_bytes(s.get(), 1)));
            for (size_t k = 0; k < x.segments.size(); ++k) {
                if (x.segments[k].id == id) {
                    x.tree[k].push_back(TextIndexCheck::Plan::Index::TreeEntry{term, at, (pgno & 1) != 0});
                }
            }
            terms.emplace_back(std::move(term), 1);
            page = at;
        }
        if (rc != SQLITE_DONE) {
            return;
        }
        weigh(last + 1);
        x.entryPages.assign(x.segments.size(), {});
        for (size_t k = 0; k < x.segments.size(); ++k) {
            for (const auto& entry : x.tree[k]) {
                x.entryPages[k].push_back(entry.page);
            }
            std::sort(x.entryPages[k].begin(), x.entryPages[k].end());
        }
    }
    // The doclist indexes' records, of the segments whose b-tree names any.
    {
        Statement s(db, "SELECT id, block FROM " + data + " WHERE id BETWEEN ?1 AND ?2");
        for (size_t k = 0; k < x.segments.size(); ++k) {
            if (std::none_of(x.tree[k].begin(), x.tree[k].end(), [](const auto& e) { return e.doclistIndex; })) {
                continue;
            }
            if (!s.ok()) {
                return;
            }
            sqlite3_reset(s.get());
            sqlite3_bind_int64(s.get(), 1, DoclistIndexBlock(x.segments[k].id, 0, 0));
            sqlite3_bind_int64(s.get(), 2, SegmentBlock(x.segments[k].id + 1, 0) - 1);
            int rc;
            while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 1));
                const int n = sqlite3_column_bytes(s.get(), 1);
                TextIndexCheck::Plan::Index::Record& record = x.doclistIndexes[sqlite3_column_int64(s.get(), 0)];
                record.bytes.assign(size_t(n) + kPadding, 0);
                if (n > 0) {
                    std::memcpy(record.bytes.data(), p, size_t(n));
                }
                record.size = n;
            }
            if (rc != SQLITE_DONE) {
                return;
            }
        }
    }
    // FTS5 reads the index's settings and structure as every query of it begins (a term no row holds).
    {
        const QByteArray name = Utf8(QuoteIdentifier(x.name));
        Statement probe(db, "SELECT rowid FROM " + name + " WHERE " + name + " MATCH ?1 LIMIT 1");
        static const char kNoTerm[] = "\"\x01\x01\x01\"";
        if (!probe.ok()) {
            return;
        }
        sqlite3_bind_text(probe.get(), 1, kNoTerm, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(probe.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return;
        }
    }
    if (pieces > 1) {
        std::sort(terms.begin(), terms.end());
        int64_t sum = 0;
        size_t k = 1;
        for (const auto& [term, weight] : terms) {
            if (k < pieces && sum >= all * int64_t(k) / int64_t(pieces)) {
                if (!term.empty() && (x.bounds.empty() || x.bounds.back() < term)) {
                    x.bounds.push_back(term);
                }
                ++k;
            }
            sum += weight;
        }
    }
    x.starts.assign(x.bounds.size() + 1, std::vector<std::pair<int64_t, int64_t>>(x.segments.size()));
    Statement start(db, "SELECT pgno >> 1 FROM " + idx + " WHERE segid = ?1 AND term <= ?2 ORDER BY term DESC LIMIT 1");
    Statement then(db, "SELECT pgno >> 1 FROM " + idx + " WHERE segid = ?1 AND term > ?2 ORDER BY term LIMIT 1");
    if (!x.bounds.empty() && (!start.ok() || !then.ok())) {
        return;
    }
    for (size_t k = 0; k < x.bounds.size(); ++k) {
        for (size_t s = 0; s < x.segments.size(); ++s) {
            const Segment& segment = x.segments[s];
            std::pair<int64_t, int64_t> pages{segment.first, 0};
            for (auto [statement, page] :
                 {std::pair{start.get(), &pages.first}, std::pair{then.get(), &pages.second}}) {
                sqlite3_reset(statement);
                sqlite3_bind_int64(statement, 1, segment.id);
                sqlite3_bind_blob(statement, 2, x.bounds[k].data(), int(x.bounds[k].size()), SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    *page = std::clamp<int64_t>(sqlite3_column_int64(statement, 0), segment.first, segment.last);
                }
            }
            x.starts[k + 1][s] = pages;
        }
    }
    x.planned = true;
}

// Tokenizes the text as the index does, the tokens' entries added to the sums; the number of tokens.
struct Tokenizing {
    fts5_tokenizer api{};
    Fts5Tokenizer* tokenizer = nullptr;
    void* context = nullptr;
    ~Tokenizing()
    {
        if (tokenizer) {
            api.xDelete(tokenizer);
        }
    }
};

struct TokenSink {
    int64_t rowid = 0;
    uint32_t column = 0;
    int64_t tokens = 0;
    EntrySums* sums = nullptr;
    EntryObserver* observer = nullptr;
    size_t part = 0;
};

int TakeToken(void* context, int flags, const char* token, int size, int, int)
{
    auto* sink = static_cast<TokenSink*>(context);
    if (size > kMaxToken) {
        size = kMaxToken;
    }
    if ((flags & FTS5_TOKEN_COLOCATED) == 0 || sink->tokens == 0) {
        ++sink->tokens;
    }
    sink->sums->Add(EntryMix(TermHash(token, size_t(size)), sink->rowid, sink->column, uint32_t(sink->tokens - 1)));
    if (sink->observer) {
        sink->observer->Entry(sink->part, true, sink->rowid, sink->column, uint32_t(sink->tokens - 1), token,
                              size_t(size));
    }
    return SQLITE_OK;
}

// The trigrams of a text of plain ASCII (bytes 1 to 127) as FTS5's trigram tokenizer gives them (every
// three letters from each place on, capitals folded), each term hashed as TermHash hashes it, added to
// the sums; the number of them. False, and nothing added, for any other text: the tokenizer takes it.
bool AddAsciiTrigrams(const uint8_t* text, int bytes, int64_t rowid, uint32_t column, EntrySums& sums, int64_t* tokens)
{
    uint8_t other = 0; // a byte past 127, or a zero, read in one pass the compiler widens
    for (int i = 0; i < bytes; ++i) {
        other |= uint8_t((text[i] & 0x80) | (text[i] == 0 ? 1 : 0));
    }
    if (other != 0) {
        return false;
    }
    *tokens = std::max(0, bytes - 2);
    const auto fold = [](uint8_t c) { return uint64_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    // EntryMix of each trigram, the row and column taken in once; summed here, not in the sums' memory.
    const uint64_t base = uint64_t(rowid) * 0x9e3779b97f4a7c15ULL + (uint64_t(column) << 32) * 0xc2b2ae3d27d4eb4fULL;
    uint64_t sum = 0;
    uint64_t xored = 0;
    uint64_t window = bytes >= 2 ? fold(text[0]) | (fold(text[1]) << 8) : 0;
    for (int i = 2; i < bytes; ++i) {
        window |= fold(text[i]) << 16;
        const uint64_t mix = Mix(Mix(window | (uint64_t(3) << 56)) + base + uint64_t(i - 2) * 0xc2b2ae3d27d4eb4fULL);
        sum += mix;
        xored ^= mix;
        window >>= 8;
    }
    sums.count += uint64_t(*tokens);
    sums.sum += sum;
    sums.xored ^= xored;
    return true;
}

bool OpenTokenizer(sqlite3* db, Tokenizing& t)
{
    fts5_api* api = nullptr;
    {
        Statement s(db, "SELECT fts5(?1)");
        if (!s.ok()) {
            return false;
        }
        sqlite3_bind_pointer(s.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(s.get());
    }
    if (!api || api->xFindTokenizer(api, "trigram", &t.context, &t.api) != SQLITE_OK) {
        return false;
    }
    const char* args[] = {"case_sensitive", "0"};
    if (t.api.xCreate(t.context, args, 2, &t.tokenizer) != SQLITE_OK) {
        t.tokenizer = nullptr;
        return false;
    }
    return true;
}

// The rows of a piece of the table's rowids, tokenized, beside the index's sizes of them.
void CheckRows(sqlite3* db, TextIndexCheck::Plan::Index& x, size_t piece, size_t pieces, char& odd,
               EntryObserver* observer = nullptr)
{
    // Summed here and stored at the end: a sum in the plan's memory would be written back at every entry.
    EntrySums sums;
    std::vector<int64_t>& tokens = x.columnTokens[piece];
    tokens.assign(size_t(x.columns.size()), 0);
    if (x.highRowid < x.lowRowid) {
        return;
    }
    // [low, high] cut evenly.
    const __int128 span = __int128(x.highRowid) - x.lowRowid + 1;
    const int64_t low = int64_t(x.lowRowid + span * __int128(piece) / __int128(pieces));
    const int64_t high = int64_t(x.lowRowid + span * __int128(piece + 1) / __int128(pieces) - 1);
    if (high < low) {
        return;
    }
    Tokenizing tokenizing;
    if (!OpenTokenizer(db, tokenizing)) {
        odd = 1;
        return;
    }
    QByteArray columns;
    for (const QByteArray& c : x.columns) {
        columns += ", " + c;
    }
    Statement rows(db, "SELECT rowid" + columns + " FROM " + x.table + " WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid");
    Statement sizes(db, "SELECT id, sz FROM " + x.docsize + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id");
    if (!rows.ok() || !sizes.ok()) {
        ThrowStep(db, sqlite3_errcode(db));
    }
    for (sqlite3_stmt* s : {rows.get(), sizes.get()}) {
        sqlite3_bind_int64(s, 1, low);
        sqlite3_bind_int64(s, 2, high);
    }
    const auto step = [db](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            ThrowStep(db, rc);
        }
        return rc == SQLITE_ROW;
    };
    bool size = step(sizes.get());
    const size_t n = size_t(x.columns.size());
    std::vector<uint32_t> expected(n);
    std::vector<uint8_t> a; // a row's sizes, padded
    int64_t sizeRows = 0;
    TokenSink sink;
    sink.sums = &sums;
    sink.observer = observer;
    sink.part = piece;
    while (step(rows.get())) {
        const int64_t rowid = sqlite3_column_int64(rows.get(), 0);
        while (size && sqlite3_column_int64(sizes.get(), 0) < rowid) {
            odd = 1; // sizes of a row the table does not have
            ++sizeRows;
            size = step(sizes.get());
        }
        bool sized = false;
        if (size && sqlite3_column_int64(sizes.get(), 0) == rowid) {
            // As FTS5 reads a row's sizes: a varint per column, the blob ending with the last.
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(sizes.get(), 1));
            const int bytes = sqlite3_column_bytes(sizes.get(), 1);
            a.assign(size_t(bytes) + kPadding, 0);
            if (bytes > 0) {
                std::memcpy(a.data(), blob, size_t(bytes));
            }
            int at = 0;
            sized = true;
            for (size_t c = 0; c < n; ++c) {
                if (at >= bytes) {
                    sized = false;
                    break;
                }
                at += Varint32(&a[size_t(at)], &expected[c]);
            }
            sized = sized && at == bytes;
            ++sizeRows;
            size = step(sizes.get());
        }
        if (!sized) {
            odd = 1;
        }
        sink.rowid = rowid;
        for (size_t c = 0; c < n; ++c) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), int(c) + 1));
            const int bytes = sqlite3_column_bytes(rows.get(), int(c) + 1);
            sink.column = uint32_t(c);
            sink.tokens = 0;
            // An observer is told every token as the tokenizer gives it, so the plain-text shortcut is off.
            if (text &&
                (sink.observer || !AddAsciiTrigrams(reinterpret_cast<const uint8_t*>(text), bytes, rowid, sink.column,
                                                    sums, &sink.tokens)) &&
                tokenizing.api.xTokenize(tokenizing.tokenizer, &sink, FTS5_TOKENIZE_DOCUMENT, text, bytes, TakeToken) !=
                    SQLITE_OK) {
                odd = 1;
            }
            if (sized && int64_t(expected[c]) != sink.tokens) {
                odd = 1;
            }
            tokens[c] += sink.tokens;
        }
    }
    while (size) {
        odd = 1;
        ++sizeRows;
        size = step(sizes.get());
    }
    x.sizeRows[piece] = sizeRows;
    x.rows[piece] = sums;
}

// The entries of a piece of the index (its terms from one bound to the next), every segment merged: for a
// term and row in more than one segment the newest holds it; an entry without positions holds nothing.
void CheckEntries(sqlite3* db, TextIndexCheck::Plan::Index& x, size_t piece, char& odd,
                  const std::atomic<bool>& stopped, EntryObserver* observer = nullptr, size_t part = 0)
{
    EntrySums sums; // stored at the end, as the rows' are
    struct Store {
        EntrySums& from;
        EntrySums& to;
        ~Store() { to = from; }
    } store{sums, x.entries[piece]};
    const std::string* from = piece > 0 ? &x.bounds[piece - 1] : nullptr;
    const std::string* to = piece < x.bounds.size() ? &x.bounds[piece] : nullptr;
    const size_t n = x.segments.size();
    std::vector<std::unique_ptr<SegmentWalk>> walks;
    std::vector<char> in(n, 0); // still within the piece
    auto& begun = x.begun[piece];
    auto& ended = x.ended[piece];
    begun.assign(n, std::nullopt);
    ended.assign(n, std::nullopt);
    auto& leaves = x.leaves[piece];
    leaves.assign(n, {});
    for (size_t s = 0; s < n; ++s) {
        leaves[s].entryPages = &x.entryPages[s];
        if (x.segments[s].first > 0) {
            leaves[s].facts.reserve(size_t(x.segments[s].last - x.segments[s].first) / x.starts.size() + 16);
        }
        const auto [page, then] = x.starts[piece][s];
        walks.push_back(std::make_unique<SegmentWalk>(db, x.data, x.segments[s], &leaves[s], from, page, then));
        SegmentWalk& w = *walks[s];
        while (from && !w.atEnd() && w.term() < *from) {
            w.Next();
        }
        if (!w.atEnd()) {
            begun[s] = w.place();
        }
        in[s] = !w.atEnd() && !(to && !(w.term() < *to));
        if (!w.atEnd() && !in[s]) {
            ended[s] = w.place();
        }
    }
    const auto leave = [&](size_t s) {
        SegmentWalk& w = *walks[s];
        if (w.atEnd()) {
            in[s] = 0;
        } else if (w.newTerm() && to && !(w.term() < *to)) {
            in[s] = 0;
            ended[s] = w.place();
        }
    };
    std::vector<size_t> at;
    uint64_t steps = 0;
    for (;;) {
        // The least term of the segments still in the piece, and the segments at it.
        const std::string* term = nullptr;
        for (size_t s = 0; s < n; ++s) {
            if (in[s] && (!term || walks[s]->term() < *term)) {
                term = &walks[s]->term();
            }
        }
        if (!term) {
            break;
        }
        const std::string current = *term;
        at.clear();
        for (size_t s = 0; s < n; ++s) {
            if (in[s] && walks[s]->term() == current) {
                at.push_back(s);
            }
        }
        const bool main = !current.empty() && current[0] == '0';
        if (!main) {
            odd = 1; // an entry of no index this one has
        }
        const uint64_t hash = main ? TermHash(current.data() + 1, current.size() - 1) : 0;
        // The rows of the term, the newest segment's entry for each; a segment leaves the term's set when
        // its walk comes to its next term.
        while (!at.empty()) {
            size_t winner = at.front(); // at is newest first: a tie keeps the newer
            int64_t rowid = walks[winner]->rowid();
            for (size_t s : at) {
                if (walks[s]->rowid() < rowid) {
                    winner = s;
                    rowid = walks[s]->rowid();
                }
            }
            int64_t others = std::numeric_limits<int64_t>::max();
            for (size_t s : at) {
                if (s != winner) {
                    others = std::min(others, walks[s]->rowid());
                }
            }
            if (rowid < others) {
                // The rows before any other segment's next one are the winner's alone (segments of rows
                // added at different times hold runs of their own): read on without choosing again.
                SegmentWalk& w = *walks[winner];
                do {
                    if (!(main && observer)) {
                        const uint64_t run = w.RunWithinLeaf(others, hash, sums, odd);
                        if (run > 0) {
                            leave(winner);
                            if (w.atEnd()) {
                                at.erase(std::find(at.begin(), at.end(), winner));
                                break;
                            }
                            const uint64_t before = steps;
                            steps += run;
                            if ((before >> 16) != (steps >> 16) && stopped.load(std::memory_order_relaxed)) {
                                return;
                            }
                            if ((rowid = w.rowid()) >= others) {
                                break;
                            }
                        }
                    }
                    int size = 0;
                    const uint8_t* positions = w.Positions(&size);
                    if (w.odd() ||
                        !AddPositions(positions, size, hash, rowid, sums, main ? observer : nullptr, part, &current)) {
                        odd = 1;
                    }
                    w.Next();
                    leave(winner);
                    if (w.atEnd() || w.newTerm()) {
                        at.erase(std::find(at.begin(), at.end(), winner));
                        break;
                    }
                    if ((++steps & 0xffff) == 0 && stopped.load(std::memory_order_relaxed)) {
                        return;
                    }
                } while ((rowid = w.rowid()) < others);
                continue;
            }
            int size = 0;
            const uint8_t* positions = walks[winner]->Positions(&size);
            if (walks[winner]->odd() ||
                !AddPositions(positions, size, hash, rowid, sums, main ? observer : nullptr, part, &current)) {
                odd = 1;
            }
            for (size_t i = 0; i < at.size();) {
                SegmentWalk& w = *walks[at[i]];
                if (w.rowid() == rowid) {
                    w.Next();
                    leave(at[i]);
                    if (w.atEnd() || w.newTerm()) {
                        at.erase(at.begin() + std::ptrdiff_t(i));
                        continue;
                    }
                }
                ++i;
            }
            if ((++steps & 0xffff) == 0 && stopped.load(std::memory_order_relaxed)) {
                return;
            }
        }
    }
    for (const auto& w : walks) {
        if (w->odd()) {
            odd = 1;
        }
    }
}

// A doclist index walked as FTS5 walks it: each level's record lists, after the first, a delta of the
// first rowid for each leaf of the list that holds one, a zero for each that does not; a level above
// names the records of the level below.
class DoclistIndexWalk {
public:
    using Record = TextIndexCheck::Plan::Index::Record;
    DoclistIndexWalk(const std::map<int64_t, Record>& records, int64_t segment, int64_t page)
        : records_(records), segment_(segment)
    {
        for (int64_t height = 0;; ++height) {
            const Record* record = height < 32 ? Find(DoclistIndexBlock(segment, height, page)) : nullptr;
            if (!record) {
                failed_ = true;
                return;
            }
            levels_.push_back(Level{record});
            if ((record->bytes[0] & 1) == 0) {
                break;
            }
        }
        for (Level& level : levels_) {
            LevelNext(level);
        }
    }
    bool failed() const { return failed_; }
    bool atEnd() const { return failed_ || levels_[0].atEnd; }
    int64_t page() const { return levels_[0].page; }
    int64_t rowid() const { return int64_t(levels_[0].rowid); }
    void Next() { NextAt(0); }

private:
    struct Level {
        const Record* record = nullptr;
        int64_t offset = 0;
        bool atEnd = false;
        int64_t page = 0;
        uint64_t rowid = 0;
    };
    const Record* Find(int64_t id) const
    {
        const auto found = records_.find(id);
        return found == records_.end() ? nullptr : &found->second;
    }
    // True at the level's end.
    static bool LevelNext(Level& level)
    {
        const uint8_t* a = level.record->bytes.data();
        const int64_t n = level.record->size;
        if (level.offset == 0) {
            uint32_t page = 0;
            level.offset = 1 + Varint32(a + 1, &page);
            level.page = page;
            level.offset += Varint(a + level.offset, &level.rowid);
            return false;
        }
        int64_t at = level.offset;
        while (at < n && a[at] == 0) {
            ++at;
        }
        if (at >= n) {
            level.atEnd = true;
            return true;
        }
        level.page += at - level.offset + 1;
        uint64_t delta = 0;
        at += Varint(a + at, &delta);
        level.rowid += delta;
        level.offset = at;
        return false;
    }
    void NextAt(size_t height)
    {
        if (!LevelNext(levels_[height]) || height + 1 >= levels_.size()) {
            return;
        }
        NextAt(height + 1);
        if (failed_ || levels_[height + 1].atEnd) {
            return;
        }
        const Record* record = Find(DoclistIndexBlock(segment_, int64_t(height), levels_[height + 1].page));
        if (!record) {
            failed_ = true;
            return;
        }
        levels_[height] = Level{record};
        LevelNext(levels_[height]);
    }

    const std::map<int64_t, Record>& records_;
    int64_t segment_;
    std::vector<Level> levels_;
    bool failed_ = false;
};

// A segment's b-tree and doclist indexes against its leaves, as FTS5's check of the index holds them: each
// entry of the b-tree at a leaf whose first term is not less than the entry's; the leaves between two
// entries beginning no term, and after the last leaf of a doclist index holding no rowid; each leaf a
// doclist index names beginning with its rowid, and those between holding none. Every leaf of the segment
// must have been read by the walks.
bool TreeAgrees(const TextIndexCheck::Plan::Index& x, size_t s)
{
    const Segment& segment = x.segments[s];
    if (segment.first == 0) {
        return true;
    }
    std::vector<const LeafFacts*> read(size_t(segment.last - segment.first + 1), nullptr);
    std::map<int64_t, const std::string*> firstTerms;
    for (const auto& piece : x.leaves) {
        if (s >= piece.size()) {
            continue;
        }
        for (const LeafFacts& f : piece[s].facts) {
            if (f.page >= segment.first && f.page <= segment.last) {
                read[size_t(f.page - segment.first)] = &f;
            }
        }
        for (const auto& [page, term] : piece[s].firstTerms) {
            firstTerms[page] = &term;
        }
    }
    if (std::find(read.begin(), read.end(), nullptr) != read.end()) {
        return false;
    }
    const auto leaf = [&](int64_t page) -> const LeafFacts* {
        return page >= segment.first && page <= segment.last ? read[size_t(page - segment.first)] : nullptr;
    };
    int64_t previousEntry = segment.first - 1;
    int64_t listedUpTo = segment.last; // the last leaf the doclist index before names
    for (const auto& entry : x.tree[s]) {
        if (entry.page < segment.first) {
            continue; // a leaf merged away
        }
        const LeafFacts* f = leaf(entry.page);
        const auto first = firstTerms.find(entry.page);
        if (!f || !f->headed || first == firstTerms.end() || *first->second < entry.term) {
            return false;
        }
        for (int64_t page = previousEntry + 1; page < entry.page; ++page) {
            const LeafFacts* between = leaf(page);
            if (between->terms || (page > listedUpTo && between->rowidOffset != 0)) {
                return false;
            }
        }
        listedUpTo = segment.last;
        if (entry.doclistIndex) {
            int64_t previous = entry.page;
            int64_t page = 0;
            DoclistIndexWalk walk(x.doclistIndexes, segment.id, entry.page);
            for (; !walk.atEnd(); walk.Next()) {
                for (page = previous + 1; page < walk.page(); ++page) {
                    const LeafFacts* between = leaf(page);
                    if (!between || between->rowidOffset != 0) {
                        return false;
                    }
                }
                previous = walk.page();
                const LeafFacts* named = leaf(previous);
                if (!named || named->rowidOffset >= named->leafSize || named->rowidAt != walk.rowid()) {
                    return false;
                }
            }
            if (walk.failed()) {
                return false;
            }
            listedUpTo = page;
        }
        previousEntry = entry.page;
    }
    return true;
}

} // namespace

TextIndexCheck::TextIndexCheck(const std::vector<sqlite3*>& connections, const QStringList& indexes,
                               EntryObserver* observer)
    : plan_(std::make_unique<Plan>())
{
    Plan& p = *plan_;
    p.connections = connections;
    p.observer = observer;
    p.pieces = std::max<size_t>(1, connections.size() / 2);
    if (connections.empty()) {
        return;
    }
    sqlite3* db = connections.front();
    for (const QString& name : indexes) {
        Plan::Index x;
        x.name = name;
        if (!MadeAsNow(db, name, &x.columns)) {
            continue;
        }
        x.table = Utf8(QuoteIdentifier(name.mid(TextIndexName(QString()).size())));
        x.docsize = Utf8(QuoteIdentifier(name + QStringLiteral("_docsize")));
        PlanIndex(db, x, p.pieces);
        x.rows.assign(p.pieces, EntrySums());
        x.entries.assign(p.pieces, EntrySums());
        x.columnTokens.assign(p.pieces, std::vector<int64_t>());
        x.sizeRows.assign(p.pieces, 0);
        x.odd.assign(2 * p.pieces, 0);
        x.begun.assign(p.pieces, {});
        x.ended.assign(p.pieces, {});
        x.leaves.assign(p.pieces, {});
        p.names << name;
        p.indexes.push_back(std::move(x));
    }
}

TextIndexCheck::~TextIndexCheck() = default;

const QStringList& TextIndexCheck::indexes() const
{
    return plan_->names;
}

size_t TextIndexCheck::parts() const
{
    return plan_->indexes.empty() ? 0 : 2 * plan_->pieces;
}

sqlite3* TextIndexCheck::connection(size_t part) const
{
    return plan_->connections[part];
}

bool TextIndexCheck::ReadsRows(size_t part) const
{
    return part < plan_->pieces;
}

void TextIndexCheck::SetConnection(size_t part, sqlite3* db)
{
    plan_->connections[part] = db;
}

void TextIndexCheck::RunPart(size_t part, const std::atomic<bool>& stopped)
{
    Plan& p = *plan_;
    sqlite3* db = p.connections[part];
    for (Plan::Index& x : p.indexes) {
        if (stopped || !x.planned) {
            if (p.observer && !x.planned) {
                p.observer->Unread(x.name);
            }
            continue;
        }
        if (part < p.pieces) {
            CheckRows(db, x, part, p.pieces, x.odd[part], p.observer);
        } else if (part - p.pieces <= x.bounds.size()) {
            CheckEntries(db, x, part - p.pieces, x.odd[part], stopped, p.observer, part);
            if (p.observer && x.odd[part]) {
                p.observer->Unread(x.name);
            }
        }
    }
}

size_t TextIndexCheck::IndexPieces() const
{
    size_t most = 0;
    for (const Plan::Index& x : plan_->indexes) {
        most = std::max(most, x.planned ? x.bounds.size() + 1 : 0);
    }
    return most;
}

QStringList TextIndexCheck::Disagreeing() const
{
    const Plan& p = *plan_;
    QStringList found;
    for (const Plan::Index& x : p.indexes) {
        bool agrees = x.planned && x.totalsRead;
        for (char odd : x.odd) {
            agrees = agrees && !odd;
        }
        EntrySums rows;
        EntrySums entries;
        int64_t sizeRows = 0;
        std::vector<int64_t> tokens(size_t(x.columns.size()), 0);
        for (size_t k = 0; agrees && k < p.pieces; ++k) {
            rows.Add(x.rows[k]);
            entries.Add(x.entries[k]);
            sizeRows += x.sizeRows[k];
            for (size_t c = 0; c < tokens.size() && c < x.columnTokens[k].size(); ++c) {
                tokens[c] += x.columnTokens[k][c];
            }
        }
        agrees = agrees && rows == entries && sizeRows == x.totalRows && tokens == x.totalTokens;
        // The pieces of each segment's walk meet: each begins where the one before it ended.
        for (size_t k = 1; agrees && k <= x.bounds.size(); ++k) {
            agrees = x.ended[k - 1] == x.begun[k];
        }
        for (size_t s = 0; agrees && s < x.segments.size(); ++s) {
            agrees = TreeAgrees(x, s);
        }
        if (!agrees) {
            found << x.name;
        }
    }
    return found;
}

std::optional<TextIndexEntries> ReadTextIndexEntries(sqlite3* db, const QString& index)
{
    TextIndexCheck::Plan::Index x;
    x.name = index;
    if (!MadeAsNow(db, index, &x.columns)) {
        return std::nullopt;
    }
    x.table = Utf8(QuoteIdentifier(index.mid(TextIndexName(QString()).size())));
    x.docsize = Utf8(QuoteIdentifier(index + QStringLiteral("_docsize")));
    PlanIndex(db, x, 1);
    if (!x.planned || !x.totalsRead) {
        return std::nullopt;
    }
    x.entries.assign(1, EntrySums());
    x.begun.assign(1, {});
    x.ended.assign(1, {});
    x.leaves.assign(1, {});
    char odd = 0;
    const std::atomic<bool> stopped{false};
    CheckEntries(db, x, 0, odd, stopped);
    if (odd) {
        return std::nullopt;
    }
    return TextIndexEntries{x.entries[0], x.totalRows, x.totalTokens};
}

QStringList TextIndexesDisagreeing(const QString& file, int pieces, size_t* indexPieces, EntryObserver* observer)
{
    std::vector<sqlite3*> connections;
    struct Closer {
        std::vector<sqlite3*>& all;
        ~Closer()
        {
            for (sqlite3* db : all) {
                sqlite3_close_v2(db);
            }
        }
    } closer{connections};
    QStringList indexes;
    for (int i = 0; i < 2 * std::max(pieces, 1); ++i) {
        sqlite3* db = nullptr;
        // Each connection is one thread's: the engine's own locking would be pure cost.
        const int rc =
            sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, CheckedVfs());
        connections.push_back(db);
        if (rc != SQLITE_OK) {
            ThrowSqlite(db, rc, file);
        }
        sqlite3_extended_result_codes(db, 1);
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ThrowSqlite(db, sqlite3_errcode(db), file);
        }
        if (i == 0) {
            indexes = TextIndexTables(db);
        }
    }
    TextIndexCheck check(connections, indexes, observer);
    if (indexPieces) {
        *indexPieces = check.IndexPieces();
    }
    const std::atomic<bool> stopped{false};
    std::vector<std::exception_ptr> failed(check.parts());
    {
        std::vector<std::thread> threads;
        for (size_t part = 0; part < check.parts(); ++part) {
            threads.emplace_back([&, part] {
                try {
                    check.RunPart(part, stopped);
                } catch (...) {
                    failed[part] = std::current_exception();
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    for (const std::exception_ptr& failure : failed) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    QStringList found = check.Disagreeing();
    for (const QString& index : indexes) {
        if (!check.indexes().contains(index)) {
            found << index; // not read by this check
            if (observer) {
                observer->Unread(index);
            }
        }
    }
    return found;
}

} // namespace platform::jet::detail
