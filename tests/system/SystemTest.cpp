#include "platform/system/Clock.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/SingleInstance.h"

#include "tests/support/Fifo.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::system;

namespace {
class SystemTest : public testsupport::ProgramFolderTest {};
} // namespace

TEST_F(SystemTest, ProgramFolderIsVelorHomeWithoutTrailingSlash)
{
    EXPECT_EQ(ProgramFolder(), home.path());
    EXPECT_EQ(ProgramFile("appraise.ini"), home.path() + "/appraise.ini");
    qputenv("VELOR_HOME", (home.path() + "/").toUtf8());
    EXPECT_EQ(ProgramFolder(), home.path());
    qunsetenv("VELOR_HOME");
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
}

TEST_F(SystemTest, SingleInstancePerProgramAndFolder)
{
    EXPECT_TRUE(ClaimSingleInstance("Velor"));
    EXPECT_TRUE(ClaimSingleInstance("Velor")); // the same process again
    EXPECT_TRUE(ClaimSingleInstance("Marvane"));
    EXPECT_NE(SingleInstanceLockPath("Velor"), SingleInstanceLockPath("Marvane"));
    ReleaseSingleInstance("Velor");
    ReleaseSingleInstance("Marvane");

    // Someone else holding the lock of this folder keeps us out; another folder is free.
    QLockFile other(SingleInstanceLockPath("Velor"));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(ClaimSingleInstance("Velor"));
    {
        testsupport::TempProgramFolder elsewhere;
        EXPECT_TRUE(ClaimSingleInstance("Velor"));
        ReleaseSingleInstance("Velor");
    }
    other.unlock();
    EXPECT_TRUE(ClaimSingleInstance("Velor"));
    ReleaseSingleInstance("Velor");
}

