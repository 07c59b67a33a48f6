#include "JetFixture.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/FailingOpens.h"
#include "tests/support/Fifo.h"
#include "tests/support/HeldLock.h"
#include "tests/support/KillPoints.h"
#include "tests/support/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jettest {
namespace {

class MaintenanceTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        CreateJewelry();
        CreatePhotos();
        DefaultWorkspace().BeginTrans();
        for (int i = 0; i < 300; ++i) {
            const int32_t id = AddJewelry(i % 10, QString("item %1").arg(i), float(i));
            AddPhoto(i % 10, id, 1);
        }
        DefaultWorkspace().CommitTrans();
    }
};

TEST_F(MaintenanceTest, CompactIsRefusedWhileOpenAndKeepsEverythingAfterwards)
{
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.MoveLast();
    const int32_t last = rs.Field("numJewelry_Id").ToInt32();
    rs.Delete();
    rs.Close();
    EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::FileLocked);
    {
        Database second = Database::Open(path);
        db.Close();
        EXPECT_JET_ERROR(CompactDatabase(path, dir.filePath("appraise.tmp")), err::FileLocked);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("appraise.tmp")));
    CompactDatabase(path, dir.filePath("appraise.tmp"));
    EXPECT_JET_ERROR(CompactDatabase(path, dir.filePath("appraise.tmp")), err::DatabaseExists);
    CompactDatabaseInPlace(path);
    EXPECT_FALSE(QFile::exists(path + ".compact"));

    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 299);
    EXPECT_EQ(db.GetTableDef("2Jewelry").FindField("numJewelry_Id")->attributes, dbAutoIncrField);
    EXPECT_EQ(AddJewelry(1, "after compact"), last + 1);
}

// The lock file is never opened through a link at its name: a dangling link makes no file where it points.
// Something at the name that is no plain file (a link, a folder, a FIFO) lets opens go on without the lock,
// and refuses every exclusive hold plainly, naming it, never as a file open in a program.
TEST_F(MaintenanceTest, ALockNameThatIsNoPlainFileIsSaidAndNeverFollowed)
{
    db.Close();
    const QString lock = path + ".lock";
    const QString outside = dir.filePath("elsewhere/made-by-the-lock");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"dangling link", [&] { return QFile::link(outside, lock); }},
        {"link to a file", [&] {
             QFile target(dir.filePath("elsewhere/a-file"));
             return target.open(QIODevice::WriteOnly) && QFile::link(target.fileName(), lock);
         }},
        {"folder", [&] { return QDir().mkdir(lock); }},
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0644) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        {
            Database open = Database::Open(path);
            EXPECT_EQ(open.OpenRecordset("2Jewelry").RecordCount(), 300);
        }
        EXPECT_FALSE(QFileInfo::exists(outside));
        try {
            CompactDatabaseInPlace(path);
            ADD_FAILURE() << "compacted";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), err::NotAPlainFile);
            EXPECT_TRUE(e.text().contains(lock)) << e.text().toStdString();
        }
        EXPECT_JET_ERROR(RepairDatabase(path), err::NotAPlainFile);
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(path + ".compact"));
        ASSERT_TRUE(QFile::remove(lock) || QDir().rmdir(lock));
    }
    CompactDatabaseInPlace(path); // a plain name again
    EXPECT_FALSE(QFileInfo(lock).exists());
    db = Database::Open(path);
}

