#include "platform/jet/Leftovers.h"

#include "platform/jet/Database.h"
#include "platform/system/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::jet {

namespace {

// The marks: what they say is for a user who opens the file; what the programs go by is the exact bytes.
constexpr char kLockMark[] = "This is the lock of a database file of the Velor programs, noting the files their "
                             "work on it makes. It goes when no program has the file open.\n";
constexpr char kNoteMark[] = "This note of the Velor programs says that a repair of the database file beside it "
                             "ran whose result has not been shown yet.\n";
constexpr qint64 kLongestNote = 1 << 16;

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool PlainFile(const QString& path, struct stat* st)
{
    return ::lstat(Encoded(path).constData(), st) == 0 && S_ISREG(st->st_mode);
}

bool Taken(const QString& path)
{
    struct stat st {};
    return ::lstat(Encoded(path).constData(), &st) == 0;
}

// Removes the name when it is a plain file, never a link or anything else.
void RemovePlain(const QString& path)
{
    struct stat st {};
    if (PlainFile(path, &st)) {
        ::unlink(Encoded(path).constData());
    }
}

// Whether two plain files hold the same bytes (neither opened through a link).
bool SameBytes(const QString& a, const QString& b)
{
    const int fa = ::open(Encoded(a).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int fb = ::open(Encoded(b).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

bool Younger(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// The first bytes of an open file, up to the longest note the programs write.
QByteArray Head(int fd)
{
    QByteArray bytes(kLongestNote, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), got);
        if (n <= 0) {
            break;
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

bool WriteWhole(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return ::ftruncate(fd, bytes.size()) == 0 && ::fdatasync(fd) == 0;
}

// The lines after a mark, "<what> <name>" each; a line cut off (no end) or naming anything but a name in the
// note's own folder is no line of the programs'.
std::vector<std::pair<QString, QString>> NotedLines(const QByteArray& text, const char* mark)
{
    std::vector<std::pair<QString, QString>> lines;
    const QByteArray head(mark);
    if (!text.startsWith(head)) {
        return lines;
    }
    qsizetype at = head.size();
    for (qsizetype end; (end = text.indexOf('\n', at)) >= 0; at = end + 1) {
        const QString line = QString::fromUtf8(text.mid(at, end - at));
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString name = line.mid(blank + 1);
        if (blank > 0 && !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..") &&
            name != QLatin1String(".")) {
            lines.emplace_back(line.left(blank), name);
        }
    }
    return lines;
}

QString InFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// What a work cut off noted in the open lock of file: gone, the kept copy of a repair (and its list) only
// while nothing has written the file since the copy was made and it still holds the file's own bytes.
void RemoveNoted(int lock, const QString& file)
{
    const auto lines = NotedLines(Head(lock), kLockMark);
    if (lines.empty()) {
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    QString kept;
    QString list;
    for (const auto& [what, name] : lines) {
        if (what == QLatin1String("working")) {
            RemovePlain(InFolder(folder, name));
        } else if (what == QLatin1String("kept")) {
            kept = InFolder(folder, name);
        } else if (what == QLatin1String("list")) {
            list = InFolder(folder, name);
        }
    }
    struct stat st {};
    struct stat copy {};
    if (!kept.isEmpty() && PlainFile(file, &st) && PlainFile(kept, &copy) && !Younger(st, copy) &&
        SameBytes(kept, file)) {
        RemovePlain(kept);
        if (!list.isEmpty()) {
            RemovePlain(list);
        }
    }
    WriteWhole(lock, QByteArray(kLockMark));
}

// The open lock file of file for its note (-1 when there is none of the programs' there).
int OpenMarkedLock(const QString& file)
{
    const int fd =
        ::open(Encoded(detail::LockFilePath(file)).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !detail::HoldsLockMark(fd))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString NotePath(const QString& path)
{
    return detail::FileBehindLink(path) + QStringLiteral(".repair-note");
}

// The kept copies of the file's repairs in its folder ("<file>.damaged.bak", "<file>.damaged-2.bak", ...),
// their full paths.
QStringList KeptCopies(const QString& file)
{
    const QFileInfo info(file);
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.damaged(-[0-9]+)?\\.bak$").arg(QRegularExpression::escape(info.fileName())));
    QStringList found;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(name).hasMatch()) {
            found << folder.filePath(name);
        }
    }
    return found;
}

// The repair note at path as the programs wrote it: nullopt when nothing is there, an empty text when
// something is there that is not one.
std::optional<QByteArray> ReadNote(const QString& path)
{
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Taken(path) ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    }
    struct stat st {};
    QByteArray text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text = Head(fd);
    }
    ::close(fd);
    return text.startsWith(QByteArray(kNoteMark)) ? text : QByteArray();
}

// The note or its temporary when it is the programs': removed.
void RemoveNote(const QString& path)
{
    const std::optional<QByteArray> text = ReadNote(path);
    if (text && !text->isEmpty()) {
        RemovePlain(path);
    }
}

} // namespace

namespace detail {

QString FileBehindLink(const QString& path)
{
    const QFileInfo named(path);
    const QString target = named.isSymLink() ? named.canonicalFilePath() : QString();
    return target.isEmpty() ? path : target;
}

void MarkNewLock(int descriptor)
{
    // Written over the start alone: a holder that took the empty file first may have noted its work after
    // the same mark.
    const QByteArray mark(kLockMark);
    qint64 done = 0;
    while (done < mark.size()) {
        const ssize_t n = ::pwrite(descriptor, mark.constData() + done, size_t(mark.size() - done), done);
        if (n <= 0) {
            return;
        }
        done += n;
    }
}

bool HoldsLockMark(int descriptor)
{
    const QByteArray mark(kLockMark);
    QByteArray head(mark.size(), Qt::Uninitialized);
    return ::pread(descriptor, head.data(), size_t(head.size()), 0) == head.size() && head == mark;
}

JetError NameTakenError(const QString& name)
{
    return JetError(err::NotAPlainFile,
                    QStringLiteral("\"%1\" is a name the programs use beside the database for their own work, and "
                                   "what is there is not theirs (a file of someone's, a link, a folder or another "
                                   "kind of file), so it was left as it is and nothing was done; remove it or "
                                   "rename it, then try again")
                        .arg(name));
}

WorkingFiles::WorkingFiles(const FileLock& lock, const QString& file, const std::function<WorkingNames()>& names)
    : lock_(lock), folder_(QFileInfo(file).absolutePath())
{
    const int fd = int(lock_.handle());
    RemoveNoted(fd, file);
    const WorkingNames wanted = names();
    QByteArray note(kLockMark);
    const auto claim = [&](const char* what, const QString& path) {
        if (path.isEmpty()) {
            return;
        }
        if (Taken(path)) {
            throw NameTakenError(path);
        }
        note += QByteArray(what) + ' ' + QFileInfo(path).fileName().toUtf8() + '\n';
    };
    for (const QString& path : wanted.working) {
        claim("working", path);
    }
    claim("kept", wanted.kept);
    claim("list", wanted.keptList);
    if (!WriteWhole(fd, note)) {
        WriteWhole(fd, QByteArray(kLockMark));
        throw JetError(err::DiskIo,
                       QStringLiteral("The disk failed as the lock \"%1\" was written").arg(LockFilePath(file)));
    }
    working_ = wanted.working;
}

WorkingFiles::~WorkingFiles()
{
    for (const QString& path : working_) {
        RemovePlain(path);
    }
    WriteWhole(int(lock_.handle()), QByteArray(kLockMark));
}

QString KeptCopyName(const QString& file)
{
    QString copy = file + QStringLiteral(".damaged.bak");
    for (int n = 2;; ++n) {
        struct stat st {};
        if (::lstat(Encoded(copy).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return copy;
        }
        copy = file + QStringLiteral(".damaged-%1.bak").arg(n);
    }
}

WorkingNames RepairWorkingNames(const QString& file)
{
    WorkingNames names;
    for (const char* suffix : {".repair", ".schema"}) {
        names.working << file + QLatin1String(suffix) << file + QLatin1String(suffix) + QStringLiteral("-journal");
    }
    // The kept copy is made whole under a name of its own, then renamed.
    names.kept = KeptCopyName(file);
    names.working << names.kept + QStringLiteral(".partial");
    names.keptList = RecordListOf(names.kept);
    return names;
}

QStringList AllNames(const WorkingNames& names)
{
    QStringList all = names.working;
    for (const QString& name : {names.kept, names.keptList}) {
        if (!name.isEmpty()) {
            all << name;
        }
    }
    return all;
}

} // namespace detail

void RemoveMaintenanceLeftovers(const QString& path)
{
    const QString file = detail::FileBehindLink(path);
    struct stat st {};
    if (!PlainFile(file, &st)) {
        return;
    }
    // Reached through a link, the work on the file is noted in the file's own lock, which this open does
    // not hold: it is taken for the moment, and while a work on the file holds it nothing is touched.
    detail::FileLock behind;
    if (file != path && !behind.Acquire(file, false)) {
        return;
    }
    const int lock = OpenMarkedLock(file);
    if (lock >= 0) {
        RemoveNoted(lock, file);
        ::close(lock);
    }
}

RepairNote::RepairNote(const QString& path) : note_(NotePath(path)), file_(detail::FileBehindLink(path))
{
    // Only a note of the programs' own is written over.
    for (const QString& name : {note_, note_ + QStringLiteral(".new")}) {
        const std::optional<QByteArray> there = ReadNote(name);
        if (there && there->isEmpty()) {
            throw detail::NameTakenError(name);
        }
    }
    RemoveNote(note_ + QStringLiteral(".new"));
    // The kept copies there before: the one this repair makes is the one not among them.
    for (const QString& copy : KeptCopies(file_)) {
        lines_ << QStringLiteral("before ") + QFileInfo(copy).fileName();
    }
    Write();
}

RepairNote::~RepairNote()
{
    for (const QString& line : lines_) {
        if (line.startsWith(QLatin1String("working "))) {
            RemovePlain(InFolder(QFileInfo(note_).absolutePath(), line.mid(8)));
        }
    }
    RemoveNote(note_);
}

bool RepairNote::Write()
{
    const QString temporary = note_ + QStringLiteral(".new");
    QByteArray text(kNoteMark);
    for (const QString& line : lines_) {
        text += line.toUtf8() + '\n';
    }
    const bool written = platform::system::WriteNewFile(
        temporary, [&](QFileDevice& out) { return out.write(text) == text.size() && out.flush(); });
    if (!written || !platform::system::ReplaceFile(temporary, note_)) {
        RemoveNote(temporary);
        return false;
    }
    return true;
}

QString RepairNote::Temporary(const QString& target)
{
    const QString temporary = target + QStringLiteral(".partial");
    if (QFileInfo(temporary).absolutePath() != QFileInfo(note_).absolutePath() || Taken(temporary)) {
        return QString();
    }
    lines_ << QStringLiteral("working ") + QFileInfo(temporary).fileName();
    if (!Write()) {
        lines_.removeLast();
        return QString();
    }
    return temporary;
}

QStringList KeptCopiesNeverShown(const QString& path, bool* noted)
{
    if (noted) {
        *noted = false;
    }
    const QString note = NotePath(path);
    const std::optional<QByteArray> text = ReadNote(note);
    if (!text || text->isEmpty()) {
        return {};
    }
    if (noted) {
        *noted = true;
    }
    const QString folder = QFileInfo(note).absolutePath();
    QStringList before;
    for (const auto& [what, name] : NotedLines(*text, kNoteMark)) {
        if (what == QLatin1String("before")) {
            before << InFolder(folder, name);
        } else if (what == QLatin1String("working")) {
            RemovePlain(InFolder(folder, name));
        }
    }
    QStringList made;
    for (const QString& copy : KeptCopies(detail::FileBehindLink(path))) {
        if (!before.contains(copy)) {
            made << copy;
        }
    }
    RemoveNote(note);
    RemoveNote(note + QStringLiteral(".new"));
    return made;
}

QString RecordListOf(const QString& keptCopy)
{
    QString list = keptCopy;
    if (list.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)) {
        list.chop(4);
    }
    return list + QStringLiteral(".txt");
}

} // namespace platform::jet
