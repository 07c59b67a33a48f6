/*
 * Backs the application's shared dialogs, progress display, picture loading and small file and
 * program helpers. Printer, progress panel, picture folder and pending-picture finder are kept as
 * module state that other code registers, and the functions here read that state at the moment of
 * each call. Picture loading runs through one reader, which finds the file, refuses anything but a
 * regular file and decodes it, scaled down when a size limit is given; the loaders for labels and
 * boxes add retry questions around it. InitPictureReading has to run before large pictures are
 * read, because it raises Qt's decoding limit.
 */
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
#include <QScreen>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace appshell {
namespace {

const QString kTwoBreaks = QStringLiteral("\r\n\r\n");

// Neither pointer is owned: nothing here deletes the object, so whoever registers one must replace
// it before destroying it. The setters return the previous pointer, which lets a caller put it
// back afterwards.
QPrinter* programPrinter = nullptr;
ProgressSink* progressSink = nullptr;
QString pictureFolder;

} // namespace

QString ProposalFolder()
{
    return QDir::homePath();
}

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
    request.startFolder = ProposalFolder();
    request.fileName = ProposalFolder() + QStringLiteral("/appraise.mdb");
    request.flags = platform::ui::DialogFlag::FileMustExist | platform::ui::DialogFlag::ShowHelp |
                    platform::ui::DialogFlag::HideReadOnly;
    return platform::ui::Dialogs().openFile(request);
}

QString ProposedBackupFolder(const QString& baseName)
{
    // The time stamp follows baseName directly, with no separator, so a caller wanting one must
    // include it in baseName.
    return ProposalFolder() + QLatin1Char('/') + baseName +
           platform::basic::FormatDatePicture(platform::system::Now(), QStringLiteral("yyyymmddhhmmss"));
}

// Uses the save dialog because the proposed name need not exist yet; the open dialogs above demand
// an existing file.
QString SelectBackupFolder(const QString& baseName)
{
    platform::ui::FileDialogRequest request;
    request.filter = kBackupFilter;
    request.filterIndex = 1;
    request.startFolder = ProposalFolder();
    request.fileName = ProposedBackupFolder(baseName);
    // A folder is never replaced, so the dialog asks nothing about replacing one.
    request.flags = platform::ui::DialogFlag::ShowHelp;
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
        // The value is reset before the panel appears, so the percentage of an earlier run is not
        // shown. The pointer changes even when no panel is registered.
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
        // Out-of-range values are pulled to the nearest end: 130 becomes 100 and -5 becomes 0.
        progressSink->SetProgressValue(std::clamp(percent, 0, 100));
    }
}

int ProgressBarValue()
{
    return progressSink ? progressSink->ProgressValue() : 0;
}

void InitPictureReading()
{
    // The limit is static in QImageReader, so it holds for the whole process and not just for the
    // readers created here.
    QImageReader::setAllocationLimit(kPictureAllocationLimitMB);
}

namespace {

// A FIFO, socket or device would block the reader or never end; a link counts as what it names.
bool IsRegular(const QString& existingFile)
{
    return !existingFile.isEmpty() && QFileInfo(existingFile).isFile();
}

} // namespace

bool IsRegularFile(const QString& path)
{
    return IsRegular(platform::system::FindFileIgnoringCase(path));
}

bool IsPictureSource(const QString& path)
{
    const QString file = platform::system::FindFileIgnoringCase(path);
    // The limit is inclusive: a file of exactly 1,073,741,824 bytes still passes. The
    // pending-picture finder is not asked here, unlike in ReadPicture.
    return IsRegular(file) && QFileInfo(file).size() <= kLargestPictureFileBytes;
}

namespace {

// Returns a reference to one function-local object, so the setter and FindPictureFile share it,
// and it is constructed on first use whatever the order of static initialisation.
std::function<QString(const QString&)>& PendingPictureFinder()
{
    static std::function<QString(const QString&)> finder;
    return finder;
}

} // namespace

QString FindPictureFile(const QString& path)
{
    const QString file = platform::system::FindFileIgnoringCase(path);
    // The finder runs only when the search found nothing and a finder is set; calling an empty
    // std::function would throw. Its answer is returned unchecked, so callers still test for an
    // empty path.
    return file.isEmpty() && PendingPictureFinder() ? PendingPictureFinder()(path) : file;
}

void SetPendingPictureFinder(std::function<QString(const QString&)> finder)
{
    PendingPictureFinder() = std::move(finder);
}

QImage ReadPicture(const QString& path)
{
    // A default QSize is invalid, which the reader takes as no size limit.
    return ReadPicture(path, QSize());
}