// A name the engine or the maintenance opens beside the file (its journal, the compaction's copy) that is
// a FIFO, a link or a folder is refused at once, naming it: never waited on, never followed, never taken
// for damage (a journal there would be read as a hot one), and left as it is.
TEST_F(MaintenanceTest, ANameBesideTheFileThatIsNoPlainFileIsSaidNeverWaitedOnNorTakenForDamage)
{
    db.Close();
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString target = elsewhere + "/a-file";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a journal");
    }
    for (const QString& name : {path + "-journal", path + ".compact"}) {
        for (const char* kind : {"fifo", "link", "folder"}) {
            SCOPED_TRACE(name.toStdString() + " " + kind);
            std::unique_ptr<testsupport::FifoGuard> fifo;
            if (std::string(kind) == "fifo") {
                fifo = std::make_unique<testsupport::FifoGuard>(name);
                ASSERT_TRUE(fifo->made());
            } else if (std::string(kind) == "link") {
                ASSERT_TRUE(QFile::link(target, name));
            } else {
                ASSERT_TRUE(QDir().mkdir(name));
            }
            const auto expectSaid = [&](const std::function<void()>& work) {
                try {
                    work();
                    ADD_FAILURE() << "went on";
                } catch (const JetError& e) {
                    EXPECT_EQ(e.number(), err::NotAPlainFile) << e.text().toStdString();
                    EXPECT_TRUE(e.text().contains(name)) << e.text().toStdString();
                }
            };
            if (name.endsWith("-journal")) {
                expectSaid([&] { Database::Open(path).OpenRecordset("2Jewelry").RecordCount(); });
                expectSaid([&] { RepairDatabase(path); });
            }
            expectSaid([&] { CompactDatabaseInPlace(path); });
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                EXPECT_TRUE(fifo->there());
                fifo.reset();
            }
            EXPECT_TRUE(QFileInfo(name).isSymLink() || QFileInfo(name).isDir() || std::string(kind) == "fifo");
            EXPECT_FALSE(QFileInfo::exists(path + ".damaged.bak"));
            ASSERT_TRUE(QFile::remove(name) || QDir().rmdir(name));
        }
    }
    // A compacted copy asked for at a dangling link is made nowhere, the link left as it is.
    const QString link = dir.filePath("compacted.MDB");
    ASSERT_TRUE(QFile::link(elsewhere + "/made-by-the-copy", link));
    EXPECT_JET_ERROR(CompactDatabase(path, link), err::NotAPlainFile);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/made-by-the-copy"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a journal"));
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 300);
}

// The upgrades keep their copy of a file that is open, here and in another program, mid-write.
TEST_F(MaintenanceTest, CopyOfAnOpenFileIsItsCommittedState)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM \"3Photos\"", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString copy = dir.filePath("APPRAISE.MDB.v16.bak");
    QFile someones(copy + ".partial"); // a file the programs did not make: kept, and the copy refused
    ASSERT_TRUE(someones.open(QIODevice::WriteOnly));
    someones.write("someone's");
    someones.close();
    EXPECT_JET_ERROR(CopyDatabase(path, copy), err::NotAPlainFile);
    ASSERT_TRUE(someones.open(QIODevice::ReadOnly));
    EXPECT_EQ(someones.readAll(), QByteArray("someone's"));
    someones.close();
    ASSERT_TRUE(someones.remove());
    CopyDatabase(path, copy);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_FALSE(QFile::exists(copy + ".partial"));
    EXPECT_JET_ERROR(CopyDatabase(path, copy), err::DatabaseExists);
    EXPECT_JET_ERROR(CopyDatabase(dir.filePath("nothing.MDB"), dir.filePath("nothing.bak")), err::FileNotFound);
    EXPECT_FALSE(QFile::exists(dir.filePath("nothing.bak")));
    Database kept = Database::Open(copy);
    EXPECT_EQ(kept.OpenRecordset("3Photos", QString(), QString()).RecordCount(), 300);
    EXPECT_EQ(kept.GetTableDef("2Jewelry").Fields().size(), 7);
}

