/*
 * Paints drawing calls given in twips through a QPainter, and does nothing while that painter is
 * not active. SetUpPainter has to follow the painter's begin, which resets the transform and
 * render hints.
 */
#include "platform/printer/PainterTarget.h"

#include "platform/printer/TextMetrics.h"

namespace platform::printer {

void PainterTarget::SetUpPainter(double dpi, QPointF offsetTwips)
{
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const double scale = dpi / kTwipsPerInch;
    painter_.resetTransform();
    painter_.scale(scale, scale);
    // Translating after scaling keeps the offset in twips: at 600 dpi, 240 twips move the origin
    // 100 device pixels.
    painter_.translate(offsetTwips);
}

void PainterTarget::DrawText(QPointF topLeft, double ascent, const FontSpec& font, QRgb colour, const QString& text)
{
    if (!painter_.isActive()) {
        return;
    }
    painter_.setFont(LayoutFont(font));
    painter_.setPen(QColor(colour));
    // drawText takes the baseline, so the ascent is added to the top of the cell.
    painter_.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), text);
}

void PainterTarget::DrawLine(QPointF from, QPointF to, double width, QRgb colour)
{
    if (!painter_.isActive()) {
        return;
    }
    // The square cap carries the line half its width past each end.
    painter_.setPen(QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.drawLine(from, to);
}

void PainterTarget::DrawBox(const QRectF& box, double width, QRgb colour, bool filled)
{
    if (!painter_.isActive()) {
        return;
    }
    if (filled) {
        painter_.fillRect(box, QColor(colour));
        return;
    }
    painter_.setPen(QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(box);
}

void PainterTarget::DrawPicture(const QImage& picture, const QRectF& place)
{
    if (!painter_.isActive()) {
        return;
    }
    painter_.drawImage(place, picture);
}

} // namespace platform::printer
