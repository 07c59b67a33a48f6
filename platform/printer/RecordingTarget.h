#pragma once

// A print target that keeps what was drawn, for tests: every text, line, box and picture with its page.

#include "platform/printer/PrintTarget.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::printer {

class RecordingTarget : public PrintTarget {
public:
    enum class Kind { Text, Line, Box, Picture };
    struct Drawn {
        Kind kind = Kind::Text;
        int page = 0; // 1 for the first page of the document
        QPointF from;
        QPointF to;    // lines: the end point; boxes and pictures: the bottom right
        QString text;  // texts
        FontSpec font; // texts
        double ascent = 0;
        double width = 0; // lines and boxes: the line width in twips
        QRgb colour = 0;
        bool filled = false;
        QSize pictureSize; // pictures: the picture's own size in pixels
    };

    void BeginPage(const PaperGeometry& paper) override;
    void EndPage() override;
    bool EndDocument() override;
    void AbortDocument() override;
    void DrawText(QPointF topLeft, double ascent, const FontSpec& font, QRgb colour, const QString& text) override;
    void DrawLine(QPointF from, QPointF to, double width, QRgb colour) override;
    void DrawBox(const QRectF& box, double width, QRgb colour, bool filled) override;
    void DrawPicture(const QImage& picture, const QRectF& place) override;

    std::vector<Drawn> drawn;
    std::vector<PaperGeometry> pages; // the paper of each page begun since the last Clear
    int documentsEnded = 0;
    int documentsAborted = 0;
    bool endResult = true; // what EndDocument answers

    // Queries over what was drawn.
    std::vector<Drawn> Of(Kind kind, int page = 0) const; // page 0: every page
    QStringList Texts(int page = 0) const;
    const Drawn* FindText(const QString& text, int occurrence = 0) const;
    int PageCount() const { return static_cast<int>(pages.size()); }
    void Clear(); // forgets what was drawn

private:
    int page_ = 0;
};

} // namespace platform::printer