// A page of a Backup's copy spoilt on its way to the disk is found whatever it holds, in a file with a
// text index or without: a page of a table, of the text index or the free list's trunk by the check of
// the copy, a free page that no check reads by reading it back. The copy is refused as not reading back
// as written, and none is kept.
TEST_F(MaintenanceTest, ABackupsCopySpoiltOnItsWayToTheDiskIsRefusedWhateverThePageHolds)
{
    const auto bytes = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString copy = dir.filePath("backup.MDB");
    for (const bool textIndex : {false, true}) {
        SCOPED_TRACE(textIndex);
        if (textIndex) {
            db = Database::Open(path);
            db.CreateTextIndex("2Jewelry", {"txtDesc"});
            CreatePhotos();
            DefaultWorkspace().BeginTrans();
            for (int i = 0; i < 300; ++i) {
                AddPhoto(i % 10, i + 1, 1);
            }
            DefaultWorkspace().CommitTrans();
        }
        db.DeleteTable("3Photos"); // its pages are free
        db.Close();
        qint64 pageSize = 0;
        std::vector<qint64> pages = testsupport::LeafPages(path, "2Jewelry", &pageSize);
        ASSERT_FALSE(pages.empty());
        pages = {pages.front(), pages.back()};
        if (textIndex) {
            const std::vector<qint64> entries = testsupport::LeafPages(path, "_jet_text_2Jewelry_data");
            ASSERT_FALSE(entries.empty());
            pages.insert(pages.end(), {entries.front(), entries.back()});
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 trunk = testsupport::PageNumberAt(testsupport::ReadPage(file, 1, pageSize), 32);
        ASSERT_GT(trunk, 0);
        const QByteArray trunkPage = testsupport::ReadPage(file, trunk, pageSize);
        ASSERT_GT(testsupport::PageNumberAt(trunkPage, 4), 1);
        pages.insert(pages.end(),
                     {trunk, testsupport::PageNumberAt(trunkPage, 8), testsupport::PageNumberAt(trunkPage, 12)});
        file.close();
        const QByteArray before = bytes(path);
        for (const qint64 page : pages) {
            SCOPED_TRACE(page);
            const testsupport::ScopedWriteFailure spoilt(page, int(pageSize), QStringLiteral(".partial"));
            try {
                CopyCheckedDatabase(path, copy, CheckProgress());
                ADD_FAILURE() << "a spoilt copy was kept";
            } catch (const JetError& e) {
                EXPECT_EQ(e.number(), err::DiskIo);
                EXPECT_TRUE(e.text().contains("does not read back as written")) << e.text().toStdString();
            }
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_FALSE(QFile::exists(copy + ".partial"));
            EXPECT_EQ(bytes(path), before);
        }
        CopyCheckedDatabase(path, copy, CheckProgress());
        EXPECT_EQ(bytes(copy).size(), before.size());
        ASSERT_TRUE(QFile::remove(copy));
    }
}

// A copy killed before any of its steps to the disk leaves no file under the copy's name; one that is
// not killed, the whole copy.
TEST_F(MaintenanceTest, AKilledCopyNeverLeavesAPartFileUnderItsName)
{
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 4000; ++i) {
        AddJewelry(1, QString(40, QChar('a' + i % 26)));
    }
    DefaultWorkspace().CommitTrans();
    testsupport::KillPoints points;
    const QString whole = dir.filePath("copy-whole.bak");
    points.Restart();
    CopyDatabase(path, whole);
    const int64_t steps = points.Steps();
    ASSERT_GT(steps, 6);
    {
        Database kept = Database::Open(whole);
        EXPECT_EQ(kept.OpenRecordset("2Jewelry", QString(), QString()).RecordCount(), 4300);
        kept.Close();
    }
    for (int k = 0; k <= 6; ++k) {
        const int64_t at = 1 + (steps - 1) * k / 6;
        const QString copy = dir.filePath(QString("copy-%1.bak").arg(at));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            points.KillAt(at);
            try {
                CopyDatabase(path, copy);
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << at << " of " << steps;
        EXPECT_FALSE(QFile::exists(copy)) << at << " of " << steps;
        // What it left is its own, noted in the lock of the copy's name: the next copy there clears it.
        CopyDatabase(path, copy);
        EXPECT_FALSE(QFile::exists(copy + ".partial")) << at << " of " << steps;
        EXPECT_FALSE(QFile::exists(copy + ".partial-journal")) << at << " of " << steps;
        EXPECT_FALSE(QFile::exists(copy + ".lock")) << at << " of " << steps;
        EXPECT_EQ(Database::Open(copy).OpenRecordset("2Jewelry", QString(), QString()).RecordCount(), 4300);
    }
}

// Compact and Repair cut off by a kill at any moment: the next open removes what they left (fresh copies,
// their journals, a kept copy not yet whole or still holding the file's own bytes), known by the note of
// the file's lock. A kept copy of a repair that replaced the file stays, named once when its result was
// never shown. A file no work noted, a link or a folder at one of those names stays, and nothing is
// followed.
TEST_F(MaintenanceTest, TheNextOpenRemovesWhatAKilledCompactOrRepairLeftAndNamesAKeptCopyNeverShown)
{
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 6000; ++i) {
        AddJewelry(1, QString(40, QChar('a' + i % 26)));
    }
    DefaultWorkspace().CommitTrans();
    db.Close();
    const QString sound = dir.filePath("sound.MDB");
    const QString damaged = dir.filePath("damaged.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    testsupport::SpoilByte(path, "2Jewelry", true, 14);
    ASSERT_TRUE(QFile::copy(path, damaged));
    const QStringList leftovers{path + ".compact",       path + ".compact-journal", path + ".repair",
                                path + ".repair-journal", path + ".partial",         path + ".damaged.bak.partial"};
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto reopen = [&] {
        try {
            db = Database::Open(path);
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), err::NotADatabase) << e.text().toStdString();
        }
        db.Close();
    };
    testsupport::KillPoints points;
    const auto run = [&](bool repair) {
        try {
            if (repair) {
                const RepairNote note(path);
                RepairDatabase(path);
            } else {
                CompactDatabaseInPlace(path);
            }
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    };
    for (const bool repair : {false, true}) {
        // One whole run in a child counts the work's steps; each kill then lands just before one of them.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(repair ? damaged : sound, path));
        points.Restart();
        const pid_t counted = fork();
        ASSERT_GE(counted, 0);
        if (counted == 0) {
            run(repair);
        }
        int countedStatus = 0;
        waitpid(counted, &countedStatus, 0);
        ASSERT_TRUE(WIFEXITED(countedStatus) && WEXITSTATUS(countedStatus) == 0);
        const int64_t steps = points.Steps();
        ASSERT_GT(steps, 5);
        QFile::remove(path + ".damaged.bak");
        for (int k = 0; k <= 5; ++k) {
            const int64_t at = 1 + (steps - 1) * k / 5;
            SCOPED_TRACE(std::string(repair ? "repair " : "compact ") + std::to_string(at) + " of " +
                         std::to_string(steps));
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(repair ? damaged : sound, path));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                points.KillAt(at);
                run(repair);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));
            reopen();
            for (const QString& left : leftovers) {
                EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
            }
            const QString kept = path + ".damaged.bak";
            const QStringList unshown = KeptCopiesNeverShown(path);
            if (QFileInfo::exists(kept)) {
                EXPECT_NE(bytes(kept), bytes(path));
                EXPECT_EQ(bytes(kept), bytes(damaged));
                EXPECT_LE(unshown.size(), 1);
            } else {
                EXPECT_TRUE(unshown.isEmpty());
            }
            EXPECT_TRUE(KeptCopiesNeverShown(path).isEmpty());
            QFile::remove(kept);
        }
    }

    // A repair that replaced the file and was cut off before its result was said: its copy is named once.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(damaged, path));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        new RepairNote(path); // never removed: the box never came
        try {
            RepairDatabase(path);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    reopen();
    EXPECT_EQ(KeptCopiesNeverShown(path), QStringList{path + ".damaged.bak"});
    EXPECT_TRUE(KeptCopiesNeverShown(path).isEmpty());
    EXPECT_EQ(bytes(path + ".damaged.bak"), bytes(damaged));
    reopen();
    EXPECT_EQ(bytes(path + ".damaged.bak"), bytes(damaged));

    // Files at those names that no work of the programs noted (a byte copy of the file someone keeps) are
    // not the programs': they stay, as does the kept copy of a finished repair.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(damaged, path));
    const QStringList someones = leftovers + QStringList{path + ".damaged-2.bak", path + ".damaged-3.bak.partial"};
    for (const QString& left : someones) {
        ASSERT_TRUE(QFile::copy(damaged, left)) << left.toStdString();
    }
    reopen();
    for (const QString& left : someones) {
        EXPECT_EQ(bytes(left), bytes(damaged)) << left.toStdString();
        QFile::remove(left);
    }
    EXPECT_EQ(bytes(path + ".damaged.bak"), bytes(damaged));

    // A link and a folder at the names stay, the link's target as it was.
    const QString outside = dir.filePath("outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not the program's");
    }
    ASSERT_TRUE(QFile::link(outside, path + ".compact"));
    ASSERT_TRUE(QDir().mkdir(path + ".repair"));
    ASSERT_TRUE(QFile::link(path, path + ".damaged-2.bak"));
    reopen();
    EXPECT_TRUE(QFileInfo(path + ".compact").isSymLink());
    EXPECT_TRUE(QFileInfo(path + ".repair").isDir());
    EXPECT_TRUE(QFileInfo(path + ".damaged-2.bak").isSymLink());
    EXPECT_EQ(bytes(outside), QByteArray("not the program's"));
}

