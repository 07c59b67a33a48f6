#include "maintenance/PhotoConverter.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/LongBinary.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/ConverterExchange.h"
#include "appshell/modIniErr.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace maintenance {

namespace jet = platform::jet;

ConverterFailure::ConverterFailure(const QString& why) : std::runtime_error(why.toLocal8Bit().toStdString()) {}

namespace {

QString ConverterProgramFile()
{
#ifdef Q_OS_WIN
    return appshell::kConverterProgram + QStringLiteral(".exe");
#else
    return appshell::kConverterProgram;
#endif
}

// The clipboard the exchange uses, to see whether the converter ever answered.
appshell::ConverterClipboard& ExchangeClipboard()
{
    appshell::ConverterClipboard* installed = appshell::SetConverterClipboard(nullptr);
    appshell::SetConverterClipboard(installed);
    return installed ? *installed : appshell::SystemConverterClipboard();
}

// After a conversion that delivered no file: a converter that answered (it could not make the picture)
// loses only that picture; one whose command still stands unanswered, or a clipboard that cannot be read,
// means the converter is gone, and the step must not drop pictures it could still convert.
void RequireAnswer(const QString& commandText)
{
    QString text;
    if (!ExchangeClipboard().ReadText(text) || text == commandText) {
        throw ConverterFailure(QStringLiteral("The picture converter does not answer (%1).").arg(commandText));
    }
}

// One picture of the current row: true when converted, false when given up (row cleared).
bool ConvertPicture(jet::Recordset& rs, const QString& stemName, const QString& caption, const char* flag,
                    const char* picture, const char* nameField, const QString& newStem, PhotoTargets& photos)
{
    const QString pictureField = QString::fromLatin1(picture);
    const QString nameColumn = QString::fromLatin1(nameField);
    const QString folder = appshell::ConverterFolder();
    QDir().mkpath(folder);
    const QString stem = folder + QLatin1Char('/') + stemName;
    // A picture left from an earlier run must not pass for this one.
    QFile::remove(stem);
    appraisaldb::ExportFieldToFile(rs, pictureField, stem + QStringLiteral(".cmp"));
    bool converted = appshell::SendConverterCommand(QStringLiteral("Conv"), stem, caption);
    if (!converted) {
        RequireAnswer(appshell::kConverterPrefix + QStringLiteral("Conv") + stem);
    }
    if (converted) {
        const QString newName = newStem + appshell::GetFileNameExtension(appraisaldb::ReadText(rs, nameColumn));
        photos.Place(stem, newName);
        rs.SetField(nameColumn, newName);
        rs.SetField(pictureField, jet::Value::Null());
        QFile::remove(stem);
    } else {
        rs.SetField(QString::fromLatin1(flag), int16_t{0});
        rs.SetField(nameColumn, QString(QLatin1String("")));
        rs.SetField(pictureField, jet::Value::Null());
    }
    QFile::remove(stem + QStringLiteral(".cmp"));
    return converted;
}

bool FlagSet(const jet::Recordset& rs, const char* flag)
{
    return appraisaldb::ReadInteger(rs, QString::fromLatin1(flag)) != 0;
}

} // namespace

PhotoTargets::PhotoTargets(const QString& folder) : folder_(folder)
{
    QDir().mkpath(folder_);
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System))
        names_.insert(name.toLower(), name);
}

void PhotoTargets::Place(const QString& converted, const QString& name)
{
    const QString target = folder_ + name;
    const qint64 size = QFileInfo(converted).size();
    const auto existing = names_.constFind(name.toLower());
    if (existing != names_.constEnd() && existing.value() != name)
        platform::system::RemoveName(folder_ + existing.value());
    // The converted file is the converter's work file: it is moved, not copied (a copy when the folders
    // lie on different file systems). Either way whatever has the name (a link too) is replaced, never
    // written through.
    bool placed = platform::system::ReplaceFile(converted, target);
    if (!placed && appraisaldb::CopyPictureFile(converted, target)) {
        placed = true;
        QFile::remove(converted);
    }
    const QFileInfo copy(target);
    if (!placed || !copy.isFile() || size <= 0 || copy.size() != size) {
        throw ConverterFailure(
            QStringLiteral("The converted picture \"%1\" could not be put at \"%2\".").arg(converted, target));
    }
    names_.insert(name.toLower(), name);
    placed_.append(target);
}

void PhotoTargets::FlushToDisk() const
{
    if (!placed_.isEmpty() && !platform::system::FlushFilesToDisk(placed_)) {
        throw ConverterFailure(
            QStringLiteral("The converted pictures in \"%1\" could not be written to the disk.").arg(folder_));
    }
}

void RequireConverterProgram()
{
    const QFileInfo program(platform::system::FindProgram(ConverterProgramFile()));
    if (!program.isFile() || !program.isExecutable()) {
        throw ConverterFailure(
            QStringLiteral("The picture converter \"%1\" cannot be started.").arg(ConverterProgramFile()));
    }
}

bool ConvertClientPhoto(int32_t rowNumber, PhotoTargets& photos)
{
    jet::Recordset& rs = appraisaldb::rsClients;
    bool result = true;
    const QString clientId = QString::number(appraisaldb::ReadLong(rs, QStringLiteral("numClient_Id")));
    rs.Edit();
    if (FlagSet(rs, "numPicture")) {
        result = ConvertPicture(rs, QStringLiteral("C") + QString::number(rowNumber),
                                QStringLiteral("Client ") + QString::number(rowNumber), "numPicture", "picPicture",
                                "txtPicture", clientId, photos);
    }
    rs.Update();
    return result;
}

bool ConvertJewelryPhotos(int32_t rowNumber, PhotoTargets& photos)
{
    jet::Recordset& rs = appraisaldb::rsJewelry;
    bool result = true;
    const QString stem = QString::number(appraisaldb::ReadLong(rs, QStringLiteral("numClient_Id"))) + QLatin1Char('_') +
                         QString::number(appraisaldb::ReadLong(rs, QStringLiteral("numJewelry_Id"))) + QLatin1Char('_');
    const QString caption = QStringLiteral("Jewelry ") + QString::number(rowNumber);
    const QString row = QStringLiteral("J") + QString::number(rowNumber);
    rs.Edit();
    if (FlagSet(rs, "numPicture")) {
        result = ConvertPicture(rs, row + QLatin1Char('1'), caption, "numPicture", "picPicture", "txtPicture",
                                stem + QLatin1Char('1'), photos) &&
                 result;
    }
    if (FlagSet(rs, "numPicture2")) {
        result = ConvertPicture(rs, row + QLatin1Char('2'), caption, "numPicture2", "picPicture2", "txtPicture2",
                                stem + QLatin1Char('2'), photos) &&
                 result;
    }
    rs.Update();
    return result;
}

} // namespace maintenance
