/*
 * Draws the small pictures of list grids and fits their columns to the texts written in them. A
 * cell write goes through SetListCell, which measures the text with the form and lets
 * ListColumnWidth decide the width, so the rule itself touches no widget. The pointer's row is
 * kept by the caller and handed in by reference, so each grid needs its own variable, negative
 * before the first move.
 */
#include "platform/ui/ListGrid.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <cmath>

namespace platform::ui {

namespace {

QPixmap DrawnHeaderIcon()
{
    QPixmap drawn(16, 16);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 120), 1));
    painter.setBrush(QColor(120, 170, 230));
    painter.drawPolygon(QPolygon({QPoint(8, 15), QPoint(1, 6), QPoint(4, 2), QPoint(12, 2), QPoint(15, 6)}));
    return drawn;
}

} // namespace

QPixmap PointerArrow(int size, Qt::ArrowType direction)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Drawn pointing right; a left pointer is its mirror image.
    if (direction == Qt::LeftArrow) {
        // A point x lands on s - x: at size 16 the tip goes from 14.72 to 1.28. The shift must
        // come before the flip, or the arrow falls outside the pixmap.
        painter.translate(s, 0);
        painter.scale(-1, 1);
    }
    QPainterPath arrow;
    arrow.moveTo(0.92 * s, 0.5 * s);
    arrow.lineTo(0.5 * s, 0.1 * s);
    arrow.lineTo(0.5 * s, 0.32 * s);
    arrow.lineTo(0.08 * s, 0.32 * s);
    arrow.lineTo(0.08 * s, 0.68 * s);
    arrow.lineTo(0.5 * s, 0.68 * s);
    arrow.lineTo(0.5 * s, 0.9 * s);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(200, 30, 30));
    painter.setPen(QPen(QColor(90, 0, 0), 1));
    painter.drawPath(arrow);
    return picture;
}

QPixmap ListPointerPicture()
{
    // Drawn at the first call and then kept; a QPixmap needs the application object, so no call
    // may come before that exists.
    static const QPixmap picture = PointerArrow(16);
    return picture;
}

void MoveListPointer(FlexGrid* grid, int16_t& pointerRow)
{
    // The old mark goes first, so when the row has not changed the picture is simply set again.
    if (pointerRow >= 0) {
        grid->setCellPicture(pointerRow, 0, QPixmap());
    }
    pointerRow = static_cast<int16_t>(grid->Row());
    grid->setCellPicture(pointerRow, 0, ListPointerPicture());
}

QPixmap ListHeaderIcon()
{
    const QIcon icon = QApplication::windowIcon();
    // An icon can be non-null and still hold no sizes, which would give an empty picture. The icon
    // is asked for at every call, so one set later is picked up.
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        return icon.pixmap(16, 16);
    }
    static const QPixmap drawn = DrawnHeaderIcon();
    return drawn;
}

int ListColumnWidth(int currentWidth, int textWidth, int width)
{
    // 1.2 times a short text leaves less than the cell's margins need: never less than those.
    const int fits = textWidth > 0 ? textWidth + ListCellMargins : 0;
    if (width > 0) {
        return std::max(width, fits);
    }
    if (width == -1) {
        // The margins win for texts under 750 twips: 400 gives max(480, 550) = 550, while 1000
        // gives max(1200, 1150) = 1200. An empty text wants 0 and so never changes the column.
        const int wanted = std::max(static_cast<int>(std::lround(1.2 * textWidth)), fits);
        return currentWidth < wanted ? wanted : currentWidth;
    }
    return currentWidth;
}

void SetListCell(FlexGrid* grid, const Form* form, int row, int col, const QString& text, int width)
{
    grid->setTextMatrix(row, col, text);
    // With width 0 the text is not measured, and form is not used.
    if (width == 0) {
        return;
    }
    const int textWidth = form->TextWidth(text);
    const int current = grid->ColWidth(col);
    const int next = ListColumnWidth(current, textWidth, width);
    if (next != current) {
        grid->setColWidth(col, next);
    }
}

namespace {

// Runs a handler when the mouse button is let go over the watched control.
class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QObject* parent, std::function<void()> onRelease) : QObject(parent), onRelease_(std::move(onRelease))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            onRelease_();
            // The release ends here and does not reach the label's own handling.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onRelease_;
};

} // namespace

QLabel* MakeCancelPicture(QWidget* parent, std::function<void()> onClick)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("imgCancel"));
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(24, 24));
    picture->setScaledContents(true);
    if (onClick) {
        // The picture is the filter's parent, so the handler lives as long as the label. An empty
        // handler gets no filter, since calling it would throw.
        picture->installEventFilter(new ReleaseFilter(picture, std::move(onClick)));
    }
    return picture;
}

} // namespace platform::ui
