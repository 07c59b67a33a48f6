/*
 * Reads and writes single named rows of the parameter table, each holding a number as text.
 * ReadParameter and WriteParameter do the table work; the version and certificate routines add
 * limits, defaults and, for the counter, a transaction. Both share rsParameters and close it when
 * done, so one call must finish before the next one opens it again.
 */
#include "appraisaldb/Parameters.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <cmath>
#include <limits>

namespace appraisaldb {

platform::jet::Recordset rsParameters;

namespace {

const QString kParameterTable = QStringLiteral("0Parameter_Rec");
const QString kKeyColumn = QStringLiteral("Parmameter_Id");
const QString kValueColumn = QStringLiteral("Last_Client");
const QString kSetName = QStringLiteral("DB_Param_Set");

// The name goes between the quotes as it is, so it must hold no apostrophe; the callers pass only
// "Version" and "NoNo".
QString RowCondition(const QString& name)
{
    return kKeyColumn + QStringLiteral(" = '") + name + QLatin1Char('\'');
}

// Finds the named row; nullopt-like false when missing. The value as a rounded number.
bool ReadParameter(const QString& name, double* value)
{
    OpenParameterTable();
    const bool found = FindRow(rsParameters, RowCondition(name));
    if (found) {
        *value = platform::basic::RoundHalfEven(platform::basic::Val(ReadText(rsParameters, kValueColumn)));
    }
    CloseRecordset(rsParameters);
    // A missing row leaves *value untouched, so the caller's starting value stands as the default:
    // 0 for the version, 1 for the counter.
    return found;
}

void WriteParameter(const QString& name, int64_t value)
{
    OpenParameterTable();
    RowWriter row(rsParameters, kSetName);
    if (FindRow(rsParameters, RowCondition(name))) {
        row.Edit();
    } else {
        row.AddNew();
    }
    row.Set(kKeyColumn, name);
    row.Set(kValueColumn, platform::basic::Str(value));
    row.Update();
    CloseRecordset(rsParameters);
}

} // namespace

void OpenParameterTable()
{
    rsParameters = ActiveDatabase().OpenRecordset(kParameterTable);
}

int16_t ReadDatabaseVersion()
{
    double version = 0;
    if (!ReadParameter(QStringLiteral("Version"), &version)) {
        return 0;
    }
    // A version beyond the 16-bit range still reads as newer (or older) than this system's.
    if (version > std::numeric_limits<int16_t>::max()) {
        return std::numeric_limits<int16_t>::max();
    }
    if (version < std::numeric_limits<int16_t>::min()) {
        return std::numeric_limits<int16_t>::min();
    }
    // The two checks above keep this cast in range: a row reading 40000 has already returned
    // 32767.
    return static_cast<int16_t>(version);
}

void WriteDatabaseVersion()
{
    WriteDatabaseVersionNumber(kAppraisalDbVersion);
}

void WriteDatabaseVersionNumber(int16_t version)
{
    WriteParameter(QStringLiteral("Version"), version);
}

int32_t GetNextCertificateNumber(int16_t store)
{
    const auto read = [] {
        double next = 1;
        ReadParameter(QStringLiteral("NoNo"), &next);
        // A counter beyond the 32-bit range cannot be handed out (nor its successor stored).
        if (!(next >= std::numeric_limits<int32_t>::min() && next < std::numeric_limits<int32_t>::max())) {
            // The upper bound is exclusive: 2147483646 is the last number accepted, because number
            // + 1 must still fit in 32 bits.
            ReportFatalDbError(kSetName, QStringLiteral("U"), QString::number(platform::jet::err::Overflow));
        }
        return static_cast<int32_t>(next);
    };
    if (store == 0) {
        return read();
    }
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    workspace.BeginTrans();
    try {
        // A row " 125" returns 125 and leaves " 126"; a missing row returns 1 and stores " 2". If
        // the store or the commit throws, the rollback below undoes the change and the caller gets
        // no number.
        const int32_t number = read();
        SaveCertificateCounter(number + 1);
        workspace.CommitTrans();
        return number;
    } catch (...) {
        workspace.Rollback();
        throw;
    }
}

void SaveCertificateCounter(int32_t number)
{
    WriteParameter(QStringLiteral("NoNo"), number);
}

} // namespace appraisaldb
