/*
 * Shows the program's message boxes and reads the texts and settings behind them, with small
 * helpers for paths, strings, waiting and opening documents. A box starts from a key: its text is
 * looked up in the message file, joined with the extra text and shown by ShowMessage, to which the
 * critical, information and warning variants all lead. Texts and settings pass through
 * ReadLimited, which cuts them to one common length. File names come from the paths set at
 * start-up or, while those are empty, from the program folder.
 */
#include "appshell/modIniErr.h"

#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/profile/Profile.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Pointer.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTime>

namespace appshell {

using platform::ui::MsgResult;
namespace MsgStyle = platform::ui::MsgStyle;

namespace {

const QChar kBreak = QChar(13);

// Before start-up has set the paths (tools, tests of single routines) the files of the program
// folder are used.
QString FileOrDefault(const QString& file, const char* name)
{
    return file.isEmpty() ? platform::system::ProgramFile(QString::fromLatin1(name)) : file;
}

// A missing key gives an empty text, and a longer value is cut to 254 characters without notice.
// IniHoldsValue lets callers check the length before they write.
QString ReadLimited(const QString& file, const QString& section, const QString& key)
{
    return platform::profile::ReadProfileString(file, section, key, QString()).left(kProfileTextLimit);
}

double RealTimeOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

// Empty means the real time of day; Pause looks at it afresh for each reading.
TimeOfDayClock pauseClock;

// Separators of both systems; paths written on Windows use backslashes.
int LastSeparator(const QString& path)
{
    // Each search gives -1 when its separator is absent, so the larger result is the last of
    // either kind, or -1 for none. In "C:\a/b.txt" they are at 2 and 4, and 4 wins.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

QString MessageBoxText(const QString& key, const QString& extra)
{
    return key + kBreak + GetMessageText(key) + kBreak + kBreak + extra;
}

QString QuestionText(const QString& text)
{
    return GetLabelText(QStringLiteral("1")) + kBreak + kBreak + text;
}

MsgResult ShowMessage(const QString& key, const QString& extra, int style)
{
    platform::system::Beep();
    // A message can come up in the middle of work that shows the hourglass, and the user must be
    // able to answer with a normal pointer.
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    return platform::ui::MsgBox(MessageBoxText(key, extra), style, kMessageCaption);
}

MsgResult ShowCritical(const QString& key, const QString& extra)
{
    return ShowMessage(key, extra, MsgStyle::Critical);
}

MsgResult ShowInfo(const QString& key, const QString& extra)
{
    return ShowMessage(key, extra, MsgStyle::Information);
}

void ShowInfoKey(const QString& key)
{
    ShowMessage(key, QString(), MsgStyle::Information);
}

MsgResult ShowWarning(const QString& key, const QString& extra)
{
    return ShowMessage(key, extra, MsgStyle::Exclamation);
}

namespace {

// Shows every page of a tab control or stack that the field stands on, then gives it the focus.
void FocusField(QWidget* field)
{
    // Climbs from the field to its window, so nested tabs are all switched, the innermost first.
    for (QWidget* page = field; page && !page->isWindow(); page = page->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) {
            // A QTabWidget keeps its pages in an inner QStackedWidget. Switching through the tab
            // control keeps the selected tab in step with the page; a stack that stands alone is
            // switched directly.
            auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
            if (tabs && tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
            } else {
                stack->setCurrentWidget(page);
            }
        }
    }
    // Tested after the pages are switched, because a field on a hidden page counts as not visible
    // until then.
    if (field->isVisible() && field->isEnabled() && field->focusPolicy() != Qt::NoFocus) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace

MsgResult ShowWarningAt(QWidget* field, const QString& key, const QString& extra)
{
    if (!field) {
        return ShowWarning(key, extra);
    }
    // Focused before the box, the field is where the box gives the focus back; focused again after it, in
    // case closing the box moved it on.
    const QPointer<QWidget> target(field);
    FocusField(field);
    const MsgResult answer = ShowWarning(key, extra);
    if (target) {
        FocusField(target);
    }
    return answer;
}

void FatalError(const QString& key, int16_t errorNumber, const QString& extra)
{
    ShowCritical(key, platform::basic::Str(static_cast<int64_t>(errorNumber)) + QLatin1Char(' ') + extra);
    // This call must not return, since FatalError is declared noreturn.
    platform::ui::EndAfterFatalError(platform::ui::FatalErrorInfo{key, errorNumber, extra});
}

bool ConfirmYesNo(const QString& text)
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    // No is the default button, so pressing Enter without reading does not confirm.
    const int style = MsgStyle::YesNo + MsgStyle::Question + MsgStyle::DefaultButton2;
    return platform::ui::MsgBox(QuestionText(text), style, kConfirmCaption) == MsgResult::Yes;
}

bool ConfirmCancelChanges()
{
    return ConfirmYesNo(GetLabelText(QStringLiteral("17")));
}

// Other keys without a text give an empty string, so their box still shows the key and the extra
// text.
QString GetMessageText(const QString& key)
{
    const QString text = ReadLimited(FileOrDefault(txtMessagesFile, "APPRAISE.CMG"), QStringLiteral("Messages"), key);
    // The message file itself may be what is refused: why the program ends is said all the same.
    if (text.isEmpty() && key == QLatin1String("Err3")) {
        return QStringLiteral("This file of the program is not a plain file (it is a folder, a pipe or a device), so "
                              "it cannot be read and the program will close. Remove it or rename it, then start the "
                              "program again. File:");
    }
    return text;
}

QString GetLabelText(const QString& label)
{
    return ReadLimited(FileOrDefault(txtMessagesFile, "APPRAISE.CMG"), QStringLiteral("Labels"), label);
}

QString ReadIniString(const QString& section, const QString& key)
{
    return ReadLimited(IniFilePath(), section, key);
}

// The value is written at its full length, though reading cuts it; callers that need it back
// unchanged can ask IniHoldsValue first.
bool WriteIniString(const QString& section, const QString& key, const QString& value)
{
    return platform::profile::WriteProfileString(IniFilePath(), section, key, value);
}

QString IniFilePath()
{
    return FileOrDefault(txtIniFile, "appraise.ini");
}

bool IniHoldsValue(const QString& value)
{
    // A text of 254 characters passes the length test and one of 255 does not.
    return value.size() <= kProfileTextLimit && platform::profile::ProfileHoldsValue(value);
}

// Searches the whole text, folders included: "C:\a.b\file" gives ".b\file". GetFileNameExtension
// looks at the file name alone.
QString GetFileExtension(const QString& text)
{
    const int point = text.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? text : text.mid(point);
}

// The folder is removed first, so a point in a folder name does not count. "C:\a.b\photo.bmp"
// gives ".bmp", while "photo." and "photo.b-p" give an empty text. Only ASCII letters and digits
// are accepted.
QString GetFileNameExtension(const QString& path)
{
    const QString name = SplitPath(false, path);
    const int point = name.lastIndexOf(QLatin1Char('.'));
    if (point < 0 || point == name.size() - 1) {
        return QString();
    }
    for (int i = point + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!plain) {
            return QString();
        }
    }
    return name.mid(point);
}

// The separator belongs to neither part: "C:\pics\a.bmp" gives "C:\pics" and "a.bmp". A file
// directly under "/" gives an empty folder, the same as a path without a separator.
QString SplitPath(bool wantFolder, const QString& path)
{
    const int separator = LastSeparator(path);
    if (wantFolder) {
        return separator < 0 ? QString() : path.left(separator);
    }
    return separator < 0 ? path : path.mid(separator + 1);
}

bool FileExists(const QString& path)
{
    return !platform::system::FindFileIgnoringCase(path).isEmpty();
}

// Position 3 in "abcd" inserts after "ab". Positions below 1 insert at the front, and those past
// the end append.
QString InsertText(const QString& text, int position, const QString& insertion)
{
    const int at = std::clamp(position - 1, 0, static_cast<int>(text.size()));
    return text.left(at) + insertion + text.mid(at);
}

// Position 3 and count 2 turn "abcdef" into "abef". A count that runs past the end removes the
// rest, and a negative one removes nothing.
QString DeleteText(const QString& text, int position, int count)
{
    const int at = std::clamp(position - 1, 0, static_cast<int>(text.size()));
    const int n = std::clamp(count, 0, static_cast<int>(text.size()) - at);
    return text.left(at) + text.mid(at + n);
}

// A reading smaller than the start means midnight has passed: from 86390 to 5 is 5 + 10 = 15
// seconds. With both readings inside one day's range, the result stays below 86400.
double ElapsedSinceMidnightReading(double start, double reading)
{
    constexpr double kDay = 86400.0;
    return reading < start ? reading + (kDay - start) : reading - start;
}

TimeOfDayClock SetPauseClock(TimeOfDayClock clock)
{
    TimeOfDayClock previous = std::move(pauseClock);
    pauseClock = std::move(clock);
    return previous;
}

void Pause(float seconds)
{
    // Written with a negation so that a NaN also returns at once.
    if (!(seconds > 0.0f)) {
        return;
    }
    const auto now = [] { return pauseClock ? pauseClock() : RealTimeOfDay(); };
    const double start = now();
    for (;;) {
        // Handlers run in here, so the caller's forms and data may have changed when Pause
        // returns. At least one round of events runs for any positive wait.
        platform::ui::DoEvents();
        if (ElapsedSinceMidnightReading(start, now()) >= static_cast<double>(seconds)) {
            return;
        }
        // Let the processor rest between rounds; a few milliseconds do not show.
        if (!pauseClock) {
            QThread::msleep(5);
        }
    }
}

void OpenDocument(const QString& document)
{
    if (document.isEmpty()) {
        platform::system::OpenDocument(txtSupportAddress.isEmpty() ? kDefaultSupportAddress : txtSupportAddress);
        return;
    }
    platform::system::OpenDocument(document);
}

} // namespace appshell
