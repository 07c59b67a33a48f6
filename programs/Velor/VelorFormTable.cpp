/*
 * Keeps one list of form names and their creators, and uses it both to report the names and to
 * fill the form table. Rows that belong to the start forms carry an empty creator, so they are
 * named here but registered by AddStartForms. The workflow's parent forms are also tied here to
 * the functions that continue after them. InstallVelorTables runs the registration first and the
 * continuations afterwards, and hands DeleteVelorTempPictures to the shell to be called later.
 */
#include "programs/Velor/VelorFormTable.h"

#include "appshell/FormTable.h"
#include "appshell/frmIconDial.h"
#include "appshell/modDispatch.h"
#include "items/PriceForms.h"
#include "items/StepHubForm.h"
#include "items/frmMetal.h"
#include "items/frmMetalWeight.h"
#include "items/frmMiscItem.h"
#include "items/frmPearl.h"
#include "items/frmPearlSize.h"
#include "items/frmWatchColors.h"
#include "items/frmWatchFeatures.h"
#include "items/frmWatched.h"
#include "maintenance/frmDB.h"
#include "platform/ui/Form.h"
#include "printing/frmPrint.h"
#include "programs/Velor/VelorProgram.h"
#include "stones/frmColored.h"
#include "stones/frmDiaCut.h"
#include "stones/frmDiamond.h"
#include "stones/frmEnhance.h"
#include "stones/frmGemStone.h"
#include "stones/frmGemWeight.h"
#include "stones/frmInclusions.h"
#include "stones/frmInstruments.h"
#include "stones/frmShapeDiamond.h"
#include "stones/frmShapeGemstone.h"
#include "stones/frmStone.h"
#include "workflow/MainSteps.h"
#include "workflow/TempPictures.h"
#include "workflow/frmCertype.h"
#include "workflow/frmClient.h"
#include "workflow/frmClients.h"
#include "workflow/frmDetails.h"
#include "workflow/frmJPhotos.h"
#include "workflow/frmJewelry.h"
#include "workflow/frmJewelrySearch.h"
#include "workflow/frmJewelrys.h"
#include "workflow/frmListSearch.h"
#include "workflow/frmMain.h"
#include "workflow/navigation/StepChains.h"

namespace velor {

namespace {

// An empty creator means that the name is known but registered elsewhere. The name is converted
// with fromLatin1, so it must stay within Latin-1.
struct FormRow {
    const char* name;
    appshell::FormTable::Creator creator;
};

// Row marker: registered by the start forms.
const appshell::FormTable::Creator StartForm;

// Wraps the construction of F in a function, so filling the list builds no form; each call of the
// creator makes a new F. F needs a constructor that takes no arguments.
template <class F> appshell::FormTable::Creator Make()
{
    return [] { return new F; };
}

const std::vector<FormRow>& Rows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. To add a form, give it a row with Make, or a row with StartForm together with an
    // entry in AddStartForms.
    static const std::vector<FormRow> rows{
        {"frmIntro", StartForm},
        {"frmClients", Make<workflow::frmClients>()},
        {"frmClient", Make<workflow::frmClient>()},
        {"frmDB", Make<maintenance::frmDB>()},
        {"frmMain", Make<workflow::frmMain>()},
        {"frmCertype", Make<workflow::frmCertype>()},
        {"frmDetails", Make<workflow::frmDetails>()},
        {"frmIconDial", Make<appshell::frmIconDial>()},
        {"frmJewelrys", Make<workflow::frmJewelrys>()},
        {"frmJewelry", Make<workflow::frmJewelry>()},
        {"frmJPhotos", Make<workflow::frmJPhotos>()},
        {"frmMets", Make<items::frmMets>()},
        {"frmMetal", Make<items::frmMetal>()},
        {"frmMetalPrc", Make<items::frmMetalPrc>()},
        {"frmMetalWeight", Make<items::frmMetalWeight>()},
        {"frmGemStone", Make<stones::frmGemStone>()},
        {"frmColored", Make<stones::frmColored>()},
        {"frmDiamond", Make<stones::frmDiamond>()},
        {"frmDiaCut", Make<stones::frmDiaCut>()},
        {"frmEnhance", Make<stones::frmEnhance>()},
        {"frmInclusions", Make<stones::frmInclusions>()},
        {"frmShapeDiamond", Make<stones::frmShapeDiamond>()},
        {"frmShapeGemstone", Make<stones::frmShapeGemstone>()},
        {"frmStone", Make<stones::frmStone>()},
        {"frmGemPrice", Make<items::frmGemPrice>()},
        {"frmGemWeight", Make<stones::frmGemWeight>()},
        {"frmPers", Make<items::frmPers>()},
        {"frmPearl", Make<items::frmPearl>()},
        {"frmPearlPrc", Make<items::frmPearlPrc>()},
        {"frmPearlSize", Make<items::frmPearlSize>()},
        {"frmWatch", Make<items::frmWatch>()},
        {"frmWatched", Make<items::frmWatched>()},
        {"frmWatchColors", Make<items::frmWatchColors>()},
        {"frmWatchFeatures", Make<items::frmWatchFeatures>()},
        {"frmWatchPrc", Make<items::frmWatchPrc>()},
        {"frmMiscs", Make<items::frmMiscs>()},
        {"frmMiscItem", Make<items::frmMiscItem>()},
        {"frmMiscPrc", Make<items::frmMiscPrc>()},
        {"frmAbout", StartForm},
        {"frmInstruments", Make<stones::frmInstruments>()},
        {"frmPrint", Make<printing::frmPrint>()},
        {"frmLogins", StartForm},
        {"frmLogin", StartForm}, // the login editor, class frmlogin
        {"frmJewelrySearch", Make<workflow::frmJewelrySearch>()},
        {"frmListSearch", Make<workflow::frmListSearch>()},
    };
    return rows;
}

} // namespace

