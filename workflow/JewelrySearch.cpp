/*
 * Checks the typed criteria of the advanced search, turns them into the engine's condition and
 * reads the found items together with their clients. ValidateSearchCriteria comes first, because
 * the dates it settles are handed to BuildJewelrySearchFilter; MalformedPatternBox tests the same
 * patterns that the filter will contain. Counting, filter and pattern test all walk the one list
 * of TextCriteria, so a text box added there reaches all three. These steps work on their
 * arguments alone, whereas ReadSearchResults goes through the shared recordsets and current
 * records and needs rsJewelryList already open.
 */
#include "workflow/JewelrySearch.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Blanks.h"
#include "workflow/frmClients.h"

#include <QDate>
#include <QStringList>

#include <cmath>
#include <unordered_map>
#include <utility>

namespace workflow {

// The place of a caption is the option's index, so "other (specify)" has to stay at 7, the value
// of kOtherSearchJewelryType.
const std::array<const char*, kSearchJewelryTypes> kSearchJewelryTypeCaptions = {
    "Bracelet", "Brooch", "Earrings", "Gems", "Necklace", "Ring", "Watch", "other (specify)"};
// In the order of the cases of ComputePeriodRange, which knows a period only by its index.
const std::array<const char*, kSearchPeriods> kSearchPeriodCaptions = {
    "Today", "Yesterday", "This Week", "Last Week", "This Month", "Last Month", "This Year", "Last Year"};
const std::array<const char*, 5> kSearchOtherJewelryTypes = {"Pendant", "Coin Pendant", "Slider", "Stick Pin",
                                                             "Tie Clip"};

namespace {

using platform::ui::WithoutLeadingBlanks;

// The number at the start of a box, as a whole 16-bit number (0 when there is none).
int16_t LeadingWholeNumber(const QString& text)
{
    // A number that CInt has no value for also becomes 0, which the month and day checks then
    // refuse.
    return platform::basic::CInt(platform::basic::Val(text)).value_or(0);
}

// Plain decimal text with "." and up to 15 significant digits, as the engine reads numbers.
QString NumberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Leading blanks are dropped before the stars go on, so "  ruby" searches for "*ruby*".
QString Contains(const QString& text)
{
    return QLatin1Char('*') + WithoutLeadingBlanks(text) + QLatin1Char('*');
}

// A listed option is compared for equality with its caption, while the "other" option searches for
// its typed text anywhere in the field.
QString ChoiceTerm(const char* field, const SearchChoice& choice)
{
    const QString name = QString::fromLatin1(field);
    if (choice.other) {
        return name + QStringLiteral(" LIKE ") + platform::jet::QuoteText(Contains(choice.typed));
    }
    return name + QStringLiteral(" = ") + platform::jet::QuoteText(choice.caption);
}

struct TextCriterion {
    // Refers to the text inside the SearchCriteria without copying it, so the list must not
    // outlive the criteria it was made from.
    const QString& text;
    const char* field;
    SearchBox box;
};

// The text criteria in the order their terms are written.
std::vector<TextCriterion> TextCriteria(const SearchCriteria& c)
{
    // The paired boxes name the same field. Each gives its own term and the terms are joined by
    // AND, so "gold" and "ruby" find only descriptions that contain both, in either order.
    return {{c.certNo, "txtCertNo", SearchBox::CertNo},
            {c.manufacturerCode, "txtJewelry_Code", SearchBox::ManufacturerCode},
            {c.appraiserName, "txtU_Appraiser_Name", SearchBox::AppraiserName},
            {c.desc[0], "txtDesc", SearchBox::Desc0},
            {c.desc[1], "txtDesc", SearchBox::Desc1},
            {c.hiddenNotes[0], "txtHiddenNotes", SearchBox::HiddenNotes0},
            {c.hiddenNotes[1], "txtHiddenNotes", SearchBox::HiddenNotes1},
            {c.changeLog[0], "txtChangeLog", SearchBox::ChangeLog0},
            {c.changeLog[1], "txtChangeLog", SearchBox::ChangeLog1}};
}

// A box holding only blanks counts as empty; otherwise it would pass for a criterion and become
// the pattern "**".
bool Given(const QString& text)
{
    return !WithoutLeadingBlanks(text).isEmpty();
}

// One typed date (year, month, day boxes) into serial; false with the box at fault.
bool ReadTypedDate(const QString& yy, const QString& mm, const QString& dd, SearchBox yyBox, SearchBox mmBox,
                   SearchBox ddBox, double& serial, SearchCheck& check)
{
    serial = 0;
    // A date left out entirely is no fault: it passes with serial 0, which means not set. Once one
    // box is filled, the other two are needed as well.
    if (yy.isEmpty() && mm.isEmpty() && dd.isEmpty()) {
        return true;
    }
    // Every fault of a date has the same key and only the box differs. The false is handed
    // straight on as the result of ReadTypedDate.
    auto fail = [&check](SearchBox box) {
        check.key = QStringLiteral("Dat1");
        check.focus = box;
        return false;
    };
    if (yy.isEmpty()) {
        return fail(yyBox);
    }
    // The year has to be widened before the day is checked, because the length of February depends
    // on it.
    const int16_t year = appshell::ExpandTwoDigitYear(LeadingWholeNumber(yy));
    const int16_t month = LeadingWholeNumber(mm);
    // An empty month box reads as 0 and is refused here, as an empty day box is below.
    if (month < 1 || month > 12) {
        return fail(mmBox);
    }
    const int16_t day = LeadingWholeNumber(dd);
    // 29 February passes for 2024 but not for 2023, where the month has 28 days.
    if (day <= 0 || day > appshell::DaysInMonth(year, month)) {
        return fail(ddBox);
    }
    const QDate date(year, month, day);
    // Month and day have passed by now, so only the year can be at fault.
    if (!date.isValid()) {
        return fail(yyBox);
    }
    serial = platform::basic::SerialFromDate(date);
    return true;
}

} // namespace

QString SearchBoxName(SearchBox box)
{
    // The boxes of one criterion share a name. With no default case, a compiler can warn when a
    // new SearchBox has no name here; None falls through to the empty string.
    switch (box) {
    case SearchBox::AppraisalType:
        return QStringLiteral("Appraisal Type");
    case SearchBox::Jewelry:
        return QStringLiteral("Jewelry Type");
    case SearchBox::Workflow:
        return QStringLiteral("Appraisal Workflow");
    case SearchBox::FromYY:
    case SearchBox::FromMM:
    case SearchBox::FromDD:
    case SearchBox::ToYY:
    case SearchBox::ToMM:
    case SearchBox::ToDD:
        return QStringLiteral("Appraisal Date");
    case SearchBox::FromValue:
    case SearchBox::ToValue:
        return QStringLiteral("Value");
    case SearchBox::CertNo:
        return QStringLiteral("Certificate No.");
    case SearchBox::ManufacturerCode:
        return QStringLiteral("Manufacturer Code");
    case SearchBox::AppraiserName:
        return QStringLiteral("Appraiser Name");
    case SearchBox::Desc0:
    case SearchBox::Desc1:
        return QStringLiteral("Jewelry Description");
    case SearchBox::HiddenNotes0:
    case SearchBox::HiddenNotes1:
        return QStringLiteral("Notes");
    case SearchBox::ChangeLog0:
    case SearchBox::ChangeLog1:
        return QStringLiteral("Update log");
    case SearchBox::None:
        break;
    }
    return QString();
}

void ComputePeriodRange(int16_t timeIndex, double today, SearchDates& dates)
{
    const QDate day = platform::basic::DateFromSerial(today);
    // Qt counts Monday 1 to Sunday 7. The remainder turns Sunday's 7 into 0, so Sunday becomes 1,
    // Monday 2 and Saturday 7.
    const int weekday = day.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    auto serial = [](int year, int month, int dayOfMonth) {
        return platform::basic::SerialFromDate(QDate(year, month, dayOfMonth));
    };
    switch (timeIndex) {
    case 0:
        dates = {today, today};
        break;
    case 1:
        dates = {today - 1, today - 1};
        break;
    case 2:
        // On a Wednesday, weekday 4, this goes back three days to Sunday, and six days on is
        // Saturday.
        dates.from = today - weekday + 1;
        dates.to = dates.from + 6;
        break;
    case 3:
        dates.from = today - weekday + 1 - 7;
        dates.to = dates.from + 6;
        break;
    case 4:
        // On the 15th this goes back 14 days to the 1st. Adding the month's length less one gives
        // its last day, since the first day counts too.
        dates.from = today - day.day() + 1;
        dates.to =
            dates.from + appshell::DaysInMonth(static_cast<int16_t>(day.year()), static_cast<int16_t>(day.month())) - 1;
        break;
    case 5: {
        // In January the last month is December of the year before.
        const int year = day.month() == 1 ? day.year() - 1 : day.year();
        const int month = day.month() == 1 ? 12 : day.month() - 1;
        dates.from = serial(year, month, 1);
        dates.to = dates.from + appshell::DaysInMonth(static_cast<int16_t>(year), static_cast<int16_t>(month)) - 1;
        break;
    }
    case 6:
        dates = {serial(day.year(), 1, 1), serial(day.year(), 12, 31)};
        break;
    case 7:
        dates = {serial(day.year() - 1, 1, 1), serial(day.year() - 1, 12, 31)};
        break;
    // The index -1 for no period ends here too, and dates keeps what the caller put in.
    default:
        break;
    }
}

SearchCheck ValidateSearchDates(const SearchCriteria& c)
{
    SearchCheck check;
    // The second date is read only when the first has passed, so the focus goes to the first box
    // at fault.
    if (!ReadTypedDate(c.fromYY, c.fromMM, c.fromDD, SearchBox::FromYY, SearchBox::FromMM, SearchBox::FromDD,
                       check.dates.from, check) ||
        !ReadTypedDate(c.toYY, c.toMM, c.toDD, SearchBox::ToYY, SearchBox::ToMM, SearchBox::ToDD, check.dates.to,
                       check)) {
        // A failed check gives back no range, not even the half that could be read.
        check.dates = {};
        return check;
    }
    // One date alone is copied to the other end and searches that single day. With neither typed,
    // both stay 0.
    if (check.dates.from == 0) {
        check.dates.from = check.dates.to;
    } else if (check.dates.to == 0) {
        check.dates.to = check.dates.from;
    }
    if (check.dates.from > check.dates.to) {
        std::swap(check.dates.from, check.dates.to);
    }
    return check;
}

SearchCheck ValidateSearchCriteria(const SearchCriteria& c, double today)
{
    SearchCheck check;
    // Returns a copy of the check, so a failure still carries the count reached up to that point.
    auto fail = [&check](const char* key, SearchBox box) {
        check.key = QString::fromLatin1(key);
        check.focus = box;
        return check;
    };
    if (c.appraisalType.index >= 0) {
        ++check.count;
        // The "other" option says nothing without its text, so choosing it with an empty or blank
        // box is refused.
        if (c.appraisalType.other && !Given(c.appraisalType.typed)) {
            return fail("Typ2", SearchBox::AppraisalType);
        }
    }
    if (c.jewelry.index >= 0) {
        ++check.count;
        if (c.jewelry.other && !Given(c.jewelry.typed)) {
            return fail("Jwl1", SearchBox::Jewelry);
        }
    }
    // A period cannot fail the check; its range stands unless typed dates replace it below.
    if (c.timeIndex >= 0) {
        ComputePeriodRange(c.timeIndex, today, check.dates);
        ++check.count;
    }
    const bool datesTyped = !c.fromYY.isEmpty() || !c.fromMM.isEmpty() || !c.fromDD.isEmpty() || !c.toYY.isEmpty() ||
                            !c.toMM.isEmpty() || !c.toDD.isEmpty();
    if (datesTyped) {
        ++check.count;
        const SearchCheck typed = ValidateSearchDates(c);
        if (!typed.ok()) {
            check.key = typed.key;
            check.focus = typed.focus;
            return check;
        }
        // Typed dates win over a chosen period, although both have been counted.
        check.dates = typed.dates;
    }
    // The pairs hold pointers so that the texts are not copied, and each value comes with its own
    // box for the focus.
    for (const auto& [value, box] : {std::pair{&c.fromValue, SearchBox::FromValue}, {&c.toValue, SearchBox::ToValue}}) {
        const float number = appshell::ParseLocaleNumber(*value);
        // Too many digits for a value: no bound the engine could compare with.
        if (!std::isfinite(number)) {
            return fail("Val1", box);
        }
        // An empty, zero or negative value is no criterion. The filter applies the same test, so
        // nothing is counted here that would add no term there.
        if (number > 0) {
            ++check.count;
        }
    }
    for (const TextCriterion& text : TextCriteria(c)) {
        if (Given(text.text)) {
            ++check.count;
        }
    }
    if (c.workflow.index >= 0) {
        ++check.count;
        if (c.workflow.other && !Given(c.workflow.typed)) {
            return fail("Wfl2", SearchBox::Workflow);
        }
    }
    if (check.count < 1) {
        // No single box is to blame when nothing was given, so the focus is left alone.
        return fail("Crh1", SearchBox::None);
    }
    return check;
}

QString BuildJewelrySearchFilter(const SearchCriteria& c, const SearchDates& dates)
{
    QStringList terms;
    if (c.appraisalType.index >= 0) {
        terms << ChoiceTerm("txtAppraisal_Type", c.appraisalType);
    }
    if (c.jewelry.index >= 0) {
        terms << ChoiceTerm("txtJewelry", c.jewelry);
    }
    // A valid check sets both dates or neither. A search for the single serial 45000 asks for more
    // than 44999 and less than 45001.
    if (dates.from != 0 && dates.to != 0) {
        // Strict bounds a day outside the range: every stamp of its first and last day is inside.
        terms << QStringLiteral("txtU_Date > ") + NumberText(dates.from - 1)
              << QStringLiteral("txtU_Date < ") + NumberText(dates.to + 1);
    }
    float lower = appshell::ParseLocaleNumber(c.fromValue);
    float upper = appshell::ParseLocaleNumber(c.toValue);
    // Bounds typed the wrong way round are exchanged: 500 and 200 search from 200 to 500. An upper
    // value of 0 means no upper bound, so 500 alone must stay the lower one, hence the test on
    // upper.
    if (upper > 0 && upper < lower) {
        std::swap(lower, upper);
    }
    if (lower > 0) {
        terms << QStringLiteral("numGrand_Total_Value >= ") + NumberText(static_cast<double>(lower));
    }
    if (upper > 0) {
        terms << QStringLiteral("numGrand_Total_Value <= ") + NumberText(static_cast<double>(upper));
    }
    for (const TextCriterion& text : TextCriteria(c)) {
        if (Given(text.text)) {
            terms << QString::fromLatin1(text.field) + QStringLiteral(" LIKE ") +
                         platform::jet::QuoteText(Contains(text.text));
        }
    }
    if (c.workflow.index >= 0) {
        terms << ChoiceTerm("txtWorkflow", c.workflow);
    }
    // Without any criterion the condition is an empty string; ValidateSearchCriteria refuses that
    // case with "Crh1" beforehand.
    return terms.join(QStringLiteral(" AND "));
}

QString WorkflowQueueFilter()
{
    // A null numWorkflow does not satisfy the comparison either, so such rows stay out.
    return QStringLiteral("numWorkflow > 0");
}

SearchBox MalformedPatternBox(const SearchCriteria& c)
{
    // Only the typed text of an "other" option becomes a pattern; listed captions are compared
    // with "=" and need no test. The boxes are tried in the order of the filter's terms, with the
    // workflow last.
    const std::pair<const SearchChoice&, SearchBox> choices[] = {{c.appraisalType, SearchBox::AppraisalType},
                                                                 {c.jewelry, SearchBox::Jewelry}};
    for (const auto& [choice, box] : choices) {
        if (choice.index >= 0 && choice.other && !platform::jet::IsLikePattern(Contains(choice.typed))) {
            return box;
        }
    }
    for (const TextCriterion& text : TextCriteria(c)) {
        if (Given(text.text) && !platform::jet::IsLikePattern(Contains(text.text))) {
            return text.box;
        }
    }
    if (c.workflow.index >= 0 && c.workflow.other && !platform::jet::IsLikePattern(Contains(c.workflow.typed))) {
        return SearchBox::Workflow;
    }
    return SearchBox::None;
}

int16_t SearchListLimit()
{
    return frmClients::ClientListLimit();
}

int32_t ReadSearchResults(int32_t count, std::vector<SearchResultRecord>& results,
                          const std::function<void(int32_t)>& progress)
{
    using appraisaldb::curClient;
    using appraisaldb::curJewelry;
    using appraisaldb::rsJewelryList;
    // The empty entry 0 makes an entry's index equal to its row number, and the number of rows
    // read is the size less one.
    results.assign(1, SearchResultRecord{});
    // A negative count is raised to 0 first, because as an unsigned size it would ask for an
    // enormous reserve.
    results.reserve(static_cast<std::size_t>(std::max(count, 0)) + 1);
    const platform::profile::ShortDateWriter dates;
    // The size is one ahead of the rows read: with count 3 the loop runs at sizes 1, 2 and 3 and
    // stops at 4. A count of 0 reads nothing, but the list is still closed.
    while (static_cast<int32_t>(results.size()) <= count && !rsJewelryList.IsEOF()) {
        appraisaldb::ReadAppraisalListRow(dates);
        // Cleared in the shared record before it is copied, so every found item starts out
        // unmarked.
        curJewelry.numMultiMark = platform::basic::kFlagFalse;
        SearchResultRecord entry;
        entry.item = curJewelry;
        results.push_back(std::move(entry));
        rsJewelryList.MoveNext();
        if (progress) {
            progress(static_cast<int32_t>(results.size()) - 1);
        }
    }
    appraisaldb::CloseRecordset(rsJewelryList);

    // The clients of every listed row with one query, not one per row.
    std::unordered_map<int32_t, appraisaldb::ClientRecord> clients;
    std::vector<int32_t> ids;
    for (std::size_t i = 1; i < results.size(); ++i) {
        const int32_t id = results[i].item.numClient_Id;
        // The map serves as a set for now: emplace succeeds only the first time an id turns up, so
        // each client is asked for once however many items it has.
        if (clients.emplace(id, appraisaldb::ClientRecord{}).second) {
            ids.push_back(id);
        }
    }
    // The placeholders have to go, or the lookup at the end would find every id and report missing
    // clients as found.
    clients.clear();
    // The engine binds each id; a list longer than SQLite's limit of bound values is read in parts.
    constexpr std::size_t kIdsPerQuery = 30000;
    // 70000 ids are read as 30000, 30000 and 10000. With no rows found the loop does not run, so
    // no empty In list reaches the engine.
    for (std::size_t first = 0; first < ids.size(); first += kIdsPerQuery) {
        QStringList part;
        for (std::size_t i = first; i < std::min(ids.size(), first + kIdsPerQuery); ++i) {
            part << QString::number(ids[i]);
        }
        // Read in pages as a list is: one statement for the whole list measured slower for a thousand ids.
        appraisaldb::OpenClientList(QStringLiteral("numClient_ID In (") + part.join(QStringLiteral(", ")) +
                                    QLatin1Char(')'));
        try {
            while (!appraisaldb::rsClientList.IsEOF()) {
                // A clean record for each: no picture of an earlier client stays with it.
                curClient = appraisaldb::ClientRecord{};
                appraisaldb::ReadClientRecord();
                // Filed under the id that was read, as the rows may come in another order than the
                // ids asked for.
                clients[curClient.numClient_ID] = curClient;
                appraisaldb::rsClientList.MoveNext();
            }
        } catch (...) {
            // The client list is shared, so it is closed before the failure goes on to the caller.
            appraisaldb::CloseRecordset(appraisaldb::rsClientList);
            throw;
        }
        appraisaldb::CloseRecordset(appraisaldb::rsClientList);
    }
    for (std::size_t i = 1; i < results.size(); ++i) {
        SearchResultRecord& entry = results[i];
        const auto found = clients.find(entry.item.numClient_Id);
        entry.clientFound = found != clients.end();
        if (entry.clientFound) {
            // A copy for each entry, because several items can belong to the same client.
            entry.client = found->second;
        } else {
            // The id is kept so that the entry still tells which client the item refers to.
            entry.client.numClient_ID = entry.item.numClient_Id;
        }
    }
    return static_cast<int32_t>(results.size()) - 1;
}

} // namespace workflow
