#include "appshell/EngineErrors.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Reports");
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
