#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// Every text under root (itself included) that its control cannot show whole: labels, push
// buttons, check boxes, options, group box titles and grid cells, measured with each control's own
// font. One line a text: "objectName: "text" needs N px, shows M px". Hidden controls, hidden
// columns and controls marked with the property "elidesText" (data that is elided at its end on
// purpose) are left out. Call it on a form that is shown (laid out) at its design size.
QStringList CutOffTexts(const QWidget* root);

} // namespace testsupport
