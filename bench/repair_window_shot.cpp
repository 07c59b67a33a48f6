// TEMPORARY: screenshots of the repair's window under a real X server.
#include "appraisaldb/Opening.h"
#include "appshell/WorkWindow.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/Messages.h"
#include "workflow/StoredValuation.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

// Runs a repair of the APPRAISE.MDB in the first argument's folder and, from a callback that gets
// the work window's stage and percent, saves pictures of the screen to the second argument's
// folder. The third argument names the messages file. The messages collected meanwhile are printed
// at the end, cut to 300 characters.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    appshell::txtMessagesFile = QString::fromLocal8Bit(argv[3]);
    appshell::SetDataFolder(folder);
    workflow::InstallLinesValuation();
    platform::ui::ScriptedMessages messages;
    QWidget main;
    main.resize(900, 600);
    main.setWindowTitle(QStringLiteral("VELOR"));
    main.show();
    int last = -2;
    appshell::SetWorkWindowWatch([&](QWidget*, int stage, int percent) {
        // A stage's first call and each call at 50 percent take a picture: stage 1 at 0, 50 and 90
        // gives shot-1-0 and shot-1-50.
        if (stage != last || percent == 50) {
            QApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("%1/shot-%2-%3.png").arg(out).arg(stage).arg(percent));
            std::printf("shot %d %d\n", stage, percent);
            std::fflush(stdout);
        }
        last = stage;
    });
    appraisaldb::RepairDatabaseFile(folder + QStringLiteral("/APPRAISE.MDB"));
    for (const auto& shown : messages.shown()) {
        std::printf("%s\n", qPrintable(shown.request.text.left(300)));
    }
    return 0;
}
