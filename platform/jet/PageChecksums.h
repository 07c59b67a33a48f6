#pragma once

// Page checksums of the layer's database files. A file whose header reserves kChecksumBytes at the end of
// every page keeps in them a checksum of the rest of the page: written with every page, checked with
// every whole page read from the file, so that a spoilt byte anywhere is an error (SQLITE_IOERR_DATA)
// instead of a changed row. Files without the reserve are read and written as they are. Only the layer's
// own connections go through this; any other SQLite client still opens the files unchecked.

#include <QString>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::jet::detail {

inline constexpr int kChecksumBytes = 8;

// The names to open a database with (sqlite3_open_v2's last argument); registered on first use, never as
// the process's default. The salvage one writes checksums but lets a page that fails its check be read,
// counting it, for a repair that must read what is left.
const char* CheckedVfs();
const char* SalvageVfs();

// The file system under both names (SQLite's default when first registered). Tests stand a failing one
// under it; a file opened before the change keeps the one it was opened with.
sqlite3_vfs* FileSystemUnderneath();
void SetFileSystemUnderneath(sqlite3_vfs* real);

// Asks for the reserve on the connection's main file: a file with no page yet is made with it, an
// existing one gets it at its next VACUUM (into itself or into a copy).
void RequestPageChecksums(sqlite3* db);
// The reserve asked for, and every page the connection writes from now on gets its checksum: for a file
// with no page yet, or one about to be rewritten whole by a VACUUM (SQLite may write other pages before
// the first one, whose header the shim otherwise goes by). StampLikeHeader undoes it after a VACUUM that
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
// Whether the connection's main file has its checksums (its header as last read or written).
bool HasPageChecksums(sqlite3* db);
// How many pages read through the salvage name had a checksum that did not match.
int64_t ChecksumMismatches(sqlite3* db);
// The numbers of the pages (from 1) whose checksum did not match, of those read through either name by
// the connection's main file, or by a main file opened through the salvage name's own xOpen: each once,
// in the order first met.
std::vector<int64_t> FailedPages(sqlite3* db);
std::vector<int64_t> FailedPages(sqlite3_file* file);

// The checksum of a page's bytes before its reserve (size a multiple of 4).
uint64_t PageChecksum(const unsigned char* bytes, size_t size);

} // namespace platform::jet::detail
