#pragma once

class QAbstractButton;
class QWidget;

namespace platform::ui {

// The default and cancel buttons of a form: Enter that no control of the form takes (a one-line
// text box, a list, a check box) presses the default button; Escape presses the cancel button.
// A multi-line text box keeps its Enter for a new line. nullptr removes the button. The default
// button is drawn as the default while it is one.
void SetDefaultButton(QWidget* form, QAbstractButton* button);
void SetCancelButton(QWidget* form, QAbstractButton* button);
QAbstractButton* DefaultButton(const QWidget* form);
QAbstractButton* CancelButton(const QWidget* form);

// While control has the focus the form has no default button (Enter stays in the control); when
// the focus leaves, the button that was the default is the default again.
void SuspendDefaultWhileFocused(QWidget* form, QWidget* control);

// The keyboard of the original platform for every window of the program, installed once at
// start-up: Enter on a focused push button presses it, and the Alt+letter mnemonics of buttons,
// labels, options and tabs reach them from every control, a text box included, and one that no control has
// does nothing (the box does not type the letter). A tab shown by its letter (of two with one letter, the
// next after the shown one) puts the focus on the first control of its page in Tab order, and a page
// hidden with the focus in it hands the focus to the shown tab's first control. Tab and Shift+Tab visit a
// form's controls in the order they stand on the screen and leave a multi-line box too, and the arrow keys
// on a button of no group of options go where Tab (Right, Down) and Shift+Tab (Left, Up) go, so they enter a
// group at its chosen option; a click on a button takes the focus; Ctrl+F4 closes a window inside the main
// window as its close box does.
void InstallKeyboardRules();

} // namespace platform::ui
