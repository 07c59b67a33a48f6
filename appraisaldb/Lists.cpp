#include "appraisaldb/Lists.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modService.h"
#include "platform/jet/JetError.h"

namespace appraisaldb {

using platform::jet::Recordset;

Recordset rsReportList;
int16_t numReportMode = 0;

ClientSearch OpenClientSearch(const QString& filter)
{
    try {
        OpenClientList(filter);
        rsClientList.RecordCount();
        return ClientSearch::Opened;
    } catch (const platform::jet::JetError& error) {
        CloseRecordset(rsClients);
        CloseRecordset(rsClientList);
        if (appshell::ReportIfDataInUse(error)) {
            return ClientSearch::Busy;
        }
        if (error.number() != platform::jet::err::InvalidPattern) {
            ReportFatalDbError(QStringLiteral("Clients_List"), QStringLiteral("F"), QString::number(error.number()));
        }
        return ClientSearch::BadPattern;
    }
}

void OpenClientListByZip(const QString& filter)
{
    OpenClientsTable();
    rsClients.SetFilter(filter);
    rsClients.SetSort(QStringLiteral("txtZip"));
    rsClientList = rsClients.OpenRecordset();
    CloseRecordset(rsClients);
}

void OpenSortedAppraisalList(const QString& filter, const QString& sort)
{
    OpenJewelryTable();
    rsJewelry.SetFilter(filter);
    rsJewelry.SetSort(sort);
    rsJewelryList = rsJewelry.OpenRecordset();
    CloseRecordset(rsJewelry);
}

void ReadReportListRow()
{
    const Recordset& row = rsReportList;
    curClient.numClient_ID = ReadLong(row, QStringLiteral("numClient_Id"));
    curClient.txtCustomer_Id = ReadText(row, QStringLiteral("txtCustomer_Id"));
    curClient.txtEmail = ReadText(row, QStringLiteral("txtEmail"));
    curClient.txtMobile = ReadText(row, QStringLiteral("txtMobile"));
    curClient.txtComm = ReadText(row, QStringLiteral("txtComm"));
    curClient.txtSalut = ReadText(row, QStringLiteral("txtSalut"));
    curClient.txtFirst = ReadText(row, QStringLiteral("txtFirst"));
    curClient.txtMI = ReadText(row, QStringLiteral("txtMI"));
    curClient.txtLast = ReadText(row, QStringLiteral("txtLast"));
    curClient.txtFullName = appshell::FormatClientName();
    curClient.txtStreet = ReadText(row, QStringLiteral("txtStreet"));
    curClient.txtCity = ReadText(row, QStringLiteral("txtCity"));
    curClient.txtState = ReadText(row, QStringLiteral("txtState"));
    curClient.txtZip = ReadText(row, QStringLiteral("txtZip"));
    curClient.txtAddressLine = appshell::FormatClientAddressLine();
    curClient.txtTelephone = ReadText(row, QStringLiteral("txtTelephone"));

    curJewelry.numJewelry_ID = ReadLong(row, QStringLiteral("numJewelry_Id"));
    curJewelry.txtJewelry = ReadText(row, QStringLiteral("txtJewelry"));
    curJewelry.txtDesc = ReadText(row, QStringLiteral("txtDesc"));
    curJewelry.txtAppraisal_Type = ReadText(row, QStringLiteral("txtAppraisal_Type"));
    curJewelry.txtCertNo = ReadText(row, QStringLiteral("txtCertNo"));
    curJewelry.numGrand_Total_Value = ReadSingle(row, QStringLiteral("numGrand_Total_Value"));
    curJewelry.txtGrandTotal = appshell::FormatMoney(curJewelry.numGrand_Total_Value);
    curJewelry.txtU_Date = columns::ReadDateText(row, QStringLiteral("txtU_Date"));
    curJewelry.txtJewelry_Code = ReadText(row, QStringLiteral("txtJewelry_Code"));
    curJewelry.txtU_Appraiser_Name = ReadText(row, QStringLiteral("txtU_Appraiser_Name"));
    curJewelry.txtExecutor = ReadText(row, QStringLiteral("txtExecutor"));
}

} // namespace appraisaldb
