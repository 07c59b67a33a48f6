// Every form of the program's table, and the shell's own windows, opened at their design size:
// no label, button, option or grid text may be cut off. Every form of the table, opened through the
// form stack with the longest contents users meet, fits the main window of a 1366 x 768 screen with
// its buttons inside, takes the focus each way the stack shows it, closes by its close box only as
// its Cancel does (or not at all), and keeps no choice after a double click on an option.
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
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Twips.h"
#include "programs/Velor/StartForms.h"
#include "programs/Velor/VelorFormTable.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/FormChecks.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/StackChecks.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TextFit.h"
#include "workflow/ListForms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>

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
            const QString source = testsupport::GeneratedFile(QString::fromLatin1(name));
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

class EveryFormTest : public FormsFitTest {
protected:
    void SetUp() override
    {
        FormsFitTest::SetUp();
        platform::ui::SetScreenSizeTwips(QSize(platform::ui::PixelsToTwips(1366), platform::ui::PixelsToTwips(768)));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        table.clear();
        delete appshell::MDIMain();
        platform::ui::SetScreenSizeTwips({});
        FormsFitTest::TearDown();
    }

    testsupport::EveryFormWalk walk{table};
};

TEST_F(EveryFormTest, FitsTakesTheFocusAndLeavesOnlyThroughTheStack)
{
    // The longest contents users meet: long names, descriptions of 700 characters, a photo file name of
    // 255 bytes and a saved diamond opened again.
    curClient.txtFirst = QStringLiteral("Maximiliana Theodora");
    curClient.txtLast = QStringLiteral("Worthington-Fairweather");
    const QString longText =
        QStringLiteral("Lady's 18K yellow gold diamond solitaire ring with six prongs, hand engraved shank. ")
            .repeated(9)
            .left(700);
    curJewelry.txtDesc = longText;
    curMisc.txtDesc = longText;
    curGem.numDiamond_Rec = -1;
    curGem.numStone = 76;
    curGem.txtStone = QStringLiteral("Diamond");
    curGem.numShape = 0;
    curGem.txtShape = QStringLiteral("Round Brilliant cut");
    curGem.numType_Of_Weight = 2;
    curGem.txtType_Of_Weight = QStringLiteral("Estimated weight");
    curGem.numQuantity = 1;
    curGem.txtQuantity = QStringLiteral("1");
    curGem.txtLength = QStringLiteral("6.49");
    curGem.txtWidth = QStringLiteral("6.45");
    curGem.txtDepth = QStringLiteral("3.99");
    curGem.numGirdleVisible = 1;
    curGem.txtDesc = longText;
    curPhoto.txtPicture = appshell::txtPhotosPath + QString(251, QLatin1Char('p')) + QStringLiteral(".jpg");

    QStringList names = velor::VelorFormNames();
    names << QStringLiteral("frmGemWeight"); // a second time
    QStringList faults;
    for (const QString& name : names) {
        if (table.contains(name)) {
            faults << walk.check(name);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// In a group with nothing chosen, the arrow keys choose the option they move to, as they do once a
// choice exists: Tab enters the group at its first option, and every arrow moves the choice on.
TEST_F(EveryFormTest, AnArrowInAGroupWithNothingChosenChoosesTheOptionItMovesTo)
{
    struct Row {
        const char* form;
        const char* group;
        std::vector<Qt::Key> keys;
        const char* chosen;
        const char* clickedFirst = nullptr; // an option that shows the group
    };
    const std::vector<Row> rows{
        {"frmCertype", "btnAppraisalType", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "Insurance Appraisal"},
        {"frmGemWeight", "btnActualEstimated", {Qt::Key_Right}, "Estimated", "btnWeight_0"},
        {"frmJewelry", "btnWorkflow", {Qt::Key_Down, Qt::Key_Down}, "Imported"},
        {"frmPearlSize", "btnNature", {Qt::Key_Down}, "Fresh water cultured"},
    };
    // A new stone and a new pearl, as their steps start them.
    ClearCurrentStone();
    ClearCurrentPearl();
    appshell::frmMDIMain* main = appshell::CreateMDIMain();
    main->LoadForm();
    main->Show();
    QApplication::processEvents();
    testsupport::ScriptedUi ui;
    ui.messages.onUnexpected = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        appshell::InitFormStack();
        appshell::PushAndShowForm(QString::fromLatin1(row.form));
        QApplication::processEvents();
        platform::ui::Form* form = appshell::TopForm();
        ASSERT_NE(form, nullptr);
        auto* group = form->findChild<platform::ui::OptionGroup*>(QString::fromLatin1(row.group));
        ASSERT_NE(group, nullptr);
        if (row.clickedFirst) {
            auto* option = form->findChild<QAbstractButton*>(QString::fromLatin1(row.clickedFirst));
            ASSERT_NE(option, nullptr);
            testsupport::MouseClick(option);
        }
        ASSERT_EQ(group->chosen(), -1);
        QWidget* entry = nullptr;
        for (QWidget* stop : platform::ui::TabStops(form)) {
            if (group->indexOf(qobject_cast<QAbstractButton*>(stop)) >= 0) {
                entry = stop;
            }
        }
        ASSERT_NE(entry, nullptr);
        entry->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), entry);
        for (const Qt::Key key : row.keys) {
            testsupport::PressKey(QApplication::focusWidget(), key);
        }
        QAbstractButton* chosen = group->option(group->chosen());
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->text().remove(QLatin1Char('&')), QString::fromLatin1(row.chosen));
        EXPECT_EQ(QApplication::focusWidget(), chosen);
        if (group->remembered()) {
            EXPECT_EQ(*group->remembered(), group->chosen());
        }
    }
}

} // namespace
