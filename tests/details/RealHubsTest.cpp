// The details form in the program's own tables: the workflow menu opens it, its commands open the real
// component hubs by name, and its Finish goes through the menu's save.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Schema.h"
#include "appshell/modSrvMain.h"
#include "items/StepHubForm.h"
#include "platform/system/Clock.h"
#include "programs/Velor/VelorFormTable.h"
#include "stones/frmGemStone.h"
#include "tests/details/DetailsFixture.h"
#include "workflow/frmMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

namespace detailstest {
namespace {

class RealHubsTest : public DetailsTest {
protected:
    void SetUp() override
    {
        DetailsTest::SetUp();
        appshell::InitFormStack();
        appshell::SetDataFolder(home.path());
        QDir().mkpath(appshell::txtPhotosPath);
        const QString database = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CreateAppraisalDatabase(database);
        numActiveDb = 0;
        OpenAppraisalDatabase(database);
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser");
        numBulkMode = 0;
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtLast = QStringLiteral("Stone");
        ASSERT_TRUE(AddClient());
        velor::AddWorkflowForms(program);
        appshell::SetFormFactory(program.factory());
        appshell::ClearParentContinuations();
        velor::InstallWorkflowContinuations();
        appshell::PushAndShowForm(workflow::frmMain::kFormName);
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        program.clear();
        numActiveDb = 0;
        CloseAppraisalDatabase();
        platform::system::ClearFixedNow();
        DetailsTest::TearDown();
    }
    template <class W> W* control(const QString& name) const
    {
        W* w = appshell::TopForm()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    appshell::FormTable program;
};

TEST_F(RealHubsTest, TheMenuOpensTheDetailsWhoseCommandsOpenTheHubs)
{
    FillAppraisal();
    arrWatches[1].txtModel = QStringLiteral("Classic 38");
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.txtJewelry = QStringLiteral("Ring");
    ASSERT_TRUE(SaveAppraisal(-1));

    auto* menu = dynamic_cast<workflow::frmMain*>(appshell::TopForm());
    ASSERT_NE(menu, nullptr);
    menu->cmdDetails->setEnabled(true);
    menu->cmdDetails->click();
    auto* form = dynamic_cast<frmDetails*>(appshell::TopForm());
    ASSERT_NE(form, nullptr);
    // The menu's Jewelry picture is borrowed.
    EXPECT_FALSE(form->picJewelry->pixmap().isNull());

    // Each tab's Select opens its hub with every step open; Cancel there shows the details again.
    const char* hubs[] = {"frmGemStone", "frmGemStone", "frmPers", "frmMets", "frmWatch", "frmMiscs"};
    for (int tab = 0; tab < 6; ++tab) {
        form->cmdTab->setCurrentIndex(tab);
        form->grdTab[tab]->setRow(1);
        form->cmdUpdate->click();
        ASSERT_EQ(topName(), QString::fromLatin1(hubs[tab]));
        EXPECT_TRUE(control<QAbstractButton>(QStringLiteral("cmdNext"))->isEnabled()) << hubs[tab];
        control<QPushButton>(QStringLiteral("cmdCancel"))->click();
        ASSERT_EQ(topName(), QStringLiteral("frmDetails"));
    }

    // A new other item walks its steps at once; cancelling the first ends the walk back at the details.
    form->cmdTab->setCurrentIndex(5);
    form->cmdAdd->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscItem"));
    control<QPushButton>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    // Nothing was entered, so the hub's Cancel has nothing to ask (an unscripted box fails the test).
    control<QPushButton>(QStringLiteral("cmdCancel"))->click();
    ASSERT_EQ(topName(), QStringLiteral("frmDetails"));
    EXPECT_EQ(form->arrTabCount[5], 1);

    // Finish: the grand total was never stored, so the item is saved as a new version.
    const int32_t previous = curJewelry.numJewelry_ID;
    ui->messages.pressEnter(); // "DB2"
    form->cmdOK->click();
    EXPECT_EQ(topName(), workflow::frmMain::kFormName);
    EXPECT_NE(curJewelry.numJewelry_ID, previous);
    EXPECT_EQ(ui->messages.last().request.text.section(QChar(13), 0, 0), QStringLiteral("DB2"));
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 3450);
}

// A step shows one picture whichever hub shows it, and the steps of one hub differ.
TEST_F(RealHubsTest, EveryStepShowsOnePictureInEveryHub)
{
    stones::frmGemStone stone;
    items::frmMets metal;
    items::frmPers pearl;
    items::frmWatch watch;
    items::frmMiscs other;
    std::map<QString, QImage> pictures;
    QStringList faults;
    for (const platform::ui::Form* hub : std::initializer_list<const platform::ui::Form*>{&stone, &metal, &pearl, &watch, &other}) {
        std::map<QString, QImage> own;
        for (const QToolButton* button : hub->findChildren<QToolButton*>()) {
            const QImage picture = button->icon().pixmap(32).toImage();
            for (const auto& [step, seen] : own) {
                if (seen == picture) {
                    faults << hub->formName() + QStringLiteral(": ") + step + QStringLiteral(" and ") + button->objectName();
                }
            }
            own[button->objectName()] = picture;
            const auto [known, added] = pictures.emplace(button->objectName(), picture);
            if (!added && known->second != picture) {
                faults << hub->formName() + QStringLiteral(": ") + button->objectName() + QStringLiteral(" differs");
            }
        }
    }
    EXPECT_GE(pictures.size(), 8U);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace detailstest
