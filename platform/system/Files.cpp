#include "platform/system/Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QStorageInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::system {

std::optional<qint64> FreeDiskSpace(const QString& path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QString existing = QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing) {
            return std::nullopt;
        }
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady()) {
        return std::nullopt;
    }
    const qint64 available = storage.bytesAvailable();
    if (available < 0) {
        return std::nullopt;
    }
    return available;
}

std::optional<qint64> FileLength(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.isFile()) {
        return std::nullopt;
    }
    return info.size();
}

QString FindFileIgnoringCase(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(normal);
    const QString name = info.fileName();
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        return QString();
    }
    if (info.isFile()) {
        return info.isHidden() ? QString() : normal;
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        return QString();
    }
    // Without QDir::Hidden the listing leaves hidden files out.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return QString();
}

namespace {

bool RenameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

bool FlushDescriptor(int descriptor)
{
#if defined(Q_OS_WIN)
    return ::_commit(descriptor) == 0;
#elif defined(Q_OS_MACOS)
    // fsync leaves the data in the drive's cache there.
    return ::fcntl(descriptor, F_FULLFSYNC) != -1 || ::fsync(descriptor) == 0;
#else
    return ::fsync(descriptor) == 0;
#endif
}

bool FlushFolderNames(const QString& folder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(folder);
    return true; // the names of a folder are not flushed by hand there
#else
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Some file systems take no flush of a folder; their names are written as they change.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return flushed;
#endif
}

const DiskSteps kSystemSteps{FlushDescriptor, RenameOver, FlushFolderNames};
std::atomic<const DiskSteps*> diskSteps{&kSystemSteps};

const DiskSteps& Steps()
{
    return *diskSteps.load();
}

enum class Durability { Flushed, OnDisk };

// What WriteNewFile does, with the mode a write over a file keeps.
bool WriteNew(const QString& path, const std::function<bool(QFileDevice&)>& write, Durability durability,
              std::optional<unsigned> mode)
{
    QFile file;
#if defined(Q_OS_WIN)
    Q_UNUSED(mode);
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
#else
    // O_EXCL with O_CREAT fails at any name already there, a link included; O_NOFOLLOW says so twice.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode ? mode_t(*mode & 0777) : mode_t(0644));
    if (fd < 0) {
        return false;
    }
    // The mode exactly, whatever the umask took away, before any byte is in the file.
    if ((mode && ::fchmod(fd, mode_t(*mode)) != 0) ||
        !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        RemoveName(path);
        return false;
    }
#endif
    bool written = write(file) && file.flush();
    if (written && durability == Durability::OnDisk) {
        written = Steps().flushFile(file.handle());
    }
    file.close();
    if (!written) {
        RemoveName(path);
    }
    return written;
}

// The mode of the plain file at path (never through a link); nullopt for anything else or nothing.
std::optional<unsigned> ModeOfPlainFile(const QString& path)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(path);
    return std::nullopt;
#else
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return unsigned(st.st_mode & 0777); // no set-id bit is carried to a new file
#endif
}

// A plain file at path (never through a link) that its mode does not let this user write: a file made
// read-only is left so, even by root, whom the system itself would let write it.
bool ReadOnlyFile(const QString& path)
{
#if defined(Q_OS_WIN)
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && !info.isWritable();
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const uid_t user = ::geteuid();
    if (st.st_uid == user) {
        return (st.st_mode & S_IWUSR) == 0;
    }
    if (user == 0) {
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    return ::access(name.constData(), W_OK) != 0;
#endif
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

bool ReplaceFile(const QString& from, const QString& to)
{
    return Steps().rename(from, to);
}

const DiskSteps& SystemDiskSteps()
{
    return kSystemSteps;
}

void SetDiskSteps(const DiskSteps* steps)
{
    diskSteps.store(steps != nullptr ? steps : &kSystemSteps);
}

bool FlushFolderToDisk(const QString& folder)
{
    return Steps().flushFolder(folder);
}

bool WriteNewFile(const QString& path, const std::function<bool(QFileDevice&)>& write)
{
    return WriteNew(path, write, Durability::Flushed, std::nullopt);
}

bool CopyFileData(const QString& source, QFileDevice& out)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QFileDevice::Permissions from = in.permissions();
    QFileDevice::Permissions permissions = out.permissions();
    for (QFileDevice::Permission read : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
        if (!from.testFlag(read)) {
            permissions &= ~QFileDevice::Permissions(read);
        }
    }
    if (permissions != out.permissions() && !out.setPermissions(permissions)) {
        return false;
    }
    constexpr qint64 kPiece = 256 * 1024;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        if ((piece.isEmpty() && in.error() != QFileDevice::NoError) || out.write(piece) != piece.size()) {
            return false;
        }
    }
    return true;
}

