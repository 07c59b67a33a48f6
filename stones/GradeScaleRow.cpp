/*
 * Draws a grading scale as a row of label cells and reports mouse presses on them as signals.
 * build() drops the old widgets, places new cells, bands and separators from twip coordinates and
 * ends with paintCells(). A press runs through eventFilter() and leaves the mark alone; the mark
 * moves when the owner calls choose(), clearChoice() or markStored(), which update marking_ and
 * then repaint. A cell has the same index in cells_, scale_.captions and marking_, so the three
 * have to be renewed together.
 */
#include "stones/GradeScaleRow.h"

#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace stones {

namespace {

using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;

// The bands' captions are in a small face, three quarters of the cells' size.
QFont BandFont()
{
    QFont font = platform::ui::ApplicationFont();
    font.setPixelSize(platform::ui::ApplicationFontPixels * 3 / 4);
    return font;
}

// The parent owns the line. It is not shown here, so a line made after the row is on screen needs
// its own show().
QFrame* NewLine(QWidget* parent, const QString& name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

} // namespace

// The two horizontal lines are made once and build() just moves them, while cells, bands and
// separators are created anew.
GradeScaleRow::GradeScaleRow(const QString& cellsName, const QString& linesName, QWidget* frame)
    : QWidget(frame), cellsName_(cellsName), linesName_(linesName), cells_(cellsName),
      bands_(cellsName + QStringLiteral("Desc")), separators_(linesName + QStringLiteral("Vertical"))
{
    setObjectName(cellsName + QStringLiteral("Row"));
    lineTop_ = NewLine(this, linesName + QStringLiteral("Top"), QFrame::HLine);
    lineBottom_ = NewLine(this, linesName + QStringLiteral("Bottom"), QFrame::HLine);
}

// The widgets go first and their array entries after them, so nothing may use the arrays between
// the two passes.
void GradeScaleRow::clearRow()
{
    cells_.forEach([](int, QLabel* cell) { delete cell; });
    bands_.forEach([](int, QLabel* band) { delete band; });
    separators_.forEach([](int, QFrame* line) { delete line; });
    for (int i = cells_.lowerBound(); i <= cells_.upperBound(); ++i)
        cells_.remove(i);
    for (int i = bands_.lowerBound(); i <= bands_.upperBound(); ++i)
        bands_.remove(i);
    for (int i = separators_.lowerBound(); i <= separators_.upperBound(); ++i)
        separators_.remove(i);
}

// A build starts with no cell marked, so a stored grade has to be marked again with markStored()
// afterwards.
void GradeScaleRow::build(const GradeScale& scale, int frameWidthTwips, const ScaleBands& bands)
{
    clearRow();
    scale_ = scale;
    marking_ = ScaleMarking(scale);
    if (QWidget* frame = parentWidget())
        setGeometry(frame->rect());
    // The cells end at 240 + 255 = 495 twips, or at 240 + 510 = 750 when they are of double
    // height.
    cellHeight_ = scale.doubleHeight ? 2 * kCellHeight : kCellHeight;

    const std::vector<CellPlacement> places = LayoutScale(scale, frameWidthTwips, kLeftMargin);
    // places[i] counts on LayoutScale() returning one placement per cell, which it does for a
    // scale with captions and positive units.
    for (int16_t i = 0; i < scale.cellCount(); ++i) {
        auto* cell = cells_.add(i, new QLabel(scale.captions[i], this));
        cell->setAlignment(Qt::AlignCenter);
        // A double-height cell is there for a caption of two lines.
        cell->setWordWrap(scale.wrapCaptions || scale.doubleHeight);
        // A label does not fill its background by default, and the marking shows through the
        // Window colour that paintCells() sets.
        cell->setAutoFillBackground(true);
        cell->setCursor(Qt::PointingHandCursor);
        // QLabel has no click signal of its own, so the row watches the mouse events of its cells.
        cell->installEventFilter(this);
        PlaceAt(cell, places[i].left, kCellTop, places[i].width, cellHeight_);
        cell->show();
    }
    // With no cells the right edge falls on the left margin and both lines get zero width.
    const int right = places.empty() ? kLeftMargin : places.back().left + places.back().width;
    PlaceAt(lineTop_, kLeftMargin, kCellTop - PixelsToTwips(1), right - kLeftMargin, PixelsToTwips(1));
    PlaceAt(lineBottom_, kLeftMargin, cellsBottom(), right - kLeftMargin, PixelsToTwips(1));
    rowBottom_ = cellsBottom() + PixelsToTwips(1);

    // The bands of two lines at most; the separators reach from the row down through them.
    const QFontMetrics metrics(BandFont());
    // Two pixels down clears the bottom line, which takes the first pixel under the cells.
    const int bandTop = cellsBottom() + PixelsToTwips(2);
    const int bandHeight = PixelsToTwips(2 * metrics.lineSpacing() + 2);
    for (int b = 0; b < static_cast<int>(bands.bands.size()); ++b) {
        const ScaleBand& band = bands.bands[static_cast<size_t>(b)];
        auto* label = bands_.add(b, new QLabel(band.caption, this));
        label->setFont(BandFont());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        PlaceAt(label, band.left, bandTop, band.width, bandHeight);
        label->show();
        rowBottom_ = bandTop + bandHeight;
    }
    for (int s = 0; s < static_cast<int>(bands.separators.size()); ++s) {
        auto* line = separators_.add(s, NewLine(this, QString(), QFrame::VLine));
        // The two extra pixels make up for the gap above the bands, so a separator ends halfway
        // down the band height.
        PlaceAt(line, bands.separators[static_cast<size_t>(s)], cellsBottom(), PixelsToTwips(1),
                bandHeight / 2 + PixelsToTwips(2));
        line->show();
    }
    paintCells();
}

bool GradeScaleRow::choose(int16_t cell)
{
    if (!marking_.click(cell))
        return false;
    // The whole row is repainted because moving from one split to another can change six cells.
    paintCells();
    return true;
}

void GradeScaleRow::clearChoice()
{
    marking_.clear();
    paintCells();
}

void GradeScaleRow::markStored(int16_t cell)
{
    marking_.setCurrent(cell);
    paintCells();
}

int GradeScaleRow::cellsBottom() const
{
    return kCellTop + cellHeight_;
}

int GradeScaleRow::rowBottom() const
{
    return rowBottom_;
}

void GradeScaleRow::paintCells()
{
    // Unmarked cells in the window colours; a marked cell (and a split's neighbours) with the two exchanged.
    const QPalette& base = palette();
    // The colours come from the row's palette, since a marked cell's own palette already holds
    // them exchanged.
    const QColor window = base.color(QPalette::Base);
    const QColor text = base.color(QPalette::Text);
    cells_.forEach([&](int index, QLabel* cell) {
        const bool inverted = marking_.inverted(static_cast<int16_t>(index));
        QPalette colours = cell->palette();
        colours.setColor(QPalette::Window, inverted ? text : window);
        colours.setColor(QPalette::WindowText, inverted ? window : text);
        cell->setPalette(colours);
    });
}

// Qt delivers a double click as press, release and double click, so the owner receives Click
// before DblClick. Other buttons, and objects that are not cells, go on to the base class.
bool GradeScaleRow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const int index = cells_.indexOf(watched);
        if (index >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress)
                emit Click(static_cast<int16_t>(index));
            else
                emit DblClick(static_cast<int16_t>(index));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stones
