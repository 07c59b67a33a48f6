// The client finder's search over 100,000 clients and the item list of a client with 500 items (among
// 10,000 items of other clients), through the row routines, against the same queries with raw prepared
// SQLite statements on the same file. The finder counts the matches, then reads at most the MEM limit
// (1,000) rows in name order, as the form fills its grid; the item list counts, then reads every row.
// The query plans of the raw statements and of the engine layer's own are printed before the runs.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "bench/BenchSupport.h"
#include "platform/jet/Internal.h"
#include "platform/jet/Recordset.h"
#include "settings/values/SettingsValues.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

using namespace appraisaldb;

namespace {

using benchsupport::Exec;
using benchsupport::Folder;
using benchsupport::OpenFixture;
using benchsupport::Prepare;
using benchsupport::UseFolderAsHome;

constexpr int kClients = 100000;
constexpr int kItemClient = 4242; // the client with 500 items
constexpr int kItems = 500;
constexpr int kOtherItems = 10000;
// Both sides stop at this many rows: BM_FinderSearch in its loop, the raw side through the limit
// given to RawDb. The broad search therefore reads 1,000 of its 2,500 matches, while the other
// searches read every match.
constexpr int kListLimit = 1000; // the finder's default MEM limit

// The order of the names decides the match counts. A client takes the name at id % 40, so 100,000
// clients give 2,500 to each name, and a change to this list can change what the searches below
// find.
const char* const kSurnames[] = {"Miller", "Smith",   "Jones",  "Brown",  "Taylor",   "Wilson", "Davies", "Evans",
                                 "Thomas", "Roberts", "Walker", "Wright", "Baker",    "Hughes", "Green",  "Hall",
                                 "Lewis",  "Harris",  "Clarke", "Patel",  "Jackson",  "Wood",   "Turner", "Martin",
                                 "Cooper", "Hill",    "Ward",   "Morris", "Moore",    "Clark",  "Lee",    "King",
                                 "Harper", "Allen",   "Young",  "Scott",  "Mitchell", "Adams",  "Carter", "Parker"};
constexpr int kSurnameCount = int(sizeof(kSurnames) / sizeof(kSurnames[0]));

// What a user types, field by field, and the finder's column for it.
struct Search {
    const char* name;
    const char* column;
    const char* text;
};
// Positions here are the benchmark arguments 0 to 3, and both query builders and the labels index
// the array directly. The texts carry no wildcard, because each side appends its own.
const Search kSearches[] = {
    {"last name, broad (2,500 matches)", "txtLast", "Mill"},
    {"last name, one client", "txtLast", "Miller01240"},
    {"telephone, 10 matches", "txtTelephone", "555-000123"},
    {"last and first name", "txtLast", "Sm"}, // with txtFirst below
};
// Must stay the position of the "Sm" entry, which gets a second condition on txtFirst. Together
// they match 358 clients: ids 1, 281, 561 and so on up to 99961, where id % 40 is 1 (Smith) and
// (id / 7) % 8 is 0 (Ann).
constexpr int kCombined = 3;
const char* const kCombinedFirst = "Ann";

// Shared by the raw select and by the planned engine statement, so that their plans can be
// compared. The closing rowid makes the order complete even if all the named columns tie.
const char* const kClientSort = "ORDER BY txtLast, txtFirst, txtMI, txtDate, numClient_Id, rowid";

// The fixture, written once with raw statements (setup only).
QString Fixture()
{
    const QString path = Folder().filePath(QStringLiteral("clients.MDB"));
    // The file itself marks the work as done: later callers only get the path back.
    if (QFile::exists(path)) {
        return path;
    }
    CreateAppraisalDatabase(path);
    sqlite3* db = OpenFixture(path);
    // One transaction for all 110,500 inserts; otherwise each insert would be a commit of its own.
    Exec(db, "BEGIN");
    sqlite3_stmt* client = Prepare(
        db,
        "INSERT INTO \"1Clients\" (\"numClient_ID\", \"numYear\", \"numMonth\", \"numDay\", \"txtDate\", \"txtFirst\", "
        "\"txtMI\", \"txtLast\", \"txtStreet\", \"txtCity\", \"txtState\", \"txtZip\", \"txtTelephone\", \"txtEmail\", "
        "\"txtMobile\", \"txtCustomer_Id\", \"txtComments\") "
        "VALUES (?1, 2024, 5, 17, '05/17/2024', ?2, 'Q', ?3, ?4, 'Springfield', 'IL', '62704', ?5, ?6, ?7, ?8, "
        "'a comment that the list does not show')");
    const char* const firsts[] = {"Ann", "Bob", "Carol", "David", "Emma", "Frank", "Grace", "Henry"};
    for (int id = 1; id <= kClients; ++id) {
        char last[40];
        char first[40];
        char street[40];
        char phone[40];
        char email[60];
        char mobile[40];
        char customer[40];
        // The remainder picks the surname and the quotient numbers it, so no two clients share a
        // last name. Id 49600 has remainder 0 and quotient 1240 and becomes Miller01240, the one
        // match of the second search; id 41 becomes Smith00001.
        std::snprintf(last, sizeof last, "%s%05d", kSurnames[id % kSurnameCount], id / kSurnameCount);
        // The division by 7 keeps first names from following the surnames: 8 divides 40, so a
        // plain id % 8 would give all clients of one surname the same first name. For id 49600,
        // 7085 % 8 is 5 and 49600 % 100 is 0, which gives Frank0.
        std::snprintf(first, sizeof first, "%s%d", firsts[(id / 7) % 8], id % 100);
        std::snprintf(street, sizeof street, "%d Main Street", id);
        // Padding to seven digits makes the prefix 555-000123 fit exactly the ids 1230 to 1239.
        std::snprintf(phone, sizeof phone, "555-%07d", id);
        std::snprintf(email, sizeof email, "client%d@example.com", id);
        std::snprintf(mobile, sizeof mobile, "07%09d", id * 7);
        std::snprintf(customer, sizeof customer, "C%06d", id);
        sqlite3_bind_int(client, 1, id);
        // SQLITE_TRANSIENT makes SQLite copy the text during the bind, so the buffers may end with
        // each round of the loop.
        sqlite3_bind_text(client, 2, first, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 3, last, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 4, street, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 5, phone, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 6, email, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 7, mobile, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 8, customer, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(client) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        // The statement has to be reset before its parameters can be bound for the next client.
        sqlite3_reset(client);
    }
    sqlite3_finalize(client);
    // numJewelry_ID is not in the column list, so its value comes from the table's own definition.
    // Both item orders use that column.
    sqlite3_stmt* item = Prepare(db, "INSERT INTO \"2Jewelry\" (\"numClient_Id\", \"numYear\", \"numMonth\", "
                                     "\"numDay\", \"txtDate\", \"txtCertNo\", "
                                     "\"txtDesc\", \"numGrand_Total_Value\", \"txtU_Date\") VALUES (?1, ?2, ?3, ?4, "
                                     "?5, ?6, 'a ring with stones', ?7, "
                                     "'2024-05-17')");
    // The client's items are written between others', so its rows are not one run of the file.
    for (int i = 0; i < kItems + kOtherItems; ++i) {
        // 10,500 / 500 is 21, so every 21st row, starting with row 0, belongs to the chosen
        // client, which makes exactly 500.
        const bool mine = i % ((kItems + kOtherItems) / kItems) == 0;
        // The step of 37 scatters the other items over the clients. For these values of i the
        // formula never yields 4242 (row 1 goes to client 38, row 2 to client 75), so no stray
        // item adds to the 500 that both item benchmarks check for.
        const int owner = mine ? kItemClient : 1 + (i * 37) % kClients;
        const int year = 2000 + i % 25;
        const int month = 1 + i % 12;
        // Stopping at 28 keeps each combination of month and day a real date.
        const int day = 1 + i % 28;
        char date[20];
        char cert[20];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", month, day, year);
        std::snprintf(cert, sizeof cert, "A-%06d", i);
        sqlite3_bind_int(item, 1, owner);
        sqlite3_bind_int(item, 2, year);
        sqlite3_bind_int(item, 3, month);
        sqlite3_bind_int(item, 4, day);
        sqlite3_bind_text(item, 5, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 6, cert, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(item, 7, i * 1.5);
        if (sqlite3_step(item) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    Exec(db, "COMMIT");
    // Stores statistics about the tables and indexes in the file, which SQLite's planner uses when
    // it chooses between indexes. It runs after the commit, when all rows are in place.
    Exec(db, "ANALYZE");
    sqlite3_close(db);
    return path;
}

// ---- The system's routines ----

// The finder's filter as the client finder builds it: the typed text is the Like pattern's prefix.
QString FinderFilter(int search)
{
    QStringList terms;
    auto term = [&](const char* column, const char* text) {
        terms << QString::fromLatin1(column) + QStringLiteral(" LIKE ") +
                     platform::jet::QuoteText(QString::fromLatin1(text) + QLatin1Char('*'));
    };
    // Search 0 gives one condition, txtLast LIKE with the quoted text Mill*. Search 3 gives two,
    // Sm* on txtLast and Ann* on txtFirst, joined by AND.
    term(kSearches[search].column, kSearches[search].text);
    if (search == kCombined) {
        term("txtFirst", kCombinedFirst);
    }
    return terms.join(QStringLiteral(" AND "));
}

// Opens the global database on first use and leaves it open for later benchmarks, so opening the
// file stays outside the timed loops. main closes it after the runs.
void OpenSystemDb()
{
    if (!dbAppraise.IsOpen()) {
        dbAppraise = platform::jet::Database::Open(Fixture());
    }
    numActiveDb = 0;
}

// Times the whole path of a search: opening the list with the filter, counting, reading rows into
// curClient and closing the recordset. Only the building of the filter text and the opening of the
// database lie outside the loop.
void BM_FinderSearch(benchmark::State& state)
{
    OpenSystemDb();
    const QString filter = FinderFilter(int(state.range(0)));
    int32_t found = 0;
    int32_t read = 0;
    for (auto _ : state) {
        OpenClientList(filter);
        found = rsClientList.RecordCount();
        read = 0;
        // Ends at the smaller of the count and the limit, or earlier if the recordset runs out;
        // with no match the body never runs.
        for (int32_t i = 1; i <= std::min(found, int32_t(kListLimit)) && !rsClientList.IsEOF(); ++i) {
            ReadClientRecord();
            // Uses a value of the record just read, so that the compiler cannot treat the result
            // as unused.
            benchmark::DoNotOptimize(curClient.txtLast.size());
            ++read;
            rsClientList.MoveNext();
        }
        CloseRecordset(rsClientList);
    }
    state.SetLabel(std::string(kSearches[state.range(0)].name) + ": found " + std::to_string(found) + ", read " +
                   std::to_string(read));
}

void BM_ItemList(benchmark::State& state)
{
    OpenSystemDb();
    // The sort order is passed through this global setting and not as an argument, so it must be
    // set before the list is opened.
    settings::numSortIndex = int16_t(state.range(0));
    int32_t count = 0;
    int32_t read = 0;
    for (auto _ : state) {
        curClient.numClient_ID = kItemClient;
        OpenAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(curClient.numClient_ID), 0);
        count = rsJewelryList.RecordCount();
        read = 0;
        for (int32_t i = 1; i <= count && !rsJewelryList.IsEOF(); ++i) {
            ReadAppraisalListRow();
            benchmark::DoNotOptimize(curJewelry.txtCertNo.size());
            ++read;
            rsJewelryList.MoveNext();
        }
        CloseRecordset(rsJewelryList);
    }
    // Guards the comparison: a run that read anything but 500 rows is reported as an error and not
    // as a time.
    if (read != kItems) {
        state.SkipWithError("the item list gave the wrong rows");
    }
    state.SetLabel("sort index " + std::to_string(state.range(0)) + ": " + std::to_string(read) + " items");
}

// ---- The same queries with raw prepared statements ----

struct RawQuery {
    std::string where;               // with ?1, ?2 for the patterns or the client
    std::vector<std::string> values; // bound as text; empty: the item client as a number
    std::string order;
};

// Search 3 gives "txtLast LIKE ?1 AND txtFirst LIKE ?2" with the values Sm% and Ann%. The values
// must stand in the order of their parameter numbers, because Bind and PrintPlan number them by
// position.
RawQuery FinderQuery(int search)
{
    // SQLite's Like takes % for the trailing run; the text columns fold case as the finder does.
    RawQuery q{
        std::string(kSearches[search].column) + " LIKE ?1", {std::string(kSearches[search].text) + "%"}, kClientSort};
    if (search == kCombined) {
        q.where += " AND txtFirst LIKE ?2";
        q.values.push_back(std::string(kCombinedFirst) + "%");
    }
    return q;
}

// Index 1 lists the newest date first, and any other index lists by item number. numClient_ID is
// the same for all rows the filter lets through, so it does not affect the order of the result.
std::string ItemOrder(int sortIndex)
{
    return sortIndex == 1 ? "ORDER BY numClient_ID, numYear DESC, numMonth DESC, numDay DESC, numJewelry_ID DESC, rowid"
                          : "ORDER BY numJewelry_ID, rowid";
}

// The empty value list tells RawDb::Bind to bind kItemClient as an integer.
RawQuery ItemQuery(int sortIndex)
{
    return RawQuery{"numClient_ID = ?1", {}, ItemOrder(sortIndex)};
}

class RawDb {
public:
    // Opens a connection of its own and prepares both statements once, before the timed loop.
    // Count and select share one FROM and WHERE text, so the same Bind serves both.
    RawDb(const char* table, const RawQuery& q, int limit) : limit_(limit), query_(q)
    {
        sqlite3_open_v2(Fixture().toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        const std::string from = std::string(" FROM \"") + table + "\" WHERE " + q.where;
        count_ = Prepare(db_, "SELECT count(*)" + from);
        select_ = Prepare(db_, "SELECT *" + from + " " + q.order);
    }
    ~RawDb()
    {
        // Statements go before the connection, since sqlite3_close refuses to close while any of
        // them is still open.
        sqlite3_finalize(count_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    // The count, then the rows up to the limit, every column read.
    std::pair<int, int64_t> Run()
    {
        Bind(count_);
        sqlite3_step(count_);
        const int found = sqlite3_column_int(count_, 0);
        sqlite3_reset(count_);
        Bind(select_);
        int64_t cells = 0;
        // The count decides how many rows are stepped, so a broad search leaves its select
        // unfinished after 1,000 rows.
        const int wanted = std::min(found, limit_);
        for (int read = 0; read < wanted && sqlite3_step(select_) == SQLITE_ROW; ++read) {
            const int n = sqlite3_column_count(select_);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(select_, c) == SQLITE_TEXT) {
                    benchmark::DoNotOptimize(sqlite3_column_text(select_, c));
                    // The sum mixes text lengths with number values and has no meaning of its own.
                    // It makes the loop touch each cell and gives the caller a result to keep
                    // alive.
                    cells += sqlite3_column_bytes(select_, c);
                } else {
                    cells += sqlite3_column_int64(select_, c);
                }
            }
        }
        // Ends a select that may have stopped before its last row, and readies the statement for
        // the Bind of the next Run.
        sqlite3_reset(select_);
        return {found, cells};
    }

private:
    void Bind(sqlite3_stmt* s)
    {
        if (query_.values.empty()) {
            sqlite3_bind_int(s, 1, kItemClient);
        }
        for (size_t i = 0; i < query_.values.size(); ++i) {
            // SQLITE_STATIC makes no copy, so the strings must outlive the statement's use of
            // them. They do, because query_ is this object's own copy and is not changed after
            // construction.
            sqlite3_bind_text(s, int(i) + 1, query_.values[i].c_str(), -1, SQLITE_STATIC);
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    int limit_;
    RawQuery query_;
};

void BM_RawFinderSearch(benchmark::State& state)
{
    RawDb raw("1Clients", FinderQuery(int(state.range(0))), kListLimit);
    int found = 0;
    for (auto _ : state) {
        const auto [n, cells] = raw.Run();
        found = n;
        benchmark::DoNotOptimize(cells);
    }
    state.SetLabel(std::string(kSearches[state.range(0)].name) + ": found " + std::to_string(found));
}

void BM_RawItemList(benchmark::State& state)
{
    // The limit equals the number of rows in the whole table, so it never cuts the list short.
    RawDb raw("2Jewelry", ItemQuery(int(state.range(0))), kItems + kOtherItems);
    int found = 0;
    for (auto _ : state) {
        const auto [n, cells] = raw.Run();
        found = n;
        benchmark::DoNotOptimize(cells);
    }
    if (found != kItems) {
        state.SkipWithError("the raw item list gave the wrong rows");
    }
    state.SetLabel("sort index " + std::to_string(state.range(0)) + ": " + std::to_string(found) + " items");
}

// ---- Query plans ----

// A stand-in for the engine layer's pattern function, so that its statement can be planned here too.
void PlanOnlyLike(sqlite3_context* context, int, sqlite3_value**)
{
    // EXPLAIN QUERY PLAN reports the plan without running the query, so this constant selects no
    // rows.
    sqlite3_result_int(context, 1);
}

// The plan of one statement with its values bound as texts (unbound ones are Null).
void PrintPlan(sqlite3* db, const std::string& label, const std::string& sql, const std::vector<std::string>& values)
{
    sqlite3_stmt* s = Prepare(db, "EXPLAIN QUERY PLAN " + sql);
    // Bound before the first step, because whether SQLite can use an index for LIKE may depend on
    // the fixed start of the pattern.
    for (size_t v = 0; v < values.size(); ++v) {
        sqlite3_bind_text(s, int(v) + 1, values[v].c_str(), int(values[v].size()), SQLITE_TRANSIENT);
    }
    std::printf("  %s%s\n", label.empty() ? "" : ("[" + label + "] ").c_str(), sql.c_str());
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Column 3 of the plan's rows holds the readable description of the step.
        std::printf("    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    }
    sqlite3_finalize(s);
}

void PrintPlans()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Fixture().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Name and argument count have to agree with the call in the engine's SQL, or preparing that
    // statement fails with an unknown function.
    sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, PlanOnlyLike, nullptr,
                               nullptr, nullptr);
    std::printf("Raw query plans (patterns bound as their values):\n");
    for (int i = 0; i < int(std::size(kSearches)); ++i) {
        const RawQuery q = FinderQuery(i);
        PrintPlan(db, kSearches[i].name, "SELECT * FROM \"1Clients\" WHERE " + q.where + " " + q.order, q.values);
    }
    for (int sortIndex : {0, 1}) {
        const RawQuery q = ItemQuery(sortIndex);
        PrintPlan(db, std::string(), "SELECT * FROM \"2Jewelry\" WHERE " + q.where + " " + q.order, {});
    }
    // The statements the engine layer makes of the finder's conditions, planned with their own values.
    platform::jet::detail::TableInfo info;
    info.name = QStringLiteral("1Clients");
    const platform::jet::TableDef clients = AppraisalTableDef(info.name);
    for (const platform::jet::FieldDef& field : clients.Fields()) {
        // Both maps take the field's position in info.fields. The size is read before the
        // push_back, so the first field gets 0 and each entry points at the field added just after
        // it.
        info.byName.insert(field.name.toLower(), int(info.fields.size()));
        info.byExact.insert(field.name, int(info.fields.size()));
        info.fields.push_back(field);
    }
    std::printf("The engine layer's statements:\n");
    for (int i = 0; i < int(std::size(kSearches)); ++i) {
        const platform::jet::detail::SqlPart part = platform::jet::detail::ParseCondition(info, FinderFilter(i));
        std::vector<std::string> values;
        for (const auto& value : part.params) {
            // std::get throws if a parameter is not a text. The finder's conditions compare with
            // text patterns only.
            values.push_back(std::get<QString>(value).toStdString());
        }
        PrintPlan(db, kSearches[i].name,
                  "SELECT * FROM \"1Clients\" WHERE " + part.sql.toStdString() + " " + kClientSort, values);
    }
    sqlite3_close(db);
    // Pushes the plans out before the benchmark library starts to print its results.
    std::fflush(stdout);
}

// The range covers the positions in kSearches, so a new search needs a higher end here and on the
// next line.
BENCHMARK(BM_FinderSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFinderSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawItemList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The short date format agrees with the fixture's txtDate texts, such as 05/17/2024.
    UseFolderAsHome("[Intl]\r\nsShortDate=MM/dd/yyyy\r\n");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the file up front, so neither the plans nor the first benchmark has to wait for it.
    Fixture();
    PrintPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbAppraise.Close();
    return 0;
}
