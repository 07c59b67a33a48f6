// Writes the cut table that the cut grade step reads: 14652 one-byte records "0" (Excellent) to "4" (Poor),
// record index + 1 for each combination of table, crown angle and pavilion angle.
// Usage: cuttable <output file>
#include "stones/CutGrade.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cuttable <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "cuttable: cannot create the folder of %s\n", argv[1]);
        return 1;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(stones::BuildCutTable()) != stones::kCutTableRecordCount ||
        !file.commit()) {
        std::fprintf(stderr, "cuttable: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
