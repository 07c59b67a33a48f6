#pragma once

#include <QList>

class QWidget;

namespace platform::ui {

// The controls of a window that take the focus, in the order they stand on the screen: top to bottom,
// controls side by side left to right, the controls of a frame together in the frame's place. Shown
// controls come first; the hidden ones of each frame follow its shown ones.
QList<QWidget*> ScreenOrder(const QWidget* window);

// Of those, the ones Tab stops at now: shown, enabled and taking the focus by Tab.
QList<QWidget*> TabStops(const QWidget* window);

// The control Tab (forward) or Shift+Tab goes to from the control that has the focus, in screen
// order and round again; nullptr when the window has none. The keyboard rules move the focus so,
// which follows controls that show, hide or move as a form is used.
QWidget* NextTabStop(const QWidget* window, const QWidget* from, bool forward);

} // namespace platform::ui
