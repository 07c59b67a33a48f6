/*
 * Keeps one preview picture, made on first use, and turns each page it finishes into a numbered
 * bitmap that is later read back for the screen or painted on the printer. The picture hands
 * finished pages to SavePreviewPage, which takes the next number from the shared page count, so
 * the count must be cleared before a new rendering or its numbering runs on from the old job. The
 * rest is arithmetic for the page view: zoom steps, and sharing the screen between the page frame,
 * its scroll bars and the controls around them.
 */
#include "printing/PreviewPages.h"

#include "platform/basic/Numbers.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/PrintTypes.h"
#include "platform/printer/Printer.h"
#include "platform/system/TempFolder.h"
#include "printing/PageEngine.h"
#include "workflow/TempPictures.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace printing {

int16_t numPreviewPageCount = 0;
int16_t numPreviewPagesLost = 0;

namespace {

// Gives out the holder rather than the picture, so that ResetPreviewPages can empty it and the
// next PreviewPicture call builds a new one.
std::unique_ptr<platform::printer::PreviewPicture>& PreviewSlot()
{
    static std::unique_ptr<platform::printer::PreviewPicture> picture;
    return picture;
}

int Whole(double value)
{
    return static_cast<int>(platform::basic::RoundHalfEven(value));
}

// limit: the most the frame may take (85 per cent of the screen, less when the window's own controls
// would then push it off the screen).
ScrollRange ScrollFor(int imageSize, int& frameSize, int limit)
{
    ScrollRange range;
    // The callers pass a frame as large as the image. With an image of 15840 and a limit of 10000,
    // the frame shrinks to 10000 and the bar runs to 5840 with small steps of 1584.
    if (limit >= frameSize) {
        return range;
    }
    frameSize = limit;
    range.visible = true;
    range.maximum = imageSize - frameSize;
    range.largeChange = imageSize;
    range.smallChange = range.largeChange / 10;
    if (range.largeChange < range.smallChange) {
        range.largeChange = range.smallChange;
    }
    return range;
}

} // namespace

platform::printer::PreviewPicture& PreviewPicture()
{
    auto& picture = PreviewSlot();
    if (!picture) {
        picture = std::make_unique<platform::printer::PreviewPicture>(&PrinterObject().Metrics());
        picture->SizeToPaper(PrinterObject().Paper());
        // The picture's own second argument is ignored: numPreviewPageCount alone decides the file
        // name.
        picture->SetPageSink([](const QImage& page, int) { SavePreviewPage(page); });
    }
    return *picture;
}

void SizePreviewToPrinter()
{
    platform::printer::PreviewPicture& picture = PreviewPicture();
    picture.SetMetrics(&PrinterObject().Metrics()); // the printer in use may have changed (tests)
    picture.SizeToPaper(PrinterObject().Paper());
}

void ResetPreviewPages()
{
    PreviewSlot().reset();
    numPreviewPageCount = 0;
    numPreviewPagesLost = 0;
}

QString PreviewPageFolder()
{
    return platform::system::ProgramTempFolder();
}

QString PreviewPageFile(int number)
{
    const QString folder = PreviewPageFolder();
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QLatin1Char('/') + QString::number(number) + QStringLiteral(".bmp");
}

bool SavePreviewPage(const QImage& page)
{
    // Counted before the save, so a page that fails still takes its number and the pages after it
    // keep their places.
    ++numPreviewPageCount;
    const QString file = PreviewPageFile(numPreviewPageCount);
    const bool saved = !file.isEmpty() && page.save(file, "BMP");
    if (!saved) {
        ++numPreviewPagesLost;
        if (!file.isEmpty()) {
            QFile::remove(file); // no page of an earlier job stands in for this one
        }
    }
    return saved;
}

void ClearPreviewPages()
{
    workflow::DeletePreviewPages();
    numPreviewPageCount = 0;
    numPreviewPagesLost = 0;
}

QImage LoadPreviewPage(int number)
{
    QImage image;
    const QString file = PreviewPageFile(number);
    if (!file.isEmpty()) {
        image.load(file, "BMP");
    }
    // Covers both a file that does not load and an empty file name.
    if (image.isNull()) {
        image = QImage(platform::printer::PreviewPicture::ImageSize(PreviewPicture().Paper()), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    return image;
}

void PrintPreviewPage(int16_t number)
{
    const QImage page = LoadPreviewPage(number);
    constexpr double twips = platform::printer::kTwipsPerPicturePixel;
    PrinterObject().PaintPicture(page, 0, 0, page.width() * twips, page.height() * twips);
}

int ZoomIn(int zoom)
{
    // A step that would pass the limit is not taken at all: 175 goes to 200, but 190 stays 190.
    return zoom + kZoomStep > kMaximumZoom ? zoom : zoom + kZoomStep;
}

int ZoomOut(int zoom)
{
    return zoom - kZoomStep < kMinimumZoom ? zoom : zoom - kZoomStep;
}

PageViewLayout LayOutPageView(int zoom, const PageViewPlaces& places)
{
    PageViewLayout view;
    const double f = zoom / 100.0;
    view.page = QSize(Whole(f * places.paper.width()), Whole(f * places.paper.height()));
    int frameWidth = view.page.width();
    int frameHeight = view.page.height();
    // The window holds the frame, the controls above it, the scroll bars beside it and a margin below it,
    // and no more than the screen: the frame gives up what the rest needs.
    const int aroundWidth = places.frameLeft + 2 * places.verticalBarWidth + 2 * places.statusLeft;
    const int aroundHeight = places.frameTop + places.frameLeft + places.windowFrameHeight;
    view.vertical = ScrollFor(view.page.height(), frameHeight,
                              std::min(Whole(0.85 * places.screen.height()), places.screen.height() - aroundHeight));
    view.horizontal = ScrollFor(view.page.width(), frameWidth,
                                std::min(Whole(0.85 * places.screen.width()), places.screen.width() - aroundWidth));
    view.frame = QSize(frameWidth, frameHeight);
    view.verticalBarLeft = frameWidth + places.frameLeft;

    int width = frameWidth + places.frameLeft + places.verticalBarWidth + 2 * places.statusLeft;
    // The width already holds one bar width; the second is added only with a visible vertical bar.
    // aroundWidth reserves both, whichever case applies.
    if (view.vertical.visible) {
        width += places.verticalBarWidth;
    }
    const int height = frameHeight + aroundHeight;
    // The loaded size wins over the screen limit, so the window can be larger than the screen; the
    // zero floor below then keeps its top left corner visible.
    view.window = QSize(std::max(width, places.loadedWindow.width()), std::max(height, places.loadedWindow.height()));
    view.windowLeft = std::max(0, (places.screen.width() - view.window.width()) / 2);
    view.windowTop = std::max(0, (places.screen.height() - view.window.height()) / 2);
    return view;
}

int PagesLargeChange(int count)
{
    // The added 1 keeps the step above zero for short jobs: 9 pages give 1, 25 give 3.
    return count / 10 + 1;
}

} // namespace printing
