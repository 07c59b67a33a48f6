#pragma once

// The preview pages of a print job: the hidden paper-sized preview picture the rendering draws on,
// and each finished page kept as a numbered bitmap ("1.bmp", "2.bmp", ...) in the running program's
// own temporary folder, which the page view shows and the draft print paints on the printer.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace platform::printer {
class PreviewPicture;
}

namespace printing {

// Pages written by the current rendering; 0 when the preview window starts a job.
extern int16_t numPreviewPageCount;
// Pages of the current rendering whose file could not be written (they show as blank pages).
extern int16_t numPreviewPagesLost;

// The preview picture (picPrinter): made on first use with the printer's metrics, its finished pages
// saved by SavePreviewPage.
platform::printer::PreviewPicture& PreviewPicture();
// Gives the preview picture the printer's paper and orientation, in the printer's twips.
void SizePreviewToPrinter();

// The folder of the page files (empty when no temporary folder can be made) and the file of a page.
QString PreviewPageFolder();
QString PreviewPageFile(int number);
// Counts the page and saves its image as the next page file, replacing one of that name; false when
// the file could not be written (the page keeps its number).
bool SavePreviewPage(const QImage& page);
// Deletes the page files of the previous job (only those) and starts the count again.
void ClearPreviewPages();
// A page file's image; a page that cannot be read is a white page of the preview's paper.
QImage LoadPreviewPage(int number);
// Draft print: the page file painted on the printer at (0, 0) in its own size.
void PrintPreviewPage(int16_t number);

// Forgets the preview picture and the count (tests; the page files stay).
void ResetPreviewPages();

// ---- The page view of the preview window (twips) ----

inline constexpr int kMinimumZoom = 25;
inline constexpr int kMaximumZoom = 200;
inline constexpr int kZoomStep = 25;
// The zoom one step in or out; unchanged beyond the limits.
int ZoomIn(int zoom);
int ZoomOut(int zoom);

struct ScrollRange {
    bool visible = false;
    int maximum = 0;
    int largeChange = 0;
    int smallChange = 0;
};

struct PageViewLayout {
    QSize page;  // the stretched page picture
    QSize frame; // the clipping frame, at most 85 % of the screen each way
    ScrollRange vertical;
    ScrollRange horizontal;
    int verticalBarLeft = 0;
    QSize window;
    int windowLeft = 0;
    int windowTop = 0;
};

struct PageViewPlaces {
    QSize paper;        // the preview picture's paper
    QSize screen;       // the screen
    QSize loadedWindow; // the window's size when it was loaded: the least it takes
    int frameLeft = 0;  // picFrame's place in the window; the window ends as far below the frame as its
    int frameTop = 0;   // left edge stands beside it (the controls stand above the frame)
    int verticalBarWidth = 0;
    int statusLeft = 0;        // lblStatus's left
    int windowFrameHeight = 0; // what the window's own frame (title bar, borders) adds to its height
};

PageViewLayout LayOutPageView(int zoom, const PageViewPlaces& places);

// The page scroll bar's large change for a job of count pages.
int PagesLargeChange(int count);

} // namespace printing
