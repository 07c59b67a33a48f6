/*
 * Builds the report program's start menu and carries out its buttons. Both selection buttons go
 * through OpenSelection, which loads the settings, checks the disk, opens the database and creates
 * the work table before it moves to the selection form. About goes straight to its form, and Exit
 * closes this one. The database path is read from reportprogram::txtReportDbFile, which
 * StartReportsMain fills in before it opens the login list.
 */
#include "programs/Reports/frmIntro.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "reportprogram/ReportTable.h"
#include "settings/PrintSetup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

frmIntro::frmIntro() : Form(QStringLiteral("frmIntro"))
{
    setCaption(QStringLiteral("VELOR - Reports Production"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(platform::ui::TwipsToPixels(180));
    grid->setVerticalSpacing(platform::ui::TwipsToPixels(120));
    outer->addLayout(grid);
    int row = 0;
    // Puts a button in column 0 and its description in column 1 of the same grid row. The counter
    // is captured by reference, so each call moves one row down: cmdClient lands in row 0 and
    // cmdExit in row 3.
    auto addButton = [this, grid, &row](const QString& name, const QString& caption, const QString& line) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Keeps a button from becoming the default by taking the focus; the default is chosen
        // once, below, as cmdClient.
        button->setAutoDefault(false);
        button->setMinimumWidth(platform::ui::TwipsToPixels(1500));
        grid->addWidget(button, row, 0);
        grid->addWidget(new QLabel(line, this), row, 1);
        ++row;
        return button;
    };
    cmdClient = addButton(QStringLiteral("cmdClient"), QStringLiteral("by &Client"),
                          QStringLiteral("Report: Selection by Clients information."));
    cmdJewelry = addButton(QStringLiteral("cmdJewelry"), QStringLiteral("by &Jewelry"),
                           QStringLiteral("Report: Selection by Jewelry information."));
    cmdAbout = addButton(QStringLiteral("cmdAbout"), QStringLiteral("&About"), QStringLiteral("About VELOR."));
    cmdExit = addButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), QStringLiteral("Exit VELOR."));
    platform::ui::SetDefaultButton(this, cmdClient);

    auto* versionRow = new QHBoxLayout;
    versionRow->addStretch(1);
    versionRow->addWidget(new QLabel(QStringLiteral("VELOR Version"), this));
    lblVersion_Number = new QLabel(this);
    lblVersion_Number->setObjectName(QStringLiteral("lblVersion_Number"));
    versionRow->addWidget(lblVersion_Number);
    outer->addLayout(versionRow);
    auto* help = new QLabel(QStringLiteral("Help is always available by pressing F1"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setAlignment(Qt::AlignCenter);
    outer->addWidget(help);

    connect(cmdClient, &QPushButton::clicked, this, &frmIntro::cmdClient_Click);
    connect(cmdJewelry, &QPushButton::clicked, this, &frmIntro::cmdJewelry_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmIntro::cmdAbout_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmIntro::cmdExit_Click);

    resize(platform::ui::TwipsToPixels(6600), platform::ui::TwipsToPixels(3600));
}

void frmIntro::Load()
{
    // Read on loading and not in the constructor, so the label shows the version text as it stands
    // when the form loads.
    lblVersion_Number->setText(appshell::txtProgramVersion);
}

void frmIntro::OpenSelection(const QString& formName)
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    appshell::ReadIntlSettings();
    settings::LoadPrintSetup();
    const QString database = reportprogram::txtReportDbFile;
    if (!appshell::HasFreeSpace(database, kReportFreeSpaceBytes)) {
        appshell::ShowCritical(QStringLiteral("Spc1"), appshell::SplitPath(true, database));
    }
    // The active database number is reset before the opening, and the work table is created only
    // after it. The move to the selection form comes last, so that form starts with both steps
    // done.
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(database);
    reportprogram::CreateReportWorkTable();
    // The 1 is the code left for the start menu's continuation when the selection form closes;
    // About passes 0 instead.
    appshell::GoToForm(formName, 1);
}

void frmIntro::cmdClient_Click()
{
    OpenSelection(QStringLiteral("frmClient"));
}

void frmIntro::cmdJewelry_Click()
{
    // The name must match the row in the report program's form table exactly, case included.
    OpenSelection(QStringLiteral("frmJewelrySearch"));
}

void frmIntro::cmdAbout_Click()
{
    // Needs neither settings nor a database, so it does not go through OpenSelection.
    appshell::GoToForm(QStringLiteral("frmAbout"), 0);
}

void frmIntro::cmdExit_Click()
{
    appshell::CloseFormOK();
}

} // namespace reports
