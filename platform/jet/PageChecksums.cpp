#include "platform/jet/PageChecksums.h"

#include "platform/jet/Internal.h"

#include <QFile>

#include <algorithm>
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#endif

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::jet::detail {

namespace {

// The last name this thread's opens refused as no plain file, for the error that follows to name it.
thread_local std::string refusedName;

// Something other than a plain file stands at the name (nothing there is no such thing: it is made).
bool NoPlainFileAt(const char* name)
{
#ifndef _WIN32
    struct stat there {};
    return ::lstat(name, &there) == 0 && !S_ISREG(there.st_mode);
#else
    (void)name;
    return false;
#endif
}

#ifndef _WIN32
using PosixOpen = int (*)(const char*, int, int);
PosixOpen realOpen = nullptr;

// SQLite's own open of every file it uses (it adds O_NOFOLLOW itself), made never to wait: a FIFO put at a
// name after the shim looked at it is not waited on, and is refused with anything else but a plain file or
// a folder (SQLite opens the folder to sync it).
int OpenNeverWaiting(const char* name, int flags, int mode)
{
    // SQLite fills the three standard descriptors with it when they are closed.
    if (std::strcmp(name, "/dev/null") == 0) {
        return realOpen(name, flags, mode);
    }
    const int fd = realOpen(name, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        return fd;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !(S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode))) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

void NeverWaitOnOpen()
{
    sqlite3_vfs* posix = sqlite3_vfs_find("unix");
    if (!posix || posix->iVersion < 3 || !posix->xSetSystemCall || !posix->xGetSystemCall) {
        return;
    }
    realOpen = reinterpret_cast<PosixOpen>(posix->xGetSystemCall(posix, "open"));
    if (realOpen) {
        posix->xSetSystemCall(posix, "open", reinterpret_cast<sqlite3_syscall_ptr>(OpenNeverWaiting));
    }
}
#endif

// File controls of the layer's own, answered by a main database file opened through the shim.
constexpr int kChecksumState = 0x4A657443; // reads a ChecksumState
constexpr int kStampFromNow = 0x4A657444;  // every page written from now on gets its checksum (int page size)
constexpr int kHeaderAgain = 0x4A657445;   // the state as the file's header on the disk says
constexpr int kWatchReads = 0x4A657446;    // a std::function<void(int64_t)> told of every page read, or nullptr
constexpr int kReadAhead = 0x4A657447;     // whole pages come from the disk a block at a time from now on

struct ChecksumState {
    ChecksumKind kind = ChecksumKind::None;
    int64_t mismatches = 0;
    std::vector<int64_t> failed; // the numbers of the pages that did not match, each once, in order met
    int64_t reads = 0;
    int64_t readsBelow = 0;
    int64_t bytesBelow = 0;
};

// Files about to be made by a VACUUM INTO with checksums (by their full path, as SQLite names them to
// the file system), with their page size: their pages may reach the disk before the first one does.
std::mutex& TargetsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, int>& Targets()
{
    static std::map<std::string, int> targets;
    return targets;
}

uint32_t Word(const unsigned char* at)
{
    uint32_t w;
    std::memcpy(&w, at, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap32(w);
    }
    return w;
}

void PutLittleEndian(uint64_t value, unsigned char* at)
{
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint64_t ReadLittleEndian(const unsigned char* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

uint32_t ReadBigEndian32(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// What the shim's two names carry: the default file system under them and whether reads are checked.
struct Flavour {
    sqlite3_vfs* real;
    bool verify;
};

constexpr sqlite3_int64 kReadAheadBytes = 128 * 1024;

struct ReadAheadBlock {
    sqlite3_int64 at = 0;
    std::vector<unsigned char> bytes; // empty: none held
    uint64_t tick = 0;                // when it was last asked
};

// Blocks of pages read ahead from a page on; valid while the file's lock is held and it writes nothing.
struct ReadAheadState {
    std::array<ReadAheadBlock, 8> blocks;
    sqlite3_int64 last = -1;  // the offset of the page read last
    sqlite3_int64 length = 0; // of the block read last: doubles while the pages asked for follow each other
    uint64_t tick = 0;
};

// A main database file: the real file's object follows this one in the memory SQLite gives.
struct CheckedFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool verify;
    ChecksumKind kind;  // as the header says: how pages are checked and stamped
    bool forced;        // pages written get the current checksums before the header that says so is on the disk
    uint32_t pageSize;  // from the header, 0 before one is seen
    int64_t mismatches; // pages read whose checksum did not match
    int64_t reads;      // whole pages read
    int64_t readsBelow; // reads the file below served (a block read ahead is one)
    int64_t bytesBelow; // and the bytes they asked for
    uint32_t knownSize; // the page size known from the pages' checksums where the header's is spoilt
    // Header bytes the pages' checksums tell where the header's own are spoilt (or gone): put right in
    // every read of them, never written.
    unsigned char told[100];
    bool isTold[100];
    const std::function<void(int64_t)>* watch;
    std::vector<unsigned char>* scratch;
    std::vector<int64_t>* failed; // their page numbers, each once
    ReadAheadState* ahead; // null unless asked for
};

constexpr int RealOffset()
{
    return int((sizeof(CheckedFile) + 7) & ~size_t(7));
}

CheckedFile* Of(sqlite3_file* file)
{
    return reinterpret_cast<CheckedFile*>(file);
}

bool Marked(const unsigned char* header)
{
    return ReadBigEndian32(header + kChecksumMarkOffset) == kChecksumMark;
}

// Takes the page size and the kind of checksums from the first 100 bytes of the file, read or being
// written. The mark alone is enough: a reserve spoilt under it fails page 1's check.
void ReadHeader(CheckedFile* f, const unsigned char* header, bool written)
{
    if (std::memcmp(header, "SQLite format 3", 16) != 0) {
        f->kind = ChecksumKind::None;
        if (written) {
            f->forced = false;
            f->pageSize = 0;
        }
        return;
    }
    uint32_t size = (uint32_t(header[16]) << 8) | header[17];
    if (size == 1) {
        size = 65536;
    }
    if (f->knownSize && !written) {
        size = f->knownSize;
    }
    const bool valid = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
    f->pageSize = valid ? size : 0;
    f->kind = !valid                         ? ChecksumKind::None
              : Marked(header)               ? ChecksumKind::Current
              : header[20] == kChecksumBytes ? ChecksumKind::Earlier
                                             : ChecksumKind::None;
    // A first page written without the reserve (a rollback putting back the file as it was) ends the
    // stamping.
    if (written && f->kind == ChecksumKind::None) {
        f->forced = false;
    }
}

int pendingByte = 0x40000000;

bool WholePage(const CheckedFile* f, int amount, sqlite3_int64 offset)
{
    return f->pageSize != 0 && uint32_t(amount) == f->pageSize && (uint64_t(offset) & (f->pageSize - 1)) == 0;
}

uint32_t PageNumber(const CheckedFile* f, sqlite3_int64 offset)
{
    return uint32_t(uint64_t(offset) / f->pageSize + 1);
}

uint64_t ExpectedChecksum(ChecksumKind kind, const unsigned char* page, size_t body, uint32_t number)
{
    return kind == ChecksumKind::Current ? PageChecksum(page, body, number) : EarlierPageChecksum(page, body);
}

// A page of the earlier kind as it was read from the disk: SQLite never writes one of its own with a
// matching sum in the reserve, so this is the file's own page put back by a rollback.
bool EarlierPagePutBack(const CheckedFile* f, const unsigned char* page)
{
    const size_t body = f->pageSize - kChecksumBytes;
    return !Marked(page) && EarlierPageChecksum(page, body) == ReadLittleEndian(page + body);
}

// A file with the mark has the reserve whatever its byte 20 says: a spoilt one would misplace every
// long row's overflow for the engine (the page's check has failed on the bytes as they are). So have the
// header bytes its pages' checksums tell (told).
void KeepReserve(const CheckedFile* f, void* buffer, int amount, sqlite3_int64 offset)
{
    constexpr sqlite3_int64 kReserveOffset = 20;
    auto* bytes = static_cast<unsigned char*>(buffer);
    if (f->kind == ChecksumKind::Current && offset <= kReserveOffset && offset + amount > kReserveOffset) {
        bytes[kReserveOffset - offset] = kChecksumBytes;
    }
    for (sqlite3_int64 at = std::max<sqlite3_int64>(offset, 0); at < 100 && at < offset + amount; ++at) {
        if (f->isTold[at]) {
            bytes[at - offset] = f->told[at];
        }
    }
}

using ReadAt = std::function<bool(int64_t offset, unsigned char* bytes, uint32_t size)>;

constexpr unsigned char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0};

void PutSize(unsigned char* header, uint32_t size)
{
    header[16] = uint8_t((size >> 8) & 0xFF);
    header[17] = uint8_t(size == 65536 ? 1 : size & 0xFF);
}

// What the pages' checksums tell of a header that is spoilt: the header bytes to read in place of the
// file's own (offset, value), none when the header is sound or nothing tells. read(offset, buffer, size)
// reads the file's bytes. Every page of a file with checksums is seeded with its number (the earlier
// sums are not, but no page of another size checks under them), so the page size is the one under which
// the pages check: page 1 first (its size field put right), else pages 2 to 9.
std::vector<std::pair<int, unsigned char>> HeaderToldByPages(const unsigned char* header, int64_t length,
                                                             const ReadAt& read)
{
    std::vector<std::pair<int, unsigned char>> told;
    const bool magic = std::memcmp(header, kMagic, sizeof kMagic) == 0;
    const bool marked = magic && Marked(header);
    uint32_t said = (uint32_t(header[16]) << 8) | header[17];
    said = said == 1 ? 65536 : said;
    const bool validSize = magic && said >= 512 && said <= 65536 && (said & (said - 1)) == 0;
    std::vector<unsigned char> page;
    // Page n under the size and kind; for page 1 the header's size field, and the bytes of put, put right.
    const auto checks = [&](uint32_t size, ChecksumKind kind, int64_t n,
                            const std::vector<std::pair<int, unsigned char>>& put) {
        if (length < int64_t(size) * n || length % size != 0) {
            return false;
        }
        page.resize(size);
        if (!read(int64_t(size) * (n - 1), page.data(), size)) {
            return false;
        }
        if (n == 1) {
            PutSize(page.data(), size);
            for (const auto& [at, value] : put) {
                page[size_t(at)] = value;
            }
        }
        const size_t body = size - kChecksumBytes;
        return ExpectedChecksum(kind, page.data(), body, uint32_t(n)) == ReadLittleEndian(page.data() + body);
    };
    const auto sizeTold = [&](uint32_t size) {
        unsigned char bytes[100];
        PutSize(bytes, size);
        told.emplace_back(16, bytes[16]);
        told.emplace_back(17, bytes[17]);
    };
    if (magic) {
        const ChecksumKind kind = marked ? ChecksumKind::Current : ChecksumKind::Earlier;
        const std::vector<std::pair<int, unsigned char>> reserve{{20, kChecksumBytes}};
        if (validSize && checks(said, kind, 1, {})) {
            return told;
        }
        // The page count spoilt: SQLite would take the file for a shorter one (or a longer).
        if (validSize && length % said == 0) {
            std::vector<std::pair<int, unsigned char>> count;
            const uint32_t pages = uint32_t(length / said);
            for (int i = 0; i < 4; ++i) {
                count.emplace_back(28 + i, uint8_t(pages >> (24 - 8 * i)));
            }
            if (checks(said, kind, 1, count)) {
                return count;
            }
        }
        // A file of the earlier sums whose byte 20 is spoilt: page 1 with the reserve in place checks.
        if (!marked && validSize && header[20] != kChecksumBytes && checks(said, kind, 1, reserve)) {
            told.emplace_back(20, kChecksumBytes);
            return told;
        }
        // The size field spoilt, to another size or to none: the size page 1 checks under.
        for (uint32_t size = 512; size <= 65536; size *= 2) {
            if (size != said && checks(size, kind, 1, marked ? std::vector<std::pair<int, unsigned char>>() : reserve)) {
                sizeTold(size);
                if (!marked && header[20] != kChecksumBytes) {
                    told.emplace_back(20, kChecksumBytes);
                }
                return told;
            }
        }
    }
    // Page 1 tells nothing (it is spoilt elsewhere too, or gone): the other pages do. A file with the
    // reserve whose mark is spoilt with page 1 is one of the current sums.
    const int64_t reserveByte = magic ? header[20] : -1;
    const auto otherPages = [&](uint32_t size, ChecksumKind kind) {
        for (int64_t n = 2; n <= 9 && int64_t(size) * n <= length; ++n) {
            if (n != LockBytePage(size) && checks(size, kind, n, {})) {
                return true;
            }
        }
        return false;
    };
    for (const ChecksumKind kind : {ChecksumKind::Current, ChecksumKind::Earlier}) {
        if (magic && kind == ChecksumKind::Earlier && (marked || reserveByte == kChecksumBytes)) {
            continue; // nothing to tell: the header says the earlier sums already
        }
        if (magic && kind == ChecksumKind::Current && marked && validSize && otherPages(said, kind)) {
            return told; // page 1 alone is spoilt
        }
        for (uint32_t size = 512; size <= 65536; size *= 2) {
            if (!otherPages(size, kind)) {
                continue;
            }
            if (!magic) {
                // The first bytes are gone: a header as the layer makes its files.
                unsigned char made[100] = {};
                std::memcpy(made, kMagic, sizeof kMagic);
                PutSize(made, size);
                made[18] = made[19] = 1;
                made[20] = kChecksumBytes;
                made[21] = 64;
                made[22] = made[23] = 32;
                made[27] = 1;  // change counter
                const uint32_t pages = uint32_t(length / size);
                for (int i = 0; i < 4; ++i) {
                    made[28 + i] = uint8_t(pages >> (24 - 8 * i));
                }
                made[43] = 1; // schema cookie
                made[47] = 4; // schema format
                made[59] = 1; // UTF-8
                if (kind == ChecksumKind::Current) {
                    for (int i = 0; i < 4; ++i) {
                        made[kChecksumMarkOffset + i] = uint8_t(kChecksumMark >> (24 - 8 * i));
                    }
                }
                made[95] = 1; // the page count is valid for the change counter
                for (int i = 0; i < 4; ++i) {
                    made[96 + i] = uint8_t(uint32_t(SQLITE_VERSION_NUMBER) >> (24 - 8 * i));
                }
                for (int at = 0; at < 100; ++at) {
                    told.emplace_back(at, made[at]);
                }
                return told;
            }
            if (size != said) {
                sizeTold(size);
            }
            if (reserveByte != kChecksumBytes) {
                told.emplace_back(20, kChecksumBytes);
            }
            if (kind == ChecksumKind::Current && !marked) {
                for (int i = 0; i < 4; ++i) {
                    told.emplace_back(kChecksumMarkOffset + i, uint8_t(kChecksumMark >> (24 - 8 * i)));
                }
            }
            return told;
        }
    }
    return told;
}

std::vector<std::pair<int, unsigned char>> HeaderToldByPages(sqlite3_file* real, const unsigned char* header)
{
    sqlite3_int64 length = 0;
    if (real->pMethods->xFileSize(real, &length) != SQLITE_OK) {
        return {};
    }
    return HeaderToldByPages(header, length, [&](int64_t offset, unsigned char* bytes, uint32_t size) {
        return real->pMethods->xRead(real, bytes, int(size), offset) == SQLITE_OK;
    });
}

int Close(sqlite3_file* file)
{
    CheckedFile* f = Of(file);
    const int rc = f->real->pMethods->xClose(f->real);
    delete f->scratch;
    f->scratch = nullptr;
    delete f->failed;
    f->failed = nullptr;
    delete f->ahead;
    f->ahead = nullptr;
    return rc;
}

// Counts a page of the file as failed, each page once.
void CountFailed(CheckedFile* f, sqlite3_int64 offset)
{
    ++f->mismatches;
    const int64_t page = offset / f->pageSize + 1;
    if (std::find(f->failed->begin(), f->failed->end(), page) == f->failed->end()) {
        f->failed->push_back(page);
    }
}

// The blocks read ahead that hold bytes from offset on for length bytes (length < 0: every one).
void ForgetReadAhead(CheckedFile* f, sqlite3_int64 offset = 0, sqlite3_int64 length = -1)
{
    if (f->ahead) {
        for (ReadAheadBlock& block : f->ahead->blocks) {
            const sqlite3_int64 end = block.at + sqlite3_int64(block.bytes.size());
            if (length < 0 || (offset < end && offset + length > block.at)) {
                block.bytes.clear();
            }
        }
    }
}

// A whole page (past the first) from a block read ahead that holds it. A block is read only when the page
// is next to the one read before it (after it, or before it as the engine's check walks a tree's children
// from the last), and the longer such a run the longer the block, on in the run's direction: a walk of one
// tree of many meets the pages of each stretch of the file out of order, and would read every block over
// and over for a page or two of it. False when the page is to be read alone, past the whole pages of the file, or
// the block cannot be read.
bool FromReadAhead(CheckedFile* f, void* buffer, int amount, sqlite3_int64 offset)
{
    if (!f->ahead || offset < amount || !WholePage(f, amount, offset)) {
        return false;
    }
    ReadAheadState& state = *f->ahead;
    const bool after = state.last >= 0 && offset == state.last + amount;
    const bool before = state.last >= 0 && offset == state.last - amount;
    state.last = offset;
    ++state.tick;
    ReadAheadBlock* block = nullptr;
    for (ReadAheadBlock& held : state.blocks) {
        if (!held.bytes.empty() && offset >= held.at && offset + amount <= held.at + sqlite3_int64(held.bytes.size())) {
            block = &held;
            break;
        }
    }
    if (!block) {
        sqlite3_int64 size = 0;
        if (!(after || before) || f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) {
            state.length = 0;
            return false;
        }
        state.length = std::min(std::max<sqlite3_int64>(kReadAheadBytes, amount),
                                std::max<sqlite3_int64>(2 * amount, 2 * state.length));
        const sqlite3_int64 at = after ? offset : std::max<sqlite3_int64>(amount, offset + amount - state.length);
        const sqlite3_int64 end = std::min(after ? offset + state.length : offset + amount, size / amount * amount);
        if (offset + amount > end) {
            return false;
        }
        block = &*std::min_element(state.blocks.begin(), state.blocks.end(),
                                   [](const ReadAheadBlock& a, const ReadAheadBlock& b) { return a.tick < b.tick; });
        block->bytes.resize(size_t(end - at));
        ++f->readsBelow;
        f->bytesBelow += end - at;
        if (f->real->pMethods->xRead(f->real, block->bytes.data(), int(end - at), at) != SQLITE_OK) {
            block->bytes.clear();
            return false;
        }
        block->at = at;
    }
    block->tick = state.tick;
    std::memcpy(buffer, block->bytes.data() + (offset - block->at), size_t(amount));
    return true;
}

// What a read does with the bytes the file below gave: the header put right, the page checked and noted.
int AfterRead(CheckedFile* f, void* buffer, int amount, sqlite3_int64 offset);

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    CheckedFile* f = Of(file);
    if (FromReadAhead(f, buffer, amount, offset)) {
        return AfterRead(f, buffer, amount, offset);
    }
    ++f->readsBelow;
    f->bytesBelow += amount;
    const int rc = f->real->pMethods->xRead(f->real, buffer, amount, offset);
    // SQLite reads a page the file ends inside as zeros past the end: in a checked file that is a file
    // cut short, whose rows there would vanish without a word.
    if (rc == SQLITE_IOERR_SHORT_READ && f->kind != ChecksumKind::None && WholePage(f, amount, offset)) {
        CountFailed(f, offset);
        return f->verify ? SQLITE_IOERR_DATA : rc;
    }
    if (rc != SQLITE_OK) {
        return rc;
    }
    return AfterRead(f, buffer, amount, offset);
}

int AfterRead(CheckedFile* f, void* buffer, int amount, sqlite3_int64 offset)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (offset == 0 && amount >= 100) {
        unsigned char header[100];
        std::memcpy(header, bytes, sizeof header);
        KeepReserve(f, header, sizeof header, 0);
        ReadHeader(f, header, false);
    }
    if (!WholePage(f, amount, offset)) {
        KeepReserve(f, buffer, amount, offset);
        return SQLITE_OK;
    }
    ++f->reads;
    if (f->watch) {
        (*f->watch)(f->reads);
    }
    if (f->kind != ChecksumKind::None && int64_t(PageNumber(f, offset)) != LockBytePage(f->pageSize)) {
        const size_t body = f->pageSize - kChecksumBytes;
        if (ExpectedChecksum(f->kind, bytes, body, PageNumber(f, offset)) != ReadLittleEndian(bytes + body)) {
            CountFailed(f, offset);
            if (f->verify) {
                return SQLITE_IOERR_DATA;
            }
        }
    }
    KeepReserve(f, buffer, amount, offset);
    return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    CheckedFile* f = Of(file);
    ForgetReadAhead(f, offset, amount); // what the write changes; the other blocks hold the file as it is
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (offset == 0 && amount >= 100) {
        // The header written is the file's own again: what the pages told of a spoilt one is done with.
        std::fill(std::begin(f->isTold), std::end(f->isTold), false);
        f->knownSize = 0;
        const bool current = f->forced || f->kind == ChecksumKind::Current;
        ReadHeader(f, bytes, true);
        // A first page without the mark on a file getting or having the current checksums is SQLite's
        // own copy of it from before the mark (which goes in below), unless it is the earlier page 1 put
        // back by a rollback, and with it the earlier kind. A rollback puts page 1 back first.
        if (f->kind == ChecksumKind::Earlier && current) {
            if (WholePage(f, amount, offset) && EarlierPagePutBack(f, bytes)) {
                f->forced = false;
            } else {
                f->kind = ChecksumKind::Current;
            }
        }
    }
    const ChecksumKind kind = f->forced ? ChecksumKind::Current : f->kind;
    if (kind == ChecksumKind::None || !WholePage(f, amount, offset)) {
        return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
    }
    // The page is SQLite's own: the checksum goes into a copy of it.
    std::vector<unsigned char>& page = *f->scratch;
    page.resize(f->pageSize);
    std::memcpy(page.data(), buffer, f->pageSize);
    if (offset == 0 && kind == ChecksumKind::Current) {
        const unsigned char mark[4] = {kChecksumMark >> 24, (kChecksumMark >> 16) & 0xFF, (kChecksumMark >> 8) & 0xFF,
                                       kChecksumMark & 0xFF};
        std::memcpy(page.data() + kChecksumMarkOffset, mark, sizeof mark);
    }
    const size_t body = f->pageSize - kChecksumBytes;
    PutLittleEndian(ExpectedChecksum(kind, page.data(), body, PageNumber(f, offset)), page.data() + body);
    return f->real->pMethods->xWrite(f->real, page.data(), amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    ForgetReadAhead(Of(file), size, std::numeric_limits<sqlite3_int64>::max() - size);
    return Of(file)->real->pMethods->xTruncate(Of(file)->real, size);
}

int Sync(sqlite3_file* file, int flags)
{
    return Of(file)->real->pMethods->xSync(Of(file)->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Of(file)->real->pMethods->xFileSize(Of(file)->real, size);
}

int Lock(sqlite3_file* file, int level)
{
    return Of(file)->real->pMethods->xLock(Of(file)->real, level);
}

int Unlock(sqlite3_file* file, int level)
{
    // Once it is given up another program may write the file.
    ForgetReadAhead(Of(file));
    return Of(file)->real->pMethods->xUnlock(Of(file)->real, level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Of(file)->real->pMethods->xCheckReservedLock(Of(file)->real, reserved);
}

void ReadHeaderFromDisk(CheckedFile* f)
{
    sqlite3_int64 size = 0;
    unsigned char header[100];
    if (f->real->pMethods->xFileSize(f->real, &size) == SQLITE_OK && size >= 100 &&
        f->real->pMethods->xRead(f->real, header, sizeof header, 0) == SQLITE_OK) {
        f->forced = false;
        std::fill(std::begin(f->isTold), std::end(f->isTold), false);
        f->knownSize = 0;
        for (const auto& [at, value] : HeaderToldByPages(f->real, header)) {
            f->told[at] = value;
            f->isTold[at] = true;
        }
        KeepReserve(f, header, sizeof header, 0);
        if (f->isTold[16]) {
            f->knownSize = (uint32_t(header[16]) << 8) | header[17];
            f->knownSize = f->knownSize == 1 ? 65536 : f->knownSize;
        }
        ReadHeader(f, header, false);
        // A repair reads every page the file has: a page count below it in the header (page 1 put back
        // from before the file grew) would hide the pages past it.
        if (!f->verify && f->kind != ChecksumKind::None && ReadBigEndian32(header + 28) < size / f->pageSize) {
            const uint32_t pages = uint32_t(size / f->pageSize);
            for (int i = 0; i < 4; ++i) {
                f->told[28 + i] = uint8_t(pages >> (24 - 8 * i));
                f->isTold[28 + i] = true;
            }
        }
    } else {
        f->kind = ChecksumKind::None;
        f->forced = false;
        f->pageSize = 0;
    }
}

int FileControl(sqlite3_file* file, int op, void* argument)
{
    CheckedFile* f = Of(file);
    if (op == kStampFromNow) {
        f->pageSize = uint32_t(*static_cast<int*>(argument));
        f->forced = true;
        return SQLITE_OK;
    }
    if (op == kHeaderAgain) {
        ReadHeaderFromDisk(f);
        return SQLITE_OK;
    }
    if (op == kWatchReads) {
        f->watch = static_cast<const std::function<void(int64_t)>*>(argument);
        return SQLITE_OK;
    }
    if (op == kReadAhead) {
        if (!f->ahead) {
            f->ahead = new ReadAheadState();
        }
        return SQLITE_OK;
    }
    if (op == kChecksumState) {
        auto* state = static_cast<ChecksumState*>(argument);
        state->kind = f->kind;
        state->mismatches = f->mismatches;
        state->failed = *f->failed;
        state->reads = f->reads;
        state->readsBelow = f->readsBelow;
        state->bytesBelow = f->bytesBelow;
        return SQLITE_OK;
    }
    return f->real->pMethods->xFileControl(f->real, op, argument);
}

int SectorSize(sqlite3_file* file)
{
    return Of(file)->real->pMethods->xSectorSize(Of(file)->real);
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Of(file)->real->pMethods->xDeviceCharacteristics(Of(file)->real);
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    sqlite3_file* real = Of(file)->real;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, mapped)
                                         : SQLITE_IOERR_SHMMAP;
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* real = Of(file)->real;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, count, flags) : SQLITE_IOERR_SHMLOCK;
}

void ShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = Of(file)->real;
    if (real->pMethods->iVersion >= 2) {
        real->pMethods->xShmBarrier(real);
    }
}

int ShmUnmap(sqlite3_file* file, int remove)
{
    sqlite3_file* real = Of(file)->real;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, remove) : SQLITE_OK;
}

