/*
 * Carries out the shared steps of the table routines: opening and filtering record sets, finding
 * and reading rows, and writing one row with its failures held back until the store. RowWriter
 * runs from AddNew or Edit through Set and Step to Update, and its pending number decides whether
 * the store is tried at all. A refused row ends in ReportFatalDbError, which does not return,
 * while a failure of the file itself is thrown to the caller.
 */
#include "appraisaldb/Conventions.h"

#include "appraisaldb/Slots.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FatalExit.h"

namespace appraisaldb {

using platform::jet::Recordset;

Recordset OpenTable(const QString& table)
{
    return ActiveDatabase().OpenRecordset(table);
}

// A filter and a sort do not change the set they are put on. They apply to a set opened from it,
// which is why a second one is made and the first can be closed.
Recordset OpenList(const QString& table, const QString& filter, const QString& sort)
{
    Recordset whole = OpenTable(table);
    whole.SetFilter(filter);
    whole.SetSort(sort);
    Recordset list = whole.OpenRecordset();
    CloseRecordset(whole);
    return list;
}

void CloseRecordset(Recordset& recordset)
{
    recordset.Close();
}

// The joining word goes in before every key but the first, so a single key gives a plain condition
// and an empty list gives an empty text.
QString KeyCondition(std::initializer_list<std::pair<const char*, int64_t>> keys)
{
    QString condition;
    for (const auto& [column, id] : keys) {
        if (!condition.isEmpty()) {
            condition += QLatin1String(" AND ");
        }
        condition += QLatin1String(column) + QLatin1String(" = ") + QString::number(id);
    }
    return condition;
}

bool FindRow(Recordset& recordset, const QString& condition)
{
    recordset.FindFirst(condition);
    return !recordset.NoMatch();
}

QString ReadText(const Recordset& recordset, const QString& column)
{
    const platform::jet::Value value = recordset.Field(column);
    return value.IsNull() ? QString() : value.ToText();
}

int16_t ReadInteger(const Recordset& recordset, const QString& column)
{
    return recordset.Field(column).ToInt16();
}

int32_t ReadLong(const Recordset& recordset, const QString& column)
{
    return recordset.Field(column).ToInt32();
}

float ReadSingle(const Recordset& recordset, const QString& column)
{
    return recordset.Field(column).ToSingle();
}

// All five keys are printed, unused ones as 0: client 5 and appraisal 12 give "; 0; 5; 12; 0; 0."
// as the key line.
QString FatalDbErrorText(const QString& setName, const QString& operation, const QString& errorNumber,
                         const FatalKeys& keys)
{
    const QLatin1String lineBreak("\r\n");
    QString keyLine;
    for (const int64_t key :
         {int64_t{keys.key1}, int64_t{keys.key2}, int64_t{keys.key3}, int64_t{keys.key4}, int64_t{keys.key5}}) {
        keyLine += QLatin1String("; ") + QString::number(key);
    }
    keyLine += QLatin1Char('.');
    return setName + lineBreak + operation + lineBreak + errorNumber + lineBreak + keyLine + lineBreak +
           QStringLiteral("Bad. Please record all information and call technical support");
}

void ReportFatalDbError(const QString& setName, const QString& operation, const QString& errorNumber, int16_t key1,
                        int32_t key2, int32_t key3, int32_t key4, int16_t key5)
{
    ReportFatalDbError(setName, operation, errorNumber, FatalKeys{key1, key2, key3, key4, key5});
}

void ReportFatalDbError(const QString& setName, const QString& operation, const QString& errorNumber,
                        const FatalKeys& keys)
{
    const QString text = FatalDbErrorText(setName, operation, errorNumber, keys);
    appshell::ShowCritical(QStringLiteral("DB0"), text);
    platform::ui::EndAfterFatalError(
        platform::ui::FatalErrorInfo{QStringLiteral("DB0"), static_cast<int16_t>(errorNumber.toInt()), text});
}

RowWriter::RowWriter(Recordset& recordset, QString setName, FatalKeys keys)
    : recordset_(recordset), setName_(std::move(setName)), keys_(keys)
{
}

namespace {

// A row that cannot be written because of the file (another program holds it past the engine's wait,
// it is damaged, the disk is full, it cannot be written or reached) is no refusal of the row: nothing
// was written, and the error goes on to the caller's handler.
void ThrowOnIfReportableFileState(const platform::jet::JetError& error)
{
    if (appshell::IsReportableFileState(error)) {
        throw error;
    }
}

} // namespace

void RowWriter::AddNew(const QString& operation)
{
    // Forgetting the previous row's failure lets one writer serve several rows in turn.
    pending_ = 0;
    fileCondition_.reset();
    try {
        recordset_.AddNew();
    } catch (const platform::jet::JetError& error) {
        ThrowOnIfReportableFileState(error);
        ReportFatalDbError(setName_, operation, QString::number(error.number()), keys_);
    }
}

void RowWriter::Edit(const QString& operation)
{
    pending_ = 0;
    fileCondition_.reset();
    try {
        recordset_.Edit();
    } catch (const platform::jet::JetError& error) {
        ThrowOnIfReportableFileState(error);
        ReportFatalDbError(setName_, operation, QString::number(error.number()), keys_);
    }
}

void RowWriter::Set(const QString& column, const platform::jet::Value& value)
{
    Step([&] { recordset_.SetField(column, value); });
}

// Keeps the number for the report and, for a file condition, a copy of the whole error, because
// Update throws it long after the handler that caught it has ended.
void RowWriter::Fail(const platform::jet::JetError& error)
{
    // An error number of 0 would read as success.
    pending_ = error.number() != 0 ? error.number() : platform::jet::err::InvalidArgument;
    if (appshell::IsReportableFileState(error)) {
        fileCondition_ = std::make_shared<platform::jet::JetError>(error);
    }
}

// Stores only when nothing is pending. If a Set failed with number 3163, say, the later columns
// were skipped, the store is not tried, the row is dropped and 3163 is reported.
void RowWriter::Update(const QString& operation)
{
    if (pending_ == 0) {
        try {
            recordset_.Update();
            return;
        } catch (const platform::jet::JetError& error) {
            Fail(error);
        }
    }
    try {
        recordset_.CancelUpdate();
    } catch (const platform::jet::JetError&) {
        // Nothing was stored either way.
    }
    // Comes after the cancel, so a caller that catches the error finds no half-filled row open,
    // and before the report, which would end the program.
    if (fileCondition_) {
        throw platform::jet::JetError(*fileCondition_);
    }
    ReportFatalDbError(setName_, operation, QString::number(pending_), keys_);
}

} // namespace appraisaldb
