#pragma once

// The advanced search and its results on a fresh appraisal database, opened from the real workflow
// menu at the bottom of the form stack; the appraisal type step is a stand-in.

#include "appshell/modService.h"
#include "tests/clients/ClientsFixture.h"
#include "workflow/JewelrySearch.h"
#include "workflow/frmJewelrySearch.h"
#include "workflow/frmListSearch.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <functional>

namespace searchtest {

using namespace appraisaldb;

// The client finder's fixture, with the search forms in the program's table.
class SearchTest : public clientstest::ClientsTest {
protected:
    void SetUp() override
    {
        ClientsTest::SetUp();
        appshell::ReadIntlSettings();
        table.add(QStringLiteral("frmJewelrySearch"), [] { return new workflow::frmJewelrySearch; });
        table.add(QStringLiteral("frmListSearch"), [] { return new workflow::frmListSearch; });
        workflow::numJewelryChanged = 0;
        workflow::numReportMode = 0;
        settings::numSortIndex = 6; // by client, then certificate number
        settings::arrPurposeTitle.fill(QString());
    }

    void TearDown() override
    {
        CloseRecordset(rsClientList);
        ClientsTest::TearDown();
        settings::numSortIndex = 0;
    }

    int32_t StoreSearchClient(const QString& last, const QString& first, const QString& street = QString())
    {
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtLast = last;
        curClient.txtFirst = first;
        curClient.txtStreet = street;
        curClient.txtCity = QStringLiteral("Springfield");
        curClient.txtZip = QStringLiteral("12345-6789");
        curClient.txtTelephone = QStringLiteral("555-0100");
        EXPECT_TRUE(AddClient());
        return curClient.numClient_ID;
    }

    // An item of the client in curClient, its update stamp on the given day (MM/dd/yyyy).
    int32_t StoreDatedItem(const QString& certNo, const QString& updated,
                           const std::function<void(JewelryRecord&)>& fill = {})
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.numJewelry_ID = -1;
        curJewelry.txtJewelry = QStringLiteral("Ring");
        curJewelry.txtDesc = QStringLiteral("Item ") + certNo;
        curJewelry.txtCertNo = certNo;
        curJewelry.numAppraisal_Type = 0;
        curJewelry.txtAppraisal_Type = QStringLiteral("Appraisal");
        curJewelry.numWorkflow = -1;
        curJewelry.txtU_Date = updated;
        curJewelry.txtU_Appraiser_Name = QStringLiteral("Anna Appraiser");
        if (fill) {
            fill(curJewelry);
        }
        numBulkMode = 1; // the update stamp and log as given
        const bool saved = static_cast<bool>(SaveAppraisal(-1));
        numBulkMode = 0;
        EXPECT_TRUE(saved);
        return curJewelry.numJewelry_ID;
    }

    // The certificate numbers of the rows the condition finds, in the list's order.
    QStringList Found(const QString& filter, int16_t order = 0)
    {
        QStringList numbers;
        OpenAppraisalList(filter, order);
        while (!rsJewelryList.IsEOF()) {
            ReadAppraisalListRow();
            numbers << curJewelry.txtCertNo;
            rsJewelryList.MoveNext();
        }
        CloseRecordset(rsJewelryList);
        return numbers;
    }

    workflow::frmJewelrySearch* openSearch()
    {
        menu->cmdJewelrySearch_Click();
        return top<workflow::frmJewelrySearch>();
    }
};

} // namespace searchtest
