#include "reportprogram/ReportTable.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Pointer.h"

#include <QHash>

#include <functional>

namespace reportprogram {

QString txtReportDbFile;

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using platform::jet::Database;
using platform::jet::Recordset;
using platform::jet::Value;

platform::jet::Recordset rsReports;

const QString kSetName = QStringLiteral("Reports_Set");

// The fields of a work-table row in the order a row is filled, each with the record field it takes:
// client fields first, then the appraisal's.
struct ReportField {
    const char* field;
    bool client;
    const char* source; // the same name in 1Clients or 2Jewelry
};
constexpr ReportField kReportFields[] = {
    {"numClient_ID", true, "numClient_ID"},
    {"txtSalut", true, "txtSalut"},
    {"txtFirst", true, "txtFirst"},
    {"txtMI", true, "txtMI"},
    {"txtLast", true, "txtLast"},
    {"txtStreet", true, "txtStreet"},
    {"txtCity", true, "txtCity"},
    {"txtState", true, "txtState"},
    {"txtZip", true, "txtZip"},
    {"txtTelephone", true, "txtTelephone"},
    {"txtCustomer_Id", true, "txtCustomer_Id"},
    {"txtEmail", true, "txtEmail"},
    {"txtMobile", true, "txtMobile"},
    {"txtComm", true, "txtComm"},
    {"numJewelry_ID", false, "numJewelry_ID"},
    {"txtJewelry", false, "txtJewelry"},
    {"txtDesc", false, "txtDesc"},
    {"txtAppraisal_Type", false, "txtAppraisal_Type"},
    {"txtCertNo", false, "txtCertNo"},
    {"numGrand_Total_Value", false, "numGrand_Total_Value"},
    {"txtU_Date", false, "txtU_Date"},
    {"txtJewelry_Code", false, "txtJewelry_Code"},
    {"txtU_Appraiser_Name", false, "txtU_Appraiser_Name"},
};

Value RecordValue(const QString& field)
{
    const appraisaldb::ClientRecord& c = curClient;
    const appraisaldb::JewelryRecord& j = curJewelry;
    const QHash<QString, std::function<Value()>> values{
        {QStringLiteral("numClient_ID"), [&] { return Value(c.numClient_ID); }},
        {QStringLiteral("txtSalut"), [&] { return Value(c.txtSalut); }},
        {QStringLiteral("txtFirst"), [&] { return Value(c.txtFirst); }},
        {QStringLiteral("txtMI"), [&] { return Value(c.txtMI); }},
        {QStringLiteral("txtLast"), [&] { return Value(c.txtLast); }},
        {QStringLiteral("txtStreet"), [&] { return Value(c.txtStreet); }},
        {QStringLiteral("txtCity"), [&] { return Value(c.txtCity); }},
        {QStringLiteral("txtState"), [&] { return Value(c.txtState); }},
        {QStringLiteral("txtZip"), [&] { return Value(c.txtZip); }},
        {QStringLiteral("txtTelephone"), [&] { return Value(c.txtTelephone); }},
        {QStringLiteral("txtCustomer_Id"), [&] { return Value(c.txtCustomer_Id); }},
        {QStringLiteral("txtEmail"), [&] { return Value(c.txtEmail); }},
        {QStringLiteral("txtMobile"), [&] { return Value(c.txtMobile); }},
        {QStringLiteral("txtComm"), [&] { return Value(c.txtComm); }},
        {QStringLiteral("numJewelry_ID"), [&] { return Value(j.numJewelry_ID); }},
        {QStringLiteral("txtJewelry"), [&] { return Value(j.txtJewelry); }},
        {QStringLiteral("txtDesc"), [&] { return Value(j.txtDesc); }},
        {QStringLiteral("txtAppraisal_Type"), [&] { return Value(j.txtAppraisal_Type); }},
        {QStringLiteral("txtCertNo"), [&] { return Value(j.txtCertNo); }},
        {QStringLiteral("numGrand_Total_Value"), [&] { return Value(j.numGrand_Total_Value); }},
        {QStringLiteral("txtU_Date"), [&] { return appraisaldb::columns::DateValueOfText(j.txtU_Date); }},
        {QStringLiteral("txtJewelry_Code"), [&] { return Value(j.txtJewelry_Code); }},
        {QStringLiteral("txtU_Appraiser_Name"), [&] { return Value(j.txtU_Appraiser_Name); }},
    };
    return values.value(field)();
}

// What the set-based build copies: every report field from the selection's table or from the table it
// is joined to, and the mark left empty by the copy's empty-text rule.
QList<Database::CopiedField> CopiedFields(bool clientsAreSource)
{
    QList<Database::CopiedField> fields;
    for (const ReportField& f : kReportFields) {
        Database::CopiedField copy;
        copy.field = QString::fromLatin1(f.field);
        copy.sourceField = QString::fromLatin1(f.source);
        // The client id is the appraisal's own: it stays right when the client row is gone.
        const bool fromClients = f.client && copy.field != QLatin1String("numClient_ID");
        copy.fromJoined = fromClients != clientsAreSource;
        // A text longer than the list's field (a file imported or made by an older version) is listed as
        // far as it fits rather than ending the program.
        copy.cutToFit = true;
        fields << copy;
    }
    // txtExecutor stays Null, which the list reads as the empty text: every new row is unmarked.
    return fields;
}

int32_t BuildFrom(Recordset& selection, bool clientsAreSource)
{
    appshell::ShowProgressBar();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    Database::JoinedSource source;
    source.table = selection.TableName();
    source.condition = selection.Condition();
    source.joined = clientsAreSource ? QStringLiteral("2Jewelry") : QStringLiteral("1Clients");
    source.keys = {{QStringLiteral("numClient_ID"), QStringLiteral("numClient_ID")}};
    source.keepUnmatched = !clientsAreSource;
    int64_t added = 0;
    try {
        ClearReportsSet();
        added = appraisaldb::ActiveDatabase().AppendJoinedRows(kReportsTable, source, CopiedFields(clientsAreSource));
    } catch (const platform::jet::JetError& error) {
        appraisaldb::CloseRecordset(selection);
        appshell::HideProgressBar();
        // About the file (another program holds it, it is damaged, full or read-only): the list does not
        // open, the selection stays, and the program's handler says why.
        if (appshell::IsReportableFileState(error))
            throw;
        appraisaldb::ReportFatalDbError(kSetName, QStringLiteral("U"), QString::number(error.number()));
    }
    appshell::SetProgressBarValue(100);
    appraisaldb::CloseRecordset(selection);
    appshell::HideProgressBar();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    return static_cast<int32_t>(added);
}

} // namespace

