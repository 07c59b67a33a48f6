#include "customization/EditorButtons.h"

#include "platform/ui/FormKeys.h"
#include "platform/ui/Twips.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace customization {

void AddFinishRow(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                  QToolButton*& imgFinish)
{
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Finish"), form);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    imgFinish = new QToolButton(form);
    imgFinish->setObjectName(QStringLiteral("imgFinish"));
    imgFinish->setAutoRaise(true);
    imgFinish->setFocusPolicy(Qt::NoFocus);
    imgFinish->setIcon(form->style()->standardIcon(QStyle::SP_DialogApplyButton));
    const int side = platform::ui::TwipsToPixels(480);
    imgFinish->setIconSize(QSize(side, side));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    buttons->addWidget(imgFinish);
    root->addLayout(buttons);
    platform::ui::SetDefaultButton(form, cmdOk);
    platform::ui::SetCancelButton(form, cmdCancel);
    QObject::connect(imgFinish, &QToolButton::clicked, cmdOk, &QPushButton::click);
}

} // namespace customization
