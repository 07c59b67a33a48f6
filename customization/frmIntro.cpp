/*
 * Builds the start menu of the customization program and routes its buttons either to another
 * window or to a setting handled on the spot. The constructor creates the rows and connects them,
 * Load fills in the version and the two path panels, and Activate refreshes the database folder.
 * Both customize buttons run through StartCustomizing, which offers a backup of the data folder
 * and then enters setup for the chosen kind.
 */
#include "customization/frmIntro.h"

#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "customization/SettingsWriters.h"
#include "customization/SetupProgram.h"
#include "maintenance/Backup.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MenuRows.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/SettingsDb.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customization {

namespace {

constexpr int kPanelTwips = 4200;

} // namespace

frmIntro::frmIntro() : Form(QStringLiteral("frmIntro"))
{
    setCaption(QStringLiteral("V E L O R - Customization"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    // The rows stand in the order of the calls below, so each panel has to be added right after
    // the button it belongs to.
    platform::ui::MenuRows rows(this, grid);

    cmdMaxi = rows.addButton(QStringLiteral("cmdMaxi"), QStringLiteral("&Customize"),
                             QStringLiteral("Customize VELOR for need and taste."));
    cmdMini = rows.addButton(QStringLiteral("cmdMini"), QStringLiteral("Mini"),
                             QStringLiteral("Customize Mini certificates"));
    cmdDB = rows.addButton(QStringLiteral("cmdDB"), QStringLiteral("&Database"),
                           QStringLiteral("Select location of Database."));
    pnlDB = platform::ui::MakeSunkenPanel(this, QStringLiteral("pnlDB"), kPanelTwips);
    rows.addPanel(QStringLiteral("Current path is:"), pnlDB);
    cmdEXE = rows.addButton(QStringLiteral("cmdEXE"), QStringLiteral("&Price Catalog"),
                            QStringLiteral("Set up pricing system invocation command. "));
    txtHTTP = new QLineEdit(this);
    txtHTTP->setObjectName(QStringLiteral("txtHTTP"));
    platform::ui::SetMaxLength(txtHTTP, 255);
    // This box has no caption of its own; cmdEXE_Click reads it as the command to save.
    rows.addPanel(QString(), txtHTTP);
    pnlEXE = platform::ui::MakeSunkenPanel(this, QStringLiteral("pnlEXE"), kPanelTwips);
    rows.addPanel(QStringLiteral("Current command is:"), pnlEXE);
    cmdAbout = rows.addButton(QStringLiteral("cmdAbout"), QStringLiteral("&About"), QStringLiteral("About VELOR."));
    cmdExit =
        rows.addButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), QStringLiteral("Exit VELOR customization."));

    lblVersion_Number = platform::ui::AddVersionAndHelpLines(this, outer);

    connect(cmdMaxi, &QPushButton::clicked, this, &frmIntro::cmdMaxi_Click);
    connect(cmdMini, &QPushButton::clicked, this, &frmIntro::cmdMini_Click);
    connect(cmdDB, &QPushButton::clicked, this, &frmIntro::cmdDB_Click);
    connect(cmdEXE, &QPushButton::clicked, this, &frmIntro::cmdEXE_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmIntro::cmdAbout_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmIntro::cmdExit_Click);

    resize(platform::ui::TwipsToPixels(8400), platform::ui::TwipsToPixels(4800));
}

void frmIntro::Load()
{
    lblVersion_Number->setText(QStringLiteral("8.0"));
    platform::ui::SetElidedText(pnlEXE, settings::ReadGuidePath());
    platform::ui::SetElidedText(pnlDB, appshell::SplitPath(true, appshell::txtAppraiseDbFile));
}

void frmIntro::Activate()
{
    // The command panel needs no refresh here, because cmdEXE_Click updates it itself after
    // saving.
    platform::ui::SetElidedText(pnlDB, appshell::SplitPath(true, appshell::txtAppraiseDbFile));
}

void frmIntro::StartCustomizing(int16_t kind)
{
    // Answering No skips the backup but not the setup: EnterSetupMode runs either way, and after a
    // Yes it runs once the backup call has returned.
    if (appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("41")))) {
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
        maintenance::BackupData(appshell::SplitPath(true, appshell::txtAppraiseDbFile), QStringLiteral("velorSetup"));
        platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    }
    EnterSetupMode(kind);
}

void frmIntro::cmdMaxi_Click()
{
    // The number travels unchanged through StartCustomizing to EnterSetupMode: 3 for the full
    // certificate, 4 for the mini one.
    StartCustomizing(3);
}

void frmIntro::cmdMini_Click()
{
    StartCustomizing(4);
}

void frmIntro::cmdDB_Click()
{
    appshell::GoToForm(QStringLiteral("frmDBMain"), 0);
}

void frmIntro::cmdEXE_Click()
{
    // A typed command takes precedence, and the program chooser opens just when the box is empty.
    // If the chooser also returns nothing, the method leaves before saving, so both the stored
    // command and the panel keep their former value.
    QString command = txtHTTP->text();
    if (command.isEmpty()) {
        command = ChooseCatalogProgram();
        if (command.isEmpty())
            return;
    }
    SaveCatalogCommand(command);
    platform::ui::SetElidedText(pnlEXE, command);
}

void frmIntro::cmdAbout_Click()
{
    appshell::GoToForm(QStringLiteral("frmAbout"), 0);
}

void frmIntro::cmdExit_Click()
{
    appshell::CloseFormOK();
}

} // namespace customization
