#include "platform/profile/Profile.h"

#include "platform/basic/Text.h"
#include "platform/system/Files.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace platform::profile {
namespace {

// The file as lines. Each line keeps the bytes it was read from, so that a write gives back every line it
// did not change exactly as it was (its encoding and its line end too). A file that is valid UTF-8 is
// read as UTF-8; otherwise each line is read on its own: as UTF-8 when it is valid UTF-8, else as
// Windows-1252 (a file edited by programs of both kinds).
struct IniText {
    QStringList lines;
    std::vector<std::optional<QByteArray>> raw; // the bytes read; none for a line the write made or changed
    std::vector<QByteArray> ends;               // each line's own end ("" for a last line without one)
    QByteArray lineEnd = QByteArrayLiteral("\n");
    bool utf8 = true;
    bool utf8Bom = false;

    void Set(qsizetype i, const QString& text)
    {
        lines[i] = text;
        raw[size_t(i)].reset();
    }
    void Insert(qsizetype i, const QString& text)
    {
        // A file that ended without a line end still does.
        const bool lastWithoutEnd = i == lines.size() && !ends.empty() && ends.back().isEmpty();
        lines.insert(i, text);
        raw.insert(raw.begin() + i, std::nullopt);
        ends.insert(ends.begin() + i, lastWithoutEnd ? QByteArray() : lineEnd);
    }
    void Append(const QString& text) { Insert(lines.size(), text); }
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Never waits on the name: a FIFO or a device there reads as no file at all.
std::optional<QByteArray> ReadBytes(const QString& file)
{
    return platform::system::ReadPlainFile(file);
}

QString DecodeLine(const QByteArray& bytes, bool utf8File)
{
    if (utf8File || platform::basic::IsValidUtf8(bytes)) {
        // QString::fromUtf8 drops a byte-order mark at the start of its input: a key written with one
        // would not read back. The file's own mark is taken off before the lines are split.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    return platform::basic::DecodeWindows1252(bytes);
}

// A line the write made, in bytes that the reader above turns back into the same text.
QByteArray EncodeLine(const QString& text, bool utf8File)
{
    if (utf8File) {
        return text.toUtf8();
    }
    const QByteArray cp1252 = platform::basic::EncodeWindows1252(text);
    bool ascii = true;
    for (const char c : cp1252) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (platform::basic::DecodeWindows1252(cp1252) == text && (ascii || !platform::basic::IsValidUtf8(cp1252))) {
        return cp1252;
    }
    return text.toUtf8();
}

IniText Split(const QByteArray& fileBytes)
{
    IniText ini;
    ini.utf8Bom = fileBytes.startsWith(kUtf8Bom);
    const QByteArray bytes = ini.utf8Bom ? fileBytes.mid(kUtf8Bom.size()) : fileBytes;
    ini.utf8 = platform::basic::IsValidUtf8(bytes);
    if (bytes.contains("\r\n")) {
        ini.lineEnd = QByteArrayLiteral("\r\n");
    }
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype newline = bytes.indexOf('\n', start);
        QByteArray end;
        qsizetype stop = newline;
        if (newline < 0) {
            stop = bytes.size();
        } else if (newline > start && bytes[newline - 1] == '\r') {
            stop = newline - 1;
            end = QByteArrayLiteral("\r\n");
        } else {
            end = QByteArrayLiteral("\n");
        }
        const QByteArray line = bytes.mid(start, stop - start);
        ini.lines.append(DecodeLine(line, ini.utf8));
        ini.raw.push_back(line);
        ini.ends.push_back(end);
        start = newline < 0 ? bytes.size() : newline + 1;
    }
    return ini;
}

QByteArray Join(const IniText& ini)
{
    QByteArray out = ini.utf8Bom ? kUtf8Bom : QByteArray();
    const qsizetype n = ini.lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto& raw = ini.raw[size_t(i)];
        out += raw ? *raw : EncodeLine(ini.lines[i], ini.utf8);
        const QByteArray& end = ini.ends[size_t(i)];
        // A line that was last without an end gets one when lines follow it now.
        out += end.isEmpty() && i + 1 < n ? ini.lineEnd : end;
    }
    return out;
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

// A name the file can hold so that it reads back as itself: a section name without "]", a key that is
// no comment or section line and holds no "=", neither with a line break.
bool WritableName(const QString& name, bool key)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) {
        return false;
    }
    if (key) {
        return !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';')) &&
               !name.startsWith(QLatin1Char('['));
    }
    return !name.contains(QLatin1Char(']'));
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
    if (!WritableName(sectionName, false) || !WritableName(keyName, true)) {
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
            ini.Append(QString());
        }
        ini.Append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        ini.Append(keyName + QLatin1Char('=') + lineValue);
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
            ini.Set(line, old.left(equals).trimmed().prepend(old.left(indent)) + QLatin1Char('=') + lineValue);
        } else {
            // After the section's last entry, before the blank lines that separate it from the next.
            qsizetype at = range.end;
            while (at > range.header + 1 && ini.lines[at - 1].trimmed().isEmpty()) {
                --at;
            }
            ini.Insert(at, keyName + QLatin1Char('=') + lineValue);
        }
    }

    const QByteArray bytes = Join(ini);
    // A new file renamed over the old one: a link at the name is replaced, never written through.
    const bool written = platform::system::WriteFileOver(
        file, [&](QFileDevice& out) { return out.write(bytes) == bytes.size(); });
    ++writes; // even a failed write may have touched the file
    return written;
}

bool ProfileHoldsValue(const QString& value)
{
    if (value != value.trimmed()) {
        return false;
    }
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

uint64_t ProfileWrites()
{
    return writes.load();
}

} // namespace platform::profile
