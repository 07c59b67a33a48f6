#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modSrvMain.h"
#include "programs/Reports/ReportsProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reports"));
    // The program ends when its main window unloads, not when a window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);

    bool ended = false;
    appshell::SetProgramEnd([&ended] {
        ended = true;
        QCoreApplication::quit();
    });
    reports::InstallReportsTables();
    appshell::SubMain();
    // The main window can already have gone while the welcome sequence ran.
    const int result = ended ? 0 : QApplication::exec();
    // Forms must go while the application still exists.
    reports::ReportsForms().clear();
    return result;
}
