// Writes a fresh, empty appraisal database (the nineteen tables and the row "Version") at the path
// given, replacing a file of that name.
#include "appraisaldb/Schema.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: appraisedb <path of the new APPRAISE.MDB>\n");
        return 2;
    }
    const QString target = QFileInfo(arguments.at(1)).absoluteFilePath();
    // Built under a temporary name and moved into place, so a failed run leaves no half-made file.
    const QString building = target + QStringLiteral(".new");
    try {
        platform::jet::RemoveDatabaseFile(building);
        appraisaldb::CreateAppraisalDatabase(building);
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "appraisedb: %d %s\n", error.number(), qPrintable(error.text()));
        return 1;
    }
    try {
        platform::jet::MoveDatabaseFile(building, target);
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "appraisedb: cannot write %s: %s\n", qPrintable(target), qPrintable(error.text()));
        return 1;
    }
    return 0;
}
