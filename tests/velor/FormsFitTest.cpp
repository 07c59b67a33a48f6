// Every form of the program's table, and the shell's own windows, opened at their design size:
// no label, button, option or grid text may be cut off.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/frmSpell.h"
#include "appshell/frmVelorWelcome.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "programs/Velor/StartForms.h"
#include "programs/Velor/VelorFormTable.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TextFit.h"
#include "workflow/ListForms.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

namespace {

using namespace appraisaldb;

class FormsFitTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        // The pictures the forms show; a missing one would make its form ask again and again.
        const QDir pictures(testsupport::binDir() + QStringLiteral("/BMPS"));
        for (const QString& name : pictures.entryList(QDir::Files)) {
            ASSERT_TRUE(home.installShipped(QStringLiteral("BMPS/") + name)) << name.toStdString();
        }
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n[FileId]\r\nWWW=No\r\n");
        ini.close();
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB"}) {
            const QString source = QString::fromLatin1(
                std::string_view(name) == "marvane.MDB" ? VELOR_GENERATED_SETTINGS_MDB : VELOR_GENERATED_APPRAISE_MDB);
            ASSERT_TRUE(QFile::copy(source, home.filePath(QString::fromLatin1(name)))) << name;
        }
        appshell::SetDataFolder(home.path());
        QDir().mkpath(appshell::txtPhotosPath);
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser, G.G.");
        ClearCurrentClient();
        ClearCurrentJewelry();
        appshell::SetProgramEnd([] {});
        velor::AddStartForms(table);
        velor::AddWorkflowForms(table);
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        appshell::InitFormStack();
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        table.clear();
        appshell::SetFormFactory({});
        appshell::SetProgramEnd({});
        CloseRecordset(rsJewelryList);
        dbAppraise.Close();
        platform::system::ClearFixedNow();
    }

    // Loads and shows the widget, looks at it, and adds what is cut off to cut.
    void look(QWidget* window, const QString& name, const std::function<void()>& prepare = {})
    {
        testsupport::ScriptedUi ui;
        ui.messages.onUnexpected = nullptr; // a form may ask on an empty database: its default answer
        ui.dialogs.onUnexpected = nullptr;
        try {
            if (auto* form = qobject_cast<platform::ui::Form*>(window)) {
                form->LoadForm();
                form->Show();
            } else {
                window->show();
            }
            if (prepare) {
                prepare();
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << name.toStdString() << " did not open: " << error.what();
            return;
        }
        QApplication::processEvents();
        const QString grabs = qEnvironmentVariable("VELOR_GRABS");
        if (!grabs.isEmpty()) {
            QDir().mkpath(grabs);
            auto* form = qobject_cast<platform::ui::Form*>(window);
            (form ? form->outerWindow() : window)
                ->grab()
                .save(grabs + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        for (const QString& line : testsupport::CutOffTexts(window)) {
            cut << name + QStringLiteral(" ") + line;
        }
    }

    appshell::FormTable table;
    QStringList cut;
};

TEST_F(FormsFitTest, NoTextOfAnyFormIsCutOff)
{
    // The long texts that users meet: a long client name and an item description of two lines.
    curClient.txtFirst = QStringLiteral("Maximiliana Theodora");
    curClient.txtLast = QStringLiteral("Worthington-Fairweather");
    curJewelry.txtDesc = QStringLiteral("Lady's 18K yellow gold diamond solitaire ring\r\nwith six prongs");

    appshell::frmMDIMain* main = appshell::CreateMDIMain();
    look(main, QStringLiteral("frmMDIMain"));
    for (const QString& name : velor::VelorFormNames()) {
        if (!table.contains(name)) {
            continue;
        }
        look(table.instance(name), name);
    }
    look(appshell::CreateVelorWelcome(), QStringLiteral("frmVelorWelcome"));
    platform::spell::Misspelling word;
    word.text = QStringLiteral("A diamnd ring");
    word.word = {2, 6, QStringLiteral("diamnd")};
    word.suggestions = {QStringLiteral("diamond"), QStringLiteral("diamonds")};
    appshell::frmSpell spell(word);
    look(&spell, QStringLiteral("frmSpell"));

    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace
