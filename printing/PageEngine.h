#pragma once

// The page engine: the geometry of a print job, the fonts of the layout elements, the line cursor,
// labelled, wrapped and money lines, pictures with their frames, rules, and the page end and page break.
// Every printed component draws through these operations onto objPrintTarget, the printer object or the
// preview picture; both measure with the printer's metrics, so preview and paper lay out alike.
//
// The page break prints the head of the next page through the certificate frame and hands finished
// preview pages on through the routines in PageFrame(). Each program installs the frame in its set-up;
// without it (engine tests) a new page only puts the cursor at the top of the text area.

#include "settings/values/SettingsValues.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace platform::printer {
class Printer;
class PrintSurface;
} // namespace platform::printer

namespace printing {

// Two parts of a printed value joined by the separator; either part alone when the other is empty, so a
// line never shows a lone separator.
inline QString JoinedText(const QString& first, const QString& second, const QString& separator = QStringLiteral(", "))
{
    if (first.isEmpty()) {
        return second;
    }
    return second.isEmpty() ? first : first + separator + second;
}

// ---- Print target and printer ----

// The surface the job draws on: the printer object, or the preview picture.
extern platform::printer::PrintSurface* objPrintTarget;
// The printer object the engine measures with and prints on: the program's, unless a test set another.
platform::printer::Printer& PrinterObject();
void UsePrinterObject(platform::printer::Printer* printer); // nullptr: the program's printer again
bool UsingProgramPrinter();
bool TargetIsPrinter();

// ---- Job values the engine reads (the print job sets them) ----

// 0 cover letter, 1 limiting conditions, 2 appendix, 3 certificate, 4 mini certificate, 5 list,
// 6 multi-item summary, 7 multi-item certificate.
extern int16_t numPrintComponent;
extern int16_t numPageNumber;        // the page being drawn
extern int16_t numPageCount;         // pages of the job, known after the first rendering
extern int16_t numSkipCertNoOnBreak; // flag: a page break does not repeat the certificate number

// ---- Page layout of the job (twips) ----

extern int16_t numUnitTwips; // 1440 inches, 567 centimetres
extern int16_t numTopY;
extern int16_t numBottomY;
extern int16_t numFooterHeight; // renewed by the page header on every page
extern int16_t numLeftX;
extern int16_t numRightX;
extern int16_t numSubTitleX;
extern int16_t numSummaryX;
extern int16_t numBorderInset;
extern int16_t numDisclaimerGap;
extern int16_t numGapX;
extern float& numLineHeight; // of the element whose font was applied last
extern float& numTextWidth;  // of that element's value
extern int16_t& numPictureX; // the last picture painted; height 0: none
extern int16_t& numPictureTop;
extern int16_t& numPictureHeight;
extern int16_t& numPicturePage;
extern int16_t& numColumnX; // running column of list and summary lines, and of a row of pictures (-1 none)
extern int16_t& numValueX;  // where the value of the last labelled line began

// ---- Picture holders ----

// A picture loaded for printing: its kept image (what was drawn into it included) and its natural size,
// 15 twips a pixel.
struct PictureHolder {
    QImage Picture;
    double ScaleWidth() const;
    double ScaleHeight() const;
    bool HasPicture() const { return !Picture.isNull(); }
};
extern PictureHolder pic2BPrinted;           // the picture about to be painted
extern std::array<PictureHolder, 5> picLogo; // the store logos of kinds 3 and 4
extern PictureHolder picSignature;           // the appraiser's signature

// ---- Frame and preview routines called by the page break and page end ----

struct PageFrameRoutines {
    std::function<void()> PrintLogo;
    std::function<void()> PrintPageHeader; // also renews numFooterHeight
    std::function<void()> PrintListPageHeader;
    std::function<void()> PrintCustomerLine;
    std::function<void()> PrintClientAddress;
    std::function<void()> PrintDateAndPageLines;
    std::function<void()> PrintCertificateNumberLine;
    std::function<void()> SavePreviewPage; // the page end on the preview picture
};
PageFrameRoutines& PageFrame();
// Back to the routines of a program without the frame: a page header that only clears the footer and
// puts the cursor at the top of the text area, a preview page end that breaks the preview's page.
void ResetPageFrame();

// ---- Cursor and lines ----

void SkipLines(float lines);
void SkipLineFraction(int16_t divisor);
void PrintNewLine();
int16_t AlignedX(const settings::PrintItem& item);
int16_t AvailableWidth(bool twoThirds);

// ---- Fonts ----

void ApplyPrintFont(const settings::PrintItem& item);

// ---- Printing elements ----

// Every text of a page goes onto it one way. The page breaks first when the text's line would run into
// the footer; the text keeps clear of the texts already on its line (the page's own: a page that begins
// has none), going down a line when it would meet one; a value too long for the room up to the right
// limit, a picture beside it or the next text on the line (less a blank) wraps at blanks, its lines
// going on in its column or each at its alignment. A line never ends between a number and its unit nor
// before a separator; words that do not fit where the value starts go to the next line, and beside a
// picture below it, when there is more room there; only a word longer than its room is broken, after a
// hyphen or slash when one fits. The cursor stays after the last line.

// Prints the element's value at its alignment.
void PrintItemAligned(const settings::PrintItem& item);
// Prints a label or a heading as PrintItemAligned does; it goes to the page of the text printed after it.
void PrintLabelAligned(const settings::PrintItem& item);
// Where the texts that the last element printed stand: from the left of the leftmost of its lines to the
// right of the rightmost (left greater than right when it printed nothing).
struct TextSpan {
    double left = 0;
    double right = -1;
};
TextSpan LastPrintedSpan();
// Prints the element's value from the cursor's x as PrintItemAligned prints it at its alignment.
void PrintItemAtCursor(const settings::PrintItem& item);
// Prints the element's value at the cursor as the page's furniture at its fixed place (the foot, the
// disclaimer): it neither breaks the page nor goes down a line; later texts keep clear of it.
void PrintValueAtCursor(const settings::PrintItem& item);
// Whether the element's value at its alignment on the cursor's line would meet a text already there.
bool ItemMeetsTextOnLine(const settings::PrintItem& item);
void PrintItemLineAbove(const settings::PrintItem& item);
bool PrintItemIfFits(const settings::PrintItem& item, int16_t limitY);
void PrintLabeledLine(bool force, bool endLine);
void PrintLabelValueLine(const QString& label, const QString& text);
void PrintLabelValue(const QString& label, const QString& text);
void PrintSummaryColumn(const QString& label, const QString& text);
void PrintWrapped(bool extraLine, bool skipEmpty, int16_t startX, int16_t mode);
void PrintPhotoDescription(int16_t width, int16_t limitY);
int16_t PrintColumnTitle(const QString& text);
// A text in a column from numColumnX, width wide, in the element's font: its lines wrap a blank short of
// the column's end (a word longer than that is broken there) and go on in the column, so nothing is cut.
// The cursor's y comes back to the first line and numColumnX advances by the width. Answers the lines
// printed.
int16_t PrintInColumn(const settings::PrintItem& font, const QString& text, int16_t width);
// The lines PrintInColumn would print, nothing printed.
int16_t ColumnLines(const settings::PrintItem& font, const QString& text, int16_t width);
// A list cell: the text in the Text font in its column.
int16_t PrintListCell(const QString& text, int16_t width);

// ---- Money values ----

void PrintMoneyLine(float value, bool printLabel, float reference);
bool PrintComponentValue(float value);
int16_t CountValuationLines();

// ---- Blocks and lines kept together ----

// A component's lines, closed by its value line (PrintComponentValue): while it is open the block's last
// line is held back from the page, so that when the value line must go onto the next page the line goes
// with it and the value never stands apart from what it values. The held line is drawn when the next line
// begins, the page ends or the block closes.
class ValueBlock {
public:
    ValueBlock();
    ~ValueBlock();
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;
};

// Where the lines would end if printed from the cursor, and whether they would break the page: they are
// laid out on a measuring surface with the page's metrics, keeping clear of the page's texts; nothing is
// drawn, the page does not break, and the page and every value of the job stay as they were.
struct LaidOut {
    double x = 0;
    double y = 0;
    bool breaks = false;
};
LaidOut MeasureLayout(const std::function<void()>& lines);

// Breaks the page first when the lines (texts and rules only) would not all fit on what is left of it.
void KeepLinesTogether(const std::function<void()>& lines);

// ---- Pictures beside text ----

bool TextBesidePicture();
// Where the texts standing on the cursor's line end (-1 when none stands there): a picture beside them
// keeps clear of them.
double EndOfLineTexts();
void MoveBelowPicture();
void ClearLeftPicture();

// ---- Pictures and frames ----

// The picture shrinks by the scale (at most 1) where a row of them must fit the room it has.
void PaintPictureAligned(const PictureHolder& holder, int16_t mode, int16_t& topY, int16_t size,
                         const settings::PrintItem& fontElement, int16_t frameStyle, bool logo, double scale = 1);
// What PaintPictureAligned works out before it paints: the picture's size on paper (size lines of the
// font element's font high, or size twips for mode 5, times the scale) and its x by the mode, which moves
// the running x of a row (numColumnX) as the mode says.
QSize PictureSizeOnPaper(const PictureHolder& holder, int16_t mode, int16_t size,
                         const settings::PrintItem& fontElement, double scale = 1);
int16_t PictureXByMode(int16_t mode, int16_t width);
void DrawFrameStyle(int16_t style, int16_t inset, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PaintPictureAt(const PictureHolder& holder, int16_t mode, int16_t y, int16_t width, int16_t height);
void BreakPageForPicture(int16_t y, int16_t lines);

// ---- Rules, separators and page ends ----

void PrintRuleLine(int16_t width);
void PrintFooterRule(int16_t width);
bool PrintItemSeparator();
void MoveToFooter();
void EndPrintPage();
void BreakPage();
// Breaks the page and takes along what is held for the text that follows (a label or heading; with closing,
// the last line of the block the value line being placed closes), right under the next page's head.
void BreakPageCarrying(bool closing = false);
void PrintCertNoAfterBreak();

// ---- Geometry and printer ----

void ComputePageLayout();
int16_t SetPrinterCopies(int16_t copies);

// Puts every value above back to its state at program start (tests).
void ResetPageEngine();

} // namespace printing
