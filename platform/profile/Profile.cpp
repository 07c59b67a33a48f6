#include "platform/profile/Profile.h"

#include "platform/basic/Text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

#include <atomic>

namespace platform::profile {
namespace {

struct IniText {
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
    bool windows1252 = false;
    bool utf8Bom = false;
    bool endsWithLineEnd = true;
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

std::optional<QByteArray> ReadBytes(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return in.readAll();
}

IniText Split(const QByteArray& bytes)
{
    IniText ini;
    ini.windows1252 = !platform::basic::IsValidUtf8(bytes);
    ini.utf8Bom = !ini.windows1252 && bytes.startsWith(kUtf8Bom);
    QString text = platform::basic::DecodeText(bytes);
    if (text.contains(QLatin1String("\r\n"))) {
        ini.lineEnd = QStringLiteral("\r\n");
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.isEmpty()) {
        return ini;
    }
    ini.endsWithLineEnd = text.endsWith(QLatin1Char('\n'));
    if (ini.endsWithLineEnd) {
        text.chop(1);
    }
    ini.lines = text.split(QLatin1Char('\n'));
    return ini;
}

// The section name of a "[name]" line, trimmed.
std::optional<QString> SectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) {
        return std::nullopt;
    }
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    const qsizetype end = close < 0 ? trimmed.size() : close;
    return trimmed.mid(1, end - 1).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

std::optional<Entry> EntryOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';'))) {
        return std::nullopt;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return std::nullopt;
    }
    return Entry{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [first, end) of the first section of that name; first = -1 when there is none.
struct SectionRange {
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange FindSection(const QStringList& lines, const QString& section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name) {
            continue;
        }
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (Same(*name, section)) {
            range.header = i;
        }
    }
    if (range.header >= 0) {
        range.end = lines.size();
    }
    return range;
}

qsizetype FindKey(const QStringList& lines, const SectionRange& range, const QString& key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto entry = EntryOf(lines[i]);
        if (entry && Same(entry->key, key)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString ReadProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    const auto bytes = ReadBytes(file);
    if (!bytes) {
        return defaultValue;
    }
    const IniText ini = Split(*bytes);
    const SectionRange range = FindSection(ini.lines, section.trimmed());
    if (range.header < 0) {
        return defaultValue;
    }
    const qsizetype line = FindKey(ini.lines, range, key.trimmed());
    if (line < 0) {
        return defaultValue;
    }
    return EntryOf(ini.lines[line])->value;
}

namespace {
std::atomic<uint64_t> writes{0};
} // namespace

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty()) {
        return false;
    }
    // A line break in a value would start new lines (even new sections) in the file.
    QString lineValue = value;
    lineValue.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    IniText ini;
    if (QFile::exists(file)) {
        const auto bytes = ReadBytes(file);
        if (!bytes) {
            return false;
        }
        ini = Split(*bytes);
    }

    const SectionRange range = FindSection(ini.lines, sectionName);
    if (range.header < 0) {
        if (!ini.lines.isEmpty() && !ini.lines.back().trimmed().isEmpty()) {
            ini.lines.append(QString());
        }
        ini.lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        ini.lines.append(keyName + QLatin1Char('=') + lineValue);
    } else {
        const qsizetype line = FindKey(ini.lines, range, keyName);
        if (line >= 0) {
            // Keep the file's own spelling of the key and its indentation.
            const QString& old = ini.lines[line];
            const qsizetype equals = old.indexOf(QLatin1Char('='));
            qsizetype indent = 0;
            while (indent < old.size() && old.at(indent).isSpace()) {
                ++indent;
            }
            ini.lines[line] = old.left(equals).trimmed().prepend(old.left(indent)) + QLatin1Char('=') + lineValue;
        } else {
            // After the section's last entry, before the blank lines that separate it from the next.
            qsizetype at = range.end;
            while (at > range.header + 1 && ini.lines[at - 1].trimmed().isEmpty()) {
                --at;
            }
            ini.lines.insert(at, keyName + QLatin1Char('=') + lineValue);
        }
    }

    QString text = ini.lines.join(ini.lineEnd);
    if (ini.endsWithLineEnd) {
        text += ini.lineEnd;
    }
    QByteArray bytes;
    if (ini.windows1252) {
        bytes = platform::basic::EncodeWindows1252(text);
    } else {
        bytes = (ini.utf8Bom ? kUtf8Bom : QByteArray()) + text.toUtf8();
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(bytes);
    const bool written = out.commit();
    ++writes; // even a failed commit may have touched the file
    return written;
}

uint64_t ProfileWrites()
{
    return writes.load();
}

} // namespace platform::profile
