/*
 * Acts on a text only when it differs from the last one seen, which Observe remembers before
 * parsing. The unpacking runs inside that call, so the answer reports a finished result.
 */
#include "programs/lzh/ConverterSession.h"

#include "programs/lzh/LzhFormat.h"

#include <QDir>
#include <QFileInfo>

namespace lzh {

namespace {
const QString kPrefix = QStringLiteral("VELOR");
}

ConverterSession::ConverterSession(const QString& folder) : folder_(folder) {}

bool ConverterSession::IsInFolder(const QString& path) const
{
    const QString folder = QFileInfo(folder_).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    const QFileInfo file(QDir::fromNativeSeparators(path));
    const QString name = file.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The parent folder is compared because the file itself need not exist yet, and
    // canonicalFilePath is empty for a missing path. Links and ".." are resolved on both sides; a
    // file in a subfolder fails.
    return QFileInfo(file.absolutePath()).canonicalFilePath() == folder;
}

ConverterSession::Action ConverterSession::Observe(const QString& text, QString& answer)
{
    if (text == last_)
        return Action::None;
    last_ = text;
    if (!text.startsWith(kPrefix))
        return Action::None;
    const QString command = text.mid(kPrefix.size());
    if (command == QLatin1String("Shut"))
        return Action::Shut;
    if (!command.startsWith(QLatin1String("Conv")))
        return Action::None;
    // "ConvC:/BMPS/a.bmp" leaves "C:/BMPS/a.bmp".
    const QString path = command.mid(4);
    const bool unpacked = IsInFolder(path) && UnpackFile(QDir::fromNativeSeparators(path));
    answer = kPrefix + (unpacked ? QStringLiteral("Done") : QStringLiteral("Eror"));
    return Action::Answer;
}

} // namespace lzh
