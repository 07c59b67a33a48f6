/*
 * Builds the closing buttons of the customization editors and carries out what they do. Both
 * BuildFinishButtons overloads get their widgets from MakeFinishButtons, place them and hand them
 * back through the reference parameters, leaving the editor to connect Cancel and Finish.
 * FinishEditor and CancelEditor rely on the caller to say whether the form has changed.
 */
#include "customization/EditorButtons.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Twips.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace customization {

namespace {

struct FinishButtons {
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;
};

// The form is the parent of each widget and deletes it, so the returned pointers hold only as long
// as the form does.
FinishButtons MakeFinishButtons(QWidget* form, int pictureTwips)
{
    FinishButtons buttons;
    buttons.cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    buttons.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // In a QDialog a push button is auto-default and would take Enter while it has the focus.
    buttons.cmdCancel->setAutoDefault(false);
    buttons.cmdOk = new QPushButton(QStringLiteral("&Finish"), form);
    buttons.cmdOk->setObjectName(QStringLiteral("cmdOk"));
    buttons.cmdOk->setAutoDefault(false);
    buttons.imgFinish = new QToolButton(form);
    buttons.imgFinish->setObjectName(QStringLiteral("imgFinish"));
    buttons.imgFinish->setAutoRaise(true);
    buttons.imgFinish->setFocusPolicy(Qt::NoFocus);
    buttons.imgFinish->setIcon(form->style()->standardIcon(QStyle::SP_DialogApplyButton));
    const int side = platform::ui::TwipsToPixels(pictureTwips);
    buttons.imgFinish->setIconSize(QSize(side, side));
    platform::ui::SetCancelButton(form, buttons.cmdCancel);
    // Forwarding to click() leaves Finish as the one place to connect, and a disabled Finish makes
    // the picture do nothing too.
    QObject::connect(buttons.imgFinish, &QToolButton::clicked, buttons.cmdOk, &QPushButton::click);
    return buttons;
}

} // namespace

void BuildFinishButtons(QWidget* form, QBoxLayout* root, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                        QToolButton*& imgFinish)
{
    // 480 twips are 32 pixels at 96 dpi, 15 twips to the pixel.
    const FinishButtons buttons = MakeFinishButtons(form, 480);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buttons.cmdCancel);
    row->addWidget(buttons.cmdOk);
    row->addWidget(buttons.imgFinish);
    root->addLayout(row);
    platform::ui::SetDefaultButton(form, buttons.cmdOk);
    cmdCancel = buttons.cmdCancel;
    cmdOk = buttons.cmdOk;
    imgFinish = buttons.imgFinish;
}

void BuildFinishButtons(QWidget* form, int right, int top, QPushButton*& cmdCancel, QPushButton*& cmdOk,
                        QToolButton*& imgFinish)
{
    using platform::ui::PlaceAt;
    const FinishButtons buttons = MakeFinishButtons(form, 420);
    // With right at 9000, Cancel spans 5340 to 6840, Finish 6900 to 8400 and the picture 8460 to
    // 9000, leaving gaps of 60. The picture is 120 taller than the buttons, so starting 60 higher
    // centres it on them.
    PlaceAt(buttons.cmdCancel, right - 3660, top, 1500, 420);
    PlaceAt(buttons.cmdOk, right - 2100, top, 1500, 420);
    PlaceAt(buttons.imgFinish, right - 540, top - 60, 540, 540);
    cmdCancel = buttons.cmdCancel;
    cmdOk = buttons.cmdOk;
    imgFinish = buttons.imgFinish;
}

void FinishEditor(bool changed, const std::function<void()>& store)
{
    if (changed) {
        // Set before store runs, so store already finds the settings marked as changed.
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        store();
    }
    appshell::CloseFormOK();
}

void CancelEditor(bool changed)
{
    if (!changed || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

} // namespace customization
