#pragma once

namespace appshell {
class FormTable;
}

namespace velor {

// The forms from the login list to the start menu: "frmLogins", "frmLogin" (the login editor),
// "frmIntro", "frmAbout" and the hidden picture form "frmGemPic".
void AddStartForms(appshell::FormTable& table);
// The start menu's continuation ("frmIntro": programs::ContinueIntro).
void InstallStartContinuations();

} // namespace velor
