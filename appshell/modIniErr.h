#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/ui/Messages.h"

class QWidget;

namespace appshell {

// ---- Messages by key (texts in APPRAISE.CMG) ----

// Beep, normal pointer, then a box titled "VELOR - Message": the key, a line break, the key's
// text, two line breaks and the extra text (each break the single character 13). style is the
// icon (16 critical, 48 exclamation, 64 information); the box has an OK button.
platform::ui::MsgResult ShowMessage(const QString& key, const QString& extra, int style);
platform::ui::MsgResult ShowCritical(const QString& key, const QString& extra);
platform::ui::MsgResult ShowInfo(const QString& key, const QString& extra);
void ShowInfoKey(const QString& key);
platform::ui::MsgResult ShowWarning(const QString& key, const QString& extra);
// A warning about one field of a form: the field is brought into view (the tab page it stands on is
// shown) and has the focus when the box has gone, however the box was closed, so what the user types
// next goes where the box asked for it.
platform::ui::MsgResult ShowWarningAt(QWidget* field, const QString& key, const QString& extra);

// The critical box with the error number (with its sign position) and the extra text on the
// last line, then the end of the program through platform::ui::EndAfterFatalError.
[[noreturn]] void FatalError(const QString& key, int16_t errorNumber, const QString& extra);

// Yes/No question titled "Velor - Confirm Operation": label "1", two line breaks, the text;
// No is the default button. True only for Yes.
bool ConfirmYesNo(const QString& text);
// The question asked before changed data are discarded (label "17").
bool ConfirmCancelChanges();

// The text of a box before it is shown (also used by tests).
QString MessageBoxText(const QString& key, const QString& extra);
QString QuestionText(const QString& text);

inline const QString kMessageCaption = QStringLiteral("VELOR - Message");
inline const QString kConfirmCaption = QStringLiteral("Velor - Confirm Operation");

// ---- Texts and settings: read afresh on every call, at most 254 characters, "" when missing ----

QString GetMessageText(const QString& key);  // [Messages] of APPRAISE.CMG
QString GetLabelText(const QString& label);  // [Labels] of APPRAISE.CMG
QString ReadIniString(const QString& section, const QString& key); // appraise.ini
// False when appraise.ini could not be written (a read-only file is left as it is).
bool WriteIniString(const QString& section, const QString& key, const QString& value);
// The appraise.ini that ReadIniString and WriteIniString use.
QString IniFilePath();
// Whether appraise.ini gives the value back as written: within the length read back, no control
// character, no blanks around it.
bool IniHoldsValue(const QString& value);

inline constexpr int kProfileTextLimit = 254;

// ---- Paths and texts ----

// From the last "." of the whole text to its end; the whole text when it has no ".".
QString GetFileExtension(const QString& text);
// The extension of the file-name part only (".bmp"), when it is made of letters and digits;
// "" otherwise. For names built from another file's extension.
QString GetFileNameExtension(const QString& path);
// wantFolder: the part before the last "/" or "\" ("" when none); else the part after it (the
// whole path when none).
QString SplitPath(bool wantFolder, const QString& path);
// A normal file (not a folder, not hidden) whose name matches without regard to case; false for
// wildcard patterns and folders that cannot be listed.
bool FileExists(const QString& path);
// 1-based positions.
QString InsertText(const QString& text, int position, const QString& insertion);
QString DeleteText(const QString& text, int position, int count);

// ---- Waiting and the desktop ----

// Waits while window events keep running; 0 or less returns at once. A wait that spans
// midnight keeps its length.
void Pause(float seconds);
// Seconds since midnight, as the pause reads them. Tests replace it (an empty function: the
// real time of day).
using TimeOfDayClock = std::function<double()>;
TimeOfDayClock SetPauseClock(TimeOfDayClock clock);
// Seconds from start to reading, both seconds since midnight, across midnight too.
double ElapsedSinceMidnightReading(double start, double reading);

// Opens a document in its program, or an address in the browser; "" opens the support address.
// Failures are not reported.
void OpenDocument(const QString& document);

} // namespace appshell
