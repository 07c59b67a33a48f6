// The printed list of the report program over stores of 150, 1,500 and 15,000 appraisals of a shop's kind
// (names of up to 80 characters with hyphens and accents, phones of 14 to 30 characters, certificate
// numbers of 26, amounts up to $1,234,567.89), rendered as the list's preview renders it, with the shipped
// settings. The paper is the locale's (LC_ALL=en_US.UTF-8 for Letter), whatever print queues the machine
// has: no print server is asked. "pages" tells the pages each list took.

#include "BenchSupport.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Value.h"
#include "printing/CertificateFrame.h"
#include "printing/ListPrinting.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/PrintJob.h"
#include "reportprogram/ReportTable.h"
#include "settings/PrintSetup.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using platform::jet::Value;

// A fixed sequence, so that every build prints the same store.
struct Draw {
    // The seed is a constant and MakeStore makes a new Draw each time, so the drawn values of the
    // first 150 rows are the same in the store of 150 and in the store of 15,000.
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    // Returns 0 to below - 1, and below must be above zero because it is the divisor. The shift by
    // 33 keeps the upper 31 bits, since the low bits of such a multiply-and-add generator repeat
    // after short periods.
    int operator()(int below)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(below));
    }
    // N is deduced from the array, so the drawn index stays inside it whatever length the table
    // has.
    template <std::size_t N> const char* Of(const std::array<const char*, N>& from)
    {
        return from[static_cast<std::size_t>((*this)(static_cast<int>(N)))];
    }
};

// The tables hold UTF-8 text, so the accented entries must go through QString::fromUtf8; read as
// Latin-1, each accented letter would become two characters and the lengths would be wrong.
const std::array<const char*, 16> kFirst = {
    "Bartholomew", "Jean-Baptiste", "Zoë-Aurélie", "Maximiliane-Josephine", "Ólafur",      "Marie-Hélène", "Seán",
    "Ho",          "Éloïse",        "Kristóf",     "Giovanni-Battista",     "Anne-Sophie", "Ünal",         "Wilhelmina",
    "Eleanor",     "Christophe"};
const std::array<const char*, 16> kLast = {"Featherstonehaugh-Cholmondeley",
                                           "Château-Renaud",
                                           "Müller-Lüdenscheidt",
                                           "von Hohenzollern-Sigmaringen-Württemberg",
                                           "Buonarroti-Simoni della Francesca di Montefeltro-Sforza",
                                           "Ó Briain-Mac Giolla Phádraig",
                                           "d'Auvergne-Montmorency",
                                           "Szentgyörgyi-Nagy",
                                           "Åkesson-Lindqvist",
                                           "Guðmundsson",
                                           "Ho",
                                           "Çelik",
                                           "O'Sullivan-Fitzgerald",
                                           "Ashby-de-la-Zouch",
                                           "Papadopoulou",
                                           "Delacroix-Beaumont-Saint-Hilaire"};
// %1 takes four digits, so the shortest number is "+852 2123 %1" with 14 characters and the
// longest is "+1 (555) 017-%1 ext 1 (cell)" with 30.
const std::array<const char*, 8> kPhones = {
    "+44 20 7946 %1",     "(800) 555-%1 ext 4455 (eve)",  "+852 2123 %1",  "+49 (0) 711 555 %1 ext 12",
    "0800 555 %1 (shop)", "+1 (555) 017-%1 ext 1 (cell)", "+353 1 555 %1", "+33 6 12 34 %1 (mob)"};
const std::array<const char*, 8> kJewelry = {"Ring",   "Pendant",  "Earrings (pair)", "Bracelet",
                                             "Brooch", "Necklace", "Watch",           "Jade bangle"};
const std::array<const char*, 3> kTypes = {"Insurance", "Estate", "Insurance Replacement"};
// The city names run from 4 to 9 letters; MakeStore evens that out in the zero padding of the
// certificate number.
const std::array<const char*, 8> kCities = {"PARIS", "BERLIN",  "STOCKHOLM", "DUBLIN",
                                            "LYON",  "FIRENZE", "BUDAPEST",  "ISTANBUL"};

