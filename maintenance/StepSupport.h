#pragma once

// What the upgrade steps of the appraisal database share: the database of the active slot, fields
// appended at the width the current schema gives them, set-based row changes, and the counting reports,
// which a step keeps until its transaction has committed.

#include "platform/jet/Database.h"
#include "platform/jet/Value.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace maintenance {

platform::jet::Database& Db();

// Starts a step's reports: forgets those of a step that did not commit and reads label 18.
void BeginStepReports();
const QString& Label18();
// "DB18" (or key) with first, ":", second (each with its sign position), the table words and tail
// (label 18 when empty).
void QueueCount(const QString& key, int64_t first, int64_t second, const QString& words, const QString& tail = {});
void QueueReport(const QString& key, const QString& extra);
// Shows the reports of the step that has just committed, the hourglass set again after each box.
void ShowStepReports();

// Appends a field to an existing table of the active slot through the appender of that table, as wide as
// the current schema makes it when that is wider than size (Text only).
void AppendField(const QString& table, const QString& name, int16_t type, int16_t size);
void DeleteField(const QString& table, const QString& name);

using Setting = platform::jet::Database::FieldSetting;
inline Setting Set(const char* field, const platform::jet::Value& value)
{
    return Setting{QString::fromLatin1(field), value, QString()};
}
inline Setting CopyFrom(const char* field, const QString& source)
{
    return Setting{QString::fromLatin1(field), platform::jet::Value(), source};
}
// Every row of table meeting condition (empty: all) gets the settings; returns the rows changed.
int64_t SetRows(const char* table, const char* condition, const QList<Setting>& settings);
int64_t RowCount(const char* table);

// A row loop that writes every row: shows and hides the progress bar around the change, then queues the
// counting message rows : rows.
void SetEveryRow(const char* table, const QList<Setting>& settings, const char* words);

// Conditions on the stone kind: a diamond has numDiamond_Rec True; anything else is a coloured stone.
inline constexpr const char* kDiamond = "numDiamond_Rec = True";
inline constexpr const char* kColoured = "(numDiamond_Rec = False OR numDiamond_Rec Is Null)";

QString Count(int64_t number);

// The PHOTOS folder beside the database file at path (with its closing "/").
QString PhotosFolderBeside(const QString& databasePath);

} // namespace maintenance
