#pragma once

// A write that fails as the file system makes it fail, for every database connection opened while the
// object lives (of this program and of any other in the test): a disk that is full (the file cannot grow
// past the pages it holds when it is opened), a file that is read only, a folder in which no journal can
// be made beside the file (a folder turned read-only), a disk or network share that fails every write, or
// one that spoils a page on its way (one byte of a page's write changed, in files whose name ends so).

#include "platform/jet/PageChecksums.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace testsupport {

enum class WriteFailureKind { DiskFull, ReadOnly, CannotOpen, DiskIo, SpoiltPage };

class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(WriteFailureKind kind)
    {
        Kind() = kind;
        if (kind == WriteFailureKind::DiskFull || kind == WriteFailureKind::ReadOnly) {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Apply));
        } else {
            Failing::Install();
        }
    }
    // A SpoiltPage: the write of page (of pageSize bytes) to a file whose name ends with ending.
    ScopedWriteFailure(int64_t page, int pageSize, const QString& ending)
    {
        Spoilt() = SpoiltPlace{page, pageSize, ending};
        Kind() = WriteFailureKind::SpoiltPage;
        Failing::Install();
    }
    ~ScopedWriteFailure()
    {
        if (Kind() == WriteFailureKind::DiskFull || Kind() == WriteFailureKind::ReadOnly) {
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Apply));
        } else {
            Failing::Remove();
        }
    }
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;

private:
    static WriteFailureKind& Kind()
    {
        static WriteFailureKind kind = WriteFailureKind::DiskFull;
        return kind;
    }
    struct SpoiltPlace {
        int64_t page = 0;
        int pageSize = 0;
        QString ending;
    };
    static SpoiltPlace& Spoilt()
    {
        static SpoiltPlace place;
        return place;
    }
    static int Apply(sqlite3* db, const char**, const void*)
    {
        // The engine keeps the limit at the file's size when asked for less.
        sqlite3_exec(db, Kind() == WriteFailureKind::DiskFull ? "PRAGMA max_page_count = 1" : "PRAGMA query_only = 1",
                     nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }

    // The default file system of the engine, wrapped while the object lives: no rollback journal can be
    // opened, or every write of a database or journal file fails. Reads work as before.
    struct Failing {
        struct File {
            sqlite3_file base;
            sqlite3_file* real; // the wrapped file's own, right after this struct
            bool spoilt;        // a file whose page the disk spoils
        };

        // A connection opened while the object lived and used after it writes as any other.
        static bool& Active()
        {
            static bool active = false;
            return active;
        }
        static sqlite3_vfs*& Real()
        {
            static sqlite3_vfs* real = nullptr;
            return real;
        }
        static sqlite3_vfs& Vfs()
        {
            static sqlite3_vfs vfs{};
            return vfs;
        }
        static sqlite3_io_methods& Methods()
        {
            static sqlite3_io_methods methods{};
            return methods;
        }
        static sqlite3_file* RealOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

        static void Install()
        {
            Real() = platform::jet::detail::FileSystemUnderneath();
            sqlite3_vfs& vfs = Vfs();
            std::memcpy(&vfs, Real(), sizeof vfs);
            vfs.zName = "testsupport-failing";
            vfs.pNext = nullptr;
            vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
            vfs.xOpen = &Open;
            Active() = true;
            sqlite3_vfs_register(&vfs, 1);
            // The layer's connections open through its checksum names, which stand on this one.
            platform::jet::detail::SetFileSystemUnderneath(&vfs);
        }
        static void Remove()
        {
            Active() = false;
            platform::jet::detail::SetFileSystemUnderneath(Real());
            sqlite3_vfs_unregister(&Vfs());
            sqlite3_vfs_register(Real(), 1);
        }

        static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
        {
            if (Active() && Kind() == WriteFailureKind::CannotOpen && (flags & SQLITE_OPEN_MAIN_JOURNAL)) {
                file->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
            File* wrapper = reinterpret_cast<File*>(file);
            wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
            wrapper->spoilt =
                Kind() == WriteFailureKind::SpoiltPage && name && QString::fromUtf8(name).endsWith(Spoilt().ending);
            const int rc = Real()->xOpen(Real(), name, wrapper->real, flags, outFlags);
            if (wrapper->real->pMethods == nullptr) {
                file->pMethods = nullptr;
                return rc;
            }
            sqlite3_io_methods& methods = Methods();
            methods = *wrapper->real->pMethods;
            methods.iVersion = 1; // no shared memory or memory mapping: a journal file needs neither
            methods.xClose = [](sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); };
            methods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return RealOf(f)->pMethods->xRead(RealOf(f), data, amount, offset);
            };
            methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                if (Active() && Kind() == WriteFailureKind::DiskIo) {
                    return SQLITE_IOERR_WRITE;
                }
                const SpoiltPlace& place = Spoilt();
                if (Active() && reinterpret_cast<File*>(f)->spoilt && amount == place.pageSize &&
                    offset == (place.page - 1) * place.pageSize) {
                    QByteArray changed(static_cast<const char*>(data), amount);
                    changed[amount / 2] = char(changed[amount / 2] ^ 0x10);
                    return RealOf(f)->pMethods->xWrite(RealOf(f), changed.constData(), amount, offset);
                }
                return RealOf(f)->pMethods->xWrite(RealOf(f), data, amount, offset);
            };
            methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
            };
            methods.xSync = [](sqlite3_file* f, int flags) { return RealOf(f)->pMethods->xSync(RealOf(f), flags); };
            methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
            };
            methods.xLock = [](sqlite3_file* f, int lock) { return RealOf(f)->pMethods->xLock(RealOf(f), lock); };
            methods.xUnlock = [](sqlite3_file* f, int lock) { return RealOf(f)->pMethods->xUnlock(RealOf(f), lock); };
            methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
            };
            methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
            };
            methods.xSectorSize = [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); };
            methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
            };
            file->pMethods = &methods;
            return rc;
        }
    };
};

} // namespace testsupport
