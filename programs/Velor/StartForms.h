#pragma once

namespace appshell {
class FormTable;
}

namespace velor {

// The forms from the login list to the start menu: "frmLogins", "frmLogin" (the login editor),
// "frmIntro", "frmAbout" and the hidden picture form "frmGemPic".
void AddStartForms(appshell::FormTable& table);
// The start menu's continuation ("frmIntro": ContinueIntro).
void InstallStartContinuations();
// The programs' closing of their databases at their end: the reads of the PHOTOS folder that saves left
// running are finished first (so no file of a replaced version and no plan is left to the next start),
// then the appraisal and settings files close.
void CloseProgramDatabases();

} // namespace velor