// A mapped page would be read without passing through Read, so a checked file is never mapped.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    CheckedFile* f = Of(file);
    if (f->kind != ChecksumKind::None || f->real->pMethods->iVersion < 3) {
        *pointer = nullptr;
        return SQLITE_OK;
    }
    return f->real->pMethods->xFetch(f->real, offset, amount, pointer);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    sqlite3_file* real = Of(file)->real;
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, pointer) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

sqlite3_vfs* RealOf(sqlite3_vfs* vfs)
{
    return static_cast<Flavour*>(vfs->pAppData)->real;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const Flavour* flavour = static_cast<Flavour*>(vfs->pAppData);
    sqlite3_vfs* real = flavour->real;
    // A journal at a link, a folder or a FIFO would be taken for a hot one and read as damage, or
    // waited on.
    if (name && NoPlainFileAt(name)) {
        refusedName = name;
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // Journals and temporary files are the default file system's own, in the same memory.
    if (!(flags & SQLITE_OPEN_MAIN_DB)) {
        return real->xOpen(real, name, file, flags, outFlags);
    }
    CheckedFile* f = Of(file);
    std::memset(f, 0, sizeof *f);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset());
    f->verify = flavour->verify;
    const int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) {
            f->real->pMethods->xClose(f->real);
        }
        file->pMethods = nullptr;
        return rc;
    }
    f->scratch = new std::vector<unsigned char>();
    f->failed = new std::vector<int64_t>();
    // An existing file says at once whether it has checksums; a new one when its first page is written,
    // unless it is known before.
    ReadHeaderFromDisk(f);
    if (f->kind == ChecksumKind::None && name) {
        sqlite3_int64 size = 0;
        f->real->pMethods->xFileSize(f->real, &size);
        const std::lock_guard<std::mutex> hold(TargetsMutex());
        const auto target = Targets().find(name);
        if (size == 0 && target != Targets().end()) {
            f->forced = true;
            f->pageSize = uint32_t(target->second);
        }
    }
    file->pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return RealOf(vfs)->xDelete(RealOf(vfs), name, syncDir);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return RealOf(vfs)->xAccess(RealOf(vfs), name, flags, result);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return RealOf(vfs)->xFullPathname(RealOf(vfs), name, size, out);
}

