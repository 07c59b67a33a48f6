// The advanced search and its results list of the first 1,000 rows with their clients, through the
// search's own routines, against the same queries with raw prepared SQLite statements on the same file.
// Both count the matches, read the first 1,000 rows in the list order and read the clients of those rows
// with one query. Each search is run in two stores made with the shipped schema (its indexes and its text
// index, which the raw statements use too):
//   100k   100,000 appraisals of 20,000 clients with short descriptions, made in the run's temporary folder;
//   900MB  a store of the size the start of appraising warns about: appraisals of 28,000 clients with
//          descriptions, notes and change logs of a real length and five stones each, until the file holds
//          900,000,000 bytes (about 100,000 appraisals). It is generated once, outside the source tree
//          (about 1 GB of disk and a few minutes):
//            search_bench --generate=/var/tmp/velor-search
//            search_bench --data=/var/tmp/velor-search
// Neither store has statistics (the programs never gather them). The query plans are printed first.
// Every kind of criterion of the search form has a case, with a broad one ("diamond", in every row of the
// big store) and a description the text index decides by itself ("ruby", beside "sapphire" that it
// cannot); the "cold" cases open the file anew for each search, as the first search of a fresh process
// does (the file's pages in the system's cache, none in the engine's). ListFill fills the results list
// (1,000 rows with their clients, the grid) with the main window's progress bar shown, and without a bar.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/frmMDIMain.h"
#include "bench/BenchSupport.h"
#include "platform/basic/SerialDate.h"
#include "settings/values/SettingsValues.h"
#include "workflow/JewelrySearch.h"
#include "workflow/OptionCaptions.h"
#include "workflow/frmListSearch.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace appraisaldb;

namespace {

using benchsupport::Exec;
using benchsupport::Folder;
using benchsupport::OpenFixture;
using benchsupport::Prepare;
using benchsupport::TakeOption;
using benchsupport::UseFolderAsHome;

constexpr int kListLimit = 1000;
constexpr int16_t kSortIndex = 6; // by client, then certificate number
constexpr qint64 kBigStoreBytes = 900000000;
const char* const kItemOrder = "ORDER BY numClient_ID, txtCertNo, rowid";
const char* const kClientOrder = "ORDER BY txtLast, txtFirst, txtMI, txtDate, numClient_Id, rowid";

const char* const kStones[] = {"diamond", "sapphire", "ruby",  "emerald",  "opal",
                               "garnet",  "topaz",    "pearl", "amethyst", "peridot"};
const char* const kSettings[] = {"prong", "bezel", "channel", "pave", "tension", "bar", "cluster", "halo"};
const char* const kFinishes[] = {"high polish", "satin", "brushed", "hammered", "matte", "florentine"};
const char* const kInsurers[] = {"Harbour Mutual", "Atlas Fine Art", "Crown Jewel Cover", "Northgate"};
// Half the items are rings; the other types share the rest.
const char* const kJewelryTypes[] = {"Bracelet", "Brooch", "Earrings", "Gems",
                                     "Necklace", "Watch",  "Pendant",  "Slider"};
const char* const kAppraisers[] = {"Anna Appraiser", "Ben Carter",  "Chloe Dunn", "Dev Patel",
                                   "Eva Lindqvist",  "Frank Osei",  "Grace Moll", "Hugo Brandt",
                                   "Iris Novak",     "Jonas Weber", "Kim Tran",   "Lena Vogt"};
// One item in 25 carries a workflow state (the index of its caption).
const int kWorkflowMarks[] = {7, 6, 3};

// ---- The stores ----

// Writes appraisals with raw statements (setup only) into a fresh database of the shipped schema.
class StoreWriter {
public:
    StoreWriter(const QString& path, bool full) : full_(full)
    {
        QFile::remove(path);
        CreateAppraisalDatabase(path);
        db_ = OpenFixture(path);
        Exec(db_, "PRAGMA journal_mode=OFF");
        Exec(db_, "PRAGMA synchronous=OFF");
        client_ = Prepare(db_, "INSERT INTO \"1Clients\" (\"numClient_ID\", \"numYear\", \"numMonth\", \"numDay\", "
                               "\"txtDate\", \"txtFirst\", \"txtMI\", \"txtLast\", \"txtStreet\", \"txtCity\", "
                               "\"txtState\", \"txtZip\", \"txtTelephone\") VALUES (?1, 2024, 5, 17, '05/17/2024', ?2, "
                               "'Q', ?3, ?4, 'Springfield', 'IL', '62704', ?5)");
        item_ = Prepare(db_, "INSERT INTO \"2Jewelry\" (\"numClient_Id\", \"numYear\", \"numMonth\", \"numDay\", "
                             "\"txtDate\", \"txtCertNo\", \"txtJewelry\", \"txtDesc\", \"numGrand_Total_Value\", "
                             "\"txtU_Date\", \"txtAppraisal_Type\", \"txtU_Appraiser_Name\", \"txthiddennotes\", "
                             "\"txtChangeLog\", \"txtJewelry_Code\", \"numWorkflow\", \"txtWorkflow\") VALUES (?1, ?2, "
                             "?3, ?4, ?5, ?6, ?13, ?7, ?8, ?9, ?14, ?15, ?10, ?11, ?12, ?16, ?17)");
        if (full_) {
            PrepareStone();
        }
    }
    ~StoreWriter()
    {
        sqlite3_finalize(client_);
        sqlite3_finalize(item_);
        sqlite3_finalize(stone_);
        sqlite3_close(db_);
    }

