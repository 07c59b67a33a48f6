// One start of a program as its main does it, ended the moment its login list is first painted; the
// welcome window's pauses pass at once (their clock jumps ahead at every reading). Built once for each
// program (STARTUP_PROGRAM 1 Velor, 2 Marvane, 3 Reports), linking what the program links, and once as a
// bare Qt window (0), ended when that is first painted, and once as the same window with one line of text
// in the programs' font (4): the part of any start that only fonts and text cost. startup_bench starts
// them again and again.

#if STARTUP_PROGRAM > 0 && STARTUP_PROGRAM < 4
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/system/SingleInstance.h"
#endif
#if STARTUP_PROGRAM == 1
#include "programs/Velor/VelorProgram.h"
#elif STARTUP_PROGRAM == 2
#include "programs/Marvane/MarvaneProgram.h"
#elif STARTUP_PROGRAM == 3
#include "programs/Reports/ReportsProgram.h"
#endif

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <cstdlib>

namespace {

// Ends the process at the first paint of the widget named name; nothing after it is measured.
class EndAtFirstPaint : public QObject {
public:
    explicit EndAtFirstPaint(const char* name) : name_(name) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String(name_)) {
#if STARTUP_PROGRAM > 0 && STARTUP_PROGRAM < 4
            // As a program's own end does: the next start then meets no lock of a dead copy, which a
            // user meets only after a crash.
            platform::system::ReleaseSingleInstance(appshell::ProgramName());
#endif
            std::_Exit(0);
        }
        return false;
    }

private:
    const char* name_;
};

} // namespace

int main(int argc, char** argv)
{
#if STARTUP_PROGRAM == 0 || STARTUP_PROGRAM == 4
    QApplication app(argc, argv);
    EndAtFirstPaint end("bare");
    app.installEventFilter(&end);
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    window.resize(640, 480);
#if STARTUP_PROGRAM == 4
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11); // the programs' own size
    auto* line = new QLabel(QStringLiteral("Select appraiser and function:"), &window);
    line->setFont(font);
    line->move(12, 12);
#endif
    window.show();
    return QApplication::exec();
#else
    appshell::ProgramApplication app(argc, argv);
#if STARTUP_PROGRAM == 1
    QApplication::setApplicationName(QStringLiteral("Velor"));
#elif STARTUP_PROGRAM == 2
    QApplication::setApplicationName(QStringLiteral("Marvane"));
#else
    QApplication::setApplicationName(QStringLiteral("Reports"));
#endif
    QApplication::setQuitOnLastWindowClosed(false);
    appshell::SetProgramEnd([] { std::_Exit(1); });
    double clock = 0;
    appshell::SetPauseClock([&clock] { return clock += 1000; });
    EndAtFirstPaint end("frmLogins");
    app.installEventFilter(&end);
#if STARTUP_PROGRAM == 1
    velor::InstallVelorTables();
#elif STARTUP_PROGRAM == 2
    marvane::InstallMarvaneTables();
#else
    reports::InstallReportsTables();
#endif
    appshell::SubMain();
    return QApplication::exec();
#endif
}
