#pragma once

// Kill points: the steps by which the work of a process changes what is on the disk, counted while a
// KillPoints lives. A database file or journal opened to be made, written, cut, synced or deleted (by
// every SQLite connection, the layer's through its checksum names); with KillPointsWithDiskSteps also a
// file flushed, renamed over another or a folder's names flushed (the picture files' disk steps); and
// any step a test adds of its own (a hook the work calls). A child process kills itself just before its
// nth step from a moment the test chooses, so every kill lands inside the work however busy the machine
// is; one whole run counted tells how many steps there are. The counts live in memory shared with the
// children forked.

#include "platform/jet/PageChecksums.h"
#include "platform/system/Files.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace testsupport {

class KillPoints {
public:
    KillPoints()
    {
        Shared().steps = 0;
        Shared().killAt = 0;
        Shared().active = true;
        InstallFileSystem();
    }
    ~KillPoints()
    {
        Shared().active = false;
        Shared().killAt = 0;
        platform::jet::detail::SetFileSystemUnderneath(Real());
        sqlite3_vfs_unregister(&Vfs());
        sqlite3_vfs_register(Real(), 1);
    }
    KillPoints(const KillPoints&) = delete;
    KillPoints& operator=(const KillPoints&) = delete;

    // Counts from zero again, with no kill.
    void Restart()
    {
        Shared().killAt = 0;
        Shared().steps = 0;
    }
    // The steps since Restart or KillAt, of this process or of a child forked after it.
    int64_t Steps() const { return Shared().steps; }
    // The process kills itself (SIGKILL) just before the nth step from now, 1 the next.
    void KillAt(int64_t n)
    {
        Shared().steps = 0;
        Shared().killAt = n;
    }

    // A step: a kill when it is the chosen one.
    static void Step()
    {
        State& s = Shared();
        if (!s.active) {
            return;
        }
        const int64_t reached = s.steps.fetch_add(1) + 1;
        if (s.killAt != 0 && reached == s.killAt) {
            ::kill(::getpid(), SIGKILL);
            ::pause();
        }
    }

private:
    struct State {
        std::atomic<int64_t> steps;
        std::atomic<int64_t> killAt;
        std::atomic<bool> active;
    };
    static State& Shared()
    {
        static State* state = [] {
            void* memory = ::mmap(nullptr, sizeof(State), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            return new (memory) State{};
        }();
        return *state;
    }

    // The default file system wrapped, under the layer's checksum names too, each file's own methods
    // behind the wrapper's.
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // right after this struct
    };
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
    static sqlite3_file* RealOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static const sqlite3_io_methods* M(sqlite3_file* file) { return RealOf(file)->pMethods; }

    static void InstallFileSystem()
    {
        Real() = platform::jet::detail::FileSystemUnderneath();
        sqlite3_vfs& vfs = Vfs();
        std::memcpy(&vfs, Real(), sizeof vfs);
        vfs.zName = "testsupport-killpoints";
        vfs.pNext = nullptr;
        vfs.szOsFile = static_cast<int>((sizeof(File) + 7) & ~size_t(7)) + Real()->szOsFile;
        vfs.xOpen = &Open;
        vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            Step();
            return Real()->xDelete(Real(), name, syncDir);
        };
        sqlite3_vfs_register(&vfs, 1);
        platform::jet::detail::SetFileSystemUnderneath(&vfs);
    }

    static const sqlite3_io_methods& Methods()
    {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return M(f)->xClose(RealOf(f)); };
            m.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return M(f)->xRead(RealOf(f), data, amount, offset);
            };
            m.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                Step();
                return M(f)->xWrite(RealOf(f), data, amount, offset);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                Step();
                return M(f)->xTruncate(RealOf(f), size);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                Step();
                return M(f)->xSync(RealOf(f), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(RealOf(f), size); };
            m.xLock = [](sqlite3_file* f, int lock) { return M(f)->xLock(RealOf(f), lock); };
            m.xUnlock = [](sqlite3_file* f, int lock) { return M(f)->xUnlock(RealOf(f), lock); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(RealOf(f), out); };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(RealOf(f), op, arg); };
            m.xSectorSize = [](sqlite3_file* f) { return M(f)->xSectorSize(RealOf(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) { return M(f)->xDeviceCharacteristics(RealOf(f)); };
            m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** mapped) {
                return M(f)->iVersion >= 2 ? M(f)->xShmMap(RealOf(f), region, size, extend, mapped)
                                           : SQLITE_IOERR_SHMMAP;
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int count, int flags) {
                return M(f)->iVersion >= 2 ? M(f)->xShmLock(RealOf(f), offset, count, flags) : SQLITE_IOERR_SHMLOCK;
            };
            m.xShmBarrier = [](sqlite3_file* f) {
                if (M(f)->iVersion >= 2) {
                    M(f)->xShmBarrier(RealOf(f));
                }
            };
            m.xShmUnmap = [](sqlite3_file* f, int remove) {
                return M(f)->iVersion >= 2 ? M(f)->xShmUnmap(RealOf(f), remove) : SQLITE_OK;
            };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** pointer) {
                if (M(f)->iVersion < 3) {
                    *pointer = nullptr;
                    return SQLITE_OK;
                }
                return M(f)->xFetch(RealOf(f), offset, amount, pointer);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* pointer) {
                return M(f)->iVersion >= 3 ? M(f)->xUnfetch(RealOf(f), offset, pointer) : SQLITE_OK;
            };
            return m;
        }();
        return methods;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (flags & SQLITE_OPEN_CREATE) {
            Step();
        }
        File* wrapper = reinterpret_cast<File*>(file);
        wrapper->real =
            reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ((sizeof(File) + 7) & ~size_t(7)));
        const int rc = Real()->xOpen(Real(), name, wrapper->real, flags, outFlags);
        if (wrapper->real->pMethods == nullptr) {
            file->pMethods = nullptr;
            return rc;
        }
        file->pMethods = &Methods();
        return rc;
    }
};

// The same, with the picture files' disk steps (platform_system's) among the steps.
class KillPointsWithDiskSteps : public KillPoints {
public:
    KillPointsWithDiskSteps()
    {
        static const platform::system::DiskSteps steps{
            [](int descriptor) {
                Step();
                return platform::system::SystemDiskSteps().flushFile(descriptor);
            },
            [](const QString& from, const QString& to) {
                Step();
                return platform::system::SystemDiskSteps().rename(from, to);
            },
            [](const QString& folder) {
                Step();
                return platform::system::SystemDiskSteps().flushFolder(folder);
            },
        };
        platform::system::SetDiskSteps(&steps);
    }
    ~KillPointsWithDiskSteps() { platform::system::SetDiskSteps(nullptr); }
};

} // namespace testsupport
