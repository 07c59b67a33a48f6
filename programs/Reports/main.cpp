#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    appshell::InitPictureReading();
    QMainWindow window;
    window.setWindowTitle("Reports");
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