// A store of n appraisals, two a client, in the report work table as the list's selection leaves it.
void MakeStore(int n)
{
    // The recordset and then the database of the store before are closed first, because the same
    // file name is deleted and made anew below.
    appraisaldb::CloseRecordset(appraisaldb::rsReportList);
    appraisaldb::dbAppraise.Close();
    const QString path = benchsupport::Folder().filePath(QStringLiteral("APPRAISE.MDB"));
    QFile::remove(path);
    appraisaldb::CreateAppraisalDatabase(path);
    appraisaldb::numActiveDb = 0;
    // The data layer and the report program are pointed at the same file before the work table is
    // made.
    appraisaldb::dbAppraise = platform::jet::Database::Open(path);
    reportprogram::txtReportDbFile = path;
    reportprogram::CreateReportWorkTable();
    Draw draw;
    // One transaction spans all the inserts, so 15,000 appraisals are not committed row by row.
    appraisaldb::dbAppraise.GetWorkspace().BeginTrans();
    platform::jet::Recordset clients = appraisaldb::dbAppraise.OpenRecordset(QStringLiteral("1Clients"));
    platform::jet::Recordset items = appraisaldb::dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"));
    // Kept outside the loop, because the odd rows reuse the number of the client that the even row
    // before them added.
    int32_t client = 0;
    for (int i = 0; i < n; ++i) {
        // Rows 0 and 1 belong to the first client, rows 2 and 3 to the second; 1,500 appraisals
        // make 750 clients.
        if (i % 2 == 0) {
            clients.AddNew();
            // The number is read between AddNew and Update, so this relies on AddNew having
            // assigned it already.
            client = clients.Field(QStringLiteral("numClient_ID")).ToInt32();
            // Full names of up to 80 characters: a last name, one or two first names.
            QString first = QString::fromUtf8(draw.Of(kFirst));
            // About one client in three gets a second first name, which may be the same as the
            // first. Each draw moves the sequence on, so adding, dropping or reordering one
            // changes all the values after it.
            if (draw(3) == 0) {
                first += QLatin1Char(' ') + QString::fromUtf8(draw.Of(kFirst));
            }
            clients.SetField(QStringLiteral("txtLast"), Value(QString::fromUtf8(draw.Of(kLast))));
            // The cut at 24 sets the longest full name: the longest last name has 55 characters,
            // and with one space and 24 of the first name that makes 80. "Maximiliane-Josephine
            // Zoë-Aurélie" is stored as "Maximiliane-Josephine Zo".
            clients.SetField(QStringLiteral("txtFirst"), Value(first.left(24)));
            // The drawn number is padded to four digits, 7 becoming "0007", so the length of a
            // phone depends on its pattern alone.
            clients.SetField(QStringLiteral("txtTelephone"),
                             Value(QString::fromUtf8(draw.Of(kPhones)).arg(draw(10000), 4, 10, QLatin1Char('0'))));
            clients.SetField(QStringLiteral("txtStreet"),
                             Value(QStringLiteral("%1 Harbour Street").arg(1 + draw(200))));
            clients.SetField(QStringLiteral("txtCity"), Value(QStringLiteral("Portland")));
            clients.SetField(QStringLiteral("txtState"), Value(QStringLiteral("OR")));
            clients.SetField(QStringLiteral("txtZip"), Value(QStringLiteral("97201")));
            clients.Update();
        }
        items.AddNew();
        items.SetField(QStringLiteral("numClient_Id"), Value(client));
        items.SetField(QStringLiteral("txtJewelry"), Value(QString::fromUtf8(draw.Of(kJewelry))));
        // 26 characters: "FR-2026-PARIS-" and its number.
        const QString place =
            QStringLiteral("%1-2026-%2-").arg(QStringLiteral("XY"), QString::fromUtf8(draw.Of(kCities)));
        // The number fills what the place leaves of 26. "XY-2026-LYON-" has 13 characters and
        // leaves 13 digits; "XY-2026-STOCKHOLM-" has 18 and leaves 8, still enough for the five
        // digits of row 14999.
        items.SetField(QStringLiteral("txtCertNo"),
                       Value(place + QStringLiteral("%1").arg(i, 26 - place.size(), 10, QLatin1Char('0'))));
        items.SetField(QStringLiteral("txtDesc"), Value(QStringLiteral("desc")));
        items.SetField(QStringLiteral("txtAppraisal_Type"), Value(QString::fromUtf8(draw.Of(kTypes))));
        // Rows 0, 97, 194 and so on carry the largest amount, so even the store of 150 has two of
        // them. The other rows draw tenths up to 1,234,567.7; the fixed rows take no draw here.
        items.SetField(QStringLiteral("numGrand_Total_Value"),
                       Value(i % 97 == 0 ? 1234567.89F : static_cast<float>(draw(12345678)) / 10.0F));
        // The offset is 0 to 339 days, which gives dates from January 1 to December 6, 2026.
        items.SetField(QStringLiteral("txtU_Date"),
                       Value::Date(platform::basic::SerialFromDate(QDate(2026, 1, 1).addDays(draw(340)))));
        items.SetField(QStringLiteral("txtU_Appraiser_Name"), Value(QStringLiteral("Ann Lee")));
        items.Update();
    }
    // Both recordsets are closed before the commit, and the lists below are opened only after it,
    // over the finished rows.
    appraisaldb::CloseRecordset(clients);
    appraisaldb::CloseRecordset(items);
    appraisaldb::dbAppraise.GetWorkspace().CommitTrans();
    appraisaldb::OpenClientList(QString());
    reportprogram::BuildReportsByClient();
    reportprogram::OpenReportsList(QString());
    // The count is held in 16 bits, so a store of more than 32,767 rows would not fit; the largest
    // one here has 15,000.
    printing::numReportRows = static_cast<int16_t>(appraisaldb::rsReportList.RecordCount());
    printing::txtReportScopeMark.clear(); // every row
}

