// The photo converter: started by the programs with the folder it works in, it watches the clipboard,
// unpacks each picture asked for ("VELORConv" + path: path + ".cmp" into path, the format of LzhFormat.h)
// and answers "VELORDone" or "VELOREror"; it ends on "VELORShut", or after an hour without a command in
// case the program that started it is gone.
//   lzh [folder]    folder: where the files are (default: BMPS of the program folder)

#include "programs/lzh/ConverterSession.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString folder;
    if (args.size() > 1) {
        folder = args[1];
    } else {
        const QByteArray home = qgetenv("VELOR_HOME");
        folder = (home.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(home)) +
                 QStringLiteral("/BMPS");
    }
    lzh::ConverterSession session(folder);
    QClipboard* clipboard = QGuiApplication::clipboard();

    QElapsedTimer sinceCommand;
    sinceCommand.start();
    constexpr qint64 kIdleLimitMs = 60LL * 60 * 1000;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QString answer;
        switch (session.Observe(clipboard->text(QClipboard::Clipboard), answer)) {
        case lzh::ConverterSession::Action::Shut:
            app.quit();
            return;
        case lzh::ConverterSession::Action::Answer:
            clipboard->clear(QClipboard::Clipboard);
            clipboard->setText(answer, QClipboard::Clipboard);
            session.Answered(answer);
            sinceCommand.restart();
            return;
        case lzh::ConverterSession::Action::None:
            if (sinceCommand.elapsed() > kIdleLimitMs)
                app.quit();
            return;
        }
    });
    poll.start(200);
    return app.exec();
}
