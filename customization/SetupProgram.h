#pragma once

// The spine of the customization program: its start after the welcome window, the start of
// customizing one layout kind with the sample client loaded, the price-catalogue program choice and
// the continuation of the setup menu in the form stack.

#include <QString>

#include <cstdint>

namespace platform::ui {
class Form;
}

namespace customization {

// The main window, the paths of both databases (DB_Path, else the program folder), the sample database
// and the program folder's PHOTOS, then the login list and the hidden picture form. No repair is offered.
void StartSetupProgram();
// The same paths without any window: the data folder is DB_Path, else the program folder.
void SetSetupPaths();

// Loads every setting, reads the next certificate number, loads the sample client and opens the setup
// menu for the kind (3 certificate, 4 mini certificate).
void EnterSetupMode(int16_t kind);
// The first client of the sample database, under a sample name and address, with its appraisals (the
// last one stays current). A sample database without a client ends the program with "DB3".
void LoadSampleClient();

// The open dialog for the price-catalogue program; "" when cancelled.
QString ChooseCatalogProgram();

// The setup menu's continuation in the form stack: code 1 shows the top form again; other codes do
// nothing. InstallSetupContinuations puts it in the stack's table (a parent without one shows "Error"
// and ends the program).
void ContinueSetupMain(platform::ui::Form* form, int16_t returnCode);
void InstallSetupContinuations();

inline const QString kCatalogProgramFilter =
    QStringLiteral("Executables (*.exe)|*.exe|Command files (*.com)|*.com|Batch files (*.bat)|*.bat"
                   "|All Files (*.*)|*.*");

} // namespace customization