void ListToPreviewPages(benchmark::State& state)
{
    // The library may call this function several times for one size while it settles the number of
    // iterations. The size last made is remembered, so the store is built once per size and
    // outside the timed loop; -1 matches no size and forces the first build.
    static int made = -1;
    const int n = static_cast<int>(state.range(0));
    if (made != n) {
        MakeStore(n);
        made = n;
    }
    for (auto _ : state) {
        // As the list's Print does, then its preview window.
        printing::SetListHeadingFields();
        // Set again in each round, after the heading fields and before the job is prepared, so
        // every round goes through the same steps.
        printing::numPrintComponent = 5;
        printing::PreparePreviewJob();
        printing::RenderPreview();
    }
    // Both counters are read after the loop: the rows as MakeStore counted them, the pages as the
    // last rendering left them.
    state.counters["rows"] = printing::numReportRows;
    state.counters["pages"] = printing::numPreviewPageCount;
}
BENCHMARK(ListToPreviewPages)->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMillisecond);

// The program's home with the shipped settings and the users' short dates.
void MakeHome(const QString& settingsDb)
{
    // The home and its regional settings must be in place before ReadIntlSettings is called below.
    benchsupport::UseFolderAsHome("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n");
    // The program works on a copy in the bench folder, so the shipped database stays as it is.
    QFile::copy(settingsDb, benchsupport::Folder().filePath(QStringLiteral("marvane.MDB")));
    // QFile::copy carries the permissions over, so a read-only source would give a copy that
    // cannot be written.
    QFile::setPermissions(benchsupport::Folder().filePath(QStringLiteral("marvane.MDB")),
                          QFile::ReadOwner | QFile::WriteOwner);
    appshell::ReadIntlSettings();
    // The data folder is named before the print setup is loaded.
    appshell::SetDataFolder(benchsupport::Folder().path());
    settings::LoadPrintSetup();
    printing::InstallCertificateFrame();
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, which reads it then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A default queue would choose the paper, and it may change between runs.
    qputenv("CUPS_SERVER", "/nonexistent/list_bench.sock");
    // Taken out ahead of the benchmark library, whose check for unrecognized arguments below would
    // end the program over it.
    QString settingsDb = benchsupport::TakeOption(argc, argv, "settings");
    QApplication app(argc, argv);
    // The default path is relative to the program's own folder, which Qt can tell only once the
    // application object exists.
    if (settingsDb.isEmpty()) {
        settingsDb = QCoreApplication::applicationDirPath() + QStringLiteral("/../generated/marvane.MDB");
    }
    // Stops before the home is made, as QFile::copy in MakeHome would fail there without a word.
    if (!QFile::exists(settingsDb)) {
        qFatal("no settings database at %s (--settings=PATH)", qPrintable(settingsDb));
    }
    MakeHome(settingsDb);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These are globals that would outlive main, so they are closed by hand while the application
    // object still exists.
    appraisaldb::CloseRecordset(appraisaldb::rsReportList);
    appraisaldb::dbAppraise.Close();
    return 0;
}
