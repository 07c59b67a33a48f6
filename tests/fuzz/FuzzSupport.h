#pragma once

// What the fuzz targets share: a scratch folder, the input written as a file, the names a file holds.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QString ScratchFile(const char* name)
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/') + QLatin1String(name);
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::abort(); // the scratch folder must work
    }
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A few section and key names a file holds (as the reader might see them), and a few it may not.
struct Names {
    QStringList sections;
    QStringList keys;
};

inline Names NamesIn(const QByteArray& bytes, int most = 6)
{
    Names names;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && names.sections.size() < most) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            names.sections << line.mid(1, close < 0 ? -1 : close - 1).trimmed();
        } else if (line.contains(QLatin1Char('=')) && names.keys.size() < most) {
            names.keys << line.left(line.indexOf(QLatin1Char('='))).trimmed();
        }
    }
    names.sections << QStringLiteral("FileId") << QStringLiteral("Messages");
    names.keys << QStringLiteral("Version") << QStringLiteral("DB8");
    return names;
}

[[noreturn]] inline void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzz
