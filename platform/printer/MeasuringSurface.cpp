/*
 * Lets layout code run with a page's metrics without touching the page: drawing calls go to a
 * target that drops them, while the inherited cursor arithmetic still works. Cursor, font and pen
 * are copied from the page, but the document state is not and starts fresh.
 */
#include "platform/printer/MeasuringSurface.h"

#include <memory>

namespace platform::printer {

namespace {

class DrawsNothing : public PrintTarget {
public:
    void BeginPage(const PaperGeometry&) override {}
    void EndPage() override {}
    bool EndDocument() override { return true; }
    void AbortDocument() override {}
    void DrawText(QPointF, double, const FontSpec&, QRgb, const QString&) override {}
    void DrawLine(QPointF, QPointF, double, QRgb) override {}
    void DrawBox(const QRectF&, double, QRgb, bool) override {}
    void DrawPicture(const QImage&, const QRectF&) override {}
};

} // namespace

MeasuringSurface::MeasuringSurface(const PrintSurface& page)
    : PrintSurface(&page.Metrics(), nullptr), nothing_(std::make_unique<DrawsNothing>())
{
    // Set only here because the base class is constructed before nothing_ exists.
    SetTarget(nothing_.get());
    CurrentX = page.CurrentX;
    CurrentY = page.CurrentY;
    const FontSpec& font = page.Font();
    SetFontName(font.name);
    SetFontSize(font.size);
    SetFontBold(font.bold);
    SetFontItalic(font.italic);
    SetFontUnderline(font.underline);
    SetForeColor(page.ForeColor());
    SetDrawWidth(page.DrawWidth());
}

MeasuringSurface::~MeasuringSurface() = default;

} // namespace platform::printer
