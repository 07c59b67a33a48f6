#pragma once

// The lists that database maintenance opens with an order of its own, and the row of the report list
// that list printing reads.

#include "appshell/modService.h"
#include "platform/jet/Recordset.h"
#include "platform/profile/Locale.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace appraisaldb {

// The report list over the report work table 5Reports, opened and positioned by the report program.
extern platform::jet::Recordset rsReportList;
// What the report list is built from, set by the selection that opens it: 0 the clients left open in
// rsClientList, 1 the appraisals left open in rsJewelryList (the advanced search).
extern int16_t numReportMode;

// The search of a client finder: rsClientList = the clients meeting filter, as OpenClientList sorts
// them. Busy (after "DB60": another program holds the file) and BadPattern (the engine cannot read a
// typed pattern; nothing said) leave nothing open; any other engine error ends the program ("DB0").
enum class ClientSearch { Opened, Busy, BadPattern };
ClientSearch OpenClientSearch(const QString& filter);

// rsClientList = the clients meeting filter (empty: all), sorted by "txtZip".
void OpenClientListByZip(const QString& filter);
// rsJewelryList = the appraisals meeting filter, in the order of sort ("numClient_ID, numJewelry_ID").
void OpenSortedAppraisalList(const QString& filter, const QString& sort);
// The current row of rsReportList into curClient and curJewelry, with the printed name, address line and
// grand total formatted from the same row; the other fields of the two records stay.
void ReadReportListRow();

// ReadReportListRow for a run of rows (a page of the list, a command's walk): what every row needs is
// taken once, when the first row is read: the date and money formats (an edit of the pinned formats shows
// from the next run on) and the places of the columns in the list.
class ReportListReader {
public:
    void ReadRow();

private:
    struct Taken {
        platform::profile::ShortDateWriter date;
        appshell::MoneyFormat money;
        std::vector<int> columns; // by the reader's column order; -1 for a column the list lacks
    };
    std::optional<Taken> taken_;
};

} // namespace appraisaldb
