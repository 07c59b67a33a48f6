#include "programs/Reports/ReportsProgram.h"

#include "appshell/FormTable.h"
#include "appshell/frmIconDial.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/UpgradeSteps.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"
#include "printing/CertificateFrame.h"
#include "printing/frmPrtStatus.h"
#include "programs/Reports/frmIntro.h"
#include "programs/Common/ProgramParts.h"
#include "programs/Common/frmAbout.h"
#include "reportprogram/ReportTable.h"
#include "reportprogram/frmClient.h"
#include "reportprogram/frmListSearch.h"
#include "settings/SettingsUpgrade.h"
#include "settings/ShippedSettings.h"
#include "settings/frmLogins.h"
#include "settings/frmlogin.h"
#include "workflow/StoredValuation.h"
#include "workflow/frmJewelrySearch.h"

#include <vector>

namespace reports {

namespace {

struct FormRow {
    const char* name;
    appshell::FormTable::Creator creator;
};

template <class F> appshell::FormTable::Creator Make()
{
    return [] { return new F; };
}

const std::vector<FormRow>& Rows()
{
    static const std::vector<FormRow> rows{
        {"frmIntro", Make<frmIntro>()},
        {"frmJewelrySearch", Make<workflow::frmJewelrySearch>()},
        {"frmClient", Make<reportprogram::frmClient>()},
        {"frmListSearch", Make<reportprogram::frmListSearch>()},
        {"frmAbout", Make<programs::frmAbout>()},
        {"frmLogins", Make<settings::frmLogins>()},
        {"frmLogin", Make<settings::frmlogin>()}, // the login editor, class frmlogin
        // The login editor's picture button opens the picture chooser.
        {"frmIconDial", Make<appshell::frmIconDial>()},
        // The preview window that prints the list.
        {"frmPrtStatus", Make<printing::frmPrtStatus>()},
    };
    return rows;
}

} // namespace

appshell::FormTable& ReportsForms()
{
    // Never destroyed: its forms go in main while the application lives. Destroyed at exit, it would delete
    // them after the windowing system has gone (the X connection lost ends the program through exit).
    static auto* table = new appshell::FormTable;
    return *table;
}

QStringList ReportsFormNames()
{
    QStringList names;
    for (const FormRow& row : Rows()) {
        names << QString::fromLatin1(row.name);
    }
    return names;
}

void AddReportsForms(appshell::FormTable& table)
{
    for (const FormRow& row : Rows()) {
        if (row.creator) {
            table.add(QString::fromLatin1(row.name), row.creator);
        }
    }
}

void InstallReportsTables()
{
    AddReportsForms(ReportsForms());
    appshell::SetFormFactory(ReportsForms().factory());
    appshell::ClearParentContinuations();
    // Only the start menu leaves a code other than 0 and -1: 1, when a selection form closes.
    appshell::SetParentContinuation(QStringLiteral("frmIntro"), programs::ContinueIntro);
    appshell::SetDeleteTempPictures([] {});
    appshell::SetProgramName(QStringLiteral("Reports"));
    appshell::SetStartRoutine(StartReportsMain);
    appshell::SetCloseDatabases(programs::CloseProgramDatabases);
    settings::InstallSettingsUpgrade();
    settings::InstallSettingsRepair();
    workflow::InstallLinesValuation();
    workflow::InstallCertificateNumbering();
    maintenance::InstallAppraisalUpgradeSteps();
    // Every page of a printed list starts with the list's page head.
    printing::InstallCertificateFrame();
}

void StartReportsMain()
{
    appshell::frmMDIMain* main = appshell::CreateMDIMain();
    main->Show();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    appshell::InitApplication();
    const QString configured = appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"));
    appshell::SetDataFolder(configured.isEmpty() ? platform::system::ProgramFolder() : configured);
    reportprogram::txtReportDbFile = appshell::txtAppraiseDbFile;
    appshell::PushAndShowForm(QStringLiteral("frmLogins"));
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    platform::ui::DoEvents();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

} // namespace reports
