/*
 * Writes, recognises and removes the program's text notes, told from a user's files by their first
 * line. Writing over an existing name and removing both go through IsProgramNote first, so a file
 * without that line is neither replaced nor deleted.
 */
#include "maintenance/ProgramNotes.h"

#include "appshell/modIniErr.h"
#include "platform/system/Files.h"

#include <optional>

namespace maintenance {

namespace {

// The first line of every note: a file that does not begin so is not the program's.
const QByteArray kNoteTag = "[Velor note]\n";
// IsProgramNote reads the whole file into memory, so a larger one is refused by its length
// beforehand.
constexpr qint64 kLargestNote = 64 * 1024 * 1024;

} // namespace

bool IsProgramNote(const QString& path)
{
    if (platform::system::KindOfName(path) != platform::system::EntryKind::File)
        return false;
    const std::optional<qint64> length = platform::system::FileLength(path);
    if (!length || *length > kLargestNote)
        return false;
    const std::optional<QByteArray> text = platform::system::ReadPlainFile(path);
    return text && text->startsWith(kNoteTag);
}

bool WriteProgramNote(const QString& path, const QString& text)
{
    // A name not in use has no kind and passes straight on to the write.
    if (platform::system::KindOfName(path) && !IsProgramNote(path))
        return false;
    const QByteArray bytes = kNoteTag + text.toUtf8();
    return platform::system::WriteFileOver(path, [&](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
}

void RemoveProgramNote(const QString& path)
{
    if (IsProgramNote(path))
        platform::system::RemoveName(path);
}

QString WriteProgramNoteInto(const QStringList& folders, const QString& fileName, const QString& text)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (WriteProgramNote(path, text))
            return path;
    }
    return QString();
}

// With 8 names and shown 5, the result is five names and a sixth line carrying the number 3.
QStringList FirstNames(const QStringList& names, int shown)
{
    QStringList lines = names.mid(0, shown);
    if (names.size() > shown)
        lines << appshell::GetLabelText(QStringLiteral("DB117")).arg(names.size() - shown);
    return lines;
}

} // namespace maintenance
