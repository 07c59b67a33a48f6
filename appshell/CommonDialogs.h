#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>

class QImage;
class QLabel;
class QPrinter;
class QWidget;

namespace appshell {

// ---- Dialogs (through the platform's dialog service) ----

inline const QString kPictureFilter = QStringLiteral(
    "All Picture Files|*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib"
    "|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|All Files (*.*)|*.*");
inline const QString kDatabaseFilter = QStringLiteral("VELOR Database (appraise.mdb)|appraise.mdb|All Files (*.*)|*.*");
inline const QString kBackupFilter = QStringLiteral("Directories|*.~~~");

// The printer that the program's printing uses; the printing layer registers it (may stay null).
QPrinter* SetProgramPrinter(QPrinter* printer); // returns the one it replaces
QPrinter* ProgramPrinter();

// Printer set-up; a cancel changes nothing.
void ShowPrinterDialog();
void ShowPrinterSetup();

// The folder the picture dialog opens in; the image selection dialog sets it from the current picture.
void SetPictureFolder(const QString& folder);
QString PictureFolder();

// The folder the dialogs propose names in: the user's home folder, one a user can write to.
QString ProposalFolder();

// Each gives the chosen path, or "" when the user cancels.
QString SelectPictureFile();
QString SelectAppraiseDatabase(); // proposes appraise.mdb in the proposal folder
// Proposes the proposal folder + baseName + the moment as "yyyymmddhhmmss".
QString SelectBackupFolder(const QString& baseName);
QString ProposedBackupFolder(const QString& baseName);

// ---- Progress bar of the main window ----

// What the main window's progress panel offers; the main window registers itself.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgressValue(int percent) = 0;
    virtual int ProgressValue() const = 0;
};
ProgressSink* SetProgressSink(ProgressSink* sink); // nullptr: no panel; returns the one it replaces

// Value 0, panel shown, hourglass.
void ShowProgressBar();
// Panel hidden, normal pointer.
void HideProgressBar();
// Callers set the percentage while they work; clamped to 0..100.
void SetProgressBarValue(int percent);
int ProgressBarValue(); // 0 without a panel

// ---- Pictures ----

// The largest picture any program reads (Qt's own default of 128 MB refuses a 45-megapixel camera
// picture): 1024 MB, a 260-megapixel picture at 4 bytes a pixel. InitPictureReading sets it; every
// program calls it once at start.
inline constexpr int kPictureAllocationLimitMB = 1024;
void InitPictureReading();

// Whether the path (its name matched without regard to case) names a regular file; a link counts as
// what it names. Only such files are read or copied as pictures: a FIFO, socket or device would block
// the program.
bool IsRegularFile(const QString& path);
// The largest file that can hold a picture the programs read: no picture file is larger than the
// pixels the reader decodes at most.
inline constexpr qint64 kLargestPictureFileBytes = qint64{kPictureAllocationLimitMB} * 1024 * 1024;
// Whether the file can be taken as a picture to copy into the shared folder: a regular file (after
// links are followed) of at most kLargestPictureFileBytes. Anything else is refused before a copy.
bool IsPictureSource(const QString& path);

// The file a picture path names (its name matched without regard to case). Where none is there, the
// finder set is asked: the appraisal database's opening sets one that finishes a save of another program
// whose rows name the picture and that has not put it in place yet (none is set until then).
QString FindPictureFile(const QString& path);
void SetPendingPictureFinder(std::function<QString(const QString& path)> finder);

// The picture of a file; a file that is missing, not a regular file or cannot be decoded gives a null
// image. The name is matched without regard to case, as the photo names are. With largest, a larger
// picture is read scaled down to fit it, keeping its proportions (for pictures that are only shown).
QImage ReadPicture(const QString& path);
QImage ReadPicture(const QString& path, QSize largest);

// Loads a picture with the retry questions: a missing file asks label "36" (Yes gives up, No looks
// again), a file that cannot be read asks label "37" (Yes gives up, No tries again).
// The control only shows the picture: one larger than its screen (and than kShownPictureSide pixels) is
// read scaled down.
bool LoadPictureFile(const QString& path, QImage& picture);
bool LoadPictureFile(const QString& path, QLabel* control);
inline constexpr int kShownPictureSide = 4096; // pixels

// The size a picture of natural size takes in a box (all in twips): it keeps its size when it fits
// into the box less a margin of 60; else the height and then the width shrink to fit, keeping the
// proportions.
QSizeF FitPictureSize(QSizeF natural, QSizeF box);
inline constexpr int kPreviewMargin = 60; // twips

// Shows the picture in image, sized by FitPictureSize within box; image keeps its position. An empty
// path changes nothing (false); a picture that cannot be read asks label "37" (Yes empties image and
// gives false, No tries again). The picture is read no larger than the box.
bool FitPictureToBox(const QString& path, QLabel* image, const QWidget* box);

// ---- Programs, disk space, file length ----

// Starts a program file (the whole command is its path; no arguments, no shell): "Prc4" when there
// is no such file, "Prc5" when it does not start.
void RunProgram(const QString& command);

// The desktop calculator named in appraise.ini [Programs] Calculator, found on the path and started
// without a shell; "Prc5" with its name when it does not start.
bool StartCalculator();
inline const QString kDefaultCalculator = QStringLiteral("gnome-calculator");

// Whether the file system holding the path has the bytes free; true when that cannot be told.
bool HasFreeSpace(const QString& path, int32_t bytes);

// Length of a file in bytes; 0 when it cannot be read; lengths beyond 32 bits read as the largest
// 32-bit number, so size limits still hold.
int32_t GetFileLength(const QString& path);

} // namespace appshell
