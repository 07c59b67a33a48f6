#pragma once

// What a repair that read pages failing their check tells the user: for the appraisal database, the
// clients and appraisals whose rows came from such pages, by what the user knows them by (client name,
// certificate number, item description); for any file, the tables whose rows, indexes or definitions
// stood on them.

#include <QString>
#include <QStringList>

namespace platform::jet {
struct RepairResult;
}

namespace appraisaldb {

// One line for each client or appraisal of the repaired appraisal database at path with rows read from a
// page that failed its check, in the order of the pages: the client's name, the certificate number and
// the item's description, then what of it came from such a page ("Ann Lee - certificate 1021 - Ring with
// one diamond (appraisal, stones)"). Empty for a file without the appraisal tables.
QStringList RecordsToCheck(const QString& path, const platform::jet::RepairResult& result);

// One line for each table with something on a page that failed its check: its rows, an index or its text
// index (both made anew from the rows), or its field definitions ("14Text: rows, field definitions"); the
// file's own table definitions as a line of their own.
QStringList TablesToCheck(const platform::jet::RepairResult& result);

// The list of every record to check, written beside the kept copy under its name with ".txt" for
// ".bak".
QString RecordListPath(const QString& keptCopy);

} // namespace appraisaldb