TEST_F(SystemTest, FileLengthAndFreeSpace)
{
    QFile file(home.filePath("data.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    EXPECT_EQ(FileLength(home.filePath("data.bin")), 1234);
    EXPECT_EQ(FileLength(home.filePath("missing.bin")), std::nullopt);
    EXPECT_EQ(FileLength(home.path()), std::nullopt);

    const auto free = FreeDiskSpace(home.path());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0);
    // The same file system (other programs may write to it in between, hence the margin).
    const auto notYetThere = FreeDiskSpace(home.filePath("not/yet/there.mdb"));
    ASSERT_TRUE(notYetThere.has_value());
    EXPECT_LT(std::llabs(*notYetThere - *free), 512LL * 1024 * 1024);
    EXPECT_EQ(FreeDiskSpace(""), std::nullopt);
}

TEST_F(SystemTest, OpenDocumentHandsTheDesktopAUrl)
{
    QFile file(home.filePath("help.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(DocumentUrl(home.filePath("help.txt")), QUrl::fromLocalFile(home.filePath("help.txt")));
    EXPECT_EQ(DocumentUrl("https://example.com/support"), QUrl("https://example.com/support"));
    EXPECT_EQ(DocumentUrl("www.example.com"), QUrl("http://www.example.com"));
    EXPECT_TRUE(DocumentUrl("").isEmpty());
    EXPECT_TRUE(DocumentUrl("C:/nowhere/file.doc").isEmpty());

    QList<QUrl> opened;
    SetDocumentOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(OpenDocument("mailto:help@example.com"));
    EXPECT_FALSE(OpenDocument(home.filePath("missing.doc")));
    SetDocumentOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("mailto:help@example.com")});

    // No GUI application here: nothing can open, and that is reported.
    EXPECT_FALSE(OpenDocument(home.filePath("help.txt")));
}

TEST_F(SystemTest, StartProgramWithoutShell)
{
    const QString marker = home.filePath("ran; rm -rf nothing");
    ASSERT_TRUE(StartProgram("/bin/touch", {marker}));
    // The program runs on its own; it has made the file within a bound only a program that never ran reaches.
    const QDeadlineTimer bound(std::chrono::seconds(60));
    while (!QFile::exists(marker) && !bound.hasExpired()) {
        QThread::msleep(10);
    }
    EXPECT_TRUE(QFile::exists(marker)); // the argument arrived as one word
    EXPECT_FALSE(StartProgram(home.filePath("no-such-program")));
    EXPECT_FALSE(StartProgram(""));
}

TEST_F(SystemTest, FindProgramLooksInTheProgramFolderFirst)
{
    QFile tool(home.filePath("unpack"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    EXPECT_EQ(FindProgram("unpack"), home.filePath("unpack"));
    EXPECT_EQ(FindProgram("calc-of-the-desktop"), "calc-of-the-desktop");
}

TEST_F(SystemTest, BeepGoesToTheHandler)
{
    int beeps = 0;
    SetBeepHandler([&] { ++beeps; });
    Beep();
    Beep();
    SetBeepHandler({});
    Beep();
    EXPECT_EQ(beeps, 2);
}

TEST_F(SystemTest, FixedClock)
{
    const QDateTime moment(QDate(2026, 3, 5), QTime(23, 59, 45));
    SetFixedNow(moment);
    EXPECT_EQ(Now(), moment);
    EXPECT_EQ(Today(), QDate(2026, 3, 5));
    ClearFixedNow();
    EXPECT_NE(Now(), moment);
}

TEST_F(SystemTest, AFileIsFoundByItsExactPathFirstAndElseByItsNameWithoutCase)
{
    QDir().mkpath(home.filePath("PHOTOS"));
    for (const char* name : {"PHOTOS/5_57_1.JPG", "PHOTOS/.hidden.jpg", "PHOTOS/exact.jpg"}) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString photos = home.filePath("PHOTOS");
    EXPECT_EQ(FindFileIgnoringCase(photos + "/exact.jpg"), photos + "/exact.jpg");
    EXPECT_EQ(FindFileIgnoringCase(photos + "/5_57_1.jpg"), photos + "/5_57_1.JPG");
    EXPECT_EQ(FindFileIgnoringCase(photos + "\\EXACT.JPG"), photos + "/exact.jpg") << "either separator";
    // What does not count as a file: a folder, a pattern, a hidden file (by either way), nothing there.
    for (const QString& none :
         {photos, photos + "/*.jpg", photos + "/exact.jp?", photos + "/.hidden.jpg", photos + "/.HIDDEN.jpg",
          photos + "/none.jpg", home.filePath("NOWHERE/x.jpg"), QString()}) {
        EXPECT_TRUE(FindFileIgnoringCase(none).isEmpty()) << none.toStdString();
    }
}

TEST_F(SystemTest, AReplacingRenameTakesTheOldFileAwayInOneStep)
{
    QFile from(home.filePath("new.tmp"));
    ASSERT_TRUE(from.open(QIODevice::WriteOnly));
    from.write("new");
    from.close();
    QFile to(home.filePath("57.jpg"));
    ASSERT_TRUE(to.open(QIODevice::WriteOnly));
    to.write("old");
    to.close();
    EXPECT_TRUE(ReplaceFile(home.filePath("new.tmp"), home.filePath("57.jpg")));
    ASSERT_TRUE(to.open(QIODevice::ReadOnly));
    EXPECT_EQ(to.readAll(), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(home.filePath("new.tmp")));
    EXPECT_FALSE(ReplaceFile(home.filePath("new.tmp"), home.filePath("57.jpg")));
}

// A new file is made only where nothing has the name; a write over a target puts a plain file there and
// replaces a link, leaving what the link points to as it was.
TEST_F(SystemTest, ANewFileIsNeverOpenedThroughALinkAndAWriteOverReplacesIt)
{
    const QString outside = home.filePath("outside.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("outside");
    }
    const QString linked = home.filePath("linked.jpg");
    const QString dangling = home.filePath("dangling.jpg");
    ASSERT_EQ(symlink(outside.toLocal8Bit().constData(), linked.toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink(home.filePath("none.txt").toLocal8Bit().constData(), dangling.toLocal8Bit().constData()), 0);
    const auto write = [](QFileDevice& file) { return file.write("picture") == 7; };
    for (const QString& taken : {linked, dangling, outside}) {
        EXPECT_FALSE(WriteNewFile(taken, write)) << taken.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.filePath("none.txt")));
    EXPECT_FALSE(WriteNewFile(home.filePath("failed.jpg"), [](QFileDevice&) { return false; }));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("failed.jpg"))) << "a failed write leaves nothing";

    for (const QString& target : {linked, dangling}) {
        EXPECT_TRUE(WriteFileOver(target, home.filePath("copy-1.tmp"), write)) << target.toStdString();
        const QFileInfo placed(target);
        EXPECT_FALSE(placed.isSymLink());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("picture"));
        EXPECT_FALSE(QFileInfo::exists(home.filePath("copy-1.tmp")));
    }
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(home.filePath("none.txt")));
}