void* DlOpen(sqlite3_vfs* vfs, const char* name)
{
    return RealOf(vfs)->xDlOpen(RealOf(vfs), name);
}

void DlError(sqlite3_vfs* vfs, int size, char* message)
{
    RealOf(vfs)->xDlError(RealOf(vfs), size, message);
}

void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))()
{
    return RealOf(vfs)->xDlSym(RealOf(vfs), handle, symbol);
}

void DlClose(sqlite3_vfs* vfs, void* handle)
{
    RealOf(vfs)->xDlClose(RealOf(vfs), handle);
}

int Randomness(sqlite3_vfs* vfs, int size, char* out)
{
    return RealOf(vfs)->xRandomness(RealOf(vfs), size, out);
}

int Sleep(sqlite3_vfs* vfs, int microseconds)
{
    return RealOf(vfs)->xSleep(RealOf(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs* vfs, double* now)
{
    return RealOf(vfs)->xCurrentTime(RealOf(vfs), now);
}

int GetLastError(sqlite3_vfs* vfs, int size, char* message)
{
    return RealOf(vfs)->xGetLastError ? RealOf(vfs)->xGetLastError(RealOf(vfs), size, message) : 0;
}

int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    return RealOf(vfs)->xCurrentTimeInt64(RealOf(vfs), now);
}

struct Registered {
    Flavour checked;
    Flavour salvage;
    sqlite3_vfs checkedVfs;
    sqlite3_vfs salvageVfs;
};

sqlite3_vfs Shim(sqlite3_vfs* real, const char* name, Flavour* flavour)
{
    sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = RealOffset() + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = name;
    vfs.pAppData = flavour;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = real->iVersion >= 2 && real->xCurrentTimeInt64 ? CurrentTimeInt64 : nullptr;
    if (!vfs.xCurrentTimeInt64) {
        vfs.iVersion = 1;
    }
    return vfs;
}

Registered& Register()
{
    // Registered once, under names of their own: the default stays SQLite's for every other client.
    static Registered* registered = [] {
        // No count of the memory the engine takes: kept, it is one lock every allocation of every
        // connection waits on, and checks of one file run side by side.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
#ifndef _WIN32
        NeverWaitOnOpen();
#endif
        auto* r = new Registered{{real, true}, {real, false}, {}, {}};
        r->checkedVfs = Shim(real, "jet-checked", &r->checked);
        r->salvageVfs = Shim(real, "jet-salvage", &r->salvage);
        sqlite3_vfs_register(&r->checkedVfs, 0);
        sqlite3_vfs_register(&r->salvageVfs, 0);
        return r;
    }();
    return *registered;
}

void StandOn(sqlite3_vfs& shim, Flavour& flavour, sqlite3_vfs* real)
{
    flavour.real = real;
    shim.szOsFile = RealOffset() + real->szOsFile;
    shim.mxPathname = real->mxPathname;
}

ChecksumState StateOf(sqlite3* db)
{
    ChecksumState state;
    sqlite3_file_control(db, "main", kChecksumState, &state);
    return state;
}

} // namespace