    void Clients(int count)
    {
        Exec(db_, "BEGIN");
        for (int id = 1; id <= count; ++id) {
            char last[40];
            char first[40];
            char street[40];
            char phone[40];
            std::snprintf(last, sizeof last, "Client%05d", (id * 7919) % count);
            std::snprintf(first, sizeof first, "First%d", id % 100);
            std::snprintf(street, sizeof street, "%d Main Street", id);
            std::snprintf(phone, sizeof phone, "555-%07d", id);
            sqlite3_bind_int(client_, 1, id);
            sqlite3_bind_text(client_, 2, first, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(client_, 3, last, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(client_, 4, street, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(client_, 5, phone, -1, SQLITE_TRANSIENT);
            Step(client_);
        }
        Exec(db_, "COMMIT");
        clients_ = count;
    }

    // Appraisal i: its client, a date in ten years, a stone in the description (each a tenth of them), a
    // value below 100,000; the full store adds notes, a change log and five stones.
    void Items(int first, int count)
    {
        Exec(db_, "BEGIN");
        const QDate start(2015, 1, 1);
        for (int i = first; i < first + count; ++i) {
            const int owner = 1 + (i * 37) % clients_;
            const QDate updated = start.addDays((i * 13) % 3650);
            const QByteArray date = updated.toString(QStringLiteral("MM/dd/yyyy")).toLatin1();
            // As the engine layer stores a date.
            const QByteArray iso = (updated.toString(Qt::ISODate) + QStringLiteral("T00:00:00")).toLatin1();
            const QByteArray cert = QStringLiteral("A-%1").arg(i, 6, 10, QLatin1Char('0')).toLatin1();
            QString desc = QStringLiteral("Lady's 14K gold ring set with a %1 of %2.%3 ct and small stones")
                               .arg(QLatin1String(kStones[(i / 3) % 10]))
                               .arg(1 + i % 3)
                               .arg(i % 100, 2, 10, QLatin1Char('0'));
            QString notes;
            QString log;
            if (full_) {
                desc += QStringLiteral(". The mounting is a %1 setting in %2 white gold with a %3 finish, the "
                                       "shank %4 mm wide and sized %5. Twelve round brilliant diamonds of about "
                                       "0.0%6 ct each, G to H colour, VS2 to SI1 clarity, are set along the "
                                       "shoulders. The piece is in good condition with light wear consistent "
                                       "with age; maker's mark and %7 stamped inside the band.")
                            .arg(QLatin1String(kSettings[i % 8]))
                            .arg(14 + 4 * (i % 2))
                            .arg(QLatin1String(kFinishes[i % 6]))
                            .arg(2 + i % 4)
                            .arg(5 + i % 5)
                            .arg(1 + i % 9)
                            .arg(i % 2 == 0 ? QStringLiteral("14K") : QStringLiteral("18K"));
                notes = QStringLiteral("Insured with %1, policy %2. Client asked for a copy for the family "
                                       "file; the stone was checked under magnification on receipt.")
                            .arg(QLatin1String(kInsurers[i % 4]))
                            .arg(100000 + (i * 7) % 900000);
                for (int entry = 0; entry < 3; ++entry) {
                    log += updated.addDays(-400 * (entry + 1)).toString(QStringLiteral("MM/dd/yyyy")) +
                           QStringLiteral(" - ") +
                           updated.addDays(-400 * entry).toString(QStringLiteral("MM/dd/yyyy")) +
                           QStringLiteral(": Anna Appraiser\r\n");
                }
            }
            const QByteArray descText = desc.toUtf8();
            const QByteArray notesText = notes.toUtf8();
            const QByteArray logText = log.toUtf8();
            const QByteArray code = QStringLiteral("M%1").arg(i % 5000).toLatin1();
            sqlite3_bind_int(item_, 1, owner);
            sqlite3_bind_int(item_, 2, updated.year());
            sqlite3_bind_int(item_, 3, updated.month());
            sqlite3_bind_int(item_, 4, updated.day());
            sqlite3_bind_text(item_, 5, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 6, cert.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 7, descText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(item_, 8, double((i * 7) % 100000));
            sqlite3_bind_text(item_, 9, iso.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 10, notesText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 11, logText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 12, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item_, 13, i % 16 < 8 ? "Ring" : kJewelryTypes[i % 8], -1, SQLITE_STATIC);
            sqlite3_bind_text(item_, 14, workflow::kAppraisalTypeCaptions[size_t(i % 12 == 9 ? 3 : i % 12)], -1,
                              SQLITE_STATIC);
            sqlite3_bind_text(item_, 15, kAppraisers[(i / 5) % 12], -1, SQLITE_STATIC);
            const int mark = i % 25 < 3 ? kWorkflowMarks[i % 25] : -1;
            sqlite3_bind_int(item_, 16, mark);
            sqlite3_bind_text(item_, 17, mark < 0 ? "" : workflow::kWorkflowCaptions[size_t(mark)], -1, SQLITE_STATIC);
            Step(item_);
            if (full_) {
                const int64_t jewelry = sqlite3_last_insert_rowid(db_);
                for (int s = 0; s < 5; ++s) {
                    Stone(owner, jewelry, i * 5 + s);
                }
            }
        }
        Exec(db_, "COMMIT");
    }

    qint64 Bytes()
    {
        sqlite3_stmt* s = Prepare(db_, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
        sqlite3_step(s);
        const qint64 bytes = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return bytes;
    }

private:
    static void Step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
        }
        sqlite3_reset(s);
    }

    // Every column of a stone row but its autonumber, each with a value of its kind.
    void PrepareStone()
    {
        sqlite3_stmt* columns = Prepare(db_, "SELECT name, type, pk FROM pragma_table_info('3GemStones')");
        std::string names;
        std::string marks;
        while (sqlite3_step(columns) == SQLITE_ROW) {
            if (sqlite3_column_int(columns, 2) != 0) {
                continue;
            }
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
            stoneColumns_.push_back(
                {name, type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos});
            names += (names.empty() ? "\"" : ", \"") + name + '"';
            marks += (marks.empty() ? "?" : ", ?") + std::to_string(stoneColumns_.size());
        }
        sqlite3_finalize(columns);
        stone_ = Prepare(db_, "INSERT INTO \"3GemStones\" (" + names + ") VALUES (" + marks + ")");
    }

    void Stone(int owner, int64_t jewelry, int n)
    {
        for (size_t c = 0; c < stoneColumns_.size(); ++c) {
            const int at = int(c) + 1;
            const std::string& name = stoneColumns_[c].name;
            if (sqlite3_stricmp(name.c_str(), "numClient_Id") == 0) {
                sqlite3_bind_int(stone_, at, owner);
            } else if (sqlite3_stricmp(name.c_str(), "numJewelry_Id") == 0) {
                sqlite3_bind_int64(stone_, at, jewelry);
            } else if (sqlite3_stricmp(name.c_str(), "numDiamond_Rec") == 0) {
                sqlite3_bind_int(stone_, at, n % 2 == 0 ? -1 : 0);
            } else if (stoneColumns_[c].text) {
                const std::string value = name.substr(3, 8) + ' ' + std::to_string((n + int(c)) % 97);
                sqlite3_bind_text(stone_, at, value.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_double(stone_, at, double((n + int(c)) % 40) / 4);
            }
        }
        Step(stone_);
    }

    struct StoneColumn {
        std::string name;
        bool text;
    };
    bool full_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* client_ = nullptr;
    sqlite3_stmt* item_ = nullptr;
    sqlite3_stmt* stone_ = nullptr;
    std::vector<StoneColumn> stoneColumns_;
    int clients_ = 1;
};

QString SmallStore()
{
    const QString path = Folder().filePath(QStringLiteral("search.MDB"));
    if (!QFile::exists(path)) {
        StoreWriter writer(path, false);
        writer.Clients(20000);
        writer.Items(0, 100000);
    }
    return path;
}

QString BigStore(const QString& data)
{
    return QDir(data).filePath(QStringLiteral("search-900MB.MDB"));
}

void GenerateBigStore(const QString& data)
{
    QDir().mkpath(data);
    const QString path = BigStore(data);
    int items = 0;
    {
        StoreWriter writer(path, true);
        writer.Clients(28000);
        while (writer.Bytes() < kBigStoreBytes) {
            writer.Items(items, 10000);
            items += 10000;
        }
    }
    std::printf("%s: %d appraisals, %lld bytes\n", qPrintable(path), items,
                static_cast<long long>(QFileInfo(path).size()));
}

// ---- The searches ----

// A search as the form gives it, and the same terms for the raw statement (in the order the search's
// condition has them) with their values.
struct Search {
    const char* name;
    std::function<void(workflow::SearchCriteria&)> criteria;
    const char* where;
    std::function<void(sqlite3_stmt*)> bind;
};

void BindText(sqlite3_stmt* s, int at, const char* text)
{
    sqlite3_bind_text(s, at, text, -1, SQLITE_STATIC);
}

// The text index's narrowing of a "contains" term, as the raw statement writes it: every three letters.
std::string Trigrams(const std::string& text)
{
    std::string query;
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const std::string piece = '"' + text.substr(i, 3) + '"';
        if (query.find(piece) == std::string::npos) {
            query += (query.empty() ? "" : " AND ") + piece;
        }
    }
    return query;
}

void SetChoice(workflow::SearchChoice& choice, int16_t index, const char* caption)
{
    choice.index = index;
    choice.caption = QString::fromLatin1(caption);
}

// A "contains" criterion: the system's box, and the raw term on the text index and Like.
Search Contains(const char* name, QString& (*box)(workflow::SearchCriteria&), const char* column, const char* text)
{
    static std::deque<std::string> texts; // the raw terms and their bound values live as long as the cases
    texts.push_back(std::string("rowid IN (SELECT rowid FROM \"_jet_text_2Jewelry\" WHERE ") + column +
                    " MATCH ?1) AND " + column + " LIKE ?2");
    const char* where = texts.back().c_str();
    const std::string query = Trigrams(text);
    const std::string like = std::string("%") + text + "%";
    return {name, [box, text](workflow::SearchCriteria& c) { box(c) = QString::fromUtf8(text); }, where,
            [query, like](sqlite3_stmt* s) {
                sqlite3_bind_text(s, 1, query.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, like.c_str(), -1, SQLITE_TRANSIENT);
            }};
}

// A value range, as typed and as bound.
Search ValueRange(const char* name, int from, int to)
{
    return {name,
            [from, to](workflow::SearchCriteria& c) {
                c.fromValue = QString::number(from);
                c.toValue = QString::number(to);
            },
            "numGrand_Total_Value >= ?1 AND numGrand_Total_Value <= ?2",
            [from, to](sqlite3_stmt* s) {
                sqlite3_bind_double(s, 1, from);
                sqlite3_bind_double(s, 2, to);
            }};
}

const std::vector<Search>& Searches()
{
    static const std::vector<Search> searches{
        {"combined",
         [](workflow::SearchCriteria& c) {
             c.desc[0] = QStringLiteral("sapphire");
             c.fromYY = QStringLiteral("17");
             c.fromMM = QStringLiteral("1");
             c.fromDD = QStringLiteral("1");
             c.toYY = QStringLiteral("21");
             c.toMM = QStringLiteral("12");
             c.toDD = QStringLiteral("31");
             c.fromValue = QStringLiteral("10000");
             c.toValue = QStringLiteral("70000");
         },
         "txtU_Date > ?1 AND txtU_Date < ?2 AND numGrand_Total_Value >= ?3 AND numGrand_Total_Value <= ?4 AND "
         "rowid IN (SELECT rowid FROM \"_jet_text_2Jewelry\" WHERE txtDesc MATCH ?5) AND txtDesc LIKE ?6",
         [](sqlite3_stmt* s) {
             BindText(s, 1, "2016-12-31T00:00:00");
             BindText(s, 2, "2022-01-01T00:00:00");
             sqlite3_bind_double(s, 3, 10000);
             sqlite3_bind_double(s, 4, 70000);
             static const std::string sapphire = Trigrams("sapphire");
             BindText(s, 5, sapphire.c_str());
             BindText(s, 6, "%sapphire%");
         }},
        Contains(
            "description", [](workflow::SearchCriteria& c) -> QString& { return c.desc[0]; }, "txtDesc", "sapphire"),
        // As many rows, a text the index decides by itself (no "k" or "s").
        Contains(
            "decided", [](workflow::SearchCriteria& c) -> QString& { return c.desc[0]; }, "txtDesc", "ruby"),
        // In every description of the big store, a tenth of the small one's.
        Contains(
            "broad", [](workflow::SearchCriteria& c) -> QString& { return c.desc[0]; }, "txtDesc", "diamond"),
        // Two letters: no three for the text index.
        {"twoletters", [](workflow::SearchCriteria& c) { c.desc[0] = QStringLiteral("ub"); }, "txtDesc LIKE ?1",
         [](sqlite3_stmt* s) { BindText(s, 1, "%ub%"); }},
        {"certificate", [](workflow::SearchCriteria& c) { c.certNo = QStringLiteral("-0012"); },
         "rowid IN (SELECT rowid FROM \"_jet_text_2Jewelry\" WHERE txtCertNo MATCH ?1) AND txtCertNo LIKE ?2",
         [](sqlite3_stmt* s) {
             BindText(s, 1, "\"-00\" AND \"001\" AND \"012\"");
             BindText(s, 2, "%-0012%");
         }},
        Contains(
            "manufacturer", [](workflow::SearchCriteria& c) -> QString& { return c.manufacturerCode; },
            "txtJewelry_Code", "M123"),
        Contains(
            "appraiser", [](workflow::SearchCriteria& c) -> QString& { return c.appraiserName; }, "txtU_Appraiser_Name",
            "Novak"),
        Contains(
            "notes", [](workflow::SearchCriteria& c) -> QString& { return c.hiddenNotes[0]; }, "txthiddennotes",
            "policy 1234"),
        Contains(
            "changelog", [](workflow::SearchCriteria& c) -> QString& { return c.changeLog[0]; }, "txtChangeLog",
            "03/14/2017"),
        {"appraisaltype", [](workflow::SearchCriteria& c) { SetChoice(c.appraisalType, 7, "Diamond Report"); },
         "txtAppraisal_Type = ?1", [](sqlite3_stmt* s) { BindText(s, 1, "Diamond Report"); }},
        {"jewelrytype", [](workflow::SearchCriteria& c) { SetChoice(c.jewelry, 4, "Necklace"); }, "txtJewelry = ?1",
         [](sqlite3_stmt* s) { BindText(s, 1, "Necklace"); }},
        {"rings", [](workflow::SearchCriteria& c) { SetChoice(c.jewelry, 5, "Ring"); }, "txtJewelry = ?1",
         [](sqlite3_stmt* s) { BindText(s, 1, "Ring"); }},
        {"workflow", [](workflow::SearchCriteria& c) { SetChoice(c.workflow, 7, "Urgent"); }, "txtWorkflow = ?1",
         [](sqlite3_stmt* s) { BindText(s, 1, "Urgent"); }},
        {"month",
         [](workflow::SearchCriteria& c) {
             c.fromYY = QStringLiteral("19");
             c.fromMM = QStringLiteral("3");
             c.fromDD = QStringLiteral("1");
             c.toYY = QStringLiteral("19");
             c.toMM = QStringLiteral("3");
             c.toDD = QStringLiteral("31");
         },
         "txtU_Date > ?1 AND txtU_Date < ?2",
         [](sqlite3_stmt* s) {
             BindText(s, 1, "2019-02-28T00:00:00");
             BindText(s, 2, "2019-04-01T00:00:00");
         }},
        ValueRange("value", 10000, 11000),
        ValueRange("widevalue", 1000, 90000),
    };
    return searches;
}

double Serial(int year, int month, int day)
{
    return platform::basic::SerialFromDate(QDate(year, month, day));
}

QString Filter(const Search& search)
{
    workflow::SearchCriteria criteria;
    search.criteria(criteria);
    const workflow::SearchCheck check = workflow::ValidateSearchCriteria(criteria, Serial(2026, 12, 14));
    return workflow::BuildJewelrySearchFilter(criteria, check.dates);
}

void OpenSystemDb(const QString& path)
{
    if (!dbAppraise.IsOpen() || dbAppraise.Path() != path) {
        dbAppraise.Close();
        dbAppraise = platform::jet::Database::Open(path);
    }
    numActiveDb = 0;
    settings::numSortIndex = kSortIndex;
}

void SystemSearch(benchmark::State& state, const QString& path, const Search& search, bool cold)
{
    OpenSystemDb(path);
    const QString filter = Filter(search);
    int32_t found = 0;
    int32_t read = 0;
    std::vector<workflow::SearchResultRecord> results;
    for (auto _ : state) {
        if (cold) {
            dbAppraise.Close();
            OpenSystemDb(path);
        }
        OpenAppraisalList(filter, 0);
        found = rsJewelryList.RecordCount();
        read = workflow::ReadSearchResults(std::min(found, int32_t(kListLimit)), results);
        benchmark::DoNotOptimize(results.size());
    }
    state.SetLabel("found " + std::to_string(found) + ", listed " + std::to_string(read));
}

// Counts the paints of the progress bar while the list fills.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    int64_t count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    QWidget* widget_;
};

// The results list filled as the search opens it: the count, 1,000 rows with their clients, the grid, and
// the main window's progress bar shown (or no bar at all).
void ListFill(benchmark::State& state, const QString& path, const Search& search, bool bar)
{
    OpenSystemDb(path);
    const QString filter = Filter(search);
    static appshell::frmMDIMain* main = [] {
        auto* window = appshell::CreateMDIMain();
        window->Show();
        // On the screen before the first fill, as the window a user searches from is.
        QElapsedTimer waited;
        waited.start();
        while ((!window->windowHandle() || !window->windowHandle()->isExposed()) && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::processEvents();
        return window;
    }();
    appshell::ProgressSink* const kept = appshell::SetProgressSink(bar ? main : nullptr);
    PaintCounter paints(main->pnlProgress);
    workflow::frmListSearch list;
    list.resize(1200, 700);
    int64_t fills = 0;
    for (auto _ : state) {
        OpenAppraisalList(filter, 0);
        list.InitSearchResults();
        ++fills;
    }
    appshell::SetProgressSink(kept);
    state.SetLabel("listed " + std::to_string(list.numSearchResults) + ", bar painted " +
                   std::to_string(fills == 0 ? 0 : paints.count / fills) + " times a fill");
}

// ---- The same queries with raw prepared statements ----

class RawSearch {
public:
    RawSearch(const QString& path, const Search& search) : search_(search)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        Exec(db_, "PRAGMA cache_size=-65536"); // the engine layer's page cache
        const std::string where = std::string(" FROM \"2Jewelry\" WHERE ") + search.where;
        count_ = Prepare(db_, "SELECT count(*)" + where);
        // The first rows only: SQLite keeps just those while it sorts.
        select_ = Prepare(db_, "SELECT *" + where + " " + kItemOrder + " LIMIT " + std::to_string(kListLimit));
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
        search_.bind(count_);
        sqlite3_step(count_);
        const int found = sqlite3_column_int(count_, 0);
        sqlite3_reset(count_);
        search_.bind(select_);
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

    void PrintPlan()
    {
        std::printf("  %s, raw: SELECT * FROM 2Jewelry WHERE %s\n", search_.name, search_.where);
        sqlite3_stmt* s = Prepare(db_, "EXPLAIN QUERY PLAN " + std::string(sqlite3_sql(select_)));
        search_.bind(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::printf("      %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        }
        sqlite3_finalize(s);
        std::printf("    the search's condition: %s\n", qPrintable(Filter(search_)));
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

    const Search& search_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    int clientColumn_ = 0;
};

void RawSearchCase(benchmark::State& state, const QString& path, const Search& search, bool cold)
{
    std::optional<RawSearch> raw(std::in_place, path, search);
    int found = 0;
    int read = 0;
    for (auto _ : state) {
        if (cold) {
            raw.reset();
            raw.emplace(path, search);
        }
        std::tie(found, read) = raw->Run();
    }
    state.SetLabel("found " + std::to_string(found) + ", listed " + std::to_string(read));
}

void RegisterStore(const QString& store, const QString& path)
{
    std::printf("%s (%lld bytes):\n", qPrintable(store), static_cast<long long>(QFileInfo(path).size()));
    for (const Search& search : Searches()) {
        RawSearch(path, search).PrintPlan();
        for (const bool cold : {false, true}) {
            const std::string name = search.name;
            if (cold && name != "description" && name != "decided" && name != "broad" && name != "appraisaltype" && name != "month") {
                continue;
            }
            const std::string suffix = "/" + name + (cold ? "/cold/" : "/") + store.toStdString();
            benchmark::RegisterBenchmark(("Search" + suffix).c_str(), [path, &search, cold](benchmark::State& state) {
                SystemSearch(state, path, search, cold);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("RawSearch" + suffix).c_str(), [path, &search,
                                                                          cold](benchmark::State& state) {
                RawSearchCase(state, path, search, cold);
            })->Unit(benchmark::kMillisecond);
        }
        if (std::string(search.name) == "widevalue") {
            for (const bool bar : {true, false}) {
                const std::string name = std::string("ListFill/") + (bar ? "bar/" : "nobar/") + store.toStdString();
                benchmark::RegisterBenchmark(name.c_str(), [path, &search, bar](benchmark::State& state) {
                    ListFill(state, path, search, bar);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    UseFolderAsHome("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsDecimal=.\r\n");
    const QString generate = TakeOption(argc, argv, "generate");
    const QString data = TakeOption(argc, argv, "data");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (!generate.isEmpty()) {
        GenerateBigStore(generate);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RegisterStore(QStringLiteral("100k"), SmallStore());
    if (!data.isEmpty()) {
        RegisterStore(QStringLiteral("900MB"), BigStore(data));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbAppraise.Close();
    return 0;
}
