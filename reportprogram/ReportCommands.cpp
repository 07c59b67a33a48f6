#include "reportprogram/ReportCommands.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/system/Files.h"
#include "platform/ui/Pointer.h"
#include "printing/ListPrinting.h"
#include "reportprogram/ReportTable.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace reportprogram {

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using appraisaldb::rsReportList;
using printing::numReportRows;
using printing::txtReportScopeMark;

QString Quoted(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// A list that is walked from its first row; an empty one has none.
void ToFirstRow()
{
    if (rsReportList.RecordCount() > 0) {
        rsReportList.MoveFirst();
    }
}

void SetProgress(int32_t row, int32_t rows)
{
    if (rows > 0) {
        appshell::SetProgressBarValue(static_cast<int>(int64_t{row} * 100 / rows));
    }
}

// Writes the lines as the walk makes them; the file takes their place only when all were written.
template <class Lines> bool WriteLinesFile(const QString& path, Lines lines)
{
    appshell::ShowProgressBar();
    // What an earlier export to this name left when it was cut off goes first.
    const QFileInfo target(path);
    platform::system::RemoveWriteLeftovers(target.absolutePath(), {target.fileName()});
    // A new file renamed over the old one: a link at the name is replaced, never written through.
    const bool written = platform::system::WriteFileOver(path, [&](QFileDevice& file) {
        bool whole = true;
        lines([&](const QString& line) { whole = whole && file.write(line.toUtf8()) >= 0; });
        return whole;
    });
    appshell::HideProgressBar();
    return written;
}

} // namespace

int32_t CountReportScopeRows(bool silent)
{
    int32_t count = 0;
    ToFirstRow();
    appraisaldb::ReportListReader reader; // what every row needs, taken once
    for (int32_t i = 1; i <= numReportRows && !rsReportList.IsEOF(); ++i) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            ++count;
        }
        rsReportList.MoveNext();
    }
    if (count == 0 && !silent) {
        appshell::ShowWarning(QStringLiteral("Rpt2"), QStringLiteral("0/") + QString::number(numReportRows));
    }
    return count;
}

QStringList ReportCsvFields()
{
    return {curClient.txtSalut,
            curClient.txtFirst,
            curClient.txtMI,
            curClient.txtLast,
            curClient.txtFullName,
            curClient.txtStreet,
            curClient.txtCity,
            curClient.txtState,
            curClient.txtZip,
            curClient.txtAddressLine,
            curClient.txtTelephone,
            curClient.txtCustomer_Id,
            curClient.txtEmail,
            curClient.txtMobile,
            curClient.txtComm,
            curJewelry.txtJewelry,
            curJewelry.txtDesc,
            curJewelry.txtAppraisal_Type,
            curJewelry.txtCertNo,
            curJewelry.txtGrandTotal,
            curJewelry.txtU_Date,
            curJewelry.txtJewelry_Code,
            curJewelry.txtU_Appraiser_Name};
}

QString ReportCsvLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        quoted << Quoted(field);
    }
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

bool WriteReportCsvFile(const QString& path)
{
    return WriteLinesFile(path, [](const auto& write) {
        printing::SetListHeadingFields();
        write(ReportCsvLine(ReportCsvFields()));
        ToFirstRow();
        appraisaldb::ReportListReader reader; // what every row needs, taken once
        for (int32_t i = 1; i <= numReportRows && !rsReportList.IsEOF(); ++i) {
            reader.ReadRow();
            if (curJewelry.txtExecutor == txtReportScopeMark) {
                write(ReportCsvLine(ReportCsvFields()));
            }
            SetProgress(i, numReportRows + 1);
            rsReportList.MoveNext();
        }
    });
}

QString ReportIdsHeading(const QString& databaseFile, int32_t count)
{
    return QStringLiteral("\"V E L O R \",\"") + databaseFile + QStringLiteral("\",") + QString::number(count) +
           QStringLiteral(",\"") + kReportFileVersion + QStringLiteral("\"\r\n");
}

QString ReportIdsLine(int32_t clientId, int32_t jewelryId)
{
    return QString::number(clientId) + QLatin1Char(',') + QString::number(jewelryId) + QStringLiteral(",\"") +
           kReportFileVersion + QStringLiteral("\"\r\n");
}

bool WriteReportIdsFile(const QString& path, int32_t count)
{
    return WriteLinesFile(path, [count](const auto& write) {
        write(ReportIdsHeading(txtReportDbFile, count));
        ToFirstRow();
        appraisaldb::ReportListReader reader; // what every row needs, taken once
        for (int32_t i = 1; i <= numReportRows && !rsReportList.IsEOF(); ++i) {
            reader.ReadRow();
            if (curJewelry.txtExecutor == txtReportScopeMark) {
                write(ReportIdsLine(curClient.numClient_ID, curJewelry.numJewelry_ID));
            }
            SetProgress(i, numReportRows + 1);
            rsReportList.MoveNext();
        }
    });
}

int32_t ApplyReportOperation(const QString& operation, int16_t workflow, const QString& workflowText)
{
    appshell::ShowProgressBar();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    int32_t done = 0;
    int32_t failed = 0;
    QString firstFailure;
    std::optional<platform::jet::JetError> stopped; // about the file: no further row is tried
    ToFirstRow();
    appraisaldb::ReportListReader reader; // what every row needs, taken once
    const appraisaldb::SharedFolderRead photosRead; // the deletes read PHOTOS once between them
    for (int32_t i = 1; i <= numReportRows && !rsReportList.IsEOF(); ++i) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark && !stopped) {
            // A row that is gone or whose write fails is left as it is and told once for all rows.
            appraisaldb::WriteFailure failure;
            const bool written =
                operation == QLatin1String("D")
                    ? appraisaldb::DeleteAppraisal(curJewelry.numJewelry_ID, &failure)
                    : appraisaldb::SetAppraisalWorkflow(curJewelry.numJewelry_ID, workflow, workflowText, &failure);
            if (written) {
                ++done;
            } else if (failure.fileCondition) {
                stopped = failure.fileCondition;
            } else {
                ++failed;
                if (firstFailure.isEmpty())
                    firstFailure = failure.text;
            }
        }
        SetProgress(i, numReportRows);
        rsReportList.MoveNext();
    }
    // Why the command stopped comes before what it did; after the program's end nothing more is said.
    if (stopped && !appshell::ReportFailedSave(*stopped)) {
        appshell::HideProgressBar();
        return done;
    }
    // One sentence with its figures: "... of all those in the list: 5 of 12."
    appshell::ShowInfo(QStringLiteral("DB26"), QStringLiteral("%1 of %2.").arg(done).arg(numReportRows));
    if (failed > 0) {
        QString extra = platform::basic::Str(int64_t{failed});
        if (!firstFailure.isEmpty())
            extra += QStringLiteral("\r") + firstFailure;
        appshell::ShowWarning(QStringLiteral("Rpt5"), extra);
    }
    appshell::HideProgressBar();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    return done;
}

} // namespace reportprogram