void ThrowIfNameRefused()
{
    if (refusedName.empty()) {
        return;
    }
    const std::string name = std::move(refusedName);
    refusedName.clear();
    if (!NoPlainFileAt(name.c_str())) {
        return;
    }
    throw NotAPlainFileError(QString::fromUtf8(name.c_str()));
}

JetError NotAPlainFileError(const QString& name)
{
    return JetError(err::NotAPlainFile,
                    QStringLiteral("\"%1\" is not a plain file (it is a link, a folder or another kind of file), so "
                                   "the database beside it cannot be used; remove it or rename it, then try again")
                        .arg(name));
}

int64_t LockBytePage(uint32_t pageSize)
{
    return pageSize == 0 ? 0 : int64_t(pendingByte) / pageSize + 1;
}

bool MovePendingByteForTests(int offset)
{
    if (sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, offset) == 0) {
        return false;
    }
    pendingByte = offset;
    return true;
}

uint64_t PageChecksum(const unsigned char* bytes, size_t size, uint32_t page)
{
#if defined(__x86_64__) || defined(__i386__)
    // The widest vector unit the processor has (the library's own build is for the oldest).
    return XXH3_64bits_withSeed_dispatch(bytes, size, page);
#else
    return XXH3_64bits_withSeed(bytes, size, page);
#endif
}

