#pragma once

// The stone step forms on the form stack: a stand-in stone hub at the bottom (its continuation records how
// its step returned), the forms under test from the table, stand-ins for the pages they open, scripted
// message boxes and a spell check that accepts every word.

#include "appshell/FormTable.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "platform/spell/SpellSession.h"
#include "platform/ui/Form.h"
#include "tests/stones/StonesFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

#include <memory>
#include <vector>

namespace stonestest {

class StandInForm : public platform::ui::Form {
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    // Counts instead of calling the base, so a test can tell how often the page was activated.
    void Activate() override { ++activations; }
    int activations = 0;
};

inline void SendMouse(QWidget* w, QEvent::Type type)
{
    // An option may ignore clicks beyond its indicator and text, so the point stays near the left
    // edge: x is 6 on a control 200 wide, and 4 on one 8 wide.
    const QPointF pos(std::min(6, w->width() / 2), w->height() / 2.0); // on an option's indicator
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void UserClick(QWidget* w)
{
    SendMouse(w, QEvent::MouseButtonPress);
    SendMouse(w, QEvent::MouseButtonRelease);
}

inline void UserDoubleClick(QWidget* w)
{
    UserClick(w);
    SendMouse(w, QEvent::MouseButtonDblClick);
    SendMouse(w, QEvent::MouseButtonRelease);
}

// Texts that do not fit their control, as "name: text" (labels, buttons, options, frame titles).
inline QStringList TextsCutOff(const QWidget* root)
{
    QStringList cut;
    // isVisibleTo asks whether the control would show if root did, so root itself need not be on
    // screen.
    auto visibleIn = [root](const QWidget* w) { return w->isVisibleTo(root) && w->width() > 0; };
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!visibleIn(label) || label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect box = label->contentsRect();
        // A wrapped label is judged by the height it needs at its present width. A single line
        // must fit in width, and in height with 2 pixels to spare: a font 15 high passes in a box
        // of 13.
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : metrics.horizontalAdvance(label->text()) <= box.width() &&
                                                  metrics.height() <= box.height() + 2;
        if (!fits)
            cut << label->objectName() + QStringLiteral(": ") + label->text();
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // The size hint also counts the indicator or border, so this asks for more room than the
        // text alone.
        if (visibleIn(button) && !button->text().isEmpty() && button->sizeHint().width() > button->width())
            cut << button->objectName() + QStringLiteral(": ") + button->text();
    }
    for (const QGroupBox* frame : root->findChildren<QGroupBox*>()) {
        const QFontMetrics metrics(frame->font());
        // The title must leave 16 pixels free: one 90 wide needs a frame of at least 106.
        if (visibleIn(frame) && metrics.horizontalAdvance(frame->title()) + 16 > frame->width())
            cut << frame->objectName() + QStringLiteral(": ") + frame->title();
    }
    return cut;
}

class StoneFormsTest : public StonesTest {
protected:
    void SetUp() override
    {
        StonesTest::SetUp();
        ui = std::make_unique<testsupport::ScriptedUi>();
        // The former decider is kept so that TearDown can put it back for other tests.
        previousDecider =
            appshell::SetSpellDecider([](platform::spell::SpellChecker&, const platform::spell::Misspelling&) {
                return platform::spell::SpellDecision::Ignore();
            });
        for (const char* name : {"frmGemStone", "frmEnhance", "frmInstruments"}) {
            const QString formName = QString::fromLatin1(name);
            // Captured by value, because the lambda runs after this turn of the loop has ended.
            table.add(formName, [formName] { return new StandInForm(formName); });
        }
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        // The continuation holds this fixture's address, so it has to be cleared before the
        // fixture goes away.
        appshell::SetParentContinuation(QStringLiteral("frmGemStone"), [this](platform::ui::Form*, int16_t code) {
            // numDialogOK is read before the form is shown again, so nothing run by showing it can
            // alter the record.
            hubReturns.push_back({code, appshell::numDialogOK != 0});
            appshell::ShowTopForm();
        });
        appshell::InitFormStack();
        appraisaldb::numDataChanged = 0;
        appshell::PushAndShowForm(QStringLiteral("frmGemStone"));
    }

    void TearDown() override
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        appshell::SetSpellDecider(previousDecider);
        ui.reset();
        StonesTest::TearDown();
    }

    // Opens a step from the hub as its Attributes button does.
    template <class F> F* open(const QString& name, int16_t code = 4)
    {
        appshell::GoToForm(name, code);
        return dynamic_cast<F*>(appshell::TopForm());
    }

    QString topName() const
    {
        // top is an index into entries and is negative when the stack is empty.
        return appshell::frmStack.top < 0
                   ? QString()
                   : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
    template <class W> W* child(const QWidget* form, const QString& name) const
    {
        W* w = form->findChild<W*>(name);
        // A missing control fails the test by name but does not stop it; the caller then receives
        // null.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    struct HubReturn {
        int16_t code;
        bool ok;
    };
    // In order of return, so a step that comes back twice shows up as two entries.
    std::vector<HubReturn> hubReturns;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
    appshell::SpellDecider previousDecider;
};

} // namespace stonestest
