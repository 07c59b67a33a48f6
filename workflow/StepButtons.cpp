/*
 * Builds the closing button row of a step form and hands both buttons back through the reference
 * parameters, so that the caller can connect them; no click is handled here.
 */
#include "workflow/StepButtons.h"

#include "platform/ui/FormKeys.h"

#include <QBoxLayout>
#include <QPushButton>

namespace workflow {

void AddStepButtons(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOK)
{
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), form);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    platform::ui::SetDefaultButton(form, cmdOK);
    platform::ui::SetCancelButton(form, cmdCancel);
    // The row has no parent until addLayout gives it to root. The stretch comes first and pushes
    // both buttons to the right.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    root->addLayout(buttons);
}

} // namespace workflow