// A file reached through a link (a data folder whose database lies elsewhere): a Compact killed at any
// moment leaves its copy beside the file the link names, and the next open through the link removes it
// there; beside the link nothing is made. The file it names is reached whole.
TEST_F(MaintenanceTest, TheNextOpenThroughALinkRemovesWhatAKilledCompactLeftBesideTheFileItNames)
{
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 4000; ++i) {
        AddJewelry(1, QString(40, QChar('a' + i % 26)));
    }
    DefaultWorkspace().CommitTrans();
    db.Close();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("shared")));
    const QString file = dir.filePath("shared/APPRAISE.MDB");
    ASSERT_TRUE(QFile::rename(path, file));
    const QString link = dir.filePath("data/APPRAISE.MDB");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    ASSERT_TRUE(QFile::link(file, link));
    const auto names = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    testsupport::KillPoints points;
    const auto run = [&] {
        try {
            CompactDatabaseInPlace(link);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    };
    const pid_t counted = fork();
    ASSERT_GE(counted, 0);
    if (counted == 0) {
        run();
    }
    int countedStatus = 0;
    waitpid(counted, &countedStatus, 0);
    ASSERT_TRUE(WIFEXITED(countedStatus) && WEXITSTATUS(countedStatus) == 0);
    const int64_t steps = points.Steps();
    ASSERT_GT(steps, 5);
    int leftBehind = 0;
    for (int k = 0; k <= 5; ++k) {
        const int64_t at = 1 + (steps - 1) * k / 5;
        SCOPED_TRACE(std::to_string(at) + " of " + std::to_string(steps));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            points.KillAt(at);
            run();
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(names(dir.filePath("data")).filter("APPRAISE.MDB.compact").isEmpty());
        leftBehind += names(dir.filePath("shared")).filter("APPRAISE.MDB.compact").size();
        {
            Database opened = Database::Open(link);
            EXPECT_EQ(opened.OpenRecordset("2Jewelry").RecordCount(), 4300);
        }
        EXPECT_EQ(names(dir.filePath("shared")), QStringList{"APPRAISE.MDB"});
        EXPECT_EQ(names(dir.filePath("data")), QStringList{"APPRAISE.MDB"});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    // The kills landed while the copy was there.
    EXPECT_GE(leftBehind, 3);
}

// A sound file whose text index a repair makes anew on a disk that refuses the write (failing, or the
// file read-only to the engine): said as what it is, never taken for damage (no kept copy, no rebuild),
// the file as it was.
TEST_F(MaintenanceTest, ARepairThatCannotWriteASoundFileNeverCallsItDamaged)
{
    db.CreateTextIndex("2Jewelry", {"txtDesc"});
    db.Close();
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(path);
    const struct {
        const char* name;
        testsupport::WriteFailureKind kind;
        int number;
    } cases[] = {
        {"failing disk", testsupport::WriteFailureKind::DiskIo, err::DiskIo},
        {"read-only to the engine", testsupport::WriteFailureKind::ReadOnly, err::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const testsupport::ScopedWriteFailure failure(c.kind);
            EXPECT_JET_ERROR(RepairDatabase(path), c.number);
        }
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged.bak"));
        EXPECT_FALSE(QFileInfo::exists(path + ".repair"));
        EXPECT_EQ(bytes(path), before);
    }
    EXPECT_FALSE(RepairDatabase(path).wasDamaged);
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 300);
}

