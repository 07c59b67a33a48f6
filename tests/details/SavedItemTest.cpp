// A stored item opened in the details form: its components and valuation as loaded from the database,
// and the valuation Finish leaves saved by the workflow's item save.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Schema.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/system/Clock.h"
#include "platform/ui/OptionGroup.h"
#include "tests/details/DetailsFixture.h"
#include "tests/support/TextFit.h"
#include "workflow/MainSteps.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace detailstest {
namespace {

// Takes an appraisal through a real database file and back: save, reload, edit in the details
// form, Finish, save again, reload and reopen. The globals are the only link between the database
// code and the form, so reload() clears the current item before reading, to prove that values come
// from the tables. Finish only updates the globals; SaveCurrentItem is the step that writes them
// as a new version with its own id.
class SavedItemTest : public DetailsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the data folder and the database are placed in its
        // home directory.
        DetailsTest::SetUp();
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        appshell::SetDataFolder(home.path());
        QDir().mkpath(appshell::txtPhotosPath);
        const QString database = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CreateAppraisalDatabase(database);
        numActiveDb = 0;
        OpenAppraisalDatabase(database);
        // The clock is fixed for the whole process, so TearDown has to release it again.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser");
        numBulkMode = 0;
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtFirst = QStringLiteral("Ann");
        curClient.txtLast = QStringLiteral("Stone");
        // The client must exist before any item, since items are stored and looked up by its
        // numClient_ID.
        ASSERT_TRUE(AddClient());
    }
    void TearDown() override
    {
        numActiveDb = 0;
        CloseAppraisalDatabase();
        platform::system::ClearFixedNow();
        DetailsTest::TearDown();
    }
    // Reads the stored item back as the client's items do: its list row, then the whole appraisal.
    static void reload(int32_t id)
    {
        ClearCurrentJewelry();
        OpenAppraisalList(
            QStringLiteral("numClient_ID = %1 AND numJewelry_ID = %2").arg(curClient.numClient_ID).arg(id), 0);
        ASSERT_EQ(rsJewelryList.RecordCount(), 1);
        ReadAppraisalListRow();
        CloseRecordset(rsJewelryList);
        ASSERT_TRUE(LoadAppraisal(appshell::txtPhotosPath));
    }
};

TEST_F(SavedItemTest, AStoredItemShowsItsComponentsAndFinishSavesItsValuation)
{
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.txtJewelry = QStringLiteral("Ring");
    curJewelry.txtDesc = QStringLiteral("Lady's diamond and ruby ring");
    FillAppraisal();
    arrWatches[1].txtModel = QStringLiteral("Classic 38"); // the column holds 50 characters
    // Matches the sum of the components, so the reopened item counts as unchanged until the test
    // edits it.
    curJewelry.numGrand_Total_Value = 3450;
    ASSERT_TRUE(SaveAppraisal(-1));
    reload(curJewelry.numJewelry_ID);

    frmDetails* form = open();
    EXPECT_EQ(form->cmdTab->tabText(0), QStringLiteral("Diamonds (2)"));
    EXPECT_EQ(cell(form, 3, 1, 1), QStringLiteral("Gold; Platinum"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$3,450"));
    EXPECT_FALSE(form->ValuationChanged());

    // Sales tax and a labour charge, then Finish; the menu's save writes the new version.
    form->btnTax->option(1)->click();
    form->txtTaxPercent->setText(QStringLiteral("8"));
    form->txtAdditionalCosts_Percent->setText(QStringLiteral("10"));
    // Setting the percentage from code computes the amount just as typing does: 10% of 3,450 is
    // 345.
    EXPECT_EQ(form->txtAdditionalCosts->text(), QStringLiteral("345"));
    form->resize(form->minimumSize().width() + 120, form->minimumSize().height() + 120);
    QApplication::processEvents();
    form->grab().save(QStringLiteral("/tmp/details-saved-item.png"));
    const QStringList cut = testsupport::CutOffTexts(form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    form->cmdOK->click();
    ASSERT_EQ(menuReturns.size(), 1u);
    ASSERT_TRUE(menuReturns[0].changed);
    // The id is noted before saving, because the save replaces it with that of the new version.
    const int32_t previous = curJewelry.numJewelry_ID;
    ui->messages.pressEnter(); // "DB2"
    ASSERT_EQ(workflow::SaveCurrentItem(), workflow::ItemSave::Saved);
    ASSERT_NE(curJewelry.numJewelry_ID, previous);

    reload(curJewelry.numJewelry_ID);
    EXPECT_EQ(curJewelry.numType_Of_Tax, 1);
    EXPECT_EQ(curJewelry.txtTax_Percent, QStringLiteral("8"));
    EXPECT_EQ(curJewelry.txtAdditional_Costs, QStringLiteral("345"));
    EXPECT_FLOAT_EQ(curJewelry.numAdditional_Costs_Percent, 10);
    // 3,450 + 345 = 3,795 before tax; 8% of that is 303.60, which gives a grand total of 4,098.60.
    EXPECT_FLOAT_EQ(curJewelry.numBefore_Tax_Value, 3795);
    EXPECT_FLOAT_EQ(curJewelry.numTax, 303.6f);
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 4098.6f);
    EXPECT_FLOAT_EQ(curJewelry.numMetals_Total_Value, 450);
    EXPECT_EQ(numDiamondCount, 2);
    EXPECT_EQ(numWatchCount, 1);

    // Opened again, it shows what was saved and counts as unchanged.
    form = open();
    EXPECT_EQ(form->pnlTax->text(), QStringLiteral("$304"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$4,099"));
    // The panels round to 304 and 4,099, but the comparison must use the unrounded total, or an
    // untouched item would count as changed.
    EXPECT_FALSE(form->ValuationChanged());
    form->cmdCancel->click();
}

} // namespace
} // namespace detailstest
