/*
 * Points the program's folder and the user's home elsewhere through environment variables, puts
 * the old values back at the end of an object's life, and finds the files tests need through two
 * further variables. The environment is shared by the whole process, so objects that overlap must
 * end in the reverse order of their making.
 */
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempProgramFolder::TempProgramFolder()
{
    // Kept beside the value, since an unset variable reads as empty too and must be unset again,
    // not set to nothing.
    hadHome_ = qEnvironmentVariableIsSet("VELOR_HOME");
    previousHome_ = qgetenv("VELOR_HOME");
    qputenv("VELOR_HOME", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder()
{
    if (hadHome_) {
        qputenv("VELOR_HOME", previousHome_);
    } else {
        qunsetenv("VELOR_HOME");
    }
}

QString TempProgramFolder::path() const
{
    return dir_.path();
}

QString TempProgramFolder::filePath(const QString& name) const
{
    return dir_.path() + "/" + name;
}

bool TempProgramFolder::installShipped(const QString& name) const
{
    QString source = sourceDir() + "/data/" + name;
    if (!QFileInfo::exists(source)) {
        source = binDir() + "/" + name;
    }
    const QString target = filePath(name);
    // The name may hold a subfolder. An old copy is removed first because QFile::copy does not
    // overwrite.
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    // The copy takes over the source's permissions; a read-only source would leave a file the
    // program cannot write.
    return QFile::copy(source, target) && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

ScopedHome::ScopedHome(const QString& folder) : previous_(qgetenv("HOME"))
{
    qputenv("HOME", folder.toUtf8());
}

ScopedHome::~ScopedHome()
{
    qputenv("HOME", previous_);
}

QString sourceDir()
{
    return qEnvironmentVariable("VELOR_SOURCE_DIR");
}

QString binDir()
{
    return qEnvironmentVariable("VELOR_BIN_DIR");
}

QStringList EntriesBelow(const QStringList& folders)
{
    QStringList names;
    for (const QString& folder : folders) {
        // System is needed for links whose target does not exist, which Qt otherwise leaves out.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            names << it.next();
        }
    }
    names.sort();
    return names;
}

QString GeneratedFile(const QString& name)
{
    // Found through the environment rather than built in, so that the compiled tests are the same in every
    // build folder (the compiler cache then serves any clone).
    return QDir::cleanPath(binDir() + QStringLiteral("/../generated/") + name);
}

} // namespace testsupport
