// Writes a fresh version-24 settings database from the readable data files:
//   settingsdb <output marvane.MDB> <data folder>
// The file is built beside the output and renamed over it only when complete.

#include "platform/jet/Database.h"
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
    try {
        platform::jet::RemoveDatabaseFile(partial);
        settings::BuildSettingsDatabase(partial, args[2]);
    } catch (const settings::SettingsDataError& error) {
        std::fprintf(stderr, "settingsdb: %s\n", error.what());
        return 1;
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "settingsdb: engine error %d: %s\n", error.number(), qPrintable(error.text()));
        return 1;
    }
    try {
        platform::jet::MoveDatabaseFile(partial, output);
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "settingsdb: cannot write %s: %s\n", qPrintable(output), qPrintable(error.text()));
        return 1;
    }
    return 0;
}
