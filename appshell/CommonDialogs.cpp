#include "appshell/CommonDialogs.h"

#include "appshell/modIniErr.h"
#include "platform/basic/DateFormat.h"
#include "platform/system/Clock.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <limits>

namespace appshell {
namespace {

const QString kTwoBreaks = QStringLiteral("\r\n\r\n");

QPrinter* programPrinter = nullptr;
ProgressSink* progressSink = nullptr;
QString pictureFolder;

QString RootFolder()
{
    return QDir::rootPath(); // "/" here, the system drive's root where there are drive letters
}

} // namespace

QPrinter* SetProgramPrinter(QPrinter* printer)
{
    QPrinter* previous = programPrinter;
    programPrinter = printer;
    return previous;
}

QPrinter* ProgramPrinter()
{
    return programPrinter;
}

void ShowPrinterDialog()
{
    platform::ui::PrinterSetupRequest request;
    request.flags = platform::ui::DialogFlag::PrintSetup;
    platform::ui::Dialogs().printerSetup(request, programPrinter);
}

void ShowPrinterSetup()
{
    ShowPrinterDialog();
}

void SetPictureFolder(const QString& folder)
{
    pictureFolder = folder;
}

QString PictureFolder()
{
    return pictureFolder;
}

QString SelectPictureFile()
{
    platform::ui::FileDialogRequest request;
    request.filter = kPictureFilter;
    request.filterIndex = 1;
    request.startFolder = pictureFolder;
    request.flags = platform::ui::DialogFlag::FileMustExist | platform::ui::DialogFlag::ShowHelp |
                    platform::ui::DialogFlag::HideReadOnly;
    return platform::ui::Dialogs().openFile(request);
}

QString SelectAppraiseDatabase()
{
    platform::ui::FileDialogRequest request;
    request.filter = kDatabaseFilter;
    request.filterIndex = 1;
    request.startFolder = RootFolder();
    request.fileName = RootFolder() + QStringLiteral("appraise.mdb");
    request.flags = platform::ui::DialogFlag::FileMustExist | platform::ui::DialogFlag::ShowHelp |
                    platform::ui::DialogFlag::HideReadOnly;
    return platform::ui::Dialogs().openFile(request);
}

QString ProposedBackupFolder(const QString& baseName)
{
    return RootFolder() + baseName +
           platform::basic::FormatDatePicture(platform::system::Now(), QStringLiteral("yyyymmddhhmmss"));
}

QString SelectBackupFolder(const QString& baseName)
{
    platform::ui::FileDialogRequest request;
    request.filter = kBackupFilter;
    request.filterIndex = 1;
    request.startFolder = RootFolder();
    request.fileName = ProposedBackupFolder(baseName);
    request.flags = platform::ui::DialogFlag::ShowHelp | platform::ui::DialogFlag::OverwritePrompt;
    return platform::ui::Dialogs().saveFile(request);
}

ProgressSink* SetProgressSink(ProgressSink* sink)
{
    ProgressSink* previous = progressSink;
    progressSink = sink;
    return previous;
}

void ShowProgressBar()
{
    if (progressSink) {
        progressSink->SetProgressValue(0);
        progressSink->SetProgressVisible(true);
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
}

void HideProgressBar()
{
    if (progressSink) {
        progressSink->SetProgressVisible(false);
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void SetProgressBarValue(int percent)
{
    if (progressSink) {
        progressSink->SetProgressValue(std::clamp(percent, 0, 100));
    }
}

int ProgressBarValue()
{
    return progressSink ? progressSink->ProgressValue() : 0;
}

QImage ReadPicture(const QString& path)
{
    const QString file = platform::system::FindFileIgnoringCase(path);
    if (file.isEmpty()) {
        return QImage();
    }
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool LoadPictureFile(const QString& path, QImage& picture)
{
    while (!FileExists(path)) {
        if (ConfirmYesNo(GetLabelText(QStringLiteral("36")) + kTwoBreaks + path)) {
            return false;
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    for (;;) {
        QImage image = ReadPicture(path);
        if (!image.isNull()) {
            picture = std::move(image);
            return true;
        }
        if (ConfirmYesNo(GetLabelText(QStringLiteral("37")) + kTwoBreaks + path)) {
            return false;
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
}

bool LoadPictureFile(const QString& path, QLabel* control)
{
    QImage picture;
    if (!LoadPictureFile(path, picture)) {
        return false;
    }
    if (control) {
        control->setPixmap(QPixmap::fromImage(picture));
    }
    return true;
}

QSizeF FitPictureSize(QSizeF natural, QSizeF box)
{
    const double maxHeight = std::max(0.0, box.height() - kPreviewMargin);
    const double maxWidth = std::max(0.0, box.width() - kPreviewMargin);
    if (natural.width() <= 0 || natural.height() <= 0) {
        return QSizeF(std::max(0.0, natural.width()), std::max(0.0, natural.height()));
    }
    const double ratio = natural.width() / natural.height();
    double width = natural.width();
    double height = natural.height();
    if (height > maxHeight) {
        height = maxHeight;
        width = ratio * height;
    }
    if (width > maxWidth) {
        width = maxWidth;
        height = width / ratio;
    }
    return QSizeF(width, height);
}

bool FitPictureToBox(const QString& path, QLabel* image, const QWidget* box)
{
    if (path.isEmpty() || !image) {
        return false;
    }
    QImage picture;
    for (;;) {
        picture = ReadPicture(path);
        if (!picture.isNull()) {
            break;
        }
        if (ConfirmYesNo(GetLabelText(QStringLiteral("37")) + kTwoBreaks + path)) {
            image->clear();
            return false;
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    using platform::ui::PixelsToTwips;
    using platform::ui::TwipsToPixels;
    const QSizeF natural(PixelsToTwips(picture.width()), PixelsToTwips(picture.height()));
    const QSizeF fitted =
        box ? FitPictureSize(natural, QSizeF(PixelsToTwips(box->width()), PixelsToTwips(box->height()))) : natural;
    const QSize pixels(std::max(1, TwipsToPixels(fitted.width())), std::max(1, TwipsToPixels(fitted.height())));
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    image->resize(pixels);
    return true;
}

void RunProgram(const QString& command)
{
    if (!FileExists(command)) {
        ShowWarning(QStringLiteral("Prc4"), command);
        return;
    }
    const QString program = platform::system::FindFileIgnoringCase(command);
    if (program.isEmpty() || !platform::system::StartProgram(program)) {
        ShowWarning(QStringLiteral("Prc5"), command);
    }
}

bool StartCalculator()
{
    QString calculator = ReadIniString(QStringLiteral("Programs"), QStringLiteral("Calculator")).trimmed();
    if (calculator.isEmpty()) {
        calculator = kDefaultCalculator;
    }
    if (!platform::system::StartProgram(calculator)) {
        ShowWarning(QStringLiteral("Prc5"), calculator);
        return false;
    }
    return true;
}

bool HasFreeSpace(const QString& path, int32_t bytes)
{
    if (path.isEmpty() || bytes <= 0) {
        return true;
    }
    const std::optional<qint64> free = platform::system::FreeDiskSpace(path);
    if (!free) {
        return true;
    }
    return static_cast<qint64>(bytes) <= *free;
}

int32_t GetFileLength(const QString& path)
{
    const QString file = platform::system::FindFileIgnoringCase(path);
    if (file.isEmpty()) {
        return 0;
    }
    const std::optional<qint64> length = platform::system::FileLength(file);
    if (!length || *length < 0) {
        return 0;
    }
    return static_cast<int32_t>(std::min<qint64>(*length, std::numeric_limits<int32_t>::max()));
}

} // namespace appshell
