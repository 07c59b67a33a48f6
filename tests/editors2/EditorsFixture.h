#pragma once

// The settings in memory loaded from the shipped settings database, the editors in a form table above a
// stand-in setup menu, a stand-in image dialog, scripted boxes, dialogs and font dialogs, and a spelling
// check that records the texts it sees.

#include "appshell/FormTable.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/Form.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <functional>

namespace editorstest {

class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    void Load() override
    {
        if (onLoad)
            onLoad();
    }
    std::function<void()> onLoad;
};

class EditorsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor from the stand-in setup menu.
    template <typename T> T* open(const QString& name)
    {
        openForm(name);
        auto* form = qobject_cast<T*>(top());
        EXPECT_NE(form, nullptr) << name.toStdString();
        return form;
    }
    void openForm(const QString& name);
    platform::ui::Form* top() const;
    QString topName() const;

    template <typename T> T* control(const QString& name) const
    {
        T* found = top()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) const { control<QAbstractButton>(name)->click(); }
    // Types the text at the end of the box, key by key, through its key filter.
    void typeKeys(const QString& box, const QString& text) const;

    // The key (first line) of every message box shown.
    QStringList shownKeys() const;
    // Saves the top form's picture for a look.
    void grab(const QString& file) const;

    testsupport::ScriptedUi ui;
    platform::ui::ScriptedFontDialogs fonts;
    appshell::FormTable table;
    std::function<void()> iconDialogAction;
    QStringList spellChecked;   // the misspelt words the spelling check met, in order
    QStringList stopSpellingAt; // words at which the check is stopped
};

} // namespace editorstest
