#pragma once

// The painting shared by the Qt targets: a QPainter whose coordinates are twips from the printable
// area's top left, with the fonts at the layout's size, so every device draws the layout unchanged.

#include "platform/printer/PrintTarget.h"

#include <QPainter>

namespace platform::printer {

class PainterTarget : public PrintTarget {
public:
    void DrawText(QPointF topLeft, double ascent, const FontSpec& font, QRgb colour, const QString& text) override;
    void DrawLine(QPointF from, QPointF to, double width, QRgb colour) override;
    void DrawBox(const QRectF& box, double width, QRgb colour, bool filled) override;
    void DrawPicture(const QImage& picture, const QRectF& place) override;

protected:
    // Sets the painter's transform for a device of dpi dots an inch whose origin lies offset (twips) before
    // the printable area.
    void SetUpPainter(double dpi, QPointF offsetTwips);
    QPainter painter_;
};

} // namespace platform::printer
