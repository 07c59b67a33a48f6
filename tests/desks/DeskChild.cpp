// One desk of the office: a program (Velor, Reports or Marvane) started as its main starts it (its own
// install routine, its own start routine and start menu), on the data folder its program folder's
// appraise.ini names, that then runs the program's own routines and forms as the test commands
// (DeskProtocol.h). Every box it shows is written out; every question waits for the test's answer.
//
//   desk_child <Velor|Reports|Marvane> <appraiser's name>

#include "DeskDriver.h"

#include "appshell/EngineErrors.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using platform::ui::MsgResult;
using namespace desks::driver;

void Say(const QStringList& words)
{
    const QByteArray line = desks::Line(words).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

QStringList ReadCommand()
{
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::_Exit(0); // the test has gone
    }
    return desks::Words(QString::fromStdString(line));
}

// Every box is written out; a question waits for the test's answer.
class DeskMessages : public platform::ui::MessageService {
public:
    DeskMessages() { previous_ = platform::ui::SetMessageService(this); }
    ~DeskMessages() override { platform::ui::SetMessageService(previous_); }
    MsgResult show(const platform::ui::MessageRequest& request) override
    {
        if (request.buttons == platform::ui::MsgButtons::OK) {
            Say({QStringLiteral("box"), request.text});
            return MsgResult::OK;
        }
        Say({QStringLiteral("ask"), request.text});
        const QStringList answer = ReadCommand();
        const QString word = answer.value(1);
        for (const MsgResult result : request.results()) {
            static const char* names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
            if (word == QLatin1String(names[static_cast<int>(result)])) {
                return result;
            }
        }
        return request.defaultResult();
    }

private:
    platform::ui::MessageService* previous_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    appshell::ProgramApplication app(argc, argv);
    const QString program = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    QApplication::setApplicationName(program);
    QApplication::setQuitOnLastWindowClosed(false);
    DeskMessages messages;
    platform::ui::SetFatalExitHandler([](const platform::ui::FatalErrorInfo& info) {
        Say({QStringLiteral("fatal"), info.key, info.extra});
        std::_Exit(4);
    });
    appshell::SetProgramEnd([] {
        Say({QStringLiteral("ended")});
        std::_Exit(3);
    });
    if (!appshell::RunReportingEngineErrors([&] {
            if (!Start(program, QString::fromLocal8Bit(argc > 2 ? argv[2] : "Appraiser"))) {
                Say({QStringLiteral("fail"), QStringLiteral("start")});
                std::_Exit(2);
            }
        })) {
        Say({QStringLiteral("fail"), QStringLiteral("start")});
        std::_Exit(2);
    }
    Say({QStringLiteral("done"), QStringLiteral("ready")});
    Desk desk;
    for (;;) {
        const QStringList command = ReadCommand();
        if (command.value(0) == QLatin1String("quit")) {
            WaitForPictureCleanup();
            Say({QStringLiteral("done"), QStringLiteral("bye")});
            return 0;
        }
        QString result;
        // As the event loop runs a handler: an engine error it lets through is reported.
        appshell::RunReportingEngineErrors([&] { result = Run(desk, command); });
        QCoreApplication::processEvents();
        if (result.startsWith(QLatin1Char('!'))) {
            Say({QStringLiteral("fail"), result.mid(1)});
        } else {
            Say(QStringList{QStringLiteral("done")} + result.split(QLatin1Char('\t')));
        }
    }
}
