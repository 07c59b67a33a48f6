#pragma once

// The foot of the customization editors: Cancel (Escape), Finish (the default button) and the Finish
// picture beside them, which does what Finish does.

class QBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace customization {

void AddFinishRow(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                  QToolButton*& imgFinish);

} // namespace customization