void CreateReportWorkTable()
{
    appraisaldb::ActiveDatabase().CreateTemporaryTable(kReportsTable);
}

void OpenReportsTable()
{
    rsReports = appraisaldb::OpenTable(kReportsTable);
}

void OpenReportsList(const QString& filter)
{
    OpenReportsTable();
    rsReports.SetFilter(filter);
    rsReports.SetSort(kReportListSort);
    appraisaldb::rsReportList = rsReports.OpenRecordset();
    appraisaldb::CloseRecordset(rsReports);
}

void ClearReportsSet()
{
    // A fresh table rather than a delete per row: it holds nothing but the last list.
    CreateReportWorkTable();
}

void AppendReportRow()
{
    appraisaldb::RowWriter row(rsReports, kSetName, {0, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
    row.AddNew();
    WriteReportRowFields(row);
    row.Update();
}

void WriteReportRowFields(appraisaldb::RowWriter& row)
{
    for (const ReportField& f : kReportFields) {
        const QString field = QString::fromLatin1(f.field);
        Value value = RecordValue(field);
        const platform::jet::FieldDef& info = rsReports.FieldInfo(field);
        if (info.type == platform::jet::dbText && value.kind() == Value::Kind::Text &&
            value.ToText().size() > info.size) {
            value = Value(value.ToText().left(info.size)); // as far as it fits, as the set-based build does
        }
        row.Set(field, value);
    }
    row.Set(QStringLiteral("txtExecutor"), Value(QString()));
}

int32_t BuildReportsByClient()
{
    return BuildFrom(appraisaldb::rsClientList, true);
}

int32_t BuildReportsByJewelry()
{
    return BuildFrom(appraisaldb::rsJewelryList, false);
}

} // namespace reportprogram