uint64_t EarlierPageChecksum(const unsigned char* bytes, size_t size)
{
    // Eight running sums and eight sums of those, side by side so that the compiler can keep them in
    // vector registers; seeded so that a page of zeros does not check out.
    constexpr int kLanes = 8;
    uint32_t sum[kLanes];
    uint32_t weighted[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        sum[l] = 0x9E3779B9u + uint32_t(l);
        weighted[l] = 0x85EBCA6Bu ^ uint32_t(l);
    }
    const size_t words = size / 4;
    size_t i = 0;
    for (; i + kLanes <= words; i += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            sum[l] += Word(bytes + 4 * (i + l));
            weighted[l] += sum[l];
        }
    }
    for (int l = 0; i < words; ++i, ++l) {
        sum[l] += Word(bytes + 4 * i);
        weighted[l] += sum[l];
    }
    // Any one changed word changes the total of the sums; the sums of sums tell words apart by place.
    uint32_t total = 0;
    uint32_t placed = 0;
    for (int l = 0; l < kLanes; ++l) {
        total += sum[l];
        placed = ((placed << 7) | (placed >> 25)) ^ weighted[l];
    }
    return (uint64_t(placed) << 32) | total;
}

const char* CheckedVfs()
{
    return Register().checkedVfs.zName;
}

