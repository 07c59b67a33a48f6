#pragma once

// The controls through which the continuations steer a menu or hub: step buttons with their labels
// and the pointer image beside the step that comes next. They are found by object name, so a form
// only has to keep the names. The pointer marks a step by sharing its button's top edge; forms that
// carry a pointer place the pointer and the step buttons themselves (no layout moves them).

#include <QString>
#include <QStyle>

class QWidget;

namespace workflow {

// The steps of the stone and component hubs, each shown with one picture in every hub.
enum class StepKind { Stone, Shape, Metal, Weight, Size, Attributes, Price, Finish };
QStyle::StandardPixmap StepPicture(StepKind step);

// Enables or disables a step's button and its label; a name the form lacks is skipped.
void SetStepEnabled(QWidget* form, const QString& button, const QString& label, bool enabled);
bool StepEnabled(const QWidget* form, const QString& button);

// Moves the pointer image to the row of the button (its top edge to the button's).
void MovePointerTo(QWidget* form, const QString& pointer, const QString& button);
// True when the pointer stands on the row of the button.
bool PointerAt(const QWidget* form, const QString& pointer, const QString& button);

} // namespace workflow
