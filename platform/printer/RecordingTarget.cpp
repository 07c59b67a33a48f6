/*
 * Keeps each draw call as a Drawn record in call order, stamped with the current page, so that
 * tests can ask what was printed and where. page_ counts up at each page begun and goes back to 0
 * when a document ends or is aborted, while drawn and pages go on growing until Clear. Without a
 * Clear in between, a query for one page therefore mixes that page of several documents.
 */
#include "platform/printer/RecordingTarget.h"

namespace platform::printer {

namespace {

RecordingTarget::Drawn Make(RecordingTarget::Kind kind, int page, QPointF from, QPointF to)
{
    RecordingTarget::Drawn d;
    d.kind = kind;
    d.page = page;
    d.from = from;
    d.to = to;
    return d;
}

} // namespace

void RecordingTarget::BeginPage(const PaperGeometry& paper)
{
    pages.push_back(paper);
    ++page_;
}

void RecordingTarget::EndPage() {}

bool RecordingTarget::EndDocument()
{
    ++documentsEnded;
    page_ = 0;
    return endResult;
}

void RecordingTarget::AbortDocument()
{
    ++documentsAborted;
    page_ = 0;
}

void RecordingTarget::DrawText(QPointF topLeft, double ascent, const FontSpec& font, QRgb colour, const QString& text)
{
    // Both points are the same: a text's extent is not recorded.
    Drawn d = Make(Kind::Text, page_, topLeft, topLeft);
    d.text = text;
    d.font = font;
    d.ascent = ascent;
    d.colour = colour;
    drawn.push_back(d);
}

void RecordingTarget::DrawLine(QPointF from, QPointF to, double width, QRgb colour)
{
    Drawn d = Make(Kind::Line, page_, from, to);
    d.width = width;
    d.colour = colour;
    drawn.push_back(d);
}

void RecordingTarget::DrawBox(const QRectF& box, double width, QRgb colour, bool filled)
{
    Drawn d = Make(Kind::Box, page_, box.topLeft(), box.bottomRight());
    d.width = width;
    d.colour = colour;
    d.filled = filled;
    drawn.push_back(d);
}

void RecordingTarget::DrawPicture(const QImage& picture, const QRectF& place)
{
    Drawn d = Make(Kind::Picture, page_, place.topLeft(), place.bottomRight());
    // Only the size is kept, so the pixels cannot be checked later.
    d.pictureSize = picture.size();
    drawn.push_back(d);
}

std::vector<RecordingTarget::Drawn> RecordingTarget::Of(Kind kind, int page) const
{
    std::vector<Drawn> result;
    for (const Drawn& d : drawn) {
        if (d.kind == kind && (page == 0 || d.page == page)) {
            result.push_back(d);
        }
    }
    return result;
}

QStringList RecordingTarget::Texts(int page) const
{
    QStringList result;
    for (const Drawn& d : Of(Kind::Text, page)) {
        result.append(d.text);
    }
    return result;
}

// The result points into drawn, so further drawing or a Clear may make it invalid.
const RecordingTarget::Drawn* RecordingTarget::FindText(const QString& text, int occurrence) const
{
    for (const Drawn& d : drawn) {
        // The count goes down only on a match, as the tests before it cut the condition short;
        // occurrence 1 finds the second equal text.
        if (d.kind == Kind::Text && d.text == text && occurrence-- == 0) {
            return &d;
        }
    }
    return nullptr;
}

void RecordingTarget::Clear()
{
    drawn.clear();
    pages.clear();
    documentsEnded = 0;
    documentsAborted = 0;
    // Drawing may go on on the page being drawn; a new document numbers its pages from 1 again.
}

} // namespace platform::printer
