#pragma once

// Pieces the stone step forms share: the Cancel / "Next >>" row, the hidden text box of an "other"
// choice, and the bold, underlined look of a chosen picture button.

#include <QString>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace stones {

// Cancel (Escape) and "&Next >>" (the default button) at the bottom right of the form.
void AddCancelNextRow(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk);
// A text box for a typed "other" value: hidden, at most maxLength characters, its whole text selected
// on focus, and its place kept in the layout while hidden.
QLineEdit* OtherTextBox(QWidget* parent, int maxLength, const QString& name = QString());
// A layout keeps the place of the widget while it is hidden.
void KeepPlaceWhenHidden(QWidget* widget);
// Next of a step form: validate (false keeps the form open), then with the hourglass, and only when the
// form differs from the record, set the flag and store. True when the form goes on.
struct StepEditor {
    std::function<bool()> validate;
    std::function<bool()> changed;
    std::function<void()> store;
};
bool AcceptStep(const StepEditor& editor, int16_t& changedFlag);
// Cancel of a step form: closes with Cancel, after asking (label "17") when something changed.
void CancelStep(const StepEditor& editor);

// The chosen button of a picker is bold and underlined; a null button is skipped.
void SetChosenLook(QAbstractButton* button, bool chosen);

} // namespace stones
