#pragma once

// The report work table 5Reports: one row per selected appraisal with its client's fields and a mark.
// It belongs to the running program: a table of the program's own connection that stands in for the
// stored one, so two report programs on one data folder never empty each other's list.

#include <QString>

#include <cstdint>

namespace appraisaldb {
class RowWriter;
}

namespace reportprogram {

// The appraisal database both selections open (data folder + "/APPRAISE.MDB").
extern QString txtReportDbFile;

inline const QString kReportsTable = QStringLiteral("5Reports");
inline const QString kReportListSort = QStringLiteral("txtLast, txtMI, txtFirst, txtCertNo, txtU_Date");
inline const QString kSelectedMark = QStringLiteral("Selected");

// Makes the program's own, empty work table in the open appraisal database (again: empties it).
void CreateReportWorkTable();

// rsReports = the whole work table.
void OpenReportsTable();
// rsReportList = the rows meeting filter (empty: all) in the list's order, on its first row.
void OpenReportsList(const QString& filter);
void ClearReportsSet();
// One row from curClient and curJewelry through the open rsReports, each text as far as its field holds
// it; a refused row ends the program ("DB0", "Reports_Set").
void AppendReportRow();
void WriteReportRowFields(appraisaldb::RowWriter& row);

// Fill the work table from the selection, each with one statement, and close the selection's list:
// every appraisal of every client in rsClientList, or every appraisal in rsJewelryList with its client
// (an appraisal whose client row is gone gets empty client fields), each text as far as its field holds
// it. They return the rows added.
int32_t BuildReportsByClient();
int32_t BuildReportsByJewelry();

} // namespace reportprogram