namespace {

// The steps of writes as the disk sees them, each as a line, the system's own steps doing the work (some
// run on several threads at once).
std::vector<QString> stepsSeen;
std::mutex stepsLock;
std::atomic<bool> failFileFlush{false};
void See(const QString& step)
{
    const std::lock_guard<std::mutex> hold(stepsLock);
    stepsSeen.push_back(step);
}

const DiskSteps kRecordingSteps{
    [](int descriptor) {
        struct stat st {};
        ::fstat(descriptor, &st);
        See(QStringLiteral("flush %1 bytes").arg(st.st_size));
        return !failFileFlush && SystemDiskSteps().flushFile(descriptor);
    },
    [](const QString& from, const QString& to) {
        See(QStringLiteral("rename to ") + QFileInfo(to).fileName());
        return SystemDiskSteps().rename(from, to);
    },
    [](const QString& folder) {
        See(QStringLiteral("flush folder ") + QFileInfo(folder).fileName());
        return SystemDiskSteps().flushFolder(folder);
    },
};

struct RecordedSteps {
    RecordedSteps()
    {
        stepsSeen.clear();
        failFileFlush = false;
        SetDiskSteps(&kRecordingSteps);
    }
    ~RecordedSteps() { SetDiskSteps(nullptr); }
};

unsigned ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A write over a file has its data on the disk before the rename that makes them the file, and the new
// name after it; the new file keeps the mode of the one it replaces. A flush that fails leaves the old.
TEST_F(SystemTest, AWriteOverReachesTheDiskBeforeItsRenameAndKeepsTheMode)
{
    QDir(home.path()).mkdir("settings");
    const QString target = home.filePath("settings/appraise.ini");
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        Put(target, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        RecordedSteps steps;
        EXPECT_TRUE(WriteFileOver(target, [](QFileDevice& file) {
            stepsSeen.push_back(QStringLiteral("write"));
            return file.write("new settings") == 12;
        }));
        EXPECT_EQ(stepsSeen, (std::vector<QString>{"write", "flush 12 bytes", "rename to appraise.ini",
                                                   "flush folder settings"}));
        EXPECT_EQ(Bytes(target), QByteArray("new settings"));
        EXPECT_EQ(ModeOf(target), mode);
    }

    RecordedSteps steps;
    failFileFlush = true;
    EXPECT_FALSE(WriteFileOver(target, [](QFileDevice& file) { return file.write("lost") == 4; }));
    EXPECT_EQ(stepsSeen, std::vector<QString>{"flush 4 bytes"}) << "no rename of data not on the disk";
    EXPECT_EQ(Bytes(target), QByteArray("new settings"));
    EXPECT_EQ(QDir(home.filePath("settings")).entryList(QDir::Files | QDir::Hidden), QStringList{"appraise.ini"});
}

// Files written before a record of them is committed reach the disk each by a flush of its own, with each
// folder holding them once, and nothing else; one flush that fails, or a name that is no file, makes the
// whole false while the others are flushed all the same.
TEST_F(SystemTest, FilesFlushedBeforeACommitAreEachFlushedWithTheirFoldersOnce)
{
    QDir(home.path()).mkdir("staged");
    QDir(home.path()).mkdir("other");
    QStringList paths;
    for (int i = 1; i <= 12; ++i) {
        paths << home.filePath(QStringLiteral("%1/file%2").arg(i % 3 == 0 ? "other" : "staged").arg(i));
        Put(paths.back(), QByteArray(i, 'x'));
    }
    const auto sorted = [] {
        std::vector<QString> steps = stepsSeen;
        std::sort(steps.begin(), steps.end());
        return steps;
    };
    std::vector<QString> expected{"flush folder other", "flush folder staged"};
    for (int i = 1; i <= 12; ++i) {
        expected.push_back(QStringLiteral("flush %1 bytes").arg(i));
    }
    std::sort(expected.begin(), expected.end());
    {
        RecordedSteps steps;
        EXPECT_TRUE(FlushFilesToDisk(paths));
        EXPECT_EQ(sorted(), expected);
    }
    {
        RecordedSteps steps;
        failFileFlush = true;
        EXPECT_FALSE(FlushFilesToDisk(paths));
        EXPECT_EQ(sorted(), expected);
    }
    {
        RecordedSteps steps;
        EXPECT_FALSE(FlushFilesToDisk(paths + QStringList{home.filePath("staged/gone")}));
        EXPECT_EQ(sorted(), expected);
    }
}

// A process forked after a flush (as the kill tests fork their saves) has none of its parent's threads:
// its own flush finishes all the same, on threads of its own. A child that hung would be killed at a bound
// only a hang reaches.
TEST_F(SystemTest, AFlushInAForkedProcessFinishes)
{
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths << home.filePath(QStringLiteral("forked%1").arg(i));
        Put(paths.back(), QByteArray(i, 'x'));
    }
    ASSERT_TRUE(FlushFilesToDisk(paths));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(120); // the child ends itself there, a bound only a hang reaches
        ::_exit(FlushFilesToDisk(paths) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the forked flush hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A file made read-only (to keep settings or an export as they are) is not written over, by root either,
// whose system would let it: the write is refused with the file as it was and nothing left beside it. A
// link at the name is still replaced, never followed.
TEST_F(SystemTest, AWriteOverAReadOnlyFileIsRefusedAndTheFileStays)
{
    QDir(home.path()).mkdir("frozen");
    const QString target = home.filePath("frozen/appraise.ini");
    for (const unsigned mode : {0444u, 0400u, 0555u}) {
        SCOPED_TRACE(mode);
        Put(target, "kept");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        bool wrote = false;
        EXPECT_FALSE(WriteFileOver(target, [&](QFileDevice& file) {
            wrote = true;
            return file.write("changed") == 7;
        }));
        EXPECT_FALSE(wrote);
        EXPECT_EQ(Bytes(target), QByteArray("kept"));
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(QDir(home.filePath("frozen")).entryList(QDir::Files | QDir::Hidden), QStringList{"appraise.ini"});
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    }
    const QString linked = home.filePath("frozen/export.txt");
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(linked).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    EXPECT_TRUE(WriteFileOver(linked, [](QFileDevice& file) { return file.write("export") == 6; }));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(Bytes(linked), QByteArray("export"));
    EXPECT_EQ(Bytes(target), QByteArray("kept"));
}

// What a write cut off before its rename leaves is removed by its exact form only: a plain file of our
// name and 16 lower-case hex digits, old enough not to be another program's write under way.
TEST_F(SystemTest, LeftoversOfWritesCutOffAreRemovedByTheirExactNameOnly)
{
    const QString folder = home.filePath("leftovers");
    QDir().mkpath(folder);
    const auto path = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    const QDateTime old = QDateTime::currentDateTime().addSecs(-300);
    const auto age = [&](const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    const char* removed[] = {"appraise.ini.~0123456789abcdef.tmp", "appraise.ini.~fedcba9876543210.tmp",
                             "list.txt.~00000000000000ff.tmp"};
    const char* kept[] = {"appraise.ini.~0123456789ABCDEF.tmp", "appraise.ini.~0123456789abcde.tmp",
                          "appraise.ini.~0123456789abcdef0.tmp", "appraise.ini.~0123456789abcdef.tmp.bak",
                          "appraise.ini.~0123456789abcdeg.tmp", "other.ini.~0123456789abcdef.tmp",
                          "appraise.ini", "APPRAISE.INI.~0123456789abcdef.tmp"};
    for (const char* name : removed) {
        Put(path(name), "x");
        age(path(name));
    }
    for (const char* name : kept) {
        Put(path(name), "x");
        age(path(name));
    }
    Put(path("appraise.ini.~1111111111111111.tmp"), "a write under way"); // young
    const QString outside = home.filePath("outside.txt");
    Put(outside, "outside");
    ASSERT_TRUE(QFile::link(outside, path("appraise.ini.~2222222222222222.tmp")));
    ASSERT_TRUE(QDir().mkdir(path("appraise.ini.~3333333333333333.tmp")));

    EXPECT_EQ(RemoveWriteLeftovers(folder, {"appraise.ini", "list.txt"}), 3);
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected{"appraise.ini.~1111111111111111.tmp", "appraise.ini.~2222222222222222.tmp",
                         "appraise.ini.~3333333333333333.tmp"};
    for (const char* name : kept) {
        expected << QLatin1String(name);
    }
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(Bytes(outside), QByteArray("outside"));
    EXPECT_EQ(RemoveWriteLeftovers(home.filePath("no such folder"), {"appraise.ini"}), 0);
}

// A FIFO at a name read as a file is refused at once: no open waits for a writer, no read for data.
TEST_F(SystemTest, AFileReadByNameIsNeverWaitedOn)
{
    const QString fifo = home.filePath("appraise.ini");
    testsupport::FifoGuard guard(fifo, std::chrono::seconds(5));
    ASSERT_TRUE(guard.made());
    EXPECT_EQ(ReadPlainFile(fifo), std::nullopt);
    EXPECT_EQ(ReadPlainFile(home.path()), std::nullopt) << "a folder";
    EXPECT_EQ(ReadPlainFile(home.filePath("none")), std::nullopt);
    EXPECT_EQ(KindOfName(fifo), EntryKind::Other);
    EXPECT_FALSE(guard.hung());
    Put(home.filePath("plain.ini"), "[A]\n");
    EXPECT_EQ(ReadPlainFile(home.filePath("plain.ini")), QByteArray("[A]\n"));
}

// A match takes the names that begin with a prefix ("5_12_" not "5_120_") or are a stem with any extension
// or none, ASCII letters without regard to case; a link or a folder of such a name stays. A read now and
// one made before take alike, few parts or many (tried by the part of a name before its first "_" or ".").
TEST_F(SystemTest, FilesAreTakenByPrefixOrStemFromAReadNowOrOneMadeBefore)
{
    const QStringList taken{"5_12_1.jpg", "5_12_2.JPG", "5_12_",   "5_12_x.y.z", "5.jpg",     "5",
                            "5.a.b",      "7_1_1.jpg",  "A_1.jpg", "ab",         "abc_1.jpg", "AB.x"};
    const QStringList kept{"5_120_1.jpg", "5_1_2.jpg", "5x.jpg",  "50.jpg", "x5.jpg", "55",
                           "5_",          "8_1_1.jpg", "b_1.jpg", "a.jpg",  "_5.jpg", ".5"};
    NameMatch few{{"5_12_", "7_", "a_", "ab"}, {"5"}};
    NameMatch many = few;
    for (int i = 0; i < 20; ++i) {
        many.prefixes << QStringLiteral("9%1_1_").arg(i);
        many.stems << QStringLiteral("9%1").arg(i);
    }
    const QString folder = home.filePath("photos");
    const QString outside = home.filePath("outside.jpg");
    for (const bool before : {false, true}) {
        for (const NameMatch* match : {&few, &many}) {
            const std::string where =
                std::string(before ? "read before, " : "read now, ") + (match == &few ? "few parts" : "many parts");
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder + "/5_12_folder"));
            for (const QString& name : taken + kept + QStringList{outside}) {
                QFile file(name == outside ? name : folder + '/' + name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
            }
            ASSERT_EQ(symlink(outside.toLocal8Bit().constData(), (folder + "/5_12_link").toLocal8Bit().constData()), 0);
            int removed = 0;
            if (before) {
                FolderNames names(folder);
                ASSERT_TRUE(names.isRead());
                QFile late(folder + "/5_12_late.jpg");
                ASSERT_TRUE(late.open(QIODevice::WriteOnly));
                QFile::remove(folder + "/5_12_1.jpg"); // gone since the read: no error
                removed = names.Remove(*match) + 1;
                EXPECT_EQ(names.Remove(*match), 0) << where;
            } else {
                removed = RemoveFilesByName(folder, *match);
            }
            EXPECT_EQ(removed, taken.size()) << where;
            QStringList expected = kept + QStringList{"5_12_link"};
            if (before) {
                expected << "5_12_late.jpg";
            }
            expected.sort();
            QStringList listed = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort);
            listed.sort();
            EXPECT_EQ(listed, expected) << where;
            EXPECT_TRUE(QFileInfo(folder + "/5_12_folder").isDir()) << where;
            EXPECT_TRUE(QFileInfo::exists(outside)) << where;
        }
    }
    EXPECT_FALSE(FolderNames(home.filePath("none")).isRead());
    EXPECT_EQ(RemoveFilesByName(home.filePath("none"), few), -1);
}
