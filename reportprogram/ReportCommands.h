#pragma once

// The commands of the reports list without their window: the scope count, the text export, the export
// of database ids and the database commands, each walking rsReportList over numReportRows rows and
// taking the rows whose mark equals txtReportScopeMark (the list job's values of printing).

#include <QString>
#include <QStringList>

#include <cstdint>

namespace reportprogram {

// The rows of the list whose mark is the scope's; "Rpt2" with "0/" and the row count when there are
// none, unless silent.
int32_t CountReportScopeRows(bool silent);

// One line of the text file from curClient and curJewelry: 23 fields, each in double quotes with an
// inner double quote doubled, joined by commas and ended by CR LF. A line break inside a text stays.
QStringList ReportCsvFields();
QString ReportCsvLine(const QStringList& fields);

// Writes the heading line and every row in scope to the file at path (replaced), UTF-8 without a
// byte-order mark; false when the file cannot be written (nothing is reported here).
bool WriteReportCsvFile(const QString& path);
// The heading line ("V E L O R ", the database, count, "8.0") and one line of client id, appraisal id
// and "8.0" for every row in scope; false when the file cannot be written.
bool WriteReportIdsFile(const QString& path, int32_t count);
QString ReportIdsHeading(const QString& databaseFile, int32_t count);
QString ReportIdsLine(int32_t clientId, int32_t jewelryId);

// "D": deletes the appraisals of the rows in scope; "W": sets their workflow number and text. Then
// "DB26" with the rows of the list and the rows done, and one "Rpt5" with how many were not done (gone,
// or the write refused and rolled back) and the first reason; a file that stops the command is said
// first, and when it ends the program (a damaged file) nothing more is said. Returns the rows done.
int32_t ApplyReportOperation(const QString& operation, int16_t workflow, const QString& workflowText);

inline const QString kReportFileVersion = QStringLiteral("8.0");

} // namespace reportprogram
