/*
 * Supplies the controls and the Next and Cancel logic that step forms share. A form hands over its
 * own validate, changed and store functions in a StepEditor, and AcceptStep and CancelStep call
 * them in a fixed order. AcceptStep leaves closing the form to its caller, while CancelStep closes
 * it itself.
 */
#include "stones/StepFormParts.h"

#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace stones {

void AddCancelNextRow(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk)
{
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Next >>"), form);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    root->addLayout(buttons);
    platform::ui::SetDefaultButton(form, cmdOk);
    platform::ui::SetCancelButton(form, cmdCancel);
}

QLineEdit* OtherTextBox(QWidget* parent, int maxLength, const QString& name)
{
    auto* box = new QLineEdit(parent);
    if (!name.isEmpty())
        box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    KeepPlaceWhenHidden(box);
    box->hide();
    return box;
}

void KeepPlaceWhenHidden(QWidget* widget)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// Validation runs first, so an invalid form is never compared or stored.
bool AcceptStep(const StepEditor& editor, int16_t& changedFlag)
{
    if (!editor.validate())
        return false;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (editor.changed()) {
        // The flag is only ever raised here. An unchanged form leaves it as it was, so a change
        // marked earlier is not lost.
        changedFlag = -1;
        editor.store();
    }
    return true;
}

void CancelStep(const StepEditor& editor)
{
    // The question is asked only when something changed; declining it keeps the form open.
    if (editor.changed() && !appshell::ConfirmCancelChanges())
        return;
    appshell::CloseFormCancel();
}

void SetChosenLook(QAbstractButton* button, bool chosen)
{
    if (!button)
        return;
    // font() returns a copy; changing just these two attributes keeps the button's family and
    // size.
    QFont font = button->font();
    font.setBold(chosen);
    font.setUnderline(chosen);
    button->setFont(font);
}

} // namespace stones
