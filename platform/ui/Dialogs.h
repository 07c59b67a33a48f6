#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;

namespace platform::ui {

enum class DialogKind { OpenFile, SaveFile, Folder, PrinterSetup };

// Dialog flags as the original programs pass them; recorded as given, and the ones that change
// behaviour here are honoured.
namespace DialogFlag {
inline constexpr int OverwritePrompt = 2;
inline constexpr int HideReadOnly = 4;
inline constexpr int ShowHelp = 16;
inline constexpr int PrintSetup = 64;
inline constexpr int FileMustExist = 4096;
} // namespace DialogFlag

struct FileDialogRequest {
    QString title;
    QString filter;      // "Description|patterns|Description|patterns", patterns split by ";"
    int filterIndex = 1; // 1-based pair of the filter shown first
    QString startFolder;
    QString fileName; // proposed name, bare or with a folder
    int flags = 0;
};

struct PrinterSetupRequest {
    int flags = DialogFlag::PrintSetup;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Each gives the chosen path, or "" when the user cancels.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    virtual QString selectFolder(const FileDialogRequest& request) = 0;
    // Lets the user choose the printer and its set-up; true when accepted. printer may be null.
    virtual bool printerSetup(const PrinterSetupRequest& request, QPrinter* printer) = 0;
};

DialogService& Dialogs();
DialogService* SetDialogService(DialogService* service); // nullptr: back to the Qt dialogs

// "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|All Files (*.*)|*.*" in Qt's form:
// "Bitmaps (*.bmp *.dib);;All Files (*)". A description's own trailing pattern list is replaced.
QStringList QtNameFilters(const QString& pairs);
// The extension a save dialog gives a typed name that has none: that of the filter's first pattern when it
// is "*." and a plain extension ("SDB" of "Copies (*.SDB)"), else none ("*", "appraise.mdb", "*.t?t").
QString FilterSuffix(const QString& qtFilter);

// Dialogs of tests: answers from a queue (a path, cancel, or Qt's own dialog for the test to drive),
// records every dialog asked for. A dialog with the queue empty is reported to onUnexpected (default:
// stderr) and cancelled.
class ScriptedDialogs : public DialogService {
public:
    struct Asked {
        DialogKind kind;
        FileDialogRequest request; // empty for the printer set-up
        int printerFlags = 0;
        QString answer; // "" for a cancel
        bool accepted;
        bool scripted;
        QString paper; // the printer set-up: the paper it showed (QPageSize key, "A4")
    };

    ScriptedDialogs(); // installs itself
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answerPath(const QString& path);                // next file or folder dialog returns this
    void cancel();                                       // next dialog is cancelled
    // The next printer set-up is accepted, with the printer and the paper (QPageSize's key, "Letter")
    // chosen in it; an empty one keeps the printer's.
    void acceptPrinter(const QString& printerName = {}, const QString& paperKey = {});
    // The next dialog is Qt's own, non-native, modal one in the mode the request asks for; the test answers
    // it as a user would (it is QApplication::activeModalWidget() while it is open).
    void showRealDialog();
    std::size_t pendingAnswers() const { return queue_.size(); }

    const std::vector<Asked>& asked() const { return asked_; }
    const Asked& last() const;
    std::size_t count() const { return asked_.size(); }
    std::size_t unexpectedCount() const { return unexpected_; }

    std::function<void(DialogKind, const QString& why)> onUnexpected;

    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString selectFolder(const FileDialogRequest& request) override;
    bool printerSetup(const PrinterSetupRequest& request, QPrinter* printer) override;

private:
    struct Answer {
        bool accepted;
        QString text;
        bool real = false;
        QString paperKey;
    };
    std::optional<Answer> next(DialogKind kind);
    QString fileDialog(DialogKind kind, const FileDialogRequest& request);

    std::deque<Answer> queue_;
    std::vector<Asked> asked_;
    std::size_t unexpected_ = 0;
    DialogService* previous_ = nullptr;
};

} // namespace platform::ui