// The engine opens a file it cannot open for writing for reading alone, whatever the cause: where the
// disk refused it (EIO) a write is a failing disk, never a read-only file. Run in a child process, whose
// opens fail so.
TEST_F(MaintenanceTest, AWriteToAFileTheDiskWouldNotOpenForWritingIsAFailingDiskNotAReadOnlyFile)
{
    db.Close();
    enum Outcome { FailingDisk, ReadOnlyFile, OtherError, Written, NoFilter = 77 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!testsupport::FailOpensForWriting()) {
            _exit(NoFilter);
        }
        try {
            Database opened = Database::Open(path);
            Recordset rs = opened.OpenRecordset("2Jewelry");
            rs.AddNew();
            rs.SetField("numClient_Id", 1);
            rs.Update();
        } catch (const JetError& e) {
            _exit(e.number() == err::DiskIo ? FailingDisk : e.number() == err::ReadOnly ? ReadOnlyFile : OtherError);
        } catch (...) {
            _exit(OtherError);
        }
        _exit(Written);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == NoFilter) {
        GTEST_SKIP() << "no system call filter can be set here";
    }
    EXPECT_EQ(WEXITSTATUS(status), FailingDisk) << "0 failing disk, 1 read-only, 2 another error, 3 written";
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 300);
}

