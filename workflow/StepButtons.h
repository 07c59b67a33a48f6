#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace workflow {

// The Cancel and "Next >>" row that closes the laid-out step forms; Next is the default button and Cancel
// the cancel button.
void AddStepButtons(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOK);

} // namespace workflow