const char* SalvageVfs()
{
    return Register().salvageVfs.zName;
}

namespace {

int PageSizeOf(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    int size = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA main.page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        size = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    return size;
}

} // namespace

void RequestPageChecksums(sqlite3* db)
{
    int reserve = kChecksumBytes;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
}

void StampFromNow(sqlite3* db)
{
    RequestPageChecksums(db);
    int pageSize = PageSizeOf(db);
    sqlite3_file_control(db, "main", kStampFromNow, &pageSize);
}

void StampLikeHeader(sqlite3* db)
{
    sqlite3_file_control(db, "main", kHeaderAgain, nullptr);
}

sqlite3_vfs* FileSystemUnderneath()
{
    return Register().checked.real;
}

void SetFileSystemUnderneath(sqlite3_vfs* real)
{
    Registered& r = Register();
    StandOn(r.checkedVfs, r.checked, real);
    StandOn(r.salvageVfs, r.salvage, real);
}

ChecksummedTarget::ChecksummedTarget(sqlite3* source, const QString& path)
{
    RequestPageChecksums(source);
    sqlite3_vfs* real = Register().checked.real;
    std::vector<char> full(size_t(real->mxPathname) + 1);
    if (real->xFullPathname(real, path.toUtf8().constData(), real->mxPathname + 1, full.data()) == SQLITE_OK) {
        name_ = full.data();
        const std::lock_guard<std::mutex> hold(TargetsMutex());
        Targets()[name_] = PageSizeOf(source);
    }
}