QStringList VelorFormNames()
{
    QStringList names;
    // Rows with an empty creator count too: "frmLogins" is returned although AddWorkflowForms
    // skips it. The names come out in the order of the rows.
    for (const FormRow& row : Rows()) {
        names << QString::fromLatin1(row.name);
    }
    return names;
}

void AddWorkflowForms(appshell::FormTable& table)
{
    for (const FormRow& row : Rows()) {
        // Passes over the start forms, which InstallVelorTables has already registered. For
        // example, "frmIntro" is skipped and "frmClients" is added. Without the test, an empty
        // creator would be handed to the table under a name that already has a working one.
        if (row.creator) {
            table.add(QString::fromLatin1(row.name), row.creator);
        }
    }
}

void InstallWorkflowContinuations()
{
    // Each continuation is found by the parent form's name, so these strings must match the names
    // in Rows. They are set after ClearParentContinuations has run; the one for "frmIntro" comes
    // from InstallStartContinuations.
    appshell::SetParentContinuation(QStringLiteral("frmMain"), workflow::ContinueMainSteps);
    appshell::SetParentContinuation(QStringLiteral("frmJewelrys"), workflow::ContinueJewelrys);
    appshell::SetParentContinuation(QStringLiteral("frmMets"), workflow::ContinueMetalSteps);
    appshell::SetParentContinuation(QStringLiteral("frmGemStone"), workflow::ContinueGemStoneSteps);
    appshell::SetParentContinuation(QStringLiteral("frmPers"), workflow::ContinuePearlSteps);
    appshell::SetParentContinuation(QStringLiteral("frmMiscs"), workflow::ContinueMiscSteps);
    appshell::SetParentContinuation(QStringLiteral("frmWatch"), workflow::ContinueWatchSteps);
}

void DeleteVelorTempPictures()
{
    // Asks for a form that is already there, so none has to be created just to be unloaded. A null
    // result means there is nothing to unload.
    if (platform::ui::Form* pictures = VelorForms().existing(QStringLiteral("frmGemPic"))) {
        pictures->UnloadForm();
    }
    // Both removals run whether or not the picture form was found, and only after it has been
    // unloaded.
    workflow::DeleteWorkflowPictures();
    workflow::DeletePreviewPages();
}

} // namespace velor
