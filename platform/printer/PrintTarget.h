#pragma once

// What a print surface draws onto: the Qt printer (paper or a PDF file), a preview page image, or a
// recording for tests. Positions are twips from the printable area's top left; the surface has done
// every measure, so a target only paints.

#include "platform/printer/PrintTypes.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace platform::printer {

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // A page begins (the first of a document, or the next after a page end) on paper of this geometry.
    virtual void BeginPage(const PaperGeometry& paper) = 0;
    // The page is finished and another one follows.
    virtual void EndPage() = 0;
    // The last page is finished and the document ends; false when the device failed.
    virtual bool EndDocument() = 0;
    // The document is given up; nothing of it is kept.
    virtual void AbortDocument() = 0;

    // A line of text whose cell's top left is at topLeft; the baseline lies ascent below it.
    virtual void DrawText(QPointF topLeft, double ascent, const FontSpec& font, QRgb colour, const QString& text) = 0;
    virtual void DrawLine(QPointF from, QPointF to, double width, QRgb colour) = 0;
    virtual void DrawBox(const QRectF& box, double width, QRgb colour, bool filled) = 0;
    virtual void DrawPicture(const QImage& picture, const QRectF& place) = 0;
};

} // namespace platform::printer
