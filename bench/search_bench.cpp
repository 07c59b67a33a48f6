// The advanced search over 100,000 appraisals of 20,000 clients with a text criterion, a date range and a
// value range, and its results list of the first 1,000 rows with their clients, through the search's own
// routines, against the same queries with raw prepared SQLite statements on the same file. Both count the
// matches, read the first 1,000 rows in the list order and read the clients of those rows with one query.
// The fixture has an index on the update date (the appraisal table has none of its own), which both sides
// may use. The query plans are printed before the runs.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "bench/BenchSupport.h"
#include "platform/basic/SerialDate.h"
#include "settings/values/SettingsValues.h"
#include "workflow/JewelrySearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

using namespace appraisaldb;

namespace {

using benchsupport::Exec;
using benchsupport::Folder;
using benchsupport::Prepare;
using benchsupport::UseFolderAsHome;

constexpr int kClients = 20000;
constexpr int kItems = 100000;
constexpr int kListLimit = 1000;
constexpr int16_t kSortIndex = 6; // by client, then certificate number
const char* const kItemOrder = "ORDER BY numClient_ID, txtCertNo, rowid";
const char* const kClientOrder = "ORDER BY txtLast, txtFirst, txtMI, txtDate, numClient_Id, rowid";

const char* const kStones[] = {"diamond", "sapphire", "ruby",  "emerald",  "opal",
                               "garnet",  "topaz",    "pearl", "amethyst", "peridot"};

// The fixture, written once with raw statements (setup only).
QString Fixture()
{
    const QString path = Folder().filePath(QStringLiteral("search.MDB"));
    if (QFile::exists(path)) {
        return path;
    }
    CreateAppraisalDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    sqlite3_stmt* client = Prepare(
        db,
        "INSERT INTO \"1Clients\" (\"numClient_ID\", \"numYear\", \"numMonth\", \"numDay\", \"txtDate\", \"txtFirst\", "
        "\"txtMI\", \"txtLast\", \"txtStreet\", \"txtCity\", \"txtState\", \"txtZip\", \"txtTelephone\") "
        "VALUES (?1, 2024, 5, 17, '05/17/2024', ?2, 'Q', ?3, ?4, 'Springfield', 'IL', '62704', ?5)");
    for (int id = 1; id <= kClients; ++id) {
        char last[40];
        char first[40];
        char street[40];
        char phone[40];
        std::snprintf(last, sizeof last, "Client%05d", (id * 7919) % kClients);
        std::snprintf(first, sizeof first, "First%d", id % 100);
        std::snprintf(street, sizeof street, "%d Main Street", id);
        std::snprintf(phone, sizeof phone, "555-%07d", id);
        sqlite3_bind_int(client, 1, id);
        sqlite3_bind_text(client, 2, first, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 3, last, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 4, street, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 5, phone, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(client) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        sqlite3_reset(client);
    }
    sqlite3_finalize(client);
    sqlite3_stmt* item = Prepare(
        db, "INSERT INTO \"2Jewelry\" (\"numClient_Id\", \"numYear\", \"numMonth\", \"numDay\", \"txtDate\", "
            "\"txtCertNo\", "
            "\"txtJewelry\", \"txtDesc\", \"numGrand_Total_Value\", \"txtU_Date\", \"txtAppraisal_Type\", "
            "\"txtU_Appraiser_Name\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'Ring', ?7, ?8, ?9, 'Insurance Appraisal', "
            "'Anna Appraiser')");
    const QDate first(2015, 1, 1);
    for (int i = 0; i < kItems; ++i) {
        const int owner = 1 + (i * 37) % kClients;
        const QDate updated = first.addDays((i * 13) % 3650); // ten years
        char date[20];
        char iso[20];
        char cert[20];
        char desc[120];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", updated.month(), updated.day(), updated.year());
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", updated.year(), updated.month(), updated.day());
        std::snprintf(cert, sizeof cert, "A-%06d", i);
        std::snprintf(desc, sizeof desc, "Lady's 14K gold ring set with a %s of %d.%02d ct and small stones",
                      kStones[(i / 3) % 10], 1 + i % 3, i % 100);
        sqlite3_bind_int(item, 1, owner);
        sqlite3_bind_int(item, 2, updated.year());
        sqlite3_bind_int(item, 3, updated.month());
        sqlite3_bind_int(item, 4, updated.day());
        sqlite3_bind_text(item, 5, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 6, cert, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 7, desc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(item, 8, double((i * 7) % 100000));
        sqlite3_bind_text(item, 9, iso, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(item) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    Exec(db, "CREATE INDEX \"bench_txtU_Date\" ON \"2Jewelry\" (\"txtU_Date\")");
    Exec(db, "COMMIT");
    Exec(db, "ANALYZE");
    sqlite3_close(db);
    return path;
}

// The criteria: a stone in the description, five years of updates, a value range.
workflow::SearchCriteria Criteria()
{
    workflow::SearchCriteria c;
    c.desc[0] = QStringLiteral("sapphire");
    c.fromYY = QStringLiteral("17");
    c.fromMM = QStringLiteral("1");
    c.fromDD = QStringLiteral("1");
    c.toYY = QStringLiteral("21");
    c.toMM = QStringLiteral("12");
    c.toDD = QStringLiteral("31");
    c.fromValue = QStringLiteral("10000");
    c.toValue = QStringLiteral("70000");
    return c;
}

double Serial(int year, int month, int day)
{
    return platform::basic::SerialFromDate(QDate(year, month, day));
}

void OpenSystemDb()
{
    if (!dbAppraise.IsOpen()) {
        dbAppraise = platform::jet::Database::Open(Fixture());
    }
    numActiveDb = 0;
    settings::numSortIndex = kSortIndex;
}

void BM_Search(benchmark::State& state)
{
    OpenSystemDb();
    const workflow::SearchCheck check = workflow::ValidateSearchCriteria(Criteria(), Serial(2026, 12, 14));
    const QString filter = workflow::BuildJewelrySearchFilter(Criteria(), check.dates);
    int32_t found = 0;
    int32_t read = 0;
    std::vector<workflow::SearchResultRecord> results;
    for (auto _ : state) {
        OpenAppraisalList(filter, 0);
        found = rsJewelryList.RecordCount();
        read = workflow::ReadSearchResults(std::min(found, int32_t(kListLimit)), results);
        benchmark::DoNotOptimize(results.back().client.txtLast.size());
    }
    if (read != kListLimit) {
        state.SkipWithError("the search listed the wrong number of rows");
    }
    state.SetLabel("found " + std::to_string(found) + ", listed " + std::to_string(read));
}

// ---- The same queries with raw prepared statements ----

const char* const kWhere = " FROM \"2Jewelry\" WHERE txtDesc LIKE ?1 AND txtU_Date > ?2 AND txtU_Date < ?3 AND "
                           "numGrand_Total_Value >= ?4 AND numGrand_Total_Value <= ?5";

class RawSearch {
public:
    RawSearch()
    {
        sqlite3_open_v2(Fixture().toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        count_ = Prepare(db_, std::string("SELECT count(*)") + kWhere);
        select_ = Prepare(db_, std::string("SELECT *") + kWhere + " " + kItemOrder);
        for (int c = 0; c < sqlite3_column_count(select_); ++c) {
            if (sqlite3_stricmp(sqlite3_column_name(select_, c), "numClient_Id") == 0) {
                clientColumn_ = c;
            }
        }
    }
    ~RawSearch()
    {
        sqlite3_finalize(count_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    // The count, the first rows with every column read, then their clients with one query.
    std::pair<int, int> Run()
    {
        Bind(count_);
        sqlite3_step(count_);
        const int found = sqlite3_column_int(count_, 0);
        sqlite3_reset(count_);
        Bind(select_);
        std::set<int> ids;
        std::vector<int> order;
        const int wanted = std::min(found, kListLimit);
        int read = 0;
        for (; read < wanted && sqlite3_step(select_) == SQLITE_ROW; ++read) {
            ReadRow(select_);
            const int id = sqlite3_column_int(select_, clientColumn_);
            if (ids.insert(id).second) {
                order.push_back(id);
            }
        }
        sqlite3_reset(select_);
        std::string in;
        for (std::size_t i = 0; i < order.size(); ++i) {
            in += i == 0 ? "?" : ", ?";
        }
        sqlite3_stmt* clients =
            Prepare(db_, "SELECT * FROM \"1Clients\" WHERE numClient_ID IN (" + in + ") " + kClientOrder);
        for (std::size_t i = 0; i < order.size(); ++i) {
            sqlite3_bind_int(clients, int(i) + 1, order[i]);
        }
        int clientRows = 0;
        while (sqlite3_step(clients) == SQLITE_ROW) {
            ReadRow(clients);
            ++clientRows;
        }
        sqlite3_finalize(clients);
        benchmark::DoNotOptimize(clientRows);
        return {found, read};
    }

private:
    static void ReadRow(sqlite3_stmt* s)
    {
        const int n = sqlite3_column_count(s);
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_double(s, c));
            }
        }
    }
    void Bind(sqlite3_stmt* s)
    {
        sqlite3_bind_text(s, 1, "%sapphire%", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, "2016-12-31", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, "2022-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 4, 10000);
        sqlite3_bind_double(s, 5, 70000);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    int clientColumn_ = 0;
};

void BM_RawSearch(benchmark::State& state)
{
    RawSearch raw;
    int found = 0;
    int read = 0;
    for (auto _ : state) {
        std::tie(found, read) = raw.Run();
    }
    state.SetLabel("found " + std::to_string(found) + ", listed " + std::to_string(read));
}

void PrintPlans()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Fixture().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::printf("Raw query plan:\n");
    sqlite3_stmt* s = Prepare(db, std::string("EXPLAIN QUERY PLAN SELECT *") + kWhere + " " + kItemOrder);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::printf("    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    const workflow::SearchCheck check = workflow::ValidateSearchCriteria(Criteria(), Serial(2026, 12, 14));
    std::printf("The search's condition: %s\n",
                workflow::BuildJewelrySearchFilter(Criteria(), check.dates).toStdString().c_str());
    std::fflush(stdout);
}

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UseFolderAsHome("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsDecimal=.\r\n");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture();
    PrintPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbAppraise.Close();
    return 0;
}
