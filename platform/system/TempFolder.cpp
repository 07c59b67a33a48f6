/*
 * Makes one temporary folder on the first call and returns its path from then on.
 */
#include "platform/system/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace platform::system {

QString ProgramTempFolder()
{
    static QTemporaryDir folder = [] {
        QString name = QCoreApplication::applicationName();
        // A "/" left in the name would point into a subfolder that may not exist.
        name.remove(QLatin1Char('/'));
        if (name.isEmpty()) {
            name = QStringLiteral("velor");
        }
        return QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    }();
    return folder.isValid() ? QDir::fromNativeSeparators(folder.path()) : QString();
}

} // namespace platform::system
