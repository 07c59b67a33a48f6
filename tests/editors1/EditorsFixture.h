/*
 * Gives each editor test its own program folder, settings and window stack, so that a test can
 * click through an editor as a user would. SetUp first points the global file paths into the
 * temporary folder, then reads the settings, and at the end puts the menu at the bottom of the
 * form stack. A test then calls open() to place an editor above the menu, and uses the small
 * helpers to find widgets, type and read the last message box. Settings and form stack are
 * globals, so TearDown has to clear them for the next test.
 */
#pragma once

// The settings loaded from a fresh settings database, an editor opened from a stand-in setup menu through the
// form stack, and scripted message boxes.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "platform/ui/Form.h"
#include "settings/PrintSetup.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TextFit.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace editorstest {

using platform::ui::MsgResult;

// Stands at the bottom of the stack under the name that backOnMenu() looks for. Being activated
// merely raises a counter.
class StandInMenu : public platform::ui::Form {
public:
    StandInMenu() : Form(QStringLiteral("frmMain")) {}
    void Activate() override { ++activations; }
    int activations = 0;
};

// Builds the settings database on the first call and hands out the same path afterwards, so the
// build is paid for once per test run. Callers must copy the file and leave this one unchanged,
// since later tests start from it.
inline QString FreshSettingsFile()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        settings::BuildSettingsDatabase(folder->filePath(QStringLiteral("marvane.MDB")),
                                        testsupport::sourceDir() + QStringLiteral("/data/settings"));
    }
    return folder->filePath(QStringLiteral("marvane.MDB"));
}

class EditorsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Drops values a previous test left in the global settings before new ones are loaded.
        settings::ClearSettingsValues();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        QFile ini(appshell::txtIniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The separators and date format are fixed here so that expected texts such as "7.5" do
        // not depend on the machine. The file must be complete before ReadIntlSettings() runs.
        ini.write("[FileId]\nVersion=8.0\n[Intl]\nsShortDate=MM/dd/yyyy\nsCurrency=$\nsDecimal=.\nsThousand=,\n");
        ini.close();
        const QString db = home.filePath(QStringLiteral("marvane.MDB"));
        ASSERT_TRUE(QFile::copy(FreshSettingsFile(), db));
        // The owner may read and write the copy, whatever permissions it came with.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        appshell::txtSettingsDbFile = db;
        appshell::ReadIntlSettings();
        settings::LoadPrintSetup();
        // The start values for the tests' checks: the certificate is the kind being set up, and
        // the change mark is 0 until an editor stores something.
        customization::numSetupKind = settings::kCertificateKind;
        appraisaldb::numDataChanged = 0;

        table.add(QStringLiteral("frmMain"), [] { return new StandInMenu; });
        // The stack creates forms by name through this factory, so it has to be in place before
        // the menu is pushed.
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
    }

    void TearDown() override
    {
        // The stack is emptied first, then the factory is taken away before the table it came from
        // is cleared.
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        table.clear();
        settings::CloseSettingsDb();
        settings::ClearSettingsValues();
        customization::numSetupKind = settings::kCertificateKind;
    }

    // Opens the editor from the setup menu, as its button does.
    template <class F> F* open()
    {
        // The form type must have a kFormName and a constructor without arguments.
        table.add(F::kFormName, [] { return new F; });
        appshell::GoToForm(F::kFormName, 0);
        // Null when another form ended up on top, so callers check the result before using it.
        return dynamic_cast<F*>(appshell::TopForm());
    }

    QString topName() const
    {
        return appshell::frmStack.top < 0
                   ? QString()
                   : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    bool backOnMenu() const { return topName() == QLatin1String("frmMain"); }

    // The key (first line) and the extra text (last line) of the last box.
    QString lastKey() const { return ui.messages.last().request.text.section(QChar(13), 0, 0); }
    QString lastExtra() const { return ui.messages.last().request.text.section(QChar(13), -1); }
    // Looks for the label's text anywhere in the box, since a question may carry further text such
    // as a range. At least one box must have been shown.
    bool lastAsked(const QString& label) const
    {
        return ui.messages.last().request.text.contains(appshell::GetLabelText(label));
    }

    // Reports a missing widget but cannot stop the test, because it returns a value; the caller
    // then gets null.
    template <class W> W* child(const QWidget* form, const QString& name) const
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Options are named by group and index, for example btnDepthFactor_2.
    QAbstractButton* option(const QWidget* form, const QString& group, int index) const
    {
        return child<QAbstractButton>(form, QStringLiteral("%1_%2").arg(group).arg(index));
    }
    // The focus moves first, as it does for a user, and the text then replaces the whole content.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
    }

    // Every tab shown in turn: nothing cut off, and a picture of each in /tmp.
    static void lookAtTabs(QWidget* form, QTabWidget* tabs, const QString& name)
    {
        // Without a tab widget the form is looked at once, as tab 0. Otherwise the tab shown
        // before is put back at the end, so the look leaves the test's state alone.
        const int shown = tabs ? tabs->currentIndex() : 0;
        const int count = tabs ? tabs->count() : 1;
        for (int i = 0; i < count; ++i) {
            if (tabs)
                tabs->setCurrentIndex(i);
            const QStringList cut = testsupport::CutOffTexts(form);
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " tab " << i << ":\n" << cut.join(u'\n').toStdString();
            form->grab().save(QStringLiteral("/tmp/%1_%2.png").arg(name).arg(i));
        }
        if (tabs)
            tabs->setCurrentIndex(shown);
    }

    testsupport::ScriptedUi ui;
    appshell::FormTable table;
};

} // namespace editorstest
