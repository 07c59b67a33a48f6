#include "ClientsFixture.h"

#include <functional>

namespace clientstest {
namespace {

using platform::ui::MsgResult;

class ClientItemsTest : public ClientsTest {
protected:
    void SetUp() override
    {
        ClientsTest::SetUp();
        target = StoreClient({"Zane", "Zoe", "", "", "", ""});
        source = StoreClient({"Adams", "Al", "", "", "", ""});
        ring = StoreItem(QStringLiteral("Ring"), QStringLiteral("100"), 1);
        pendant = StoreItem(QStringLiteral("Pendant"), QStringLiteral("101"), 2);
        curClient.numClient_ID = source;
        ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    }

    workflow::frmJewelrys* openItems()
    {
        menu->cmdJewelry_Click();
        return top<workflow::frmJewelrys>();
    }
    // In the finder of a copy: find the target client, select it, Next in the editor.
    void chooseTarget()
    {
        auto* finder = top<workflow::frmClients>();
        ASSERT_NE(finder, nullptr);
        EXPECT_TRUE(finder->lblProcess_Mode[1]->isVisibleTo(finder));
        finder->txtLast->setText(QStringLiteral("Zane"));
        finder->cmdFind->click();
        finder->cmdUpdate->click();
        ui->messages.answer(MsgResult::OK); // "DB22"
        top<workflow::frmClient>()->cmdOK->click();
    }
    QStringList CertNumbers(int32_t client)
    {
        platform::jet::Recordset rows = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = ") + QString::number(client),
            QStringLiteral("txtCertNo"));
        QStringList numbers;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            numbers << rows.Field(QStringLiteral("txtCertNo")).ToText();
        }
        return numbers;
    }

    int32_t target = 0, source = 0, ring = 0, pendant = 0;
};

TEST_F(ClientItemsTest, ListsTheItemsWithThePointerOnTheLast)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->lblClient->text(), QStringLiteral("Al Adams"));
    EXPECT_EQ(numClientJewelrys, 2);
    EXPECT_EQ(items->grdJewelrys->Rows(), 4);
    EXPECT_EQ(items->grdJewelrys->TextMatrix(2, 0), QStringLiteral(" 2"));
    EXPECT_EQ(items->grdJewelrys->Row(), 2);
    EXPECT_EQ(items->numPointerRow, 2);
    EXPECT_TRUE(items->cmdCopy[1]->isVisibleTo(items));
    EXPECT_FALSE(rsJewelryList.IsOpen());

    // Delete both: the item commands go; Quick Print on the empty row warns.
    for (int i = 0; i < 2; ++i) {
        items->grdJewelrys->setRow(1);
        ui->messages.answer(MsgResult::Yes);
        items->cmdDelete->click();
    }
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = ") + QString::number(source)), 0);
    EXPECT_EQ(numClientJewelrys, 0);
    EXPECT_FALSE(items->cmdQuickPrint->isVisibleTo(items));
    EXPECT_FALSE(items->cmdCopy[2]->isVisibleTo(items));
    ui->messages.answer(MsgResult::OK);
    items->cmdQuickPrint_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Mul2"));
}

TEST_F(ClientItemsTest, CopyOfTheCurrentItemGetsANewNumber)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->grdJewelrys->setRow(1);
    items->grdJewelrys_Click();
    items->cmdCopy[1]->click();
    EXPECT_EQ(numProcessMode, 1);
    chooseTarget();
    const QStringList copied = CertNumbers(target);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_NE(copied[0], QStringLiteral("100"));
    EXPECT_NE(copied[0], QStringLiteral("101"));
    EXPECT_EQ(CertNumbers(source), (QStringList{"100", "101"}));
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB22"));
}

TEST_F(ClientItemsTest, CopyOfAllItemsKeepsTheirNumbers)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->cmdCopy[2]->click();
    chooseTarget();
    EXPECT_EQ(CertNumbers(target), (QStringList{"100", "101"}));
    EXPECT_EQ(CertNumbers(source), (QStringList{"100", "101"}));
}

TEST_F(ClientItemsTest, MarkingForAMultiItemCertificate)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    items->cmdMulti->click();
    EXPECT_FALSE(items->numBrowseMode);
    EXPECT_TRUE(items->cmdPrint->isVisibleTo(items));
    EXPECT_FALSE(items->fraCommands->isVisibleTo(items));
    EXPECT_EQ(items->grdJewelrys->Rows(), 3); // no empty row while marking

    ui->messages.answer(MsgResult::OK);
    items->cmdPrint->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Mul1"));

    items->grdJewelrys->setRow(1);
    items->grdJewelrys_Click();
    items->grdJewelrys_Click();
    EXPECT_EQ(arrClientJewelrys[1].numMultiMark, 0);
    items->cmdSelectAll->click();
    // Two appraisal types: asked; No keeps the marks.
    ui->messages.answer(MsgResult::No);
    items->cmdPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrys"));
    EXPECT_EQ(arrClientJewelrys[2].numMultiMark, -1);
    ui->messages.answer(MsgResult::Yes);
    items->cmdPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    EXPECT_EQ(numJewelryCount, 2);
    ASSERT_EQ(arrMultiJewelrys.size(), 4u);
    EXPECT_EQ(arrMultiJewelrys[0].numJewelry_ID, arrClientJewelrys[1].numJewelry_ID);
    EXPECT_EQ(arrMultiJewelrys[1].numJewelry_ID, arrClientJewelrys[2].numJewelry_ID);
}

TEST_F(ClientItemsTest, QuickPrintClosesWithTheItemLoaded)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    const int32_t last = arrClientJewelrys[2].numJewelry_ID;
    items->cmdQuickPrint->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(numJewelryCount, 1);
    EXPECT_EQ(curJewelry.numJewelry_ID, last);
}

// Another program removed the item after the list was read: Select, Copy and Quick Print say so and
// the list stays.
TEST_F(ClientItemsTest, ItemGoneSinceTheListWasReadIsReported)
{
    workflow::frmJewelrys* items = openItems();
    ASSERT_NE(items, nullptr);
    {
        platform::jet::Recordset gone = dbAppraise.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = ") + QString::number(pendant), QString());
        ASSERT_FALSE(gone.IsEOF());
        gone.Delete();
    }
    const std::function<void()> commands[] = {[&] { items->cmdUpdate->click(); },
                                              [&] { items->cmdCopy[1]->click(); },
                                              [&] { items->cmdQuickPrint->click(); }};
    for (const auto& command : commands) {
        items->grdJewelrys->setRow(2);
        ui->messages.answer(MsgResult::OK);
        command();
        EXPECT_EQ(shownKeys().last(), QStringLiteral("DB40"));
        EXPECT_EQ(topName(), QStringLiteral("frmJewelrys"));
    }
}

} // namespace
} // namespace clientstest
