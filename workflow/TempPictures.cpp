/*
 * Deletes temporary pictures from two folders. One routine walks a folder and asks a name rule
 * about each file; each public delete function pairs a folder with its rule, and the rules can
 * also be called alone to test a name without touching the disk.
 */
#include "workflow/TempPictures.h"

#include "platform/system/ProgramFolder.h"
#include "platform/system/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace workflow {

namespace {

void DeleteMatching(const QString& folder, bool (*matches)(const QString&))
{
    const QDir dir(folder);
    if (!dir.exists()) {
        return;
    }
    // entryList returns a finished list, so removing files inside the loop does not disturb it.
    // Subfolders are not entered.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (matches(name)) {
            QFile::remove(dir.filePath(name)); // a file in use stays
        }
    }
}

// The base name before the first "." (the whole name without one).
QString BaseName(const QString& fileName)
{
    // The first dot counts, so "client.old.bmp" has the base name "client" and is deleted too.
    const int dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace

bool IsWorkflowPictureName(const QString& fileName)
{
    const QString base = BaseName(fileName);
    // "client.*" needs the dot: "clients.txt" is not the client picture.
    const bool hasDot = fileName.contains(QLatin1Char('.'));
    for (const char* fixed : {"client", "jewelry1", "jewelry2"}) {
        if (hasDot && base.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return fileName.startsWith(QLatin1String("scan"), Qt::CaseInsensitive);
}

bool IsPreviewPageName(const QString& fileName)
{
    // Anchored at both ends: "12.bmp" matches, "page12.bmp" and "12a.bmp" do not.
    static const QRegularExpression page(QStringLiteral("^[0-9]+\\.bmp$"), QRegularExpression::CaseInsensitiveOption);
    return page.match(fileName).hasMatch();
}

void DeleteWorkflowPictures()
{
    DeleteMatching(platform::system::ProgramFile(QStringLiteral("BMPS")), IsWorkflowPictureName);
}

void DeletePreviewPages()
{
    const QString folder = platform::system::ProgramTempFolder();
    // An empty path would make QDir use the working directory, and numbered bitmaps there would be
    // deleted.
    if (!folder.isEmpty()) {
        DeleteMatching(folder, IsPreviewPageName);
    }
}

} // namespace workflow
