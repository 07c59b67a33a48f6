#pragma once

#include <QLabel>
#include <QPoint>

namespace stones {

// A label that reports the mouse as the stone forms need it: MouseDown with the press position (pixels,
// in the label), Click on the release of a press inside it, and DblClick for the second press of a
// double click (which raises no second Click).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void MouseDown(QPoint position);
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace stones
