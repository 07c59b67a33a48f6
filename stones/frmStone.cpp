/*
 * Shows kinds of stones as buttons on tabs and writes the clicked one to curGem. Load notes the
 * kind curGem holds, Activate opens the tab belonging to it, and switching tabs refills the same
 * 28 buttons. A button's kind lives in its Tag, which FillStoneTab writes and ButtonKind reads, so
 * marking, the change test and saving need a filled tab. A click on a stone saves and closes at
 * once, while Cancel closes without writing to curGem.
 */
#include "stones/frmStone.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "stones/CataloguePictures.h"
#include "stones/StepFormParts.h"
#include "stones/StoneCatalogue.h"
#include "stones/StoneStepRules.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace stones {

namespace {

using appraisaldb::curGem;

} // namespace

frmStone::frmStone() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Stone"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* heading = Label0.add(0, new QLabel(QStringLiteral("Select Gemstone"), this));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    root->addWidget(heading);

    cmdTab = new QTabBar(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    for (const QString& caption : StonePickerTabCaptions())
        cmdTab->addTab(caption);
    cmdTab->setExpanding(false);
    root->addWidget(cmdTab);

    fraTab = new QFrame(this);
    fraTab->setObjectName(QStringLiteral("fraTab"));
    fraTab->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(fraTab);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = cmdStone.add(i, new QToolButton(fraTab));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(40, 40));
        button->setFixedSize(118, 72);
        KeepPlaceWhenHidden(button);
        // Seven buttons to a row make four rows: button 10 lands in row 1, column 3, and button 27
        // in row 3, column 6.
        grid->addWidget(button, i / 7, i % 7);
        connect(button, &QToolButton::clicked, this, [this, i] { cmdStone_Click(i); });
    }
    root->addWidget(fraTab);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    platform::ui::SetCancelButton(this, cmdCancel);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStone::cmdCancel_Click);
    // Connected after the tabs are added, because QTabBar already emits currentChanged for the
    // first one. The signal carries only the new index, so shownTab_ supplies the previous tab.
    connect(cmdTab, &QTabBar::currentChanged, this, [this](int) { cmdTab_Click(shownTab_); });

    setFixedSize(sizeHint());
}

void frmStone::Load()
{
    InitState();
}

void frmStone::InitState()
{
    numLoadedStone = curGem.numStone;
    numClickedButton = -1;
}

void frmStone::Activate()
{
    const int tab = StonePickerOpenTab(numLoadedStone);
    {
        // Without the blocker, a change of index here would run cmdTab_Click through the signal
        // and fill the tab twice, as the explicit call below fills it anyway.
        const QSignalBlocker quiet(cmdTab);
        cmdTab->setCurrentIndex(tab);
    }
    // No real tab has index -1, so this forces a fill even when the current tab did not change.
    cmdTab_Click(-1);
}

void frmStone::cmdTab_Click(int previousTab)
{
    const int tab = cmdTab->currentIndex();
    shownTab_ = tab;
    if (tab == previousTab)
        return;
    FillStoneTab();
    MarkCurrentStone();
}

void frmStone::FillStoneTab()
{
    const auto kinds = StoneButtonKinds(cmdTab->currentIndex());
    for (int j = 0; j < kButtonCount; ++j) {
        QToolButton* button = cmdStone[j];
        const int16_t kind = kinds[static_cast<std::size_t>(j)];
        // A negative kind is an empty place. Its Tag is cleared as well as the button hidden,
        // since MarkCurrentStone checks the Tag and would otherwise find the kind left from the
        // previous tab.
        if (kind < 0) {
            platform::ui::SetTag(button, QString());
            button->hide();
            continue;
        }
        button->setIcon(QIcon(StonePicture(kind)));
        button->setText(StoneCaption(kind));
        platform::ui::SetTag(button, QString::number(kind));
        button->show();
    }
}

void frmStone::MarkCurrentStone()
{
    // The buttons are shared by the tabs, so the look left by an earlier mark is removed first;
    // when no kind matches, nothing stays marked.
    for (int j = 0; j < kButtonCount; ++j)
        SetChosenLook(cmdStone[j], false);
    for (int j = 0; j < kButtonCount; ++j) {
        // The empty Tag test is needed because ButtonKind gives -1 for such a button, which would
        // match a numStone of -1 and mark a hidden button.
        if (!platform::ui::Tag(cmdStone[j]).isEmpty() && ButtonKind(j) == curGem.numStone) {
            SetChosenLook(cmdStone[j], true);
            cmdStone[j]->setFocus();
            return;
        }
    }
}

int16_t frmStone::ButtonKind(int index) const
{
    const QToolButton* button = cmdStone[index];
    if (!button)
        return -1;
    bool ok = false;
    const int kind = platform::ui::Tag(button).toInt(&ok);
    return ok ? static_cast<int16_t>(kind) : -1;
}

bool frmStone::IsDataChanged() const
{
    return ButtonKind(numClickedButton) != curGem.numStone;
}

void frmStone::SaveData()
{
    // Needs numClickedButton to be a valid index, which cmdStone_Click sets beforehand. Number and
    // caption come from the same button, so they stay in step.
    curGem.numStone = ButtonKind(numClickedButton);
    curGem.txtStone = cmdStone[numClickedButton]->text();
}

void frmStone::cmdStone_Click(int index)
{
    numClickedButton = static_cast<int16_t>(index);
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison must come before SaveData, which makes both sides equal. Clicking the kind
    // already chosen closes the form without raising numDataChanged.
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = -1;
        SaveData();
    }
    appshell::CloseFormOK();
}

void frmStone::cmdCancel_Click()
{
    appshell::CloseFormCancel();
}

} // namespace stones
