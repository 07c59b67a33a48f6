#include "printing/CertificatePhotos.h"

#include "printing/CertificateFrame.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/Printer.h"
#include "settings/values/SettingsValues.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace printing {

namespace {

using appraisaldb::PhotoRecord;
using settings::PrintItem;

// Photos per line: 0 best fit, 1 to 4 that many, 5 fixed fit.
constexpr int16_t kBestFit = 0;
constexpr int16_t kFixedFit = 5;
// Stretching: 1 horizontal, 2 horizontal and vertical, 3 proportional.
constexpr int16_t kStretchHorizontal = 1;
constexpr int16_t kStretchBoth = 2;
constexpr int16_t kStretchProportional = 3;
constexpr double kMostStretch = 2; // a photo is at most doubled

QSet<QString>& GivenUp()
{
    static QSet<QString> paths;
    return paths;
}

// The last pictures read in this job: the in-line photos, the appendix and every mini certificate read the
// same few photos again and again, and every diamond its shape's charts. A handful (an appraisal's photos
// and a few shapes' charts fit), so a job of many large photos holds no more than that.
struct ReadPicture {
    QString path;
    QDateTime modified; // a file written again during the job is read again
    qint64 size = 0;
    QImage picture;
};
constexpr std::size_t kKeptPictures = 12;

std::vector<ReadPicture>& Kept()
{
    static std::vector<ReadPicture> pictures;
    return pictures;
}

platform::printer::PrintSurface& Target()
{
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

int16_t Whole(double value)
{
    const double rounded = platform::basic::RoundHalfEven(value);
    return static_cast<int16_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

// The cursor's y in whole twips.
int16_t CursorY()
{
    return Whole(std::floor(Target().CurrentY));
}

int16_t BodyBottom()
{
    return static_cast<int16_t>(numBottomY - numFooterHeight);
}

// Photo n (1-based) of the appraisal, nullptr past the array.
PhotoRecord* Photo(int n)
{
    auto& photos = appraisaldb::arrJewelryPhotos;
    return n >= 1 && n <= appraisaldb::numPhotoCount && static_cast<std::size_t>(n) < photos.size()
               ? &photos[static_cast<std::size_t>(n)]
               : nullptr;
}

bool HasPicture(const PhotoRecord* photo)
{
    return photo && photo->numPicture > 0;
}

bool LoadPhoto(const PhotoRecord* photo)
{
    return HasPicture(photo) && LoadJobPicture(photo->txtPicture);
}

void PaintInlinePhoto(int n, int16_t mode, int16_t photoLines)
{
    const PhotoRecord* photo = Photo(n);
    if (!LoadPhoto(photo)) {
        return;
    }
    int16_t y = CursorY();
    PaintPictureAligned(pic2BPrinted, mode, y, photoLines, settings::lyoLabel, settings::numFrameAroundPhotos, false);
}

// Scales a photo's size on paper by factor.
void Scale(PhotoRecord& photo, double factor)
{
    photo.numPrintHeight = Whole(photo.numPrintHeight * factor);
    photo.numPrintWidth = Whole(photo.numPrintWidth * factor);
}

// Target over size, or 0 for a size not measured (a photo given up).
double Ratio(double target, int16_t size)
{
    return size > 0 ? target / size : 0;
}

} // namespace

// ---- Loading photos for a job ----

QImage KeptJobPicture(const QString& path)
{
    auto& kept = Kept();
    const auto named = std::find_if(kept.begin(), kept.end(), [&](const ReadPicture& p) { return p.path == path; });
    if (named == kept.end()) {
        return QImage();
    }
    const QFileInfo file(path);
    if (named->modified != file.lastModified() || named->size != file.size()) {
        kept.erase(named); // written again: read afresh
        return QImage();
    }
    std::rotate(kept.begin(), named, named + 1);
    return kept.front().picture; // shared until written on
}

void KeepJobPicture(const QString& path, const QImage& picture)
{
    auto& kept = Kept();
    std::erase_if(kept, [&path](const ReadPicture& p) { return p.path == path; });
    const QFileInfo file(path);
    kept.insert(kept.begin(), {path, file.lastModified(), file.size(), picture});
    if (kept.size() > kKeptPictures) {
        kept.pop_back();
    }
}

bool LoadJobPicture(const QString& path)
{
    pic2BPrinted = {};
    if (GivenUp().contains(path)) {
        return false;
    }
    if (QImage kept = KeptJobPicture(path); !kept.isNull()) {
        pic2BPrinted.Picture = std::move(kept);
        return true;
    }
    QImage picture;
    if (!appshell::LoadPictureFile(path, picture)) {
        GivenUp().insert(path);
        return false;
    }
    KeepJobPicture(path, picture);
    pic2BPrinted.Picture = std::move(picture);
    return true;
}

void ClearGivenUpPictures()
{
    GivenUp().clear();
    Kept().clear(); // a new job reads the files as they are now
}

// ---- In-line photos ----

void PrintInlinePhotos(int16_t photoLines)
{
    numColumnX = -1;
    const int16_t count = appraisaldb::numPhotoCount;
    if (count < 1) {
        return;
    }
    const bool summary = numPrintComponent == 6;
    if (summary) {
        if (settings::numPhotosPerSummary < 1) {
            return;
        }
    } else if (numPrintComponent != 4) {
        // 0 never, 1 only when two or less, 2 always; the mini certificate always shows its photos.
        const int16_t inline_ = settings::numTwoPhotosInline;
        if (inline_ == 0 || (inline_ == 1 && count > 2)) {
            return;
        }
    }

    for (int n = 1; n <= std::min<int>(count, 2); ++n) {
        if (LoadPhoto(Photo(n))) {
            BreakPageForPicture(CursorY(), photoLines);
        }
    }

    // The certificate builds its row from the right margin (photo 1 outermost), a summary line from
    // the left (photo 2 first).
    numColumnX = -1;
    const int16_t firstMode = summary ? 6 : 1;
    const int16_t secondMode = summary ? 7 : 4;
    const bool twoOnSummary = summary && settings::numPhotosPerSummary > 1;
    PaintInlinePhoto(twoOnSummary && count >= 2 ? 2 : 1, firstMode, photoLines);
    if (count < 2 || (summary && !twoOnSummary)) {
        return;
    }
    PaintInlinePhoto(summary ? 1 : 2, secondMode, photoLines);
}

// ---- The appendix ----

void PrintPhotosAppendix(int16_t first)
{
    const int16_t perLine = settings::numPhotosPerLine;
    const int16_t stretch = settings::numStretchPhotos;
    const bool columns = perLine >= 2 && perLine <= 4;
    const bool severalPerLine = columns || perLine == kFixedFit;

    int16_t cap = Whole(0.75 * (numBottomY - numTopY - numFooterHeight));
    if (perLine == kFixedFit) {
        ApplyPrintFont(settings::lyoLabel);
        const int16_t fixed = Whole(settings::CurrentPlotLimits.Max_Jewelry_Plot * static_cast<double>(numLineHeight));
        if (fixed < cap) {
            cap = fixed;
        }
    }
    int16_t cellWidth = static_cast<int16_t>(numRightX - numLeftX);
    if (columns) {
        cellWidth = static_cast<int16_t>((cellWidth - (perLine - 1) * numGapX) / perLine);
    }

    std::vector<PhotoRecord*> photos;
    for (int n = first + 1; n <= appraisaldb::numPhotoCount; ++n) {
        PhotoRecord* photo = Photo(n);
        if (HasPicture(photo)) {
            photos.push_back(photo);
        }
    }

    // Natural sizes; a photo given up keeps no size of an earlier print.
    int16_t smallest = cap;
    int16_t largest = 0;
    for (PhotoRecord* photo : photos) {
        photo->numPrintHeight = 0;
        photo->numPrintWidth = 0;
        if (LoadJobPicture(photo->txtPicture)) {
            photo->numPrintHeight = Whole(pic2BPrinted.ScaleHeight());
            photo->numPrintWidth = Whole(pic2BPrinted.ScaleWidth());
            smallest = std::min(smallest, photo->numPrintHeight);
            largest = std::max(largest, photo->numPrintHeight);
        }
    }
    pic2BPrinted = {};

    double target = perLine == kBestFit ? smallest : cap;
    // Only made smaller here: to the target height, then to the cell.
    for (PhotoRecord* photo : photos) {
        const double toHeight = Ratio(target, photo->numPrintHeight);
        if (toHeight > 0 && toHeight < 1) {
            Scale(*photo, toHeight);
        }
        const double toWidth = Ratio(cellWidth, photo->numPrintWidth);
        if (toWidth > 0 && toWidth < 1) {
            Scale(*photo, toWidth);
        }
    }
    if (largest < target) {
        target = largest;
    }

    for (PhotoRecord* photo : photos) {
        const double toWidth = Ratio(cellWidth, photo->numPrintWidth);
        const double toHeight = Ratio(target, photo->numPrintHeight);
        const auto stretchWidth = [&] {
            if (columns && toWidth > 1) {
                photo->numPrintWidth = Whole(photo->numPrintWidth * std::min(toWidth, kMostStretch));
            }
        };
        if (stretch == kStretchHorizontal) {
            stretchWidth();
        } else if (stretch == kStretchBoth && severalPerLine) {
            if (toHeight > 1) {
                photo->numPrintHeight = Whole(photo->numPrintHeight * std::min(toHeight, kMostStretch));
            }
            stretchWidth();
        } else if (stretch == kStretchProportional && severalPerLine) {
            const double factor = std::min(toHeight, toWidth);
            if (factor > 1) {
                Scale(*photo, std::min(factor, kMostStretch));
            }
        }
        // Best and fixed fit put as many photos in a row as their own widths allow.
        photo->numColumnWidth = perLine >= 1 && perLine <= 4 ? cellWidth : photo->numPrintWidth;
    }
}

int16_t PrintPhotosAppendixRow(int16_t first)
{
    platform::printer::PrintSurface& target = Target();
    const int count = appraisaldb::numPhotoCount;

    // The row: photos without a picture count but take no room; the first photo that would pass the
    // right margin waits for the next row, unless it is the row's only one.
    int x = numLeftX - numGapX;
    int taken = 0;
    bool placed = false;
    int16_t tallest = 0;
    std::vector<int> row;
    for (int n = first + 1; n <= count; ++n) {
        const PhotoRecord* photo = Photo(n);
        if (HasPicture(photo)) {
            const int next = x + photo->numColumnWidth + numGapX;
            if (next > numRightX && placed) {
                break;
            }
            x = next;
            placed = true;
            tallest = std::max(tallest, photo->numPrintHeight);
            row.push_back(n);
        }
        ++taken;
    }

    if (CursorY() + tallest > BodyBottom()) {
        BreakPage();
    }
    const int16_t rowTop = CursorY();

    struct Painted {
        PhotoRecord* photo;
        int16_t x;
    };
    std::vector<Painted> painted;
    x = numLeftX;
    for (const int n : row) {
        PhotoRecord* photo = Photo(n);
        if (!LoadPhoto(photo)) {
            continue; // the photos after it move into its place
        }
        const auto photoX = static_cast<int16_t>(x + numGapX);
        target.CurrentX = photoX;
        PaintPictureAt(pic2BPrinted, 5, rowTop, photo->numPrintWidth, photo->numPrintHeight);
        photo->numCaptionDone = 0;
        photo->numCaptionTop = static_cast<int16_t>(rowTop + photo->numPrintHeight);
        painted.push_back({photo, photoX});
        x += photo->numColumnWidth + numGapX;
    }
    pic2BPrinted = {};

    // The descriptions, each in its own column under its photo, continued under the next page's head
    // for as long as one is unfinished.
    int16_t rowBottom = static_cast<int16_t>(rowTop + tallest);
    bool freshPage = false;
    for (;;) {
        bool unfinished = false;
        bool progressed = false;
        int16_t end = rowBottom;
        for (const Painted& p : painted) {
            PhotoRecord& photo = *p.photo;
            if (photo.numCaptionDone >= photo.txtDesc.size()) {
                continue;
            }
            target.CurrentX = p.x;
            target.CurrentY = std::min(photo.numCaptionTop, rowBottom);
            const int16_t before = photo.numCaptionDone;
            appraisaldb::curPhoto = photo;
            PrintPhotoDescription(photo.numColumnWidth, BodyBottom());
            photo = appraisaldb::curPhoto;
            progressed = progressed || photo.numCaptionDone != before;
            unfinished = unfinished || photo.numCaptionDone < photo.txtDesc.size();
            end = std::max(end, photo.numCaptionTop);
        }
        if (!unfinished) {
            rowBottom = end;
            break;
        }
        if (freshPage && !progressed) {
            break; // not one more line fits even on an empty page: the rest is left out
        }
        BreakPage();
        rowBottom = CursorY();
        freshPage = true;
    }
    target.CurrentY = rowBottom;
    return static_cast<int16_t>(taken);
}

// ---- Signature at the bottom ----

namespace {

// Where the signature picture and block would end if printed from the cursor, and whether they would
// break the page: laid out by the routines that print them, so the measure follows their wrap.
LaidOut MeasureSignature()
{
    return MeasureLayout([] {
        PrintSignatureImage();
        PrintSignatureBlock();
    });
}

} // namespace

void PlaceSignatureAtBottom()
{
    platform::printer::PrintSurface& target = Target();
    LaidOut laidOut = MeasureSignature();
    if (laidOut.breaks || laidOut.y > BodyBottom()) {
        BreakPage();
        laidOut = MeasureSignature(); // measured where it is printed: a page break inside adds lines
    }
    const double height = laidOut.y - target.CurrentY;
    target.CurrentY = BodyBottom() - height - 1;
}

void KeepSignatureTogether()
{
    const LaidOut laidOut = MeasureSignature();
    if (laidOut.breaks || laidOut.y > BodyBottom()) {
        BreakPageCarrying(); // what is held for the signature goes with it
    }
}

void PlaceSignature()
{
    if (settings::numPrtSignatureAtBottom != 0) {
        PlaceSignatureAtBottom();
    } else {
        KeepSignatureTogether();
    }
}

void MeasurePictureAligned(const PictureHolder& holder, int16_t mode, int16_t topY, int16_t size,
                           const PrintItem& fontElement)
{
    if (!holder.HasPicture()) {
        return; // as the painting: a picture not loaded takes no place
    }
    const QSize onPaper = PictureSizeOnPaper(holder, mode, size, fontElement);
    // Placed as painted, but the running x of a row stays.
    const int16_t row = numColumnX;
    const int16_t x = mode > 5 ? int16_t{0} : PictureXByMode(mode, static_cast<int16_t>(onPaper.width()));
    numColumnX = row;
    numPictureX = x;
    numPictureTop = topY;
    numPictureHeight = static_cast<int16_t>(onPaper.height());
    numPicturePage = numPageNumber;
}

} // namespace printing
