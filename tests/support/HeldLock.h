#pragma once

// Another program holding a database file: a second connection of its own with an exclusive
// transaction, so that both reads and writes of the program under test meet a busy file; or, with
// "BEGIN IMMEDIATE", another program in the middle of a save (only writes meet a busy file).

#include <QString>

#include <sqlite3.h>

namespace testsupport {

class HeldLock {
public:
    explicit HeldLock(const QString& path, const char* begin = "BEGIN EXCLUSIVE")
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            held_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return held_; }
    void Release()
    {
        if (held_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            held_ = false;
        }
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

} // namespace testsupport
