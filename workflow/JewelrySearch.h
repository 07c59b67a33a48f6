#pragma once

// The advanced search without its windows: the criteria as typed, their checks, the periods, the
// condition on 2Jewelry that the engine runs with every value bound, and the found rows with their
// clients.

#include "appraisaldb/Lists.h"
#include "appraisaldb/records/Records.h"
#include "workflow/OptionCaptions.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace workflow {

// Which selection the report program's list is built from (appraisaldb::numReportMode): 1 once the
// advanced search has opened its results (rsJewelryList left open on the found rows); the report
// program sets 0 for its client selection. The appraisal program writes it and never reads it.
using appraisaldb::numReportMode;

// The options of the search form, by index. The appraisal type captions give way to the settings'
// titles where those are set; the others are fixed.
inline constexpr int kSearchAppraisalTypes = kAppraisalTypes;
inline constexpr int kSearchJewelryTypes = 8;
inline constexpr int kSearchPeriods = 8;
inline constexpr int kSearchWorkflowStates = kWorkflowStates;
inline constexpr int16_t kOtherSearchAppraisalType = kOtherAppraisalType;
inline constexpr int16_t kOtherSearchJewelryType = 7;
inline constexpr int16_t kOtherSearchWorkflowState = kOtherWorkflowState;
inline constexpr const auto& kSearchAppraisalTypeCaptions = kAppraisalTypeCaptions;
extern const std::array<const char*, kSearchJewelryTypes> kSearchJewelryTypeCaptions;
extern const std::array<const char*, kSearchPeriods> kSearchPeriodCaptions;
inline constexpr const auto& kSearchWorkflowCaptions = kWorkflowCaptions;
// The typed jewellery types the "other" box offers.
extern const std::array<const char*, 5> kSearchOtherJewelryTypes;

// One option group of the criteria: the chosen option (-1 none) with its caption, and for the
// option tagged "other" the text typed beside it.
struct SearchChoice {
    int16_t index = -1;
    QString caption;
    bool other = false;
    QString typed;
};

// The criteria as the form holds them.
struct SearchCriteria {
    SearchChoice appraisalType;
    SearchChoice jewelry;
    int16_t timeIndex = -1;
    QString fromYY, fromMM, fromDD, toYY, toMM, toDD;
    QString fromValue, toValue;
    QString certNo;
    QString manufacturerCode;
    QString appraiserName;
    std::array<QString, 2> desc;
    std::array<QString, 2> hiddenNotes;
    std::array<QString, 2> changeLog;
    SearchChoice workflow;
};

// The boxes a message can send the focus to.
enum class SearchBox {
    None,
    AppraisalType,
    Jewelry,
    Workflow,
    FromYY,
    FromMM,
    FromDD,
    ToYY,
    ToMM,
    ToDD,
    FromValue,
    ToValue,
    CertNo,
    ManufacturerCode,
    AppraiserName,
    Desc0,
    Desc1,
    HiddenNotes0,
    HiddenNotes1,
    ChangeLog0,
    ChangeLog1,
};
// The box's name as a message names it ("Certificate No.").
QString SearchBoxName(SearchBox box);

// First and last day searched, as date serials; 0 is not set.
struct SearchDates {
    double from = 0;
    double to = 0;
    bool operator==(const SearchDates&) const = default;
};

// The result of a check: an empty key when it passed, else the warning's key and the box at fault.
struct SearchCheck {
    QString key;
    SearchBox focus = SearchBox::None;
    int count = 0; // criteria given (ValidateSearchCriteria)
    SearchDates dates;
    bool ok() const { return key.isEmpty(); }
};

// The range of a period (0 today ... 7 last year) from today's serial; weeks begin on Sunday. Any
// other index leaves dates as they are.
void ComputePeriodRange(int16_t timeIndex, double today, SearchDates& dates);
// The typed date range: two-digit years widened at 30, a single date searches that day, a reversed
// range is turned round. "Dat1" with the box at fault.
SearchCheck ValidateSearchDates(const SearchCriteria& criteria);
// Counts the criteria and checks them in the form's order: "Typ2", "Jwl1", "Dat1", "Val1" (a value
// that is no finite number, such as one of more digits than a value can have), "Wfl2", and "Crh1" when
// none is given. The dates of a valid result are those to search (0 for none).
SearchCheck ValidateSearchCriteria(const SearchCriteria& criteria, double today);

// The condition on 2Jewelry: one term per criterion given, joined by " AND ". Texts are literals
// of the engine's language, so the engine binds them; "contains" is a Like pattern with the typed
// text between "*" and "*", whose wildcards keep their meaning.
QString BuildJewelrySearchFilter(const SearchCriteria& criteria, const SearchDates& dates);
// Every item marked with a workflow state but "None".
QString WorkflowQueueFilter();
// The first box whose typed text the engine cannot take as a pattern (a "[" not closed), or None.
SearchBox MalformedPatternBox(const SearchCriteria& criteria);

// The largest number of rows a search lists: appraise.ini [FileId] MEM as the client finder reads it.
int16_t SearchListLimit();

// ---- The found rows ----

// One found item with its client. A client row that is missing leaves the client part empty but
// for its id, and clientFound false.
struct SearchResultRecord {
    appraisaldb::ClientRecord client;
    appraisaldb::JewelryRecord item;
    bool clientFound = false;
};

// Reads up to count rows of rsJewelryList from its current row into results (entry i for row i,
// entry 0 unused), the clients of all of them with one query, and closes the list. progress gets
// the number of rows read so far. Gives the number of rows read. Engine failures reach the caller.
int32_t ReadSearchResults(int32_t count, std::vector<SearchResultRecord>& results,
                          const std::function<void(int32_t)>& progress = {});

} // namespace workflow
