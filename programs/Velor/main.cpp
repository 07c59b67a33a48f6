#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modSrvMain.h"
#include "programs/Velor/VelorProgram.h"

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velor"));
    // The program ends when its main window unloads, not when a window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);

    bool ended = false;
    appshell::SetProgramEnd([&ended] {
        ended = true;
        QCoreApplication::quit();
    });
    velor::InstallVelorTables();
    appshell::SubMain();
    // The main window can already have gone while the welcome sequence ran.
    const int result = ended ? 0 : QApplication::exec();
    // Forms must go while the application still exists.
    velor::VelorForms().clear();
    return result;
}
