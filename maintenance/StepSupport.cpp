/*
 * Gives the upgrade steps their common tools: field and row changes on the active slot's database,
 * and a list of messages held back until the step is committed. The messages and label 18 live in
 * one static object shared by all callers. BeginStepReports must come first, as it clears that
 * object and reads the label; the step then queues its counts, and ShowStepReports empties the
 * object and shows them.
 */
#include "maintenance/StepSupport.h"

#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Pointer.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace maintenance {

namespace jet = platform::jet;

namespace {

struct Reports {
    QString label18;
    std::vector<std::pair<QString, QString>> messages;
};
Reports& Current()
{
    static Reports reports;
    return reports;
}

} // namespace

jet::Database& Db()
{
    return appraisaldb::ActiveDatabase();
}

QString Count(int64_t number)
{
    return platform::basic::Str(number);
}

void BeginStepReports()
{
    Current() = Reports{};
    Current().label18 = appshell::GetLabelText(QStringLiteral("18"));
}

// A reference into the shared reports: its text is empty before BeginStepReports and again once
// ShowStepReports has taken the reports.
const QString& Label18()
{
    return Current().label18;
}

void QueueReport(const QString& key, const QString& extra)
{
    Current().messages.emplace_back(key, extra);
}

void QueueCount(const QString& key, int64_t first, int64_t second, const QString& words, const QString& tail)
{
    QueueReport(key, Count(first) + QLatin1Char(':') + Count(second) + words + (tail.isEmpty() ? Label18() : tail));
}

void ShowStepReports()
{
    // Taking the reports out first leaves the shared list empty, so a message queued while a box
    // is open cannot disturb this loop.
    const Reports reports = std::exchange(Current(), Reports{});
    for (const auto& [key, extra] : reports.messages) {
        appshell::ShowInfo(key, extra);
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
}

void AppendField(const QString& table, const QString& name, int16_t type, int16_t size)
{
    // The schema can only widen a text field: asked for 20 where the current schema has 50, it
    // becomes 50, while a narrower or missing schema field leaves 20.
    if (type == appraisaldb::FieldType::Text) {
        const jet::TableDef current = appraisaldb::AppraisalTableDef(table);
        if (const jet::FieldDef* field = current.FindField(name); field && field->type == type && field->size > size) {
            size = static_cast<int16_t>(field->size);
        }
    }
    jet::FieldDef field;
    // Table names match in any letter case; one without an appender here throws instead of being
    // passed over.
    const QString t = table.toLower();
    if (t == QLatin1String("3gemstones"))
        appraisaldb::AppendGemStonesField(field, name, type, size);
    else if (t == QLatin1String("1clients"))
        appraisaldb::AppendClientsField(field, name, type, size);
    else if (t == QLatin1String("2jewelry"))
        appraisaldb::AppendJewelryField(field, name, type, size);
    else if (t == QLatin1String("3instruments"))
        appraisaldb::AppendInstrumentsField(field, name, type, size);
    else if (t == QLatin1String("3metals"))
        appraisaldb::AppendMetalsField(field, name, type, size);
    else if (t == QLatin1String("3pearls"))
        appraisaldb::AppendPearlsField(field, name, type, size);
    else if (t == QLatin1String("5reports"))
        appraisaldb::AppendReportsField(field, name, type, size);
    else
        throw jet::JetError(jet::err::TableNotFound, QStringLiteral("No field appender for table \"%1\"").arg(table));
}

void DeleteField(const QString& table, const QString& name)
{
    Db().DeleteField(table, name);
}

int64_t SetRows(const char* table, const char* condition, const QList<Setting>& settings)
{
    return Db().UpdateRows(QString::fromLatin1(table), QString::fromLatin1(condition), settings);
}

int64_t RowCount(const char* table)
{
    jet::Recordset rs = Db().OpenRecordset(QString::fromLatin1(table));
    const int64_t rows = rs.RecordCount();
    rs.Close();
    return rows;
}

// Both numbers of the message are the row count taken before the change, so 40 rows report " 40:
// 40".
void SetEveryRow(const char* table, const QList<Setting>& settings, const char* words)
{
    appshell::ShowProgressBar();
    const int64_t rows = RowCount(table);
    SetRows(table, "", settings);
    // The change is a single call with no steps to show, so the bar goes straight to its end.
    appshell::SetProgressBarValue(100);
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, rows, QString::fromLatin1(words));
}

// For /data/a.mdb this gives /data/PHOTOS/. Callers append the file name directly and rely on the
// closing slash; the folder is not created here.
QString PhotosFolderBeside(const QString& databasePath)
{
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/PHOTOS/");
}

} // namespace maintenance
