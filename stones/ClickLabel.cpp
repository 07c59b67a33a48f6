/*
 * Turns Qt mouse events into the label's signals; pressed_ ties a left press to the release that
 * completes the click.
 */
#include "stones/ClickLabel.h"

#include <QMouseEvent>

namespace stones {

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        emit MouseDown(event->position().toPoint());
    }
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Click();
    }
    event->accept();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Cleared so that the release ending the double click finds no press and emits no Click.
    pressed_ = false;
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
    event->accept();
}

} // namespace stones
