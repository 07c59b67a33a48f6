#include "appshell/ConverterExchange.h"

#include "appshell/modIniErr.h"
#include "platform/system/Desktop.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

namespace appshell {

namespace {

class QtClipboard : public ConverterClipboard {
public:
    bool Clear() override
    {
        QClipboard* clipboard = Get();
        if (!clipboard)
            return false;
        clipboard->clear(QClipboard::Clipboard);
        return true;
    }
    bool SetText(const QString& text) override
    {
        QClipboard* clipboard = Get();
        if (!clipboard)
            return false;
        clipboard->setText(text, QClipboard::Clipboard);
        return true;
    }
    bool ReadText(QString& text) override
    {
        QClipboard* clipboard = Get();
        if (!clipboard)
            return false;
        text = clipboard->text(QClipboard::Clipboard);
        return true;
    }

private:
    static QClipboard* Get()
    {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    }
};

ConverterClipboard*& InstalledClipboard()
{
    static ConverterClipboard* clipboard = nullptr;
    return clipboard;
}

ConverterClipboard& Clipboard()
{
    ConverterClipboard* installed = InstalledClipboard();
    return installed ? *installed : SystemConverterClipboard();
}

constexpr int kTries = 300;
constexpr float kRetrySeconds = 3.0f;

// A clipboard that is busy gets the same operation again after a while.
void UntilItWorks(const std::function<bool()>& operation)
{
    while (!operation())
        Pause(kRetrySeconds);
}

void PutOnClipboard(const QString& text)
{
    UntilItWorks([&] { return Clipboard().Clear() && Clipboard().SetText(text); });
}

QString ReadClipboard()
{
    QString text;
    UntilItWorks([&] { return Clipboard().ReadText(text); });
    return text;
}

QString ConverterProgramFile()
{
#ifdef Q_OS_WIN
    return kConverterProgram + QStringLiteral(".exe");
#else
    return kConverterProgram;
#endif
}

bool WaitForFile(const QString& file)
{
    for (int check = 0; check < kTries; ++check) {
        if (FileExists(file))
            return true;
        Pause(1);
    }
    return false;
}

} // namespace

ConverterClipboard& SystemConverterClipboard()
{
    static QtClipboard clipboard;
    return clipboard;
}

ConverterClipboard* SetConverterClipboard(ConverterClipboard* clipboard)
{
    ConverterClipboard* previous = InstalledClipboard();
    InstalledClipboard() = clipboard;
    return previous;
}

QString ConverterFolder()
{
    return platform::system::ProgramFile(QStringLiteral("BMPS"));
}

bool SendConverterCommand(const QString& command, const QString& file, const QString& caption)
{
    const QString commandText = kConverterPrefix + command + file;
    PutOnClipboard(commandText);

    if (command == QLatin1String("Init")) {
        // The converter takes the one folder it may read and write as its argument.
        platform::system::StartProgram(platform::system::FindProgram(ConverterProgramFile()), {ConverterFolder()});
        return false;
    }
    if (command != QLatin1String("Conv"))
        return false;

    const QString done = kConverterPrefix + QStringLiteral("Done");
    const QString error = kConverterPrefix + QStringLiteral("Eror");
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (ReadClipboard() == done)
            break;
        if (ReadClipboard() == error) {
            PutOnClipboard(commandText);
            break;
        }
        Pause(1);
    }

    bool found = false;
    for (;;) {
        found = WaitForFile(file);
        if (found)
            break;
        if (ConfirmYesNo(GetLabelText(QStringLiteral("35")) + QStringLiteral("\r\n\r\n") + caption))
            break;
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    return found;
}

} // namespace appshell
