#pragma once

// Page checksums of the layer's database files. A file whose header reserves kChecksumBytes at the end of
// every page keeps in them a checksum of the rest of the page: written with every page, checked with
// every whole page read from the file, so that a spoilt byte anywhere is an error (SQLITE_IOERR_DATA)
// instead of a changed row. The checksum is seeded with the page's number, so a sound page written in
// another page's place fails too. Such a file says so twice in its header: the reserve, and kChecksumMark
// as its application id, so that one spoilt header byte fails page 1's check instead of turning checking
// off. Files of the earlier kind (the reserve without the mark) are checked by their earlier sums until
// they are rewritten; files without the reserve are read and written as they are. Only the layer's own
// connections go through this; any other SQLite client still opens the files unchecked.

#include "platform/jet/JetError.h"

#include <QString>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::jet::detail {

inline constexpr int kChecksumBytes = 8;
// The header's application id (big-endian at offset 68) of a file with the current checksums.
inline constexpr uint32_t kChecksumMark = 0x4A583634; // "JX64"
inline constexpr int kChecksumMarkOffset = 68;

enum class ChecksumKind {
    None,    // no reserve: unchecked
    Earlier, // the reserve, sums of the page's bytes alone
    Current, // the reserve and the mark, XXH3-64 seeded with the page number
};

// The names to open a database with (sqlite3_open_v2's last argument); registered on first use, never as
// the process's default. The salvage one writes checksums but lets a page that fails its check be read,
// counting it, for a repair that must read what is left.
const char* CheckedVfs();
const char* SalvageVfs();

// The file system under both names (SQLite's default when first registered). Tests stand a failing one
// under it; a file opened before the change keeps the one it was opened with.
sqlite3_vfs* FileSystemUnderneath();
void SetFileSystemUnderneath(sqlite3_vfs* real);

// Every name the engine opens (the file, its journals, a copy's target) must be a plain file or nothing:
// a link, a folder, a FIFO or a device there is refused at once, never followed nor waited on. Throws
// err::NotAPlainFile naming the last such name refused on this thread, if it still is one; the record is
// taken either way. Called before an engine failure is said as anything else.
void ThrowIfNameRefused();
// The error that says a name beside a database is no plain file.
JetError NotAPlainFileError(const QString& name);

// Asks for the reserve on the connection's main file: a file with no page yet is made with it, an
// existing one gets it at its next VACUUM (into itself or into a copy).
void RequestPageChecksums(sqlite3* db);
// The reserve asked for, and every page the connection writes from now on gets the current checksum (and
// page 1 the mark): for a file with no page yet, or one about to be rewritten whole by a VACUUM (SQLite
// may write other pages before the first one, whose header the shim otherwise goes by). A rollback that
// puts back the file's own first page ends it there. StampLikeHeader undoes it after a VACUUM that
// failed, going by the header on the disk again.
void StampFromNow(sqlite3* db);
void StampLikeHeader(sqlite3* db);

// While it lives, a VACUUM INTO path on the source connection makes a copy with checksums.
class ChecksummedTarget {
public:
    ChecksummedTarget(sqlite3* source, const QString& path);
    ~ChecksummedTarget();
    ChecksummedTarget(const ChecksummedTarget&) = delete;
    ChecksummedTarget& operator=(const ChecksummedTarget&) = delete;

private:
    std::string name_;
};
// The checksums of the connection's main file (its header as last read or written).
ChecksumKind ChecksumKindOf(sqlite3* db);
// Whether they are the current ones: a file of the earlier kind gets them when it is rewritten.
bool HasPageChecksums(sqlite3* db);
// How many pages read through the salvage name had a checksum that did not match.
int64_t ChecksumMismatches(sqlite3* db);
// The numbers of the pages (from 1) whose checksum did not match, of those read through either name by
// the connection's main file, or by a main file opened through the salvage name's own xOpen: each once,
// in the order first met.
std::vector<int64_t> FailedPages(sqlite3* db);
std::vector<int64_t> FailedPages(sqlite3_file* file);
// From now on the connection's main file reads runs of whole pages that follow each other from the disk a
// block at a time, each page checked as it is asked for: for work that reads most of a large file in about
// the order it lies in.
void ReadAhead(sqlite3* db, const char* schema = "main");
// The same for a main file opened through either name's own xOpen.
void ReadAhead(sqlite3_file* file);
// How many whole pages the connection has read from its main file.
int64_t PagesRead(sqlite3* db);
// How many reads of the file below its main file has asked for (a block read ahead being one).
int64_t ReadsBelow(sqlite3* db);
// The bytes those reads asked for.
int64_t BytesReadBelow(sqlite3* db);
// While it lives, told that count at every whole page the connection's main file reads: the progress of
// work that no statement step breaks up.
class PagesReadWatch {
public:
    PagesReadWatch(sqlite3* db, std::function<void(int64_t read)> told);
    ~PagesReadWatch();
    PagesReadWatch(const PagesReadWatch&) = delete;
    PagesReadWatch& operator=(const PagesReadWatch&) = delete;

private:
    sqlite3* db_;
    std::function<void(int64_t)> told_;
};

// SQLite's lock-byte page, the one holding the byte at 1 GiB (its pending byte): never written, it holds
// nothing and has no checksum, so no check or walk of the pages reads it.
int64_t LockBytePage(uint32_t pageSize);
// Moves SQLite's pending byte (and with it that page) so that a small file has one: for tests, before any
// file is opened. False where the library cannot.
bool MovePendingByteForTests(int offset);

// The checksum of a page's bytes before its reserve, for the page of that number (1 the first).
uint64_t PageChecksum(const unsigned char* bytes, size_t size, uint32_t page);
// The earlier kind's (size a multiple of 4): kept to read the files that have it.
uint64_t EarlierPageChecksum(const unsigned char* bytes, size_t size);

} // namespace platform::jet::detail

namespace platform::jet {

// Whether the file's first bytes are gone (no header) and its pages' checksums tell it for one of the
// layer's files: its page size and kind, and so its header.
bool HeaderToldWhole(const QString& path);

} // namespace platform::jet
