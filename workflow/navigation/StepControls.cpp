/*
 * Finds step controls by object name and changes or reads their state. The setters and the queries
 * share one lookup, which gives null for a missing form or name, so setters then do nothing and
 * queries answer false.
 */
#include "workflow/navigation/StepControls.h"

#include <QStyle>
#include <QWidget>

namespace workflow {

namespace {

QWidget* Control(const QWidget* form, const QString& name)
{
    // findChild searches nested children too, so a control may sit inside a frame.
    return form ? form->findChild<QWidget*>(name) : nullptr;
}

} // namespace

QStyle::StandardPixmap StepPicture(StepKind step)
{
    switch (step) {
    case StepKind::Stone:
        return QStyle::SP_FileDialogContentsView;
    case StepKind::Shape:
        return QStyle::SP_FileDialogListView;
    case StepKind::Metal:
        return QStyle::SP_DriveHDIcon;
    case StepKind::Weight:
    case StepKind::Size:
        return QStyle::SP_FileDialogDetailedView;
    case StepKind::Attributes:
        return QStyle::SP_FileDialogInfoView;
    case StepKind::Price:
        return QStyle::SP_DialogSaveButton;
    case StepKind::Finish:
        return QStyle::SP_DialogApplyButton;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return QStyle::SP_DialogApplyButton;
}

void SetStepEnabled(QWidget* form, const QString& button, const QString& label, bool enabled)
{
    for (const QString& name : {button, label}) {
        if (QWidget* control = Control(form, name)) {
            control->setEnabled(enabled);
        }
    }
}

bool StepEnabled(const QWidget* form, const QString& button)
{
    const QWidget* control = Control(form, button);
    return control && control->isEnabled();
}

void MovePointerTo(QWidget* form, const QString& pointer, const QString& button)
{
    QWidget* image = Control(form, pointer);
    const QWidget* target = Control(form, button);
    if (image && target) {
        // Only y changes, so the pointer keeps its column. Positions are relative to the parent
        // widget, so pointer and button need the same parent to line up.
        image->move(image->x(), target->y());
    }
}

bool PointerAt(const QWidget* form, const QString& pointer, const QString& button)
{
    const QWidget* image = Control(form, pointer);
    const QWidget* target = Control(form, button);
    return image && target && image->y() == target->y();
}

} // namespace workflow
