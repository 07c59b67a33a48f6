/*
 * Keeps the cursor, font and page count of a document and passes drawing on to a target. Before
 * anything reaches the target, BeforeDrawing begins the document if need be and carries out the
 * page breaks that NewPage merely counted. EndDoc and KillDoc close the target's document and
 * reset the state for the next one. The target must be set before the first drawing.
 */
#include "platform/printer/PrintSurface.h"

#include "platform/printer/TextMetrics.h"

#include <QStringList>

#include <algorithm>

namespace platform::printer {

namespace {

std::uint64_t NextPageSerial()
{
    // One counter serves all surfaces, so serials differ between them too; the first is 1.
    static std::uint64_t serial = 0;
    return ++serial;
}

} // namespace

PrintSurface::PrintSurface(TextMetrics* metrics, PrintTarget* target)
    : metrics_(metrics), target_(target), pageSerial_(NextPageSerial())
{
}

bool PrintSurface::SetFontName(const QString& name)
{
    if (metrics_->AcceptsFont(name)) {
        font_.name = name;
        return true;
    }
    font_.name = QStringLiteral("Arial");
    return false;
}

void PrintSurface::SetFontSize(double points)
{
    font_.size = points > 0 ? points : 1;
}

double PrintSurface::TextWidth(const QString& text)
{
    double widest = 0;
    for (const QString& line : SplitTextLines(text)) {
        widest = std::max(widest, metrics_->LineWidth(font_, line));
    }
    return widest;
}

double PrintSurface::TextHeight(const QString& text)
{
    return (CountLineBreaks(text) + 1) * metrics_->LineHeight(font_);
}

void PrintSurface::BeforeDrawing()
{
    if (!started_) {
        started_ = true;
        target_->BeginPage(NextPagePaper());
        pagesBegun_ = 1;
    }
    // After a drawn page 1, two NewPage calls and a drawing, this ends page 1, begins and ends a
    // blank page 2 and begins page 3, leaving pagesBegun_ at 3.
    for (; pendingBreaks_ > 0; --pendingBreaks_) {
        target_->EndPage();
        target_->BeginPage(NextPagePaper());
        ++pagesBegun_;
    }
    pageDrawn_ = true;
}

void PrintSurface::Print(const QString& text)
{
    const QStringList lines = SplitTextLines(text);
    const double lineHeight = metrics_->LineHeight(font_);
    const double ascent = metrics_->Ascent(font_);
    const QRgb colour = WindowsColorToRgb(foreColor_);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            CurrentX = 0;
            CurrentY += lineHeight;
        }
        const QString& line = lines[i];
        // An empty line moves the cursor but begins no page, so Print("") leaves pending breaks
        // pending.
        if (!line.isEmpty()) {
            BeforeDrawing();
            target_->DrawText(QPointF(CurrentX, CurrentY), ascent, font_, colour, line);
        }
        CurrentX += metrics_->LineWidth(font_, line);
    }
}

void PrintSurface::Line(double x1, double y1, double x2, double y2)
{
    Line(x1, y1, x2, y2, foreColor_);
}

void PrintSurface::Line(double x1, double y1, double x2, double y2, int32_t colour)
{
    BeforeDrawing();
    target_->DrawLine(QPointF(x1, y1), QPointF(x2, y2), drawWidth_ * kTwipsPerDrawWidth, WindowsColorToRgb(colour));
    CurrentX = x2;
    CurrentY = y2;
}

void PrintSurface::Box(double x1, double y1, double x2, double y2, int32_t colour, bool filled)
{
    BeforeDrawing();
    // The corners may come in any order.
    const QRectF box = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    target_->DrawBox(box, drawWidth_ * kTwipsPerDrawWidth, WindowsColorToRgb(colour), filled);
}

void PrintSurface::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    // Returning ahead of BeforeDrawing keeps a picture with nothing to show from beginning a page.
    if (picture.isNull() || width <= 0 || height <= 0) {
        return;
    }
    BeforeDrawing();
    target_->DrawPicture(picture, QRectF(x, y, width, height));
}

void PrintSurface::NewPage()
{
    // page_ moves on at once, while pagesBegun_ waits until the break is carried out.
    ++pendingBreaks_;
    pageDrawn_ = false;
    ++page_;
    pageSerial_ = NextPageSerial();
    CurrentX = 0;
    CurrentY = 0;
}

bool PrintSurface::EndDoc()
{
    bool ok = false;
    if (started_) {
        ok = target_->EndDocument();
    }
    // Breaks still pending are dropped here, so a NewPage after the last drawing adds no blank
    // page. DocumentClosed runs after the reset and sees a fresh document.
    ResetDocument();
    DocumentClosed();
    return ok;
}

void PrintSurface::KillDoc()
{
    if (started_) {
        target_->AbortDocument();
    }
    ResetDocument();
    DocumentClosed();
}

void PrintSurface::ResetDocument()
{
    // Font, colour and draw width are left alone and carry over to the next document.
    started_ = false;
    pageDrawn_ = false;
    pendingBreaks_ = 0;
    page_ = 1;
    pagesBegun_ = 0;
    pageSerial_ = NextPageSerial();
    CurrentX = 0;
    CurrentY = 0;
}

} // namespace platform::printer
