#pragma once

#include <QList>

class QWidget;

namespace platform::ui {

// The controls of a window that take the focus, in the order they stand on the screen: top to bottom,
// controls side by side left to right, the controls of a frame together in the frame's place; blocks of
// controls that stand side by side (whose rows do not line up) one after the other, each top to bottom.
// Shown controls come first; the hidden ones of each frame follow its shown ones.
QList<QWidget*> ScreenOrder(const QWidget* window);

// Of those, the ones Tab stops at now: shown, enabled and taking the focus by Tab. A group of options is
// one stop, at its chosen option (its first when none is chosen): Tab and Shift+Tab enter it there and
// leave it by the next key, the arrow keys move the choice within it.
QList<QWidget*> TabStops(const QWidget* window);

// The control Tab (forward) or Shift+Tab goes to from the control that has the focus, in screen
// order and round again; nullptr when the window has none. The keyboard rules move the focus so,
// which follows controls that show, hide or move as a form is used.
QWidget* NextTabStop(const QWidget* window, const QWidget* from, bool forward);

} // namespace platform::ui
