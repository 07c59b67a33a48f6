/*
 * Opens the client and appraisal lists that need their own filter, order or error handling, and
 * turns rows of the report list into the current records. The openers leave their result in shared
 * recordsets, so a new call replaces the list an earlier one left there. For the report list,
 * column names are matched to positions once per reader, and each row is then read by position
 * into curClient and curJewelry. The caller opens and moves rsReportList; nothing here advances
 * it.
 */
#include "appraisaldb/Lists.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modService.h"
#include "platform/jet/JetError.h"

#include <array>

namespace appraisaldb {

using platform::jet::Recordset;

Recordset rsReportList;
int16_t numReportMode = 0;

ClientSearch OpenClientSearch(const QString& filter)
{
    try {
        OpenClientList(filter);
        // The count itself is not used; an error the engine raises while counting is caught below,
        // like one from opening the list.
        rsClientList.RecordCount();
        return ClientSearch::Opened;
    } catch (const platform::jet::JetError& error) {
        // Both sets are closed before the error is sorted out, so each failing result leaves
        // nothing open, whichever of the two calls above threw.
        CloseRecordset(rsClients);
        CloseRecordset(rsClientList);
        // About the file (busy, damaged): said as the program says it, and the finder stays.
        if (appshell::IsReportableFileState(error)) {
            appshell::ReportEngineError(error);
            return ClientSearch::Busy;
        }
        // A pattern the engine cannot read is the user's typing and not a failure of the database,
        // so it passes silently to BadPattern.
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
    // The filter and the sort are set on the table set before the list is made from it, since the
    // list takes both from there.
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
    // Only rsJewelryList stays open for the caller; the table set served to carry the filter and
    // the sort.
    CloseRecordset(rsJewelry);
}

namespace {

// The columns of the report list, in the order ReadRow reads them.
enum ReportColumn {
    ClientId,
    CustomerId,
    Email,
    Mobile,
    Comm,
    Salut,
    First,
    MI,
    Last,
    Street,
    City,
    State,
    Zip,
    Telephone,
    JewelryId,
    Jewelry,
    Desc,
    AppraisalType,
    CertNo,
    GrandTotal,
    UpdateDate,
    JewelryCode,
    AppraiserName,
    Executor,
    // Not a column: as the last entry its value is the number of columns above it, 24, which sizes
    // the name array and the position vector.
    ReportColumns
};

// Indexed by ReportColumn, so a name must stand at the place of its enumerator. A column added to
// one list goes into the other at the same place; one name too few still compiles and leaves a
// null pointer at the end.
constexpr std::array<const char*, ReportColumns> kReportColumnNames = {"numClient_Id",
                                                                       "txtCustomer_Id",
                                                                       "txtEmail",
                                                                       "txtMobile",
                                                                       "txtComm",
                                                                       "txtSalut",
                                                                       "txtFirst",
                                                                       "txtMI",
                                                                       "txtLast",
                                                                       "txtStreet",
                                                                       "txtCity",
                                                                       "txtState",
                                                                       "txtZip",
                                                                       "txtTelephone",
                                                                       "numJewelry_Id",
                                                                       "txtJewelry",
                                                                       "txtDesc",
                                                                       "txtAppraisal_Type",
                                                                       "txtCertNo",
                                                                       "numGrand_Total_Value",
                                                                       "txtU_Date",
                                                                       "txtJewelry_Code",
                                                                       "txtU_Appraiser_Name",
                                                                       "txtExecutor"};

std::vector<int> FindReportColumns(const Recordset& list)
{
    std::vector<int> at(ReportColumns, -1);
    const int count = list.FieldCount();
    for (int i = 0; i < count; ++i) {
        const QString& name = list.FieldInfo(i).name;
        for (int c = 0; c < ReportColumns; ++c) {
            // The first field with a matching name keeps the place, so a later duplicate is
            // ignored. Case does not matter: a field "NUMCLIENT_ID" at position 3 gives
            // at[ClientId] = 3.
            if (at[size_t(c)] < 0 &&
                name.compare(QLatin1String(kReportColumnNames[size_t(c)]), Qt::CaseInsensitive) == 0) {
                at[size_t(c)] = i;
            }
        }
    }
    return at;
}

} // namespace

void ReadReportListRow()
{
    // The reader lives for this one row, so formats and column places are worked out again at each
    // call; a loop over many rows does better with a ReportListReader of its own.
    ReportListReader().ReadRow();
}

void ReportListReader::ReadRow()
{
    const Recordset& row = rsReportList;
    // The places found at the first row serve until the reader is destroyed, so one reader must
    // not go on to a list whose columns stand in another order.
    if (!taken_) {
        taken_.emplace(Taken{{}, {}, FindReportColumns(row)});
    }
    const Taken& taken = *taken_;
    // A column the list lacks is asked for by name, so that the engine reports it.
    const auto field = [&](ReportColumn c) {
        const int at = taken.columns[size_t(c)];
        return at >= 0 ? row.Field(at) : row.Field(QLatin1String(kReportColumnNames[size_t(c)]));
    };
    const auto text = [&](ReportColumn c) {
        return field(c).ToText(); // Null reads as ""
    };
    curClient.numClient_ID = field(ClientId).ToInt32();
    curClient.txtCustomer_Id = text(CustomerId);
    curClient.txtEmail = text(Email);
    curClient.txtMobile = text(Mobile);
    curClient.txtComm = text(Comm);
    curClient.txtSalut = text(Salut);
    curClient.txtFirst = text(First);
    curClient.txtMI = text(MI);
    curClient.txtLast = text(Last);
    // Takes no arguments and works from the current client, so it comes after the name parts of
    // this row; called earlier, it would use those of the row before.
    curClient.txtFullName = appshell::FormatClientName();
    curClient.txtStreet = text(Street);
    curClient.txtCity = text(City);
    curClient.txtState = text(State);
    curClient.txtZip = text(Zip);
    // Likewise after street, city, state and zip have been set from this row.
    curClient.txtAddressLine = appshell::FormatClientAddressLine();
    curClient.txtTelephone = text(Telephone);

    curJewelry.numJewelry_ID = field(JewelryId).ToInt32();
    curJewelry.txtJewelry = text(Jewelry);
    curJewelry.txtDesc = text(Desc);
    curJewelry.txtAppraisal_Type = text(AppraisalType);
    curJewelry.txtCertNo = text(CertNo);
    curJewelry.numGrand_Total_Value = field(GrandTotal).ToSingle();
    // Formatted from the number just stored, so the printed total and numGrand_Total_Value come
    // from the same row.
    curJewelry.txtGrandTotal = taken.money.Format(curJewelry.numGrand_Total_Value);
    curJewelry.txtU_Date = columns::DateText(field(UpdateDate), taken.date);
    curJewelry.txtJewelry_Code = text(JewelryCode);
    curJewelry.txtU_Appraiser_Name = text(AppraiserName);
    curJewelry.txtExecutor = text(Executor);
}

} // namespace appraisaldb
