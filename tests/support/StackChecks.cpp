#include "tests/support/StackChecks.h"

#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "tests/support/FormChecks.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QMdiArea>
#include <QPushButton>

namespace testsupport {

namespace {

const QString kParent = QStringLiteral("frmParentStandIn");
const QString kChild = QStringLiteral("frmChildStandIn");

// The least a form needs here: one button that can hold the focus, found again by its name when
// the walk starts.
class StandInForm : public platform::ui::Form {
public:
    explicit StandInForm(const QString& name) : Form(name)
    {
        auto* cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
        cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
        resize(200, 60);
    }
};

// The name of the form on top of the stack; a negative top means an empty stack and gives a null
// text, which matches no form's name.
QString TopName()
{
    return appshell::frmStack.top < 0
               ? QString()
               : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
}

// Closes the window with No ready as the answer. A form without a close box must stay and ask
// nothing; one that asks must stay on No and is then closed again with Yes; one that does not ask
// must have left at the first close.
QStringList CloseBoxFaults(platform::ui::Form* form, const QString& name, ScriptedUi& ui)
{
    QStringList faults;
    ui.messages.clear();
    ui.messages.answer(platform::ui::MsgResult::No);
    form->outerWindow()->close();
    QApplication::processEvents();
    const std::size_t asked = ui.messages.count();
    // The name is compared first, so a form no longer on top is not asked whether it is visible.
    const bool stayed = TopName() == name && form->Visible();
    if (!form->hasControlBox()) {
        if (!stayed || asked > 0) {
            faults << QStringLiteral("without a close box, a close asked or closed it");
        }
        // The No may not have been used, and ScriptedUi fails the test for answers left over at
        // its end.
        ui.messages.clear();
        return faults;
    }
    if (asked > 0) {
        if (!stayed) {
            faults << QStringLiteral("close box: No did not keep it");
        }
        if (ui.messages.last().request.text == appshell::QuestionText(appshell::GetLabelText(QStringLiteral("3")))) {
            ui.messages.clear();
            return faults; // Yes ends the program
        }
        ui.messages.clear();
        ui.messages.answer(platform::ui::MsgResult::Yes);
        form->outerWindow()->close();
        QApplication::processEvents();
    }
    ui.messages.clear();
    // Leaving as Cancel means the parent is on top and visible again and numDialogOK is 0. The
    // parent's visibility is asked only once it is known to be on top.
    if (TopName() != kParent || !appshell::TopForm()->Visible() || appshell::numDialogOK != 0) {
        faults << QStringLiteral("close box: did not leave as Cancel (top: %1)").arg(TopName());
    }
    return faults;
}

} // namespace

// The name is captured by value, as the maker may be called long after the loop and its list are
// gone.
EveryFormWalk::EveryFormWalk(appshell::FormTable& table)
{
    for (const QString& name : {kParent, kChild}) {
        table.add(name, [name] { return new StandInForm(name); });
    }
}

QStringList EveryFormWalk::check(const QString& name)
{
    QStringList faults;
    auto fault = [&](const QString& what) { faults << name + QLatin1Char(' ') + what; };
    if (!appshell::MDIMain() || !appshell::MDIMain()->isLoaded()) {
        // None yet, or a form before this one ended the program: a main window as the program starts it.
        delete appshell::MDIMain();
        appshell::frmMDIMain* main = appshell::CreateMDIMain();
        main->LoadForm();
        main->Show();
        QApplication::processEvents();
    }
    // The room a form must fit in, measured before the form opens.
    const QSize client = appshell::MDIMain()->mdiArea()->viewport()->size();
    ScriptedUi ui;
    ui.messages.onUnexpected = nullptr; // a form may ask on an empty database: its default answer
    ui.dialogs.onUnexpected = nullptr;
    appshell::InitFormStack();
    appshell::PushAndShowForm(kParent);
    // The focus is put on the button as if it had been pressed to open the form.
    appshell::TopForm()->findChild<QWidget*>(QStringLiteral("cmdOpen"))->setFocus();
    try {
        appshell::CallForm(name, 0);
    } catch (const std::exception& error) {
        fault(QStringLiteral("did not open: ") + QString::fromUtf8(error.what()));
        return faults;
    }
    platform::ui::Form* form = appshell::TopForm();
    if (TopName() != name || !form->Visible()) {
        return faults;
    }
    QApplication::processEvents();
    for (const QString& line : OutOfBounds(form, client)) {
        fault(line);
    }
    // With VELOR_GRABS naming an existing folder, a picture of each opened form is saved there
    // under the form's name.
    if (const QString grabs = qEnvironmentVariable("VELOR_GRABS"); !grabs.isEmpty()) {
        form->outerWindow()->grab().save(grabs + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    if (const QString problem = FocusProblem(form); !problem.isEmpty()) {
        fault(QStringLiteral("opened: ") + problem);
    }
    // Back from a child it stayed shown under, and from one it was hidden for (hiding a window moves
    // its focus on to the next control).
    QWidget* focused = QApplication::focusWidget();
    // Both roads open the same child and leave it by Cancel; only the opening call differs. A
    // focus problem is reported in place of a moved focus, so each road adds one line at the most.
    for (const auto& [open, road] : {std::pair{&appshell::CallForm, QStringLiteral("back from a child: ")},
                                     std::pair{&appshell::GoToForm, QStringLiteral("back from a child it hid for: ")}}) {
        open(kChild, 0);
        appshell::CloseFormCancel();
        if (const QString problem = FocusProblem(form); !problem.isEmpty()) {
            fault(road + problem);
        } else if (QApplication::focusWidget() != focused) {
            fault(road + QStringLiteral("the focus moved to ") + QApplication::focusWidget()->objectName());
        }
    }
    ui.messages.pressEnter();
    platform::ui::MsgBox(QStringLiteral("Note"), platform::ui::MsgStyle::OKOnly, QStringLiteral("VELOR"));
    if (const QString problem = FocusProblem(form); !problem.isEmpty()) {
        fault(QStringLiteral("after a message box: ") + problem);
    }
    for (const QString& line : TabRoundProblems(form)) {
        fault(line);
    }
    for (const QString& line : OptionKeyProblems(form)) {
        fault(line);
    }
    for (const QString& line : DoubleClickProblems(form)) {
        fault(line);
    }
    for (const QString& line : CloseBoxFaults(form, name, ui)) {
        fault(line);
    }
    // The closed forms may be waiting for a deferred delete, which processEvents does not carry
    // out; it is sent by hand so that they are gone before the next form is checked, which then
    // gets a new main window.
    if (!appshell::MDIMain() || !appshell::MDIMain()->isLoaded()) {
        fault(QStringLiteral("ended the program"));
        appshell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui.messages.clear();
    return faults;
}

} // namespace testsupport
