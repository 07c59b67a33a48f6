// Writes a fresh version-24 settings database from the readable data files:
//   settingsdb <output marvane.MDB> <data folder>
// The file is built beside the output and renamed over it only when complete.

#include "platform/jet/JetError.h"
#include "settings/SettingsData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: settingsdb <output file> <data folder>\n");
        return 2;
    }
    const QString output = args[1];
    const QString partial = output + QStringLiteral(".new");
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral(".lock"));
    try {
        settings::BuildSettingsDatabase(partial, args[2]);
    } catch (const settings::SettingsDataError& error) {
        std::fprintf(stderr, "settingsdb: %s\n", error.what());
        return 1;
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "settingsdb: engine error %d: %s\n", error.number(), qPrintable(error.text()));
        return 1;
    }
    // The engine's lock file belongs to the partial name; the finished file gets its own when opened.
    QFile::remove(partial + QStringLiteral(".lock"));
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "settingsdb: cannot write %s\n", qPrintable(output));
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