ChecksummedTarget::~ChecksummedTarget()
{
    if (!name_.empty()) {
        const std::lock_guard<std::mutex> hold(TargetsMutex());
        Targets().erase(name_);
    }
}

ChecksumKind ChecksumKindOf(sqlite3* db)
{
    return StateOf(db).kind;
}

bool HasPageChecksums(sqlite3* db)
{
    return ChecksumKindOf(db) == ChecksumKind::Current;
}

int64_t PagesRead(sqlite3* db)
{
    return StateOf(db).reads;
}

int64_t ReadsBelow(sqlite3* db)
{
    return StateOf(db).readsBelow;
}

int64_t BytesReadBelow(sqlite3* db)
{
    return StateOf(db).bytesBelow;
}

PagesReadWatch::PagesReadWatch(sqlite3* db, std::function<void(int64_t read)> told) : db_(db), told_(std::move(told))
{
    sqlite3_file_control(db_, "main", kWatchReads, &told_);
}

PagesReadWatch::~PagesReadWatch()
{
    sqlite3_file_control(db_, "main", kWatchReads, nullptr);
}

int64_t ChecksumMismatches(sqlite3* db)
{
    return StateOf(db).mismatches;
}

std::vector<int64_t> FailedPages(sqlite3* db)
{
    return StateOf(db).failed;
}

