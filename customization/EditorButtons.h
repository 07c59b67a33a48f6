#pragma once

// The foot of the customization editors: Cancel (Escape), Finish and the Finish picture beside them, which
// does what Finish does; and what the two buttons do.

#include <functional>

class QBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace customization {

// In a row at the foot of a laid-out editor; Finish is the default button.
void BuildFinishButtons(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                        QToolButton*& imgFinish);
// Placed on an editor laid out in twips, ending at right, at top.
void BuildFinishButtons(QWidget* form, int right, int top, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                        QToolButton*& imgFinish);

// Finish, once the form is valid: a changed form is stored and the settings are marked changed; then the
// form closes.
void FinishEditor(bool changed, const std::function<void()>& store);
// Cancel: the form closes, unless it has changes and the user wants to keep them.
void CancelEditor(bool changed);

} // namespace customization
