/*
 * Shows the folder of the databases and offers one button for each action on the databases and
 * settings copies. The constructor builds the buttons from kEntries, and a click arrives in
 * cmdCommon_Click with the entry's index, which selects the chooser to run and the function that
 * receives its result. The path panel gets its text from Activate and again after a successful
 * move, not from the constructor.
 */
#include "customization/frmDBMain.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "customization/DatabaseLocation.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/MenuRows.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace customization {

namespace {

// The index is the number cmdCommon_Click switches on, not the place on the window: Backup has 4
// but stands above Finish, which has 3. A new entry needs its own case there, otherwise its click
// ends in the default branch and no action runs.
struct Entry {
    int index;
    const char* caption;
    const char* description;
};

// In the order they stand on the window.
constexpr std::array<Entry, 5> kEntries{{
    {0, "&Location",
     "Change location of the databases. Use to point to or create a new set of VELOR databases on the local or a "
     "remote computer."},
    {1, "&Save",
     "Make a copy of current customization database. Use to create multiple configurations of VELOR to support "
     "different languages or clients you are servicing. Each can be customized independently."},
    {2, "&Switch",
     "Switch to a different customization database. Use to make another copy of VELOR configuration database the "
     "currently working database."},
    {4, "&Backup",
     "Backup: Create a backup copy of your Clients/Appraisals and Setup databases as well as all Jewelry Photo "
     "files. You should also consider using a specialized backup software to help protect your data."},
    {3, "&Finish", "Finish."},
}};

} // namespace

frmDBMain::frmDBMain() : Form(QStringLiteral("frmDBMain"))
{
    setCaption(QStringLiteral("VELOR - Setup"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    lblDB = new QLabel(QStringLiteral("Current path to databases is:"), this);
    lblDB->setObjectName(QStringLiteral("lblDB"));
    outer->addWidget(lblDB);
    pnlDB = platform::ui::MakeSunkenPanel(this, QStringLiteral("pnlDB"), 7200);
    outer->addWidget(pnlDB);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    platform::ui::MenuRows rows(this, grid);
    for (const Entry& entry : kEntries) {
        QPushButton* button = rows.addArrayButton(cmdCommon, lblCommon, entry.index, QString::fromLatin1(entry.caption),
                                                  QString::fromLatin1(entry.description), 5400);
        // The lambda keeps its own copy of the number, so a click on Backup sends 4 long after the
        // loop has ended.
        const int index = entry.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdCommon_Click(index); });
    }
    outer->addStretch(1);

    // At 96 dpi this is 560 by 300 pixels, a twip being 1/1440 inch.
    resize(platform::ui::TwipsToPixels(8400), platform::ui::TwipsToPixels(4500));
}

void frmDBMain::Activate()
{
    platform::ui::SetElidedText(pnlDB, CurrentDataFolder());
}

void frmDBMain::cmdCommon_Click(int index)
{
    // Reset before the switch, so that whichever action runs, Finish included, starts with the
    // flag false.
    appraisaldb::numDataChanged = platform::basic::kFlagFalse;
    switch (index) {
    case 0:
        // The panel is rewritten when the move reports success; otherwise the path already shown
        // still holds.
        if (MoveDataFolder(ChooseAppraisalDatabase()))
            platform::ui::SetElidedText(pnlDB, CurrentDataFolder());
        break;
    case 1:
        SaveSettingsCopy(ChooseSetupCopyName());
        break;
    case 2:
        SwitchSettingsCopy(ChooseSetupDatabase());
        break;
    case 3:
        appshell::CloseFormAndResume();
        break;
    case 4:
        BackupDataFolder();
        break;
    default:
        break;
    }
}

} // namespace customization