void ReadAhead(sqlite3* db, const char* schema)
{
    sqlite3_file_control(db, schema, kReadAhead, nullptr);
}

void ReadAhead(sqlite3_file* file)
{
    if (file && file->pMethods == &kMethods) {
        FileControl(file, kReadAhead, nullptr);
    }
}

std::vector<int64_t> FailedPages(sqlite3_file* file)
{
    ChecksumState state;
    if (file && file->pMethods == &kMethods) {
        FileControl(file, kChecksumState, &state);
    }
    return state.failed;
}

} // namespace platform::jet::detail

namespace platform::jet {

namespace {

// The header bytes the pages of the file at path tell (HeaderToldByPages); header: its own first bytes.
std::vector<std::pair<int, unsigned char>> HeaderTold(const QString& path, QByteArray* header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    *header = file.read(100);
    if (header->size() < 100) {
        return {};
    }
    return detail::HeaderToldByPages(reinterpret_cast<const unsigned char*>(header->constData()), file.size(),
                                     [&](int64_t offset, unsigned char* bytes, uint32_t size) {
                                         return file.seek(offset) &&
                                                file.read(reinterpret_cast<char*>(bytes), size) == qint64(size);
                                     });
}

} // namespace

bool PageSizeKnown(const QString& path)
{
    QByteArray read;
    const auto told = HeaderTold(path, &read);
    if (read.size() < 100) {
        return false;
    }
    if (std::any_of(told.begin(), told.end(), [](const auto& byte) { return byte.first == 16; })) {
        return true;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(read.constData());
    uint32_t said = (uint32_t(header[16]) << 8) | header[17];
    said = said == 1 ? 65536 : said;
    return said >= 512 && said <= 65536 && (said & (said - 1)) == 0;
}

bool HeaderToldWhole(const QString& path)
{
    QByteArray read;
    return HeaderTold(path, &read).size() == 100;
}

bool Database::HasPageChecksums() const
{
    return detail::HasPageChecksums(connection().db());
}

void Database::AddPageChecksums()
{
    detail::Connection& c = connection();
    sqlite3* db = c.db();
    if (detail::HasPageChecksums(db)) {
        return;
    }
    if (c.InTransaction()) {
        throw JetError(err::InvalidArgument,
                       QStringLiteral("Checksums are given to \"%1\" outside a transaction").arg(c.path()));
    }
    // One VACUUM rewrites every page in one journaled transaction: a kill leaves the file as it was.
    detail::StampFromNow(db);
    const int rc = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    c.SchemaChanged();
    c.Touch();
    if (rc != SQLITE_OK) {
        detail::StampLikeHeader(db);
        detail::ThrowSqlite(db, rc, QStringLiteral("checksums for \"%1\"").arg(c.path()));
    }
}

} // namespace platform::jet
