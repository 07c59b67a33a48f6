#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform::ui {
class Form;
}

namespace testsupport {

// What of a shown form lies outside where it must be: its window outside the main window's client area
// of the given size (a top-level window: outside a screen of that size), and visible buttons that reach
// outside the window or that one of their parents cuts off. One line a fault, empty when all fits.
QStringList OutOfBounds(const platform::ui::Form* form, QSize client);

// Empty when the form's window is the active one (a child: the active sub-window of the main window,
// itself the active window) and the focus is on a control inside the form; else what is wrong.
QString FocusProblem(const platform::ui::Form* form);

// Double-clicks every enabled, visible option of every option group that remembers its choice for the
// form (useToggleWithOther) with mouse events (press, release, double click, release), once while it is
// not chosen and once after a click chose it, then every label that answers clicks for an option; one line
// for each double click after which a group still shows or remembers a choice.
QStringList DoubleClickProblems(platform::ui::Form* form);

// A press and release, and a double click, as the mouse sends them, at the middle of the control's left edge.
void MouseClick(QWidget* control);
void MouseDoubleClick(QWidget* control);

} // namespace testsupport
