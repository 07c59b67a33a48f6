/*
 * Builds the main program's start menu and runs what its buttons start. Appraise does the most: it
 * loads settings and stone names, checks the database's disk space and size, opens the database
 * and moves to the workflow menu. Both disk checks go through a replaceable set of functions held
 * in one static object, with the shell's own functions as the fallback. Load fills the version,
 * appraiser and path fields from state shared with the rest of the program.
 */
#include "programs/Velor/frmIntro.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/MenuRows.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/PrintSetup.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCatalogue.h"
#include "stones/WeightEstimate.h"
#include "stones/frmGemPic.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velor {

namespace {

// Holds the single set of checks. It starts with both functions empty, so the shell's are used
// until SetAppraiseDiskChecks stores others.
AppraiseDiskChecks& DiskChecks()
{
    static AppraiseDiskChecks checks;
    return checks;
}

bool DatabaseHasFreeSpace(const QString& path, int32_t bytes)
{
    // Each check falls back on its own: a set that fills in only fileLength still asks the shell
    // about free space.
    const auto& check = DiskChecks().hasFreeSpace;
    return check ? check(path, bytes) : appshell::HasFreeSpace(path, bytes);
}

int32_t DatabaseFileLength(const QString& path)
{
    const auto& check = DiskChecks().fileLength;
    return check ? check(path) : appshell::GetFileLength(path);
}

} // namespace

AppraiseDiskChecks SetAppraiseDiskChecks(AppraiseDiskChecks checks)
{
    // The old set is moved out before the new one is stored, so the caller can keep the result and
    // pass it back later to restore it. Passing an empty set returns to the shell's functions.
    AppraiseDiskChecks previous = std::move(DiskChecks());
    DiskChecks() = std::move(checks);
    return previous;
}

frmIntro::frmIntro() : Form(QStringLiteral("frmIntro"))
{
    setCaption(QStringLiteral("V E L O R - Introduction"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    auto* backup =
        new QLabel(QStringLiteral("Back up the database directory on a regular basis to avoid loss of data."), this);
    backup->setObjectName(QStringLiteral("lblBackup"));
    // Starts from the label's own font, so the notice follows the application's look: a 10 point
    // font becomes bold 12.5.
    QFont large = backup->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.25);
    backup->setFont(large);
    backup->setWordWrap(true);
    outer->addWidget(backup);

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    platform::ui::MenuRows rows(this, grid);
    cmdAppraise = rows.addButton(QStringLiteral("cmdAppraise"), QStringLiteral("A&ppraise"),
                                 QStringLiteral("Appraise the value of a given jewelry and print certificate."));
    pnlAppraiser = platform::ui::MakeSunkenPanel(this, QStringLiteral("pnlAppraiser"), 3600);
    rows.addPanel(QStringLiteral("Appraiser:"), pnlAppraiser);
    cmdDB = rows.addButton(QStringLiteral("cmdDB"), QStringLiteral("&Database"),
                           QStringLiteral("Maintain and Backup the Clients and Appraisals database."));
    pnlDB = platform::ui::MakeSunkenPanel(this, QStringLiteral("pnlDB"), 3600);
    rows.addPanel(QStringLiteral("Path:"), pnlDB);
    cmdAbout = rows.addButton(QStringLiteral("cmdAbout"), QStringLiteral("&About"), QStringLiteral("About VELOR."));
    cmdWWW = rows.addButton(QStringLiteral("cmdWWW"), QStringLiteral("&Support"),
                            QStringLiteral("Visit the VELOR support page on the web."));
    cmdExit = rows.addButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), QStringLiteral("Exit VELOR."));

    lblVersion_Number = platform::ui::AddVersionAndHelpLines(this, outer);

    connect(cmdAppraise, &QPushButton::clicked, this, &frmIntro::cmdAppraise_Click);
    connect(cmdDB, &QPushButton::clicked, this, &frmIntro::cmdDB_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmIntro::cmdAbout_Click);
    connect(cmdWWW, &QPushButton::clicked, this, &frmIntro::cmdWWW_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmIntro::cmdExit_Click);

    resize(platform::ui::TwipsToPixels(8400), platform::ui::TwipsToPixels(5200));
}

void frmIntro::Load()
{
    lblVersion_Number->setText(appshell::txtProgramVersion);
    pnlAppraiser->setText(appraisaldb::curLogin.txtName);
    // Shows the path meant for display, txtAppraiseDbFileShown, while cmdAppraise_Click opens
    // txtAppraiseDbFile.
    pnlDB->setText(appshell::SplitPath(true, appshell::txtAppraiseDbFileShown));
    // Only the exact text "No" holds this call back. The comparison minds case, so "no" or an
    // empty value still leads to it.
    if (appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("WWW")) != QLatin1String("No"))
        appshell::OpenDocument(QString());
}

void frmIntro::cmdAppraise_Click()
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    appshell::ReadIntlSettings();
    stones::InitWeightFactors();
    settings::LoadPrintSetup();
    FillStoneNames();
    const QString database = appshell::txtAppraiseDbFile;
    // Asks for 1,000,000 free bytes on the database's path.
    if (!DatabaseHasFreeSpace(database, kAppraiseFreeSpaceBytes))
        appshell::ShowCritical(QStringLiteral("Spc1"), database);
    // The limit itself still passes: a file of 900,000,000 bytes gives no message, one of
    // 900,000,001 gives "Spc2".
    if (DatabaseFileLength(database) > kAppraiseDatabaseLimitBytes)
        appshell::ShowCritical(QStringLiteral("Spc2"), database);
    // The database is opened only after the settings, stone names and disk checks are done, and
    // the workflow menu comes last because it follows the opening.
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(database);
    appshell::GoToForm(QStringLiteral("frmMain"), 1);
}

void frmIntro::FillStoneNames()
{
    // The list's last slot is the empty end marker, not a name.
    // The picture form is loaded first: a fresh load starts from the built-in names.
    auto* pictures = qobject_cast<stones::frmGemPic*>(appshell::LoadHiddenForm(QStringLiteral("frmGemPic")));
    const QStringList& list = settings::arrStoneNames;
    // Passes on the names without the end marker: with three names and the empty slot the count is
    // 3, and mid(0, 3) leaves the slot out.
    stones::FillStoneNames(list.mid(0, settings::ListEntryCount(list)));
    // The cast gives null when the loaded form is not a frmGemPic. The names have been stored by
    // then, and only the refresh of the labels is skipped.
    if (pictures)
        pictures->RefreshStoneNames();
}

void frmIntro::cmdDB_Click()
{
    // Goes to the maintenance form without the checks and the opening that Appraise performs
    // first.
    appshell::GoToForm(QStringLiteral("frmDB"), 0);
}

void frmIntro::cmdAbout_Click()
{
    appshell::GoToForm(QStringLiteral("frmAbout"), 0);
}

void frmIntro::cmdWWW_Click()
{
    // Makes the same call as Load, but without looking at the WWW setting, so the button works
    // even when that says "No".
    appshell::OpenDocument(QString());
}

void frmIntro::cmdExit_Click()
{
    appshell::CloseFormOK();
}

} // namespace velor