TEST_F(MaintenanceTest, RepairOfASoundFileChangesNothing)
{
    db.Close();
    const RepairResult result = RepairDatabase(path);
    EXPECT_FALSE(result.wasDamaged);
    db = Database::Open(path);
    EXPECT_EQ(Count("3Photos"), 300);
}

TEST_F(MaintenanceTest, RepairRebuildsADamagedIndexFromTheRows)
{
    db.Close();
    DamageRootPage(path, "2Jewelry|PrimaryKey");
    EXPECT_JET_ERROR(RepairDatabase(dir.filePath("nothing.MDB")), err::FileNotFound);
    const RepairResult result = RepairDatabase(path);
    EXPECT_TRUE(result.wasDamaged);
    EXPECT_EQ(result.rowsLost, 0);
    EXPECT_FALSE(RepairDatabase(path).wasDamaged);
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 300);
    EXPECT_EQ(Count("2Jewelry", "numClient_Id = 3 AND numJewelry_Id = 4"), 1);
    EXPECT_EQ(db.GetTableDef("2Jewelry").Indexes().size(), 1);
}

// Three damaged pages of the appraisals: the repair keeps the damaged file and every readable row; the
// photos whose appraisal was lost are kept, the appraisal put back under its number from their key and
// named to check, so that nothing is lost and every relation holds.
TEST_F(MaintenanceTest, RepairKeepsEveryReadableRowAndSaysWhatWasLost)
{
    RelationDef relation("2Jewelry3Photos", "2Jewelry", "3Photos", dbRelationDeleteCascade);
    relation.AppendField("numClient_Id");
    relation.AppendField("numJewelry_Id");
    db.AppendRelation(relation);
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 900; ++i) {
        const int32_t id = AddJewelry(i % 7, QString("appraisal %1 ").arg(i) + QString(35, QChar('a' + i % 26)));
        AddPhoto(i % 7, id, 1);
        AddPhoto(i % 7, id, 2);
    }
    DefaultWorkspace().CommitTrans();
    db.Close();

    // Damage three leaf pages of the table in the middle of it; count the rows they hold.
    int pageSize = 0;
    int rowsOnDamagedPages = 0;
    std::vector<int> damaged;
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA page_size", -1, &s, nullptr);
        sqlite3_step(s);
        pageSize = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_prepare_v2(
            raw, "SELECT pageno, ncell FROM dbstat WHERE name = '2Jewelry' AND pagetype = 'leaf' ORDER BY path", -1, &s,
            nullptr);
        std::vector<std::pair<int, int>> leaves;
        while (sqlite3_step(s) == SQLITE_ROW) {
            leaves.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
        ASSERT_GT(leaves.size(), 12u);
        for (size_t i : {size_t(3), size_t(7), size_t(8)}) {
            damaged.push_back(leaves[i].first);
            rowsOnDamagedPages += leaves[i].second;
        }
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (int page : damaged) {
            f.seek(qint64(page - 1) * pageSize);
            f.write(QByteArray(pageSize, char(0x55)));
        }
    }
    const QByteArray damagedBytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    const RepairResult result = RepairDatabase(path);
    EXPECT_TRUE(result.wasDamaged);
    ASSERT_EQ(result.damagedCopy, path + ".damaged.bak");
    QFile kept(result.damagedCopy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damagedBytes);
    EXPECT_TRUE(result.losses.isEmpty());
    EXPECT_EQ(result.rowsLost, 0);
    int putBack = 0;
    for (const RowToCheck& row : result.rowsToCheck) {
        if (row.putBack) {
            EXPECT_EQ(row.table, "2Jewelry");
            EXPECT_FALSE(row.Field("numClient_Id").IsNull());
            ++putBack;
        }
    }
    EXPECT_EQ(putBack, rowsOnDamagedPages);

    EXPECT_FALSE(RepairDatabase(path).wasDamaged);
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA foreign_key_check", -1, &s, nullptr);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
    }
    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 1200);
    EXPECT_EQ(Count("3Photos"), 300 + 1800);
    EXPECT_EQ(Count("2Jewelry", "numJewelry_Id = 1200"), 1);
    // A second damaged file gets a copy of its own.
    db.Close();
    EXPECT_FALSE(RepairDatabase(path).wasDamaged);
    EXPECT_FALSE(QFile::exists(path + ".damaged-2.bak"));
}

