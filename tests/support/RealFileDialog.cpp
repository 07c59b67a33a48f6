/*
 * Polls for Qt's file dialog and answers it from within the event loop that shows it. The first
 * tick that finds the dialog stops the timer, notes its state, lets the test's own step act on it,
 * and then cancels, presses Escape, or types a name and accepts. The timer belongs to the object,
 * which must therefore live until the dialog has closed.
 */
#include "tests/support/RealFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace testsupport {

namespace {

// Sends a press and a release for each character. The key code is 0, as the line edit takes the
// character from the event's text.
void Type(QLineEdit* box, const QString& text)
{
    // The box has the focus of an active window, as under a user's hands (the dialog follows the focus).
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll(); // what is typed replaces the proposal
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Looks the button up by its role, so its label does not matter; null when there is no button box
// or no such button.
QAbstractButton* Button(QFileDialog& dialog, QDialogButtonBox::ButtonRole role)
{
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box) {
        return nullptr;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == role) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

RealFileDialog::RealFileDialog(platform::ui::ScriptedDialogs& dialogs, const QString& typed, Answer answer,
                               std::function<void(QFileDialog&)> before)
    : typed_(typed), answer_(answer), before_(std::move(before))
{
    dialogs.showRealDialog();
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { answerIfShown(); });
    poll_.start(); // runs in the dialog's own event loop
}

void RealFileDialog::answerIfShown()
{
    // Null while no modal window is up or another kind is; the timer then simply ticks again.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
        return;
    }
    // Stopped first, since the steps below can run an event loop of their own, where another tick
    // would answer the dialog twice.
    poll_.stop();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen_.shown = true;
    seen_.acceptMode = dialog->acceptMode();
    seen_.fileMode = dialog->fileMode();
    seen_.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
    seen_.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen_.directory = dialog->directory().absolutePath();
    seen_.proposedName = name ? name->text() : QString();
    seen_.nameFilter = dialog->selectedNameFilter();
    seen_.defaultSuffix = dialog->defaultSuffix();
    if (before_) {
        before_(*dialog);
    }
    if (answer_ == Answer::Cancel) {
        dialog->reject();
        return;
    }
    if (answer_ == Answer::Escape) {
        QWidget* target = name ? static_cast<QWidget*>(name) : dialog;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        return;
    }
    if (name && !typed_.isNull()) {
        Type(name, typed_);
    }
    if (QAbstractButton* accept = Button(*dialog, QDialogButtonBox::AcceptRole)) {
        accept->click();
    }
    // The click has been dealt with by the time it returns, so a dialog still visible did not
    // accept. It is rejected here, or its event loop would go on waiting with the timer already
    // stopped.
    if (dialog->isVisible()) {
        seen_.refused = true;
        dialog->reject();
    }
}

} // namespace testsupport
