#include "platform/jet/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform::jet {

namespace {

bool PlainFile(const QByteArray& name, struct stat* st)
{
    return ::lstat(name.constData(), st) == 0 && S_ISREG(st->st_mode);
}

// Removes the name when it is a plain file, never a link or anything else.
void RemovePlain(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (PlainFile(name, &st)) {
        ::unlink(name.constData());
    }
}

// Whether two plain files hold the same bytes (neither opened through a link).
bool SameBytes(const QString& a, const QString& b)
{
    const int fa = ::open(QFile::encodeName(a).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int fb = ::open(QFile::encodeName(b).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat sa {};
    struct stat sb {};
    bool same = fa >= 0 && fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) &&
                S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    std::vector<char> x(size_t(1) << 20);
    std::vector<char> y(x.size());
    while (same) {
        const ssize_t n = ::read(fa, x.data(), x.size());
        if (n <= 0) {
            same = n == 0;
            break;
        }
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = ::read(fb, y.data() + got, size_t(n - got));
            if (m <= 0) {
                break;
            }
            got += m;
        }
        same = got == n && std::equal(x.begin(), x.begin() + n, y.begin());
    }
    if (fa >= 0) {
        ::close(fa);
    }
    if (fb >= 0) {
        ::close(fb);
    }
    return same;
}

// The kept copies of the file's repairs in its folder ("<file>.damaged.bak", "<file>.damaged-2.bak", ...),
// with partial the ones not yet whole ("<copy>.partial"): their full paths.
QStringList KeptCopies(const QString& path, bool partial)
{
    const QFileInfo file(path);
    const QRegularExpression pattern(QStringLiteral("^%1\\.damaged(-[0-9]+)?\\.bak%2$")
                                         .arg(QRegularExpression::escape(file.fileName()),
                                              partial ? QStringLiteral("\\.partial") : QString()));
    QStringList found;
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(name).hasMatch()) {
            found << folder.filePath(name);
        }
    }
    return found;
}

bool Younger(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

QString NotePath(const QString& path)
{
    return path + QStringLiteral(".repair-note");
}

} // namespace

void RemoveMaintenanceLeftovers(const QString& path)
{
    struct stat st {};
    if (!PlainFile(QFile::encodeName(path), &st)) {
        return;
    }
    // Compact's and Repair's fresh copies and their journals: renamed over the file only once whole, so
    // while they are there the file has not been replaced. A copy made to the file's name is refused while
    // the file is there.
    for (const char* suffix : {".compact", ".compact-journal", ".compact.again", ".compact.again-journal", ".repair",
                               ".repair-journal", ".partial", ".partial-journal"}) {
        RemovePlain(path + QLatin1String(suffix));
    }
    // A kept copy of a repair is made whole before the rebuild begins: one not yet whole, or one that
    // still holds the file's own bytes, is of a repair that never replaced the file.
    for (const QString& partial : KeptCopies(path, true)) {
        RemovePlain(partial);
    }
    // The file is read only when nothing wrote it after the copy was made: a repair that replaced it, or
    // any save since, leaves it younger than the copy.
    for (const QString& copy : KeptCopies(path, false)) {
        struct stat kept {};
        if (PlainFile(QFile::encodeName(copy), &kept) && !Younger(st, kept) && SameBytes(copy, path)) {
            RemovePlain(copy);
        }
    }
}

RepairNote::RepairNote(const QString& path) : note_(NotePath(path))
{
    // The kept copies there before: the one this repair makes is the one not among them.
    const QByteArray text = KeptCopies(path, false).join(QLatin1Char('\n')).toUtf8();
    const QString temporary = note_ + QStringLiteral(".new");
    RemovePlain(temporary);
    const QByteArray name = QFile::encodeName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(name.constData(), QFile::encodeName(note_).constData()) != 0) {
        ::unlink(name.constData());
    }
}

RepairNote::~RepairNote()
{
    RemovePlain(note_);
}

QStringList KeptCopiesNeverShown(const QString& path)
{
    const QString note = NotePath(path);
    QFile file;
    const int fd = ::open(QFile::encodeName(note).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return {};
    }
    const QStringList before = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    QStringList made;
    for (const QString& copy : KeptCopies(path, false)) {
        if (!before.contains(copy)) {
            made << copy;
        }
    }
    RemovePlain(note);
    RemovePlain(note + QStringLiteral(".new"));
    return made;
}

} // namespace platform::jet