TEST_F(MaintenanceTest, RepairRefusesAnOpenFileAndSaysWhenAFileCannotBeRepaired)
{
    EXPECT_JET_ERROR(RepairDatabase(path), err::FileLocked);
    db.Close();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, char(0x42)));
    }
    EXPECT_JET_ERROR(RepairDatabase(path), err::NotADatabase);
    EXPECT_JET_ERROR(Database::Open(path), err::NotADatabase);
}

// A replacement takes the place of a closed file in one rename; an open file is never replaced.
TEST_F(MaintenanceTest, ReplacementTakesThePlaceOfAClosedFileOnly)
{
    const QString fresh = dir.filePath("fresh.MDB");
    CopyDatabase(path, fresh);
    {
        Database copy = Database::Open(fresh);
        copy.OpenRecordset("3Photos").Delete();
    }
    EXPECT_JET_ERROR(ReplaceDatabaseFile(fresh, path), err::FileLocked); // the fixture holds it open
    EXPECT_TRUE(QFile::exists(fresh));
    db.Close();
    QFile journal(path + "-journal"); // of the file replaced: it must not reach the new one
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("stale");
    journal.close();
    ReplaceDatabaseFile(fresh, path);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    db = Database::Open(path);
    EXPECT_EQ(Count("3Photos"), 299);
    EXPECT_JET_ERROR(ReplaceDatabaseFile(dir.filePath("nothing.MDB"), path), err::FileNotFound);
}