namespace {

// ReadPicture, also telling the picture's own size (invalid when it cannot be read).
QImage ReadPictureScaled(const QString& path, QSize largest, QSize& natural)
{
    natural = QSize();
    const QString file = FindPictureFile(path);
    if (!IsRegular(file)) {
        return QImage();
    }
    QImageReader reader(file);
    // The format is taken from the file's bytes, so a JPEG named .bmp still loads.
    reader.setDecideFormatFromContent(true);
    natural = reader.size();
    // A 6000x4000 picture with a limit of 1200x1200 is read at 1200x800. Very flat pictures could
    // round to a zero side, so each side is kept at 1 or more: 10000x2 within 100x100 gives 100x1.
    // A format that does not tell its size beforehand is decoded in full.
    if (largest.isValid() && natural.isValid() &&
        (natural.width() > largest.width() || natural.height() > largest.height())) {
        // Decoded straight at the smaller size where the format can (JPEG), so a camera picture shown in a
        // small box never needs its full size in memory.
        reader.setScaledSize(natural.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage picture = reader.read();
    // Without a size known beforehand no scaling was requested, so the decoded size is the
    // picture's own.
    if (!natural.isValid()) {
        natural = picture.size();
    }
    return picture;
}

} // namespace

QImage ReadPicture(const QString& path, QSize largest)
{
    QSize natural;
    return ReadPictureScaled(path, largest, natural);
}

namespace {

// The retry questions of LoadPictureFile around one way of reading the picture.
bool LoadPictureWithQuestions(const QString& path, QImage& picture, const std::function<QImage()>& read)
{
    // Two stages: first the file must be found, then it must decode. If it disappears after the
    // first stage, the read fails and the second question is asked instead. The caller's picture
    // is assigned only on success.
    while (FindPictureFile(path).isEmpty()) {
        if (ConfirmYesNo(GetLabelText(QStringLiteral("36")) + kTwoBreaks + path)) {
            return false;
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    for (;;) {
        QImage image = read();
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

} // namespace

bool LoadPictureFile(const QString& path, QImage& picture)
{
    return LoadPictureWithQuestions(path, picture, [&] { return ReadPicture(path); });
}

bool LoadPictureFile(const QString& path, QLabel* control)
{
    // Only shown: no larger than the screen can show.
    QSize largest(kShownPictureSide, kShownPictureSide);
    // boundedTo takes the smaller value of each side, so a 1920x1080 screen lowers the 4096x4096
    // limit to 1920x1080.
    if (control && control->screen()) {
        largest = largest.boundedTo(control->screen()->size());
    }
    QImage picture;
    // Giving up leaves the control's present picture in place, whereas FitPictureToBox clears its
    // label.
    if (!LoadPictureWithQuestions(path, picture, [&] { return ReadPicture(path, largest); })) {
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
    // Keeps the ratio below from dividing by zero; negative sides come back as 0.
    if (natural.width() <= 0 || natural.height() <= 0) {
        return QSizeF(std::max(0.0, natural.width()), std::max(0.0, natural.height()));
    }
    const double ratio = natural.width() / natural.height();
    double width = natural.width();
    double height = natural.height();
    // Height is limited first, then width. For 8000x4000 in a 3060x2060 box the limits are
    // 3000x2000: height 2000 makes the width 4000, then width 3000 makes the height 1500. The
    // second step only lowers the height, so the first limit still holds.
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
    using platform::ui::PixelsToTwips;
    using platform::ui::TwipsToPixels;
    // The picture is only shown: it is read no larger than the box shows it.
    const QSize largest = box ? QSize(std::max(1, box->width()), std::max(1, box->height())) : QSize();
    QImage picture;
    QSize natural;
    for (;;) {
        // A missing file also gives a null image, so it leads to the same question as an
        // unreadable one.
        picture = ReadPictureScaled(path, largest, natural);
        if (!picture.isNull()) {
            break;
        }
        if (ConfirmYesNo(GetLabelText(QStringLiteral("37")) + kTwoBreaks + path)) {
            image->clear();
            return false;
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    // Fitting starts from the picture's own size, not the decoded one, which may already have been
    // reduced to the box and would skew the result.
    const QSizeF naturalTwips(PixelsToTwips(natural.width()), PixelsToTwips(natural.height()));
    const QSizeF fitted =
        box ? FitPictureSize(naturalTwips, QSizeF(PixelsToTwips(box->width()), PixelsToTwips(box->height())))
            : naturalTwips;
    // A box no larger than the margin fits to 0, so each side is raised to at least one pixel.
    const QSize pixels(std::max(1, TwipsToPixels(fitted.width())), std::max(1, TwipsToPixels(fitted.height())));
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(
        picture.size() == pixels ? picture : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    image->resize(pixels);
    return true;
}

void RunProgram(const QString& command)
{
    if (!FileExists(command)) {
        ShowWarning(QStringLiteral("Prc4"), command);
        return;
    }
    // StartProgram gets the name as found on disk, whose case may differ from the command's. A
    // file that vanishes after the first check is reported as not starting.
    const QString program = platform::system::FindFileIgnoringCase(command);
    if (program.isEmpty() || !platform::system::StartProgram(program)) {
        ShowWarning(QStringLiteral("Prc5"), command);
    }
}

bool StartCalculator()
{
    QString calculator = ReadIniString(QStringLiteral("Programs"), QStringLiteral("Calculator")).trimmed();
    // A missing or blank setting falls back to the default. No file check precedes the start,
    // since the value may be a bare program name.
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
    // Compared in 64 bits, so free space beyond the 32-bit range is not cut off.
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
    // Capping before the cast keeps the result from wrapping: 3,000,000,000 bytes are reported as
    // 2,147,483,647. A result of 0 can mean an empty file, a missing one or an unknown length.
    return static_cast<int32_t>(std::min<qint64>(*length, std::numeric_limits<int32_t>::max()));
}

} // namespace appshell