bool WriteFileOver(const QString& target, const QString& temporary, const std::function<bool(QFileDevice&)>& write)
{
    // The rename may reach the disk before the data: the data go first, the new name after it.
    if (!WriteNew(temporary, write, Durability::OnDisk, ModeOfPlainFile(target))) {
        return false;
    }
    if (!ReplaceFile(temporary, target)) {
        RemoveName(temporary);
        return false;
    }
    // The file is in place either way; only a later power cut could still lose the new name.
    Steps().flushFolder(FolderOf(target));
    return true;
}

bool WriteFileOver(const QString& target, const std::function<bool(QFileDevice&)>& write)
{
    if (ReadOnlyFile(target)) {
        return false;
    }
    const QString temporary = target + QStringLiteral(".~%1.tmp").arg(QRandomGenerator::global()->generate64(), 16,
                                                                       16, QLatin1Char('0'));
    return WriteFileOver(target, temporary, write);
}

namespace {

// Threads kept from one flush to the next: a save's flush is short beside making them anew. A process
// forked has none of its parent's threads, so it makes threads of its own (the parent's pool is left be).
QThreadPool& FlushThreads(int threads)
{
    struct Pool {
        QThreadPool threads;
        qint64 process;
    };
    static std::atomic<Pool*> current{nullptr};
    const qint64 process = QCoreApplication::applicationPid();
    Pool* pool = current.load();
    if (pool == nullptr || pool->process != process) {
        auto* made = new Pool;
        made->process = process;
        made->threads.setMaxThreadCount(threads);
        if (current.compare_exchange_strong(pool, made)) {
            pool = made;
        } else {
            delete made; // another thread made one first
        }
    }
    return pool->threads;
}

// Runs flush(0) .. flush(count - 1) on a few threads at once, false when one of them was. Flushes that wait
// together are taken by one commit of the file system's journal; one after another, each would wait for a
// commit (and a flush of the drive's cache) of its own.
template <class Flush> bool FlushTogether(std::size_t count, Flush flush)
{
    constexpr std::size_t kThreads = 8;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> flushed{true};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            if (!flush(i)) {
                flushed = false;
            }
        }
    };
    // A few flushes go one after another: on a busy core, handing them to threads costs more than the
    // commits it would share.
    constexpr std::size_t kOneAfterAnother = 3;
    const int helpers = count <= kOneAfterAnother ? 0 : int(std::min(count, kThreads)) - 1;
    QSemaphore done;
    for (int i = 0; i < helpers; ++i) {
        FlushThreads(int(kThreads)).start([&] {
            work();
            done.release();
        });
    }
    work();
    done.acquire(std::max(helpers, 0));
    return flushed;
}

} // namespace

bool FlushFilesToDisk(const QStringList& paths)
{
    // Each file and each folder of them, never the whole file system, which would wait for every other
    // program's writes to it as well.
    bool opened = true;
    QStringList folders;
#if defined(Q_OS_WIN)
    std::vector<std::unique_ptr<QFile>> open;
#else
    std::vector<int> open;
#endif
    for (const QString& path : paths) {
#if defined(Q_OS_WIN)
        auto file = std::make_unique<QFile>(path);
        if (file->open(QIODevice::ReadWrite)) {
            open.push_back(std::move(file));
        } else {
            opened = false;
        }
#else
        // A flush needs no write access; the names are the caller's own files, never followed as a link.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            open.push_back(fd);
#if defined(Q_OS_LINUX)
            // Every file's data on its way before any flush waits.
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        } else {
            opened = false;
        }
#endif
        folders.append(FolderOf(path));
    }
    folders.removeDuplicates();
    const bool flushed = FlushTogether(open.size() + std::size_t(folders.size()), [&](std::size_t i) {
        if (i >= open.size()) {
            return Steps().flushFolder(folders.at(qsizetype(i - open.size())));
        }
#if defined(Q_OS_WIN)
        return Steps().flushFile(open[i]->handle());
#else
        return Steps().flushFile(open[i]);
#endif
    });
#if !defined(Q_OS_WIN)
    for (const int fd : open) {
        ::close(fd);
    }
#endif
    return opened && flushed;
}

namespace {

#if !defined(Q_OS_WIN)
EntryKind KindOf(int dirFd, const struct dirent* entry)
{
    switch (entry->d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::Other;
    }
    if (S_ISREG(st.st_mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::Folder;
    }
    return S_ISLNK(st.st_mode) ? EntryKind::Link : EntryKind::Other;
}

bool IsDots(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Runs visit(dirFd, entry) over the folder's listing; false when it cannot be read.
template <class Visit> bool ReadFolder(const QString& folder, Visit visit)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return false;
    }
    const int fd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        if (!IsDots(entry->d_name)) {
            visit(fd, entry);
        }
    }
    ::closedir(dir);
    return true;
}
#endif

bool StartsWithIgnoringCase(const char* name, std::size_t length, const QByteArray& prefix)
{
    if (length < std::size_t(prefix.size())) {
        return false;
    }
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char a = name[i];
        char b = prefix.at(i);
        if (a >= 'A' && a <= 'Z') {
            a = char(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z') {
            b = char(b - 'A' + 'a');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// What a name shares with every prefix and stem that takes it: its part before the first "_" or "." (the
// names the program gives are "5_12_1.jpg", "5.jpg"), ASCII letters in lower case. hasSeparator: the text
// has one (a prefix without one takes names of other keys too).
std::string KeyOf(const char* text, std::size_t length, bool* hasSeparator = nullptr)
{
    std::size_t end = 0;
    while (end < length && text[end] != '_' && text[end] != '.') {
        ++end;
    }
    if (hasSeparator != nullptr) {
        *hasSeparator = end < length;
    }
    std::string key(text, end);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return key;
}

// How many entries a long read lists between two calls of its pause.
constexpr int kEntriesBetweenPauses = 256;

struct EncodedMatch {
    struct Part {
        QByteArray text;
        bool stem;
        bool Takes(const char* name, std::size_t length) const
        {
            return StartsWithIgnoringCase(name, length, text) &&
                   (!stem || length == std::size_t(text.size()) || name[text.size()] == '.');
        }
    };
    std::vector<Part> unkeyed; // prefixes without a separator, tried on every name
    std::unordered_map<std::string, std::vector<Part>> keyed;
    std::vector<Part> all; // few parts are tried in turn: no key is worth making then

    explicit EncodedMatch(const NameMatch& match)
    {
        const auto add = [&](const QString& text, bool stem) {
            if (text.isEmpty()) {
                return;
            }
            Part part{QFile::encodeName(text), stem};
            bool separated = false;
            const std::string key = KeyOf(part.text.constData(), std::size_t(part.text.size()), &separated);
            if (stem || separated) {
                keyed[key].push_back(part);
            } else {
                unkeyed.push_back(part);
            }
            all.push_back(part);
        };
        for (const QString& prefix : match.prefixes) {
            add(prefix, false);
        }
        for (const QString& stem : match.stems) {
            add(stem, true);
        }
    }

    bool Takes(const char* name) const
    {
        const std::size_t length = std::strlen(name);
        if (all.size() <= kTriedInTurn) {
            return std::any_of(all.begin(), all.end(), [&](const Part& part) { return part.Takes(name, length); });
        }
        for (const Part& part : unkeyed) {
            if (part.Takes(name, length)) {
                return true;
            }
        }
        const auto found = keyed.find(KeyOf(name, length));
        return found != keyed.end() && std::any_of(found->second.begin(), found->second.end(),
                                                   [&](const Part& part) { return part.Takes(name, length); });
    }

    static constexpr std::size_t kTriedInTurn = 8;
};

} // namespace

std::vector<FolderEntry> ListFolder(const QString& folder)
{
    std::vector<FolderEntry> entries;
#if defined(Q_OS_WIN)
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.push_back({it.fileName(), info.isSymLink() ? EntryKind::Link
                                          : info.isDir()   ? EntryKind::Folder
                                          : info.isFile()  ? EntryKind::File
                                                           : EntryKind::Other});
    }
#else
    ReadFolder(folder, [&](int fd, const struct dirent* entry) {
        entries.push_back({QFile::decodeName(entry->d_name), KindOf(fd, entry)});
    });
#endif
    return entries;
}

bool IsRealFolder(const QString& path)
{
#if defined(Q_OS_WIN)
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
#else
    QByteArray name = QFile::encodeName(path);
    while (name.size() > 1 && name.endsWith('/')) {
        name.chop(1); // a final "/" would have the link followed
    }
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

bool RemoveName(const QString& path)
{
#if defined(Q_OS_WIN)
    const QFileInfo info(path);
    return !info.isDir() || info.isSymLink() ? QFile::remove(path) : false;
#else
    // unlink never follows a link and never removes a folder.
    return ::unlink(QFile::encodeName(path).constData()) == 0;
#endif
}

int RemoveFilesByName(const QString& folder, const NameMatch& match, const std::function<void()>& pause)
{
    if (match.isEmpty()) {
        return 0;
    }
    const EncodedMatch names(match);
    int removed = 0;
    int listed = 0;
    const auto paced = [&] {
        if (pause && ++listed % kEntriesBetweenPauses == 0) {
            pause();
        }
    };
#if defined(Q_OS_WIN)
    for (const FolderEntry& entry : ListFolder(folder)) {
        paced();
        if (entry.kind == EntryKind::File && names.Takes(QFile::encodeName(entry.name).constData()) &&
            QFile::remove(QDir(folder).filePath(entry.name))) {
            ++removed;
        }
    }
    return removed;
#else
    const bool read = ReadFolder(folder, [&](int fd, const struct dirent* entry) {
        paced();
        if (names.Takes(entry->d_name) && KindOf(fd, entry) == EntryKind::File &&
            ::unlinkat(fd, entry->d_name, 0) == 0) {
            ++removed;
        }
    });
    return read ? removed : -1;
#endif
}

namespace {

// "<name>.~<16 hex digits>.tmp" for one of the stems ("<name>.~", encoded).
bool IsWriteLeftover(const char* entry, const std::vector<QByteArray>& stems)
{
    constexpr std::size_t kDigits = 16;
    const std::size_t length = std::strlen(entry);
    for (const QByteArray& stem : stems) {
        const std::size_t size = std::size_t(stem.size());
        if (length != size + kDigits + 4 || std::memcmp(entry, stem.constData(), size) != 0 ||
            std::memcmp(entry + size + kDigits, ".tmp", 4) != 0) {
            continue;
        }
        bool hex = true;
        for (std::size_t i = size; i < size + kDigits; ++i) {
            hex = hex && ((entry[i] >= '0' && entry[i] <= '9') || (entry[i] >= 'a' && entry[i] <= 'f'));
        }
        if (hex) {
            return true;
        }
    }
    return false;
}

// A write takes far less than this; a younger temporary may be another program's write under way.
constexpr std::time_t kLeftoverSeconds = 60;

} // namespace

int RemoveWriteLeftovers(const QString& folder, const QStringList& names)
{
    std::vector<QByteArray> stems;
    for (const QString& name : names) {
        if (!name.isEmpty()) {
            stems.push_back(QFile::encodeName(name) + ".~");
        }
    }
    if (stems.empty()) {
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    int removed = 0;
#if defined(Q_OS_WIN)
    for (const FolderEntry& entry : ListFolder(folder)) {
        const QString path = QDir(folder).filePath(entry.name);
        if (entry.kind == EntryKind::File && IsWriteLeftover(QFile::encodeName(entry.name).constData(), stems) &&
            now - QFileInfo(path).lastModified().toSecsSinceEpoch() > kLeftoverSeconds && QFile::remove(path)) {
            ++removed;
        }
    }
#else
    ReadFolder(folder, [&](int fd, const struct dirent* entry) {
        if (!IsWriteLeftover(entry->d_name, stems)) {
            return;
        }
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > kLeftoverSeconds && ::unlinkat(fd, entry->d_name, 0) == 0) {
            ++removed;
        }
    });
#endif
    return removed;
}

std::optional<EntryKind> KindOfName(const QString& path)
{
#if defined(Q_OS_WIN)
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    return info.isSymLink() ? EntryKind::Link
           : info.isDir()   ? EntryKind::Folder
           : info.isFile()  ? EntryKind::File
                            : EntryKind::Other;
#else
    QByteArray name = QFile::encodeName(path);
    while (name.size() > 1 && name.endsWith('/')) {
        name.chop(1); // a final "/" would have the link followed
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        return std::nullopt;
    }
    return S_ISREG(st.st_mode)   ? EntryKind::File
           : S_ISDIR(st.st_mode) ? EntryKind::Folder
           : S_ISLNK(st.st_mode) ? EntryKind::Link
                                 : EntryKind::Other;
#endif
}

std::optional<QByteArray> ReadPlainFile(const QString& path)
{
    QFile file;
#if defined(Q_OS_WIN)
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
#else
    // Looked at before the open, so that no device is opened; a FIFO put there meanwhile does not block
    // the open (O_NONBLOCK) and is told by the open file itself.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#endif
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

FolderNames::FolderNames(const QString& folder) : folder_(folder), base_(QFile::encodeName(folder))
{
    if (!base_.isEmpty() && !base_.endsWith('/')) {
        base_ += '/';
    }
#if defined(Q_OS_WIN)
    read_ = QFileInfo(folder).isDir();
    for (const FolderEntry& entry : ListFolder(folder)) {
        if (entry.kind == EntryKind::File) {
            Keep(QFile::encodeName(entry.name).toStdString());
        }
    }
#else
    read_ = ReadFolder(folder, [&](int, const struct dirent* entry) {
        // A kind the listing tells is taken from it; any other is looked at when a match takes the name.
        if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) {
            Keep(entry->d_name);
        }
    });
#endif
}

void FolderNames::Keep(std::string name)
{
    byKey_[KeyOf(name.data(), name.size())].push_back(std::move(name));
}

int FolderNames::Remove(const NameMatch& match)
{
    const EncodedMatch names(match);
    int removed = 0;
    const auto removeTaken = [&](std::vector<std::string>& bucket) {
        for (std::size_t i = 0; i < bucket.size();) {
            if (!names.Takes(bucket[i].c_str())) {
                ++i;
                continue;
            }
#if defined(Q_OS_WIN)
            const QString path = QDir(folder_).filePath(QFile::decodeName(bucket[i].c_str()));
            const QFileInfo info(path);
            const bool gone = info.isFile() && !info.isSymLink() && QFile::remove(path);
#else
            // Only a regular file goes, as in a read of the folder now; unlink never follows a link.
            const QByteArray path = base_ + bucket[i].c_str();
            struct stat st {};
            const bool gone =
                ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0;
#endif
            if (gone) {
                ++removed;
            }
            // Gone or not a file: either way no later match of this command takes it.
            bucket[i] = std::move(bucket.back());
            bucket.pop_back();
        }
    };
    if (!names.unkeyed.empty()) {
        for (auto& [key, bucket] : byKey_) {
            removeTaken(bucket);
        }
        return removed;
    }
    for (const auto& [key, parts] : names.keyed) {
        const auto bucket = byKey_.find(key);
        if (bucket != byKey_.end()) {
            removeTaken(bucket->second);
        }
    }
    return removed;
}

} // namespace platform::system
