/*
 * Creates the application object, sets up picture reading, the program name and the look, then
 * shows an empty 1024 by 720 main window until the event loop ends.
 */
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/ApplicationLook.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    appshell::InitPictureReading();
    appshell::SetProgramName(QStringLiteral("Marvane"));
    platform::ui::InstallApplicationLook(appshell::ProgramIconFile());
    QMainWindow window;
    window.setWindowTitle("Marvane");
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
