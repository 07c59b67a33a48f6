#pragma once

// A disk that is full, or a data folder that cannot be written, for every database connection opened
// while the object lives (of this program and of any other in the test): the file cannot grow past the
// pages it holds when it is opened, or it is read only.

#include <sqlite3.h>

namespace testsupport {

enum class WriteFailureKind { DiskFull, ReadOnly };

class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(WriteFailureKind kind)
    {
        Kind() = kind;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Apply));
    }
    ~ScopedWriteFailure() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Apply)); }
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;

private:
    static WriteFailureKind& Kind()
    {
        static WriteFailureKind kind = WriteFailureKind::DiskFull;
        return kind;
    }
    static int Apply(sqlite3* db, const char**, const void*)
    {
        // The engine keeps the limit at the file's size when asked for less.
        sqlite3_exec(db, Kind() == WriteFailureKind::DiskFull ? "PRAGMA max_page_count = 1" : "PRAGMA query_only = 1",
                     nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }
};

} // namespace testsupport
