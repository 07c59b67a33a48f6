#pragma once

#include <QPoint>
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
// or lie wholly outside the window or that one of their parents cuts off. One line a fault, empty when
// all fits.
QStringList OutOfBounds(const platform::ui::Form* form, QSize client);

// Empty when the form's window is the active one (a child: the active sub-window of the main window,
// itself the active window) and the focus is on a control inside the form; else what is wrong.
QString FocusProblem(const platform::ui::Form* form);

// Double-clicks every enabled, visible option of every option group that remembers its choice for the
// form (useToggleWithOther) with mouse events (press, release, double click, release), once while it is
// not chosen and once after a click chose it, then every label that answers clicks for an option; one line
// for each double click after which a group still shows or remembers a choice.
QStringList DoubleClickProblems(platform::ui::Form* form);

// Tab from the form's first control round its controls and back to it, then Shift+Tab the other way:
// each press must move the focus to the next (previous) enabled control that takes the focus by Tab,
// in the order they stand on the screen. One line for each control that keeps the focus (a grid or a
// text box that takes the key), sends it elsewhere, or a round that never comes back.
QStringList TabRoundProblems(platform::ui::Form* form);

// For every exclusive group of options with two or more the user can reach: with none chosen, an arrow key
// from its first option chooses the option it moves to (else a click on its second option chooses one); Tab
// from the stop before the group and Shift+Tab from the stop after it land on its chosen option, and an
// arrow key to another option of the group followed by Space leaves that option chosen (and remembered, by
// a group that remembers its choice for the form). One line a fault.
QStringList OptionKeyProblems(platform::ui::Form* form);

// A key pressed and released on the control, as the keyboard sends it to the focused control.
void PressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click at a place of the control.
void MouseClickAt(QWidget* control, QPoint at);

// A press and release, and a double click, as the mouse sends them, at the middle of the control's left edge.
void MouseClick(QWidget* control);
void MouseDoubleClick(QWidget* control);

} // namespace testsupport
