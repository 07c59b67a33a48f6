/*
 * Wires one program together out of the shared modules. InstallMarvaneTables fills the form table
 * from the rows below, hands its factory to appshell and registers the routines for start,
 * close-down, temporary pictures, upgrades and certificates. Forms are then made by name through
 * that table, which is shared by everything here that calls MarvaneForms.
 */
#include "programs/Marvane/MarvaneProgram.h"

#include "appshell/FormTable.h"
#include "appshell/frmIconDial.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "customization/SetupProgram.h"
#include "customization/frmDBMain.h"
#include "customization/frmFactors.h"
#include "customization/frmFonts.h"
#include "customization/frmIntro.h"
#include "customization/frmLabels.h"
#include "customization/frmMain.h"
#include "customization/frmPaper.h"
#include "customization/frmPhrases.h"
#include "customization/frmStShs.h"
#include "customization/frmText.h"
#include "customization/frmText0.h"
#include "customization/frmWatches.h"
#include "maintenance/UpgradeSteps.h"
#include "platform/ui/Form.h"
#include "printing/CertificateFrame.h"
#include "printing/frmPrint.h"
#include "programs/Common/ProgramParts.h"
#include "programs/Common/frmAbout.h"
#include "settings/SettingsUpgrade.h"
#include "settings/ShippedSettings.h"
#include "settings/frmLogins.h"
#include "settings/frmlogin.h"
#include "stones/frmGemPic.h"
#include "workflow/StoredValuation.h"
#include "workflow/TempPictures.h"

#include <vector>

namespace marvane {

namespace {

struct FormRow {
    const char* name;
    appshell::FormTable::Creator creator;
};

// Wraps a form class as a creator without building anything yet; each call of the creator makes a
// new form.
template <class F> appshell::FormTable::Creator Make()
{
    return [] { return new F; };
}

const std::vector<FormRow>& Rows()
{
    // Built on the first call and shared by later ones. The row order is also the order of
    // MarvaneFormNames, and the names are the keys under which the forms are asked for, so a
    // changed name must change at its callers too.
    static const std::vector<FormRow> rows{
        {"frmIntro", Make<customization::frmIntro>()},
        {"frmPaper", Make<customization::frmPaper>()},
        {"frmFonts", Make<customization::frmFonts>()},
        {"frmLabels", Make<customization::frmLabels>()},
        {"frmText", Make<customization::frmText>()},
        {"frmText0", Make<customization::frmText0>()},
        {"frmPhrases", Make<customization::frmPhrases>()},
        {"frmStShs", Make<customization::frmStShs>()},
        {"frmFactors", Make<customization::frmFactors>()},
        {"frmWatches", Make<customization::frmWatches>()},
        {"frmPrint", Make<printing::frmPrint>()},
        {"frmIconDial", Make<appshell::frmIconDial>()},
        {"frmDBMain", Make<customization::frmDBMain>()},
        {"frmAbout", Make<programs::frmAbout>()},
        {"frmMain", Make<customization::frmMain>()},
        {"frmLogins", Make<settings::frmLogins>()},
        {"frmLogin", Make<settings::frmlogin>()}, // the login editor, class frmlogin
    };
    return rows;
}

} // namespace

appshell::FormTable& MarvaneForms()
{
    // Never destroyed: its forms go in main while the application lives. Destroyed at exit, it would delete
    // them after the windowing system has gone (the X connection lost ends the program through exit).
    static auto* table = new appshell::FormTable;
    return *table;
}

QStringList MarvaneFormNames()
{
    QStringList names;
    for (const FormRow& row : Rows())
        names << QString::fromLatin1(row.name);
    return names;
}

void AddMarvaneForms(appshell::FormTable& table)
{
    for (const FormRow& row : Rows()) {
        // A row without a creator would still be listed by MarvaneFormNames but could not be
        // opened; at present every row has one.
        if (row.creator)
            table.add(QString::fromLatin1(row.name), row.creator);
    }
    // Added outside the rows, so this form can be opened by name but does not appear in
    // MarvaneFormNames.
    table.add(QStringLiteral("frmGemPic"), Make<stones::frmGemPic>());
}

// Unloads the picture window first, if the table has one, so that it is not left showing pictures
// whose files are then deleted. The workflow pictures and the preview's page files follow.
void DeleteMarvaneTempPictures()
{
    if (platform::ui::Form* pictures = MarvaneForms().existing(QStringLiteral("frmGemPic")))
        pictures->UnloadForm();
    workflow::DeleteWorkflowPictures();
    workflow::DeletePreviewPages();
}

// Meant to run before the start routine, since appshell works with what is registered here.
void InstallMarvaneTables()
{
    // The forms are added before the factory is handed over, so it can serve every name from the
    // start.
    AddMarvaneForms(MarvaneForms());
    appshell::SetFormFactory(MarvaneForms().factory());
    // Clearing has to come before the set-up program's continuations are installed; the other way
    // round it would remove them again.
    appshell::ClearParentContinuations();
    customization::InstallSetupContinuations();
    appshell::SetDeleteTempPictures(DeleteMarvaneTempPictures);
    appshell::SetProgramName(QStringLiteral("Marvane"));
    appshell::SetStartRoutine(customization::StartSetupProgram);
    appshell::SetCloseDatabases(programs::CloseProgramDatabases);
    settings::InstallSettingsUpgrade();
    settings::InstallSettingsRepair();
    workflow::InstallLinesValuation();
    workflow::InstallCertificateNumbering();
    // The sample database is upgraded like any appraisal database it opens.
    maintenance::InstallAppraisalUpgradeSteps();
    // The sample certificate's next pages get their furniture like the first.
    printing::InstallCertificateFrame();
}

} // namespace marvane
