// The INI writer: the input is a section, a key and a value (one line each), then the file. A write that
// succeeds reads back as written, and every other value of the file reads as before.
#include "FuzzSupport.h"

#include "platform/profile/Profile.h"

using platform::profile::ReadProfileString;
using platform::profile::WriteProfileString;

namespace {
// Letter case does not count when two names are compared, so "Main" and "MAIN" are one entry.
// Blanks do count here, which is why the caller trims both sides first.
bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> parts = input.split('\n');
    // Three line ends give four parts, so an empty file after the third one still goes on.
    if (parts.size() < 4) {
        return 0;
    }
    const QString section = QString::fromUtf8(parts[0]);
    const QString key = QString::fromUtf8(parts[1]);
    const QString value = QString::fromUtf8(parts[2]);
    // The 3 counts the line ends that split took away: with one-letter section, key and value the
    // file starts at 1 + 1 + 1 + 3 = 6.
    const QByteArray before = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);

    const QString file = fuzz::ScratchFile("write.ini");
    fuzz::WriteFile(file, before);
    const fuzz::Names names = fuzz::NamesIn(before);
    // Values before the write, section by section and key by key; the later loop must walk the
    // names in the same order.
    QList<QString> old;
    for (const QString& s : names.sections) {
        for (const QString& k : names.keys) {
            old << ReadProfileString(file, s, k, QStringLiteral("<none>"));
        }
    }
    if (!WriteProfileString(file, section, key, value)) {
        return 0;
    }
    // A carriage return inside the value is expected back as a blank, and outer blanks are
    // dropped: "a", return, "b " reads as "a b".
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected = expected.trimmed();
    const QString read = ReadProfileString(file, section, key, QStringLiteral("<none>"));
    if (read != expected) {
        fuzz::Fail("a written value reads back otherwise", read + QStringLiteral(" instead of ") + expected);
    }
    int i = 0;
    for (const QString& s : names.sections) {
        for (const QString& k : names.keys) {
            // The index moves on before the written entry is skipped, or each later value would be
            // compared with its neighbour's.
            const QString& was = old[i++];
            if (Same(s.trimmed(), section.trimmed()) && Same(k.trimmed(), key.trimmed())) {
                continue;
            }
            const QString now = ReadProfileString(file, s, k, QStringLiteral("<none>"));
            if (now != was) {
                fuzz::Fail("a write changed another value",
                           s + QLatin1Char('/') + k + QStringLiteral(": ") + was + QStringLiteral(" -> ") + now);
            }
        }
    }
    return 0;
}
