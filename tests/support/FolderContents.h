#pragma once

// What a folder holds, to the last byte, for a test that a piece of work leaves it as it was: every name
// under it with its kind and a digest of its bytes (a link's target; a FIFO is never opened).

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace testsupport {

inline std::vector<std::string> FolderContents(const QString& folder)
{
    std::vector<std::string> contents;
    QDirIterator names(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (names.hasNext()) {
        const QString path = names.next();
        QString line = QDir(folder).relativeFilePath(path) + QStringLiteral(": ");
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            line += QStringLiteral("link to ") + QFile::symLinkTarget(path);
        } else if (S_ISFIFO(st.st_mode)) {
            line += QStringLiteral("fifo");
        } else if (S_ISDIR(st.st_mode)) {
            line += QStringLiteral("folder");
        } else {
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
            line += QStringLiteral("file of %1 bytes, %2")
                        .arg(st.st_size)
                        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        }
        contents.push_back(line.toStdString());
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

} // namespace testsupport
