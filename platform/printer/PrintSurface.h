#pragma once

// A drawing surface in twips with a text cursor and a current font, as the printing code sees both the
// printer and the preview picture: CurrentX/CurrentY, FontName .. ForeColor, TextWidth/TextHeight,
// Print, Line, boxes, PaintPicture, NewPage, EndDoc, KillDoc.
//
// Fixed semantics, the same on every target:
// - TextHeight of a text is (its line breaks + 1) × the font's line height; of "" one line.
//   TextWidth is the width of its widest line. CR LF, CR and LF each count as one line break.
// - Print puts the top of the text cell at CurrentY and leaves CurrentX advanced by the measured width;
//   a text with line breaks goes on at x 0 of the next line, and the cursor ends after its last line.
// - Line leaves the cursor at its end point; boxes and PaintPicture leave it where it was.
// - NewPage sets the cursor to (0, 0) and defers the page break until something is drawn, so EndDoc
//   never leaves a blank page at the end; pages left blank between drawn pages are kept.
// - A font name that the measure refuses falls back to "Arial".

#include "platform/printer/PrintTarget.h"
#include "platform/printer/PrintTypes.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace platform::printer {

class TextMetrics;

class PrintSurface {
public:
    PrintSurface(TextMetrics* metrics, PrintTarget* target);
    virtual ~PrintSurface() = default;
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    double CurrentX = 0;
    double CurrentY = 0;

    // Fonts. SetFontName answers whether the name was accepted (else "Arial" was set).
    bool SetFontName(const QString& name);
    QString FontName() const { return font_.name; }
    void SetFontSize(double points);
    double FontSize() const { return font_.size; }
    void SetFontBold(bool bold) { font_.bold = bold; }
    bool FontBold() const { return font_.bold; }
    void SetFontItalic(bool italic) { font_.italic = italic; }
    bool FontItalic() const { return font_.italic; }
    void SetFontUnderline(bool underline) { font_.underline = underline; }
    bool FontUnderline() const { return font_.underline; }
    const FontSpec& Font() const { return font_; }
    // Windows colour value (red in the low byte).
    void SetForeColor(int32_t colour) { foreColor_ = colour; }
    int32_t ForeColor() const { return foreColor_; }
    // Line width in units of kTwipsPerDrawWidth; at least 1.
    void SetDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }
    int DrawWidth() const { return drawWidth_; }

    double TextWidth(const QString& text);
    double TextHeight(const QString& text);

    void Print(const QString& text);
    // A line in a Windows colour value (the fore colour when none is given).
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, int32_t colour);
    void Box(double x1, double y1, double x2, double y2, int32_t colour, bool filled = false);
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    // Pages. Page() is the number of the page being drawn (1 for the first).
    virtual void NewPage();
    // Ends the document: the last page is finished when anything was drawn on it. False when the
    // device failed or nothing was drawn at all.
    virtual bool EndDoc();
    virtual void KillDoc();
    int Page() const { return page_; }
    bool DocumentStarted() const { return started_; }
    bool PageDrawn() const { return pageDrawn_; }
    int PagesDrawn() const { return pagesBegun_; } // pages begun in this document
    // The page being drawn, told apart from every other page of any surface: it changes at NewPage and when
    // a document ends or is given up, so what stands on a page can be known to belong to it.
    std::uint64_t PageSerial() const { return pageSerial_; }

    TextMetrics& Metrics() const { return *metrics_; }
    void SetMetrics(TextMetrics* metrics) { metrics_ = metrics; }
    PrintTarget* Target() const { return target_; }

protected:
    void SetTarget(PrintTarget* target) { target_ = target; }
    // The paper of the next page that begins.
    virtual PaperGeometry NextPagePaper() const = 0;
    // Called when a document has ended or was given up.
    virtual void DocumentClosed() {}

private:
    void BeforeDrawing();
    void ResetDocument();

    TextMetrics* metrics_;
    PrintTarget* target_;
    FontSpec font_;
    int32_t foreColor_ = 0;
    int drawWidth_ = 1;
    bool started_ = false;
    bool pageDrawn_ = false;
    int pendingBreaks_ = 0;
    int page_ = 1;
    int pagesBegun_ = 0;
    std::uint64_t pageSerial_;
};

} // namespace platform::printer