// Another program holding the file through the engine alone (any SQLite client, which takes no lock file
// of ours): compact and repair say it is busy, not damaged, and a replacement waits for it too, even for a
// program that only writes; nothing of the file is touched meanwhile.
TEST_F(MaintenanceTest, AFileHeldByAnotherProgramIsBusyAndUntouched)
{
    const QString fresh = dir.filePath("fresh.MDB");
    CopyDatabase(path, fresh);
    db.Close();
    auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(path);
    SetLockWaitMilliseconds(50);
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        testsupport::HeldLock other(path, begin);
        ASSERT_TRUE(other.held());
        if (std::string_view(begin) == "BEGIN EXCLUSIVE") {
            EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::RecordLocked);
            EXPECT_JET_ERROR(RepairDatabase(path), err::RecordLocked);
        }
        EXPECT_JET_ERROR(ReplaceDatabaseFile(fresh, path), err::RecordLocked);
        EXPECT_TRUE(QFile::exists(fresh));
        EXPECT_FALSE(QFile::exists(path + ".compact"));
        EXPECT_FALSE(QFile::exists(path + ".damaged.bak"));
    }
    SetLockWaitMilliseconds(2000);
    EXPECT_EQ(bytes(path), before);
    ReplaceDatabaseFile(fresh, path);
    EXPECT_FALSE(QFile::exists(fresh));
    db = Database::Open(path);
}

// The last connection to close a file takes its lock file away, only when the name still leads to the
// file it held; a lock file that a program ending without a close left is taken over by the next open.
TEST_F(MaintenanceTest, TheLastCloseRemovesItsOwnLockFileAndAStaleOneIsTakenOver)
{
    const QString lock = path + ".lock";
    auto makeFile = [](const QString& name) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(QFile::exists(lock));
    {
        Database second = Database::Open(path);
        db.Close();
        EXPECT_TRUE(QFile::exists(lock)); // still held by the second
    }
    EXPECT_FALSE(QFile::exists(lock));

    // A program that ended without a close (killed) left its lock.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database opened = Database::Open(path);
        _exit(opened.IsOpen() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(lock));
    db = Database::Open(path);
    EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::FileLocked); // the open holds it
    db.Close();
    EXPECT_FALSE(QFile::exists(lock));

    // A file the programs did not make at the name is locked by an open, never written nor removed, and no
    // exclusive hold is taken through it.
    {
        QFile someones(lock);
        ASSERT_TRUE(someones.open(QIODevice::WriteOnly));
        someones.write("someone's");
    }
    db = Database::Open(path);
    db.Close();
    EXPECT_EQ(bytes(lock), QByteArray("someone's"));
    EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::NotAPlainFile);
    EXPECT_JET_ERROR(RepairDatabase(path), err::NotAPlainFile);
    EXPECT_EQ(bytes(lock), QByteArray("someone's"));
    EXPECT_FALSE(QFile::exists(path + ".compact"));

    // An empty lock (an earlier build's, left by a program that died) holds nothing to lose: it is taken.
    ASSERT_TRUE(QFile::resize(lock, 0));
    CompactDatabaseInPlace(path);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_FALSE(QFile::exists(path + ".compact"));
    makeFile(lock);
    ASSERT_TRUE(QFile::remove(lock));

    // A link put at the name, or another file renamed over it, stays as it is.
    const QString target = dir.filePath("elsewhere");
    makeFile(target);
    ASSERT_TRUE(QFile::link(target, lock));
    db = Database::Open(path);
    db.Close();
    EXPECT_TRUE(QFileInfo(lock).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    ASSERT_TRUE(QFile::remove(lock));
    db = Database::Open(path);
    ASSERT_EQ(std::rename(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
    db.Close();
    EXPECT_TRUE(QFileInfo::exists(lock));
    db = Database::Open(path);
}

} // namespace
} // namespace jettest
