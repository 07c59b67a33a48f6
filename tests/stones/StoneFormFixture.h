/*
 * Sets up a small running shell for one stone step form. SetUp clears the current records,
 * registers plain forms under four names, hands the table's factory to the shell and pushes the
 * parent; a test then calls open() and drives the form with synthetic mouse events. Factory and
 * form stack are global, so TearDown empties them again.
 */
#pragma once

// Runs a stone step form on the form stack over a stand-in parent, with scripted message boxes.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace stonetest {

class StoneFormTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        home.installShipped(QStringLiteral("APPRAISE.CMG"));
        ui = std::make_unique<testsupport::ScriptedUi>();
        appraisaldb::ClearCurrentJewelry();
        appraisaldb::ClearCurrentStone();
        appraisaldb::numDataChanged = 0;
        // The lambda keeps only the pointer, which stays valid because it points to a string
        // literal.
        for (const char* name : {"frmParent", "frmEnhance", "frmInstruments", "frmIconDial"})
            table.add(QString::fromLatin1(name), [name] { return new platform::ui::Form(QString::fromLatin1(name)); });
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmParent"));
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        table.clear();
        // Released last, so the scripted boxes are still in place while the stack and the table
        // are taken down.
        ui.reset();
    }

    // Opens the step as its opener does (the parent hides).
    template <class F> F* open(const QString& name)
    {
        // A test may have emptied the stack; the step still needs a parent beneath it.
        if (!appshell::TopForm())
            appshell::PushAndShowForm(QStringLiteral("frmParent"));
        appshell::GoToForm(name, -1);
        // Gives null when the top form is not an F, for instance because the step did not open.
        return qobject_cast<F*>(appshell::TopForm());
    }
    QString topName() const { return appshell::TopForm() ? appshell::TopForm()->formName() : QString(); }

    // The message texts shown so far.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto& box : ui->messages.shown())
            texts << box.request.text;
        return texts;
    }
    static QString warning(const char* key, const QString& extra = QString())
    {
        return appshell::MessageBoxText(QString::fromLatin1(key), extra);
    }

    static void mouse(QWidget* target, QEvent::Type type, QPoint at)
    {
        // On release no button is held any more, though the event still names the left one, as Qt
        // reports it.
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void click(QWidget* target, QPoint at = {2, 2})
    {
        mouse(target, QEvent::MouseButtonPress, at);
        mouse(target, QEvent::MouseButtonRelease, at);
    }
    static void doubleClick(QWidget* target, QPoint at = {2, 2})
    {
        click(target, at);
        // Qt sends the second press of a double click as MouseButtonDblClick, so there is no
        // second plain press.
        mouse(target, QEvent::MouseButtonDblClick, at);
        mouse(target, QEvent::MouseButtonRelease, at);
    }

    appshell::FormTable table;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace stonetest
