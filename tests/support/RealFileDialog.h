#pragma once

// Answers Qt's own file dialog as a user does: the test queues the real dialog on its scripted dialogs and
// this waits for it to be the active modal window, notes how it opened, types into its file name box and
// presses its accept button (or its Cancel button).

#include "platform/ui/Dialogs.h"

#include <QFileDialog>
#include <QString>
#include <QTimer>

#include <functional>

namespace testsupport {

struct SeenFileDialog {
    bool shown = false;
    bool refused = false; // the accept button left it open (the name was not taken), so it was cancelled
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool nonNative = false;
    bool confirmsOverwrite = false;
    QString directory;    // the folder it opened in
    QString proposedName; // its file name box as it opened
    QString nameFilter;   // the filter chosen as it opened
    QString defaultSuffix;
};

class RealFileDialog {
public:
    enum class Answer { Accept, Cancel, Escape }; // Escape: the key pressed in its file name box

    // Queues the real dialog on dialogs. typed replaces the file name box when it is not null (a null
    // text keeps the proposal); before, when given, acts on the dialog first (a click into another folder).
    RealFileDialog(platform::ui::ScriptedDialogs& dialogs, const QString& typed, Answer answer = Answer::Accept,
                   std::function<void(QFileDialog&)> before = {});
    RealFileDialog(const RealFileDialog&) = delete;
    RealFileDialog& operator=(const RealFileDialog&) = delete;

    const SeenFileDialog& seen() const { return seen_; }

private:
    void answerIfShown();

    QString typed_;
    Answer answer_;
    std::function<void(QFileDialog&)> before_;
    SeenFileDialog seen_;
    QTimer poll_;
};

} // namespace testsupport
