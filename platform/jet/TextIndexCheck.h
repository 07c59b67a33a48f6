#pragma once

// The check of a text index against its table's rows, made on several read connections at once: the rows
// tokenized as the index tokenizes them, beside a walk of the index's own leaves, compared entry by entry.

#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::jet::detail {

// A multiset of index entries (row, column, place, term), each mixed into 64 bits: their count, and the
// mixes summed and xored.
struct EntrySums {
    uint64_t count = 0;
    uint64_t sum = 0;
    uint64_t xored = 0;
    void Add(uint64_t mix)
    {
        ++count;
        sum += mix;
        xored ^= mix;
    }
    void Add(const EntrySums& other)
    {
        count += other.count;
        sum += other.sum;
        xored ^= other.xored;
    }
    bool operator==(const EntrySums& other) const
    {
        return count == other.count && sum == other.sum && xored == other.xored;
    }
};

// Told each entry the check reads, from the thread of the part reading it (part: its number): from the
// table's rows tokenized (rows) or from the index's leaves, by row, column, place and piece (its bytes,
// without FTS5's prefix). The rows a disagreement lies in are found so.
class EntryObserver {
public:
    virtual ~EntryObserver() = default;
    virtual void Entry(size_t part, bool rows, int64_t rowid, uint32_t column, uint32_t place, const char* piece,
                       size_t size) = 0;
    // The index is not read whole as a sound one is written (or not at all: made otherwise): what was told of
    // it says nothing. From any part's thread.
    virtual void Unread(const QString& index) = 0;
};

// The check of the text indexes (FTS5, as the layer makes them now) of one state of a file against their
// rows: the entries of each index, every segment merged as FTS5 merges them, against the tokens of its
// table's rows; each row's token counts against the index's sizes, and their totals; each segment's b-tree
// and doclist indexes against its leaves. Its parts run each on a read connection of its own, all begun in
// the same state. It finds every disagreement FTS5's check with rank 1 finds (against the rows and the
// index against itself); what it finds is to be confirmed by FTS5's own check, since a file this check
// cannot follow is not thereby damaged.
class TextIndexCheck {
public:
    // Plans the check of the indexes over connections (each in a read transaction of the same state): one
    // part per connection, half of them reading rows, half the index. An index this check does not read
    // (made by an earlier version) is left out of indexes(); one it cannot plan is planned to disagree.
    TextIndexCheck(const std::vector<sqlite3*>& connections, const QStringList& indexes,
                   EntryObserver* observer = nullptr);
    ~TextIndexCheck();
    TextIndexCheck(const TextIndexCheck&) = delete;
    TextIndexCheck& operator=(const TextIndexCheck&) = delete;

    // The indexes the check reads.
    const QStringList& indexes() const;
    size_t parts() const;
    sqlite3* connection(size_t part) const;
    // Whether the part reads the table's rows (else the index's entries).
    bool ReadsRows(size_t part) const;
    // A part not yet run reads db instead: a connection to a copy of the file made in the same state.
    void SetConnection(size_t part, sqlite3* db);
    // The work of a part, on its own thread; an error of the engine throws (JetError).
    void RunPart(size_t part, const std::atomic<bool>& stopped);
    // Once every part has run: the indexes (of indexes()) that do not agree with their rows.
    QStringList Disagreeing() const;
    // The most pieces an index's entries are cut in.
    size_t IndexPieces() const;

    struct Plan;

private:
    std::unique_ptr<Plan> plan_;
};

// The entries of a text index as the layer makes it now, from its own leaves alone (every segment merged as
// FTS5 merges them, no row tokenized), with its count of rows and tokens: none where the walk cannot
// follow the index. Two states of an index hold the same entries when these agree.
struct TextIndexEntries {
    EntrySums entries;
    int64_t rows = 0;
    std::vector<int64_t> tokens;
    bool operator==(const TextIndexEntries& other) const
    {
        return entries == other.entries && rows == other.rows && tokens == other.tokens;
    }
};
std::optional<TextIndexEntries> ReadTextIndexEntries(sqlite3* db, const QString& index);

// The check of the file's text indexes, each part on a connection (opened read-only on the file, begun in
// the same state) and a thread of its own: the indexes that disagree with their rows, or that it does not
// read. The rows and the entries are each cut in pieces; indexPieces: how many the entries were cut in.
QStringList TextIndexesDisagreeing(const QString& file, int pieces, size_t* indexPieces = nullptr,
                                   EntryObserver* observer = nullptr);

} // namespace platform::jet::detail
