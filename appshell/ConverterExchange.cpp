#include "appshell/ConverterExchange.h"

#include "appshell/modIniErr.h"
#include "platform/system/Desktop.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <optional>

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
// A clipboard still failing after this many tries (about half a minute) is given up.
constexpr int kClipboardTries = 10;

// Set when the clipboard was given up; the rest of the converter run (up to the next "Init") sends
// nothing more, so a run over many pictures reports it once instead of once per picture.
bool clipboardLost = false;

// A clipboard that is busy gets the same operation again after a while, a bounded number of times;
// false (with the message, once per run) when it never worked.
bool UntilItWorks(const std::function<bool()>& operation, const QString& file)
{
    for (int attempt = 1; !operation(); ++attempt) {
        if (attempt >= kClipboardTries) {
            if (!clipboardLost)
                ShowWarning(QStringLiteral("Cnv1"), file);
            clipboardLost = true;
            return false;
        }
        Pause(kRetrySeconds);
    }
    return true;
}

bool PutOnClipboard(const QString& text, const QString& file)
{
    return UntilItWorks([&] { return Clipboard().Clear() && Clipboard().SetText(text); }, file);
}

std::optional<QString> ReadClipboard(const QString& file)
{
    QString text;
    if (!UntilItWorks([&] { return Clipboard().ReadText(text); }, file))
        return std::nullopt;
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
    const bool init = command == QLatin1String("Init");
    if (init)
        clipboardLost = false;
    else if (clipboardLost)
        return false;

    const QString commandText = kConverterPrefix + command + file;
    if (!PutOnClipboard(commandText, file))
        return false; // an "Init" that could not be written starts no converter

    if (init) {
        // The converter takes the one folder it may read and write as its argument.
        platform::system::StartProgram(platform::system::FindProgram(ConverterProgramFile()), {ConverterFolder()});
        return false;
    }
    if (command != QLatin1String("Conv"))
        return false;

    const QString done = kConverterPrefix + QStringLiteral("Done");
    const QString error = kConverterPrefix + QStringLiteral("Eror");
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::optional<QString> answer = ReadClipboard(file);
        if (answer && *answer == done)
            break;
        if (answer)
            answer = ReadClipboard(file);
        if (answer && *answer == error) {
            PutOnClipboard(commandText, file);
            if (!clipboardLost)
                break;
        }
        if (!answer || clipboardLost) {
            // Without the clipboard there is no one to wait for; a picture already written still counts.
            platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
            return FileExists(file);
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
