/*
 * Works out the program folder afresh on each call and builds file paths on it.
 */
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform::system {

QString ProgramFolder()
{
    QString folder = qEnvironmentVariable("VELOR_HOME");
    if (folder.isEmpty()) {
        folder = QCoreApplication::applicationDirPath();
    }
    folder = QDir::fromNativeSeparators(folder);
    // The size test keeps a root "/" whole, while "/opt/v//" becomes "/opt/v".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

QString ProgramFile(const QString& name)
{
    return ProgramFolder() + QLatin1Char('/') + name;
}

} // namespace platform::system
