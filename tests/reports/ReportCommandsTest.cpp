#include "tests/reports/ReportsFixture.h"
#include "tests/support/TempProgramFolder.h"

#include "platform/jet/PageChecksums.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/RecordingTarget.h"
#include "printing/ListPrinting.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/frmPrtStatus.h"
#include "reportprogram/ReportCommands.h"
#include "settings/PrintSetup.h"
#include "tests/support/HeldLock.h"
#include "tests/support/MachinePrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <sqlite3.h>

namespace reportstest {
namespace {

using platform::ui::MsgResult;
using reportprogram::frmListSearch;

// Records as any CSV reader takes them (RFC 4180): quoted fields with doubled inner quotes, line
// breaks allowed inside quotes, records ended by CR LF.
std::vector<QStringList> ParseCsv(const QString& text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "unclosed quote";
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "last record not ended by CR LF";
    return records;
}

class ReportCommandsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        InstallProgramTable();
        // The selection form below the list, as the program has it.
        table.add(QStringLiteral("frmClient"), [] { return new StandInForm(QStringLiteral("frmClient")); });
        appshell::GoToForm(QStringLiteral("frmClient"), -1);
    }
    // The settings the start menu loads from the shipped settings database, and the program's own preview.
    void UseShippedSettingsAndPreview()
    {
        ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")),
                                home.filePath(QStringLiteral("marvane.MDB"))));
        QFile::setPermissions(home.filePath(QStringLiteral("marvane.MDB")), QFile::ReadOwner | QFile::WriteOwner);
        settings::LoadPrintSetup();
        table.add(QStringLiteral("frmPrtStatus"), [] { return new printing::frmPrtStatus; });
    }
    frmListSearch* OpenList()
    {
        OpenClientList(QString());
        appraisaldb::numReportMode = 0;
        appshell::GoToForm(QStringLiteral("frmListSearch"), 0);
        return top<frmListSearch>();
    }
    // Prints every row of the list to file at margins of margin inches both sides, through the preview's
    // Quality button; VELOR_KEEP_TEST_PAGE keeps a copy under its value followed by kept.
    void PrintEveryRow(frmListSearch* list, double margin, const QString& file, const QString& kept)
    {
        settings::PageSetups[settings::kCertificateKind].Left_Margin = static_cast<float>(margin);
        settings::PageSetups[settings::kCertificateKind].Right_Margin = static_cast<float>(margin);
        list->btnScope->choose(1); // every row
        list->cmdPrint_Click();
        auto* preview = top<printing::frmPrtStatus>();
        ASSERT_NE(preview, nullptr);
        ui->dialogs.answerPath(file);
        ui->messages.pressEnter(); // "Prn2"
        preview->cmdPrintHQ->click();
        preview->cmdCancel->click();
        ASSERT_EQ(topName(), QStringLiteral("frmListSearch"));
        if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
            const QString copy = QString::fromLocal8Bit(keep) + kept;
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
    }
    static void Mark(frmListSearch* list, std::initializer_list<int> rows)
    {
        for (int row : rows) {
            list->grdReports->setRow(row);
            list->grdReports_Click();
        }
    }
    QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
};

TEST_F(ReportCommandsTest, TheTextFileReadsBackAsTwentyThreeFieldsARecord)
{
    const int32_t lee =
        AddClientRow({QStringLiteral("Lee"), QStringLiteral("Zoë"), QStringLiteral("K"), QStringLiteral("555-0100")});
    const QString description = QStringLiteral("Chain of 18\" length,\r\nwith a \"fancy\" clasp; twenty-five+ chars");
    AddItemRow(lee, {QStringLiteral("Chain"), QStringLiteral("A-1"), description, 1234.5f});
    AddItemRow(lee, {QStringLiteral("Ring"), QStringLiteral("A-2"), QStringLiteral("plain"), 10});
    AddItemRow(AddClientRow({QStringLiteral("Moe"), QStringLiteral("Al")}),
               {QStringLiteral("Pin"), QStringLiteral("B-1")});
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grdReports->TextMatrix(1, 17), description.left(20));
    Mark(list, {1, 3});
    list->btnScope->choose(0);

    const QString path = home.filePath(QStringLiteral("list.txt"));
    QFile::remove(path);
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); // an old file is replaced
    ui->dialogs.answerPath(path);
    ui->messages.answer(MsgResult::OK);
    list->cmdSave_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Rpt1"));
    EXPECT_EQ(lastExtra(), path);
    EXPECT_EQ(ui->dialogs.last().request.fileName.section(QLatin1Char('/'), -1), QStringLiteral("velor.txt"));
    EXPECT_EQ(ui->dialogs.last().request.fileName, QDir::homePath() + QStringLiteral("/velor.txt"));

    const QByteArray bytes = ReadFile(path);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    const std::vector<QStringList> records = ParseCsv(QString::fromUtf8(bytes));
    ASSERT_EQ(records.size(), 3u);
    for (const QStringList& record : records) {
        EXPECT_EQ(record.size(), 23);
    }
    EXPECT_EQ(records[0].mid(0, 5), (QStringList{"Salutation", "First Name", "MI.", "Last Name", "Name"}));
    EXPECT_EQ(records[0][22], QStringLiteral("Appraiser"));
    const QStringList& chain = records[1];
    EXPECT_EQ(chain[1], QStringLiteral("Zoë"));
    EXPECT_EQ(chain[4], QStringLiteral("Zoë K. Lee"));
    EXPECT_EQ(chain[9], QStringLiteral("1 Main St, Springfield, IL  62701"));
    EXPECT_EQ(chain[16], description); // whole, inner quotes and line break kept
    EXPECT_EQ(chain[18], QStringLiteral("A-1"));
    EXPECT_EQ(chain[19], QStringLiteral("$1,234.50"));
    EXPECT_EQ(chain[20], QStringLiteral("11/02/2026"));
    EXPECT_EQ(records[2][3], QStringLiteral("Moe"));

    // The dialog cancelled: nothing written, nothing said.
    const std::size_t boxes = ui->messages.count();
    ui->dialogs.cancel();
    list->cmdSave_Click();
    EXPECT_EQ(ui->messages.count(), boxes);

    // A file that cannot be written is not reported as written.
    ui->dialogs.answerPath(home.filePath(QStringLiteral("no/such/folder/list.txt")));
    ui->messages.answer(MsgResult::OK);
    list->cmdSave_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Rpt4"));

    // Nor is a file made read-only written over (by root either): it stays as it was.
    const QString frozen = home.filePath(QStringLiteral("frozen.txt"));
    {
        QFile file(frozen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_TRUE(
        QFile::setPermissions(frozen, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ui->dialogs.answerPath(frozen);
    ui->messages.answer(MsgResult::OK);
    list->cmdSave_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Rpt4"));
    EXPECT_EQ(lastExtra(), frozen);
    EXPECT_EQ(ReadFile(frozen), QByteArray("kept"));
}

TEST_F(ReportCommandsTest, TheIdExportHoldsTheHeadingAndOneLineARowInScope)
{
    const int32_t a = AddClientRow({QStringLiteral("A"), QStringLiteral("a")});
    const int32_t a1 = AddItemRow(a, {QStringLiteral("Ring"), QStringLiteral("1")});
    const int32_t a2 = AddItemRow(a, {QStringLiteral("Ring"), QStringLiteral("2")});
    const int32_t b = AddClientRow({QStringLiteral("B"), QStringLiteral("b")});
    const int32_t b1 = AddItemRow(b, {QStringLiteral("Ring"), QStringLiteral("3")});
    AddItemRow(AddClientRow({QStringLiteral("C"), QStringLiteral("c")}), {QStringLiteral("Ring"), QStringLiteral("4")});
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    Mark(list, {4});
    list->btnScope->choose(1); // the three unmarked rows
    const QString path = home.filePath(QStringLiteral("ids.txt"));
    ui->dialogs.answerPath(path);
    ui->messages.answer(MsgResult::OK);
    list->cmdExport_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Rpt1"));
    EXPECT_EQ(QString::fromUtf8(ReadFile(path)),
              QStringLiteral("\"V E L O R \",\"%1\",3,\"8.0\"\r\n%2,%3,\"8.0\"\r\n%2,%4,\"8.0\"\r\n%5,%6,\"8.0\"\r\n")
                  .arg(dbPath)
                  .arg(a)
                  .arg(a1)
                  .arg(a2)
                  .arg(b)
                  .arg(b1));
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
}

TEST_F(ReportCommandsTest, DeleteRemovesTheItemsInScopeAndTheirPhotosThenReturnsToTheSelection)
{
    AddClientsWithOneItem(12);
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    Mark(list, {1, 2, 3, 4, 5});
    list->btnScope->choose(0);
    curClient.numClient_ID = 1;
    // A photo of the first item: its row and its file.
    const QString photo = appshell::txtPhotosPath + QStringLiteral("1_1_1.jpg");
    ASSERT_TRUE(QFile(photo).open(QIODevice::WriteOnly));
    {
        platform::jet::Recordset photos = dbAppraise.OpenRecordset(QStringLiteral("3Photos"));
        photos.AddNew();
        photos.SetField(QStringLiteral("numClient_Id"), platform::jet::Value(int32_t{1}));
        photos.SetField(QStringLiteral("numJewelry_Id"), platform::jet::Value(int32_t{1}));
        photos.SetField(QStringLiteral("numPhoto_Id"), platform::jet::Value(int32_t{1}));
        photos.SetField(QStringLiteral("numPicture"), platform::jet::Value(int16_t{1}));
        photos.SetField(QStringLiteral("txtPicture"), platform::jet::Value(QStringLiteral("1_1_1.jpg")));
        photos.Update();
    }

    ui->messages.answer(MsgResult::No);
    list->cmdUpdate_Click(0);
    EXPECT_TRUE(ui->messages.last().request.text.endsWith(QStringLiteral("5 ") +
                                                          appshell::GetLabelText(QStringLiteral("Rpt3"))));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 12);

    ui->messages.answer(MsgResult::Yes);
    ui->messages.answer(MsgResult::OK);
    list->cmdUpdate_Click(0);
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB26"));
    EXPECT_EQ(lastExtra(), QStringLiteral("5 of 12."));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 7);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id <= 5")), 0);
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    EXPECT_EQ(CountRows(QStringLiteral("5Reports")), 12); // the rows stay until the next list
}

TEST_F(ReportCommandsTest, TheWorkflowCommandsMarkAndResetTheItemsInScope)
{
    AddClientsWithOneItem(4);
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    Mark(list, {2, 3});
    list->btnScope->choose(0);
    ui->messages.answerAll({MsgResult::Yes, MsgResult::OK});
    list->cmdUpdate_Click(1);
    EXPECT_EQ(
        CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = 1 AND txtWorkflow = \"To be Exported\"")),
        2);

    list = OpenList();
    ASSERT_NE(list, nullptr);
    list->btnScope->choose(1); // nothing marked: every row
    ui->messages.answerAll({MsgResult::Yes, MsgResult::OK});
    list->cmdUpdate_Click(2);
    EXPECT_EQ(lastExtra(), QStringLiteral("4 of 4."));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = -1")), 4);
}

// The question counts the appraisals in scope: one is said in the singular.
TEST_F(ReportCommandsTest, TheQuestionSaysOneAppraisalInTheSingular)
{
    AddClientsWithOneItem(3);
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    list->btnScope->choose(0);
    const struct {
        std::initializer_list<int> marked; // more rows marked
        QString question;
    } cases[] = {
        {{2}, QStringLiteral("1 appraisal will be changed or deleted by this command. Continue?")},
        {{1}, QStringLiteral("2 appraisals will be changed or deleted by this command. Continue?")},
    };
    for (const auto& c : cases) {
        Mark(list, c.marked);
        ui->messages.answer(MsgResult::No);
        list->cmdUpdate_Click(2);
        EXPECT_TRUE(ui->messages.last().request.text.endsWith(c.question)) << c.question.toStdString();
    }
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = -1")), 0);
}

// Rows whose write the database refuses are not counted as done; one warning tells how many, not a box
// for each.
TEST_F(ReportCommandsTest, DeleteAndResetCountOnlyTheRowsWrittenAndTellTheFailuresOnce)
{
    AddClientsWithOneItem(4);
    // The items of clients 2 and 3 are held by a rule of another program.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, platform::jet::detail::CheckedVfs()),
        SQLITE_OK);
    for (const char* event : {"UPDATE", "DELETE"}) {
        const QByteArray sql =
            QByteArray("CREATE TRIGGER held_") + event + " BEFORE " + event +
            " ON \"2Jewelry\" WHEN OLD.numClient_Id IN (2, 3) BEGIN SELECT RAISE(ABORT, 'held'); END";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);

    for (const int command : {2, 0}) {
        frmListSearch* list = OpenList();
        ASSERT_NE(list, nullptr);
        list->btnScope->choose(1); // nothing marked: every row
        ui->messages.clear();
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK});
        list->cmdUpdate_Click(command);
        ASSERT_EQ(shownKeys().size(), 3) << command;
        EXPECT_EQ(shownKeys().mid(1), (QStringList{QStringLiteral("DB26"), QStringLiteral("Rpt5")}));
        EXPECT_TRUE(ui->messages.shown().at(1).request.text.endsWith(QStringLiteral("in the list:\r\r2 of 4.")));
        EXPECT_TRUE(lastExtra().startsWith(QStringLiteral(" 2\r"))) << lastExtra().toStdString();
        EXPECT_TRUE(lastExtra().contains(QStringLiteral("held")));
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id = 2 OR numClient_Id = 3")), 2);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = -1")), command == 2 ? 2 : 0);
    }
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 2);
}

// Another program in the middle of a save: the first row that meets it ends the command with "DB60",
// instead of every further row waiting for the file in turn; the reason comes before the counts.
TEST_F(ReportCommandsTest, AFileAnotherProgramHoldsStopsTheCommandAtTheFirstRow)
{
    AddClientsWithOneItem(4);
    dbAppraise.Close();
    platform::jet::SetLockWaitMilliseconds(50);
    dbAppraise = platform::jet::Database::Open(dbPath);
    for (const int command : {2, 0}) {
        frmListSearch* list = OpenList();
        ASSERT_NE(list, nullptr);
        list->btnScope->choose(1); // nothing marked: every row
        ui->messages.clear();
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK});
        {
            testsupport::HeldLock other(dbPath, "BEGIN IMMEDIATE");
            ASSERT_TRUE(other.held());
            list->cmdUpdate_Click(command);
        }
        EXPECT_EQ(shownKeys().mid(1), (QStringList{QStringLiteral("DB60"), QStringLiteral("DB26")})) << command;
        EXPECT_TRUE(ui->messages.shown().at(2).request.text.endsWith(QStringLiteral("in the list:\r\r0 of 4.")));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 4);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow = -1")), 0);
}

// A damaged page met by the command's writes (a rule of the file that the engine answers as damage)
// asks to repair ("DB61"), and the program's end follows: nothing more is said (no count of rows done)
// and nothing more is shown.
TEST_F(ReportCommandsTest, AWriteThatMeetsADamagedFileOffersTheRepairAndSaysNothingMore)
{
    AddClientsWithOneItem(4);
    const auto registerDamage = [](sqlite3* db, const char**, const void*) {
        return sqlite3_create_function(
            db, "damaged_page", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_error_code(context, SQLITE_CORRUPT); },
            nullptr, nullptr);
    };
    using Entry = int (*)(sqlite3*, const char**, const void*);
    const Entry entry = registerDamage;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(entry));
    dbAppraise.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, platform::jet::detail::CheckedVfs()),
        SQLITE_OK);
    for (const char* event : {"UPDATE", "DELETE"}) {
        const QByteArray sql = QByteArray("CREATE TRIGGER damaged_") + event + " BEFORE " + event +
                               " ON \"2Jewelry\" BEGIN SELECT damaged_page(); END";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    for (const int command : {2, 0}) {
        SCOPED_TRACE(command);
        dbAppraise = platform::jet::Database::Open(dbPath);
        frmListSearch* list = OpenList();
        ASSERT_NE(list, nullptr);
        list->btnScope->choose(1); // nothing marked: every row
        programEnds = 0;
        ui->messages.clear();
        ui->messages.answerAll({MsgResult::Yes, MsgResult::No});
        list->cmdUpdate_Click(command);
        ASSERT_EQ(ui->messages.count(), 2u); // "Rpt3" asked, then "DB61"
        EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
        EXPECT_EQ(programEnds, 1);
        dbAppraise.Close();
        appshell::InitFormStack();
        appshell::GoToForm(QStringLiteral("frmClient"), -1);
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(entry));
    dbAppraise = platform::jet::Database::Open(dbPath);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 4);
}

TEST_F(ReportCommandsTest, PrintListOpensThePreviewForTheRowsInScope)
{
    AddClientsWithOneItem(3);
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    Mark(list, {2});
    list->btnScope->choose(0);
    list->cmdPrint_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmPrtStatus"));
    EXPECT_EQ(printing::numPrintComponent, 5);
    EXPECT_EQ(printing::txtReportScopeMark, QStringLiteral("Selected"));
    EXPECT_EQ(printing::numReportRows, 3);
    EXPECT_TRUE(rsReportList.IsOpen());
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
}

// The program's own preview window on the settings the start menu loads: a list of two pages, each with
// its head, and Finish back to the list, whose commands then close it at once.
TEST_F(ReportCommandsTest, APrintedListHasItsHeadOnEveryPageAndFinishReturnsToTheList)
{
    ASSERT_NO_FATAL_FAILURE(UseShippedSettingsAndPreview());
    AddClientsWithOneItem(30);
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    list->btnScope->choose(1); // nothing marked: every row
    platform::printer::RecordingTarget shown;
    printing::PreviewPicture().UseRecording(&shown);
    list->cmdPrint_Click();
    printing::PreviewPicture().UseRecording(nullptr);

    auto* preview = top<printing::frmPrtStatus>();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(shown.PageCount(), 2);
    const QString date = preview->lblDate->text();
    ASSERT_FALSE(date.isEmpty());
    int entries = 0;
    for (int page = 1; page <= 2; ++page) {
        const QStringList texts = shown.Texts(page);
        EXPECT_TRUE(texts.contains(date)) << page;
        EXPECT_TRUE(texts.contains(settings::arrPrtLabels[31] + QString::number(page))) << page;
        // Each entry's two lines stand on one page.
        const auto names = texts.filter(QStringLiteral("Client")).size();
        EXPECT_EQ(names, texts.filter(QStringLiteral("1 Main St")).size()) << page;
        entries += static_cast<int>(names);
    }
    EXPECT_EQ(entries, 30);
    EXPECT_TRUE(shown.Texts(2).contains(QStringLiteral("Total:  30")));

    preview->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmListSearch"));
    ui->messages.answerAll({MsgResult::Yes, MsgResult::OK});
    list->cmdUpdate_Click(0);
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 0);
}

// The list on the program's own printer, as the program just started on the machine finds it: on the
// default printer's paper, or with no printer on the paper of the user's locale, with no printer set-up
// opened; its PDF is proposed under the list's own name, never under a certificate's.
TEST_F(ReportCommandsTest, APrintedListGoesOutOnThePaperOfThePrinterOrOfTheLocaleUnderItsOwnName)
{
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    ASSERT_NO_FATAL_FAILURE(UseShippedSettingsAndPreview());
    AddClientsWithOneItem(3);
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Reports")); // as its main names it
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    QTemporaryDir folder;
    testsupport::OnEveryMachine([&](const testsupport::PaperCase& machine, int run) {
        const QString file = folder.filePath(QStringLiteral("list-%1.pdf").arg(run));
        list->btnScope->choose(1); // every row
        list->cmdPrint_Click();
        auto* preview = top<printing::frmPrtStatus>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(
            testsupport::SamePaper(testsupport::PaperPoints(printing::PreviewPicture().Paper()), machine.paper));
        ui->dialogs.answerPath(file);
        ui->messages.pressEnter(); // "Prn2"
        preview->cmdPrintHQ->click();
        ASSERT_EQ(ui->dialogs.last().kind, platform::ui::DialogKind::SaveFile);
        EXPECT_EQ(ui->dialogs.last().request.fileName, QStringLiteral("Reports - List of appraisals.pdf"));
        EXPECT_EQ(testsupport::PagesNotOn(file, machine.paper), QStringList{});
        preview->cmdCancel->click();
        ASSERT_EQ(topName(), QStringLiteral("frmListSearch"));
    });
    QCoreApplication::setApplicationName(testName);
    for (const auto& asked : ui->dialogs.asked()) {
        EXPECT_EQ(asked.kind, platform::ui::DialogKind::SaveFile);
    }
}

// The places where the words of the text stand one after the other on one line of a page, each a blank or
// so after the one before.
int OnOneLine(const std::vector<testsupport::PdfWord>& words, const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    return static_cast<int>(std::count_if(words.begin(), words.end(), [&](const testsupport::PdfWord& first) {
        const testsupport::PdfWord* at = &first;
        if (at->text != parts.first()) {
            return false;
        }
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const auto next = std::find_if(words.begin(), words.end(), [&](const testsupport::PdfWord& w) {
                return w.page == at->page && std::abs(w.yMin - at->yMin) < 1 && w.xMin > at->xMax &&
                       w.xMin < at->xMax + 6 && w.text == parts[i];
            });
            if (next == words.end()) {
                return false;
            }
            at = &*next;
        }
        return true;
    }));
}

// The fewest lines a word stands on in its column: whole, or its pieces one under the other at one x,
// each on the next line down; 0 when it is not on the pages.
int LinesOfWord(const std::vector<testsupport::PdfWord>& words, const QString& word)
{
    int fewest = 0;
    for (const testsupport::PdfWord& first : words) {
        if (!word.startsWith(first.text)) {
            continue;
        }
        QString read = first.text;
        const testsupport::PdfWord* at = &first;
        int lines = 1;
        while (read.size() < word.size()) {
            const testsupport::PdfWord* below = nullptr;
            for (const testsupport::PdfWord& w : words) {
                if (w.page == at->page && std::abs(w.xMin - first.xMin) < 0.5 && w.yMin > at->yMin + 1 &&
                    (below == nullptr || w.yMin < below->yMin)) {
                    below = &w;
                }
            }
            if (below == nullptr || !word.startsWith(read + below->text)) {
                break;
            }
            read += below->text;
            at = below;
            ++lines;
        }
        if (read == word && (fewest == 0 || lines < fewest)) {
            fewest = lines;
        }
    }
    return fewest;
}

// The entries' texts as the list holds them.
struct ListTexts {
    QStringList names;
    QStringList phones;
    QStringList others; // the jewelry and certificate numbers
    QStringList wholes; // the amounts and dates
};

ListTexts ReadListTexts()
{
    ListTexts texts;
    rsReportList.MoveFirst();
    appraisaldb::ReportListReader reader;
    for (; !rsReportList.IsEOF(); rsReportList.MoveNext()) {
        reader.ReadRow();
        texts.names << curClient.txtFullName;
        texts.phones << curClient.txtTelephone;
        texts.others << curJewelry.txtJewelry << curJewelry.txtCertNo;
        texts.wholes << curJewelry.txtGrandTotal << curJewelry.txtU_Date;
    }
    return texts;
}

// Whether the word stands whole on the pages, or in pieces each ending after a hyphen or slash of its
// own but the last.
bool WholeOrAfterItsJoints(const std::vector<testsupport::PdfWord>& words, const QString& word, qsizetype from = 0)
{
    const auto stands = [&words](const QString& text) {
        return std::any_of(words.begin(), words.end(), [&](const testsupport::PdfWord& w) { return w.text == text; });
    };
    if (stands(word.mid(from))) {
        return true;
    }
    for (qsizetype joint = from; joint + 1 < word.size(); ++joint) {
        if ((word.at(joint) == u'-' || word.at(joint) == u'/') && stands(word.mid(from, joint + 1 - from)) &&
            WholeOrAfterItsJoints(words, word, joint + 1)) {
            return true;
        }
    }
    return false;
}

// The shop's list printed by the program to PDF at left and right margins of 0.75, 1.5 and 2 inches, on
// Letter and on A4: the columns are sized by what they hold, so the entries take few lines and only long
// words break. At 0.75" no phone of up to 20 characters takes two lines; at 1.5" no word of up to 20
// letters and digits breaks (the others' only after a hyphen of their own), at 2" no name's word of up to
// 10 on Letter and of up to 8 on A4, where the gutters between the columns leave no more room beside the
// titles, amounts and dates; "Ho Ho" on one line, the amounts and dates whole, and 2" takes at most twice
// the pages of 0.75". The type on an entry's second line starts where the jewelry column does, except after
// the one long address. VELOR_KEEP_TEST_PAGE names where to keep the pages.
TEST_F(ReportCommandsTest, TheListsColumnsAreSizedByWhatTheyHoldAtEveryMarginOnEitherPaper)
{
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    ASSERT_NO_FATAL_FAILURE(UseShippedSettingsAndPreview());
    AddShopList();
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    const ListTexts listed = ReadListTexts();
    const QStringList& names = listed.names;
    const QStringList& phones = listed.phones;
    const QStringList& others = listed.others;
    const QStringList& wholes = listed.wholes;
    ASSERT_EQ(names.size(), 24);
    // $1,234,567.89 as the appraisal keeps it (a single, written to its seven figures).
    ASSERT_EQ(wholes.filter(QRegularExpression(QStringLiteral("^\\$1,234,56\\d\\.\\d\\d$"))).size(), 1)
        << wholes.join(u'|').toStdString();
    const auto size = [](const QString& word) {
        return std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };

    QTemporaryDir folder;
    const struct Paper {
        const char* name;
        QLocale locale;
        std::map<double, int> pages; // at most
    } papers[] = {{"Letter", QLocale(QStringLiteral("en_US")), {{0.75, 2}, {1.5, 3}, {2.0, 3}}},
                  {"A4", QLocale(QStringLiteral("en_GB")), {{0.75, 2}, {1.5, 2}, {2.0, 3}}}};
    for (const Paper& paper : papers) {
        std::map<double, int> pages;
        for (const double margin : {0.75, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << paper.name << " at " << margin << "\"");
            const testsupport::MachinePrinters machine(std::nullopt, paper.locale);
            const QString file = folder.filePath(QStringLiteral("list-%1-%2.pdf").arg(paper.name).arg(margin));
            ASSERT_NO_FATAL_FAILURE(
                PrintEveryRow(list, margin, file, QStringLiteral("-list-%1-%2.pdf").arg(paper.name).arg(margin)));

            const std::vector<testsupport::PdfWord> words = testsupport::ReadPdfWords(file);
            ASSERT_FALSE(words.empty());
            pages[margin] = words.back().page;
            EXPECT_LE(pages[margin], paper.pages.at(margin));
            EXPECT_EQ(testsupport::OverlappingWords(words), QStringList{});
            const double right = (printing::numRightX + printing::PreviewPicture().Paper().offsetX) / 20.0;
            for (const testsupport::PdfWord& word : words) {
                EXPECT_LE(word.xMax, right + 0.5) << word.text.toStdString();
            }
            const auto whole = [&words](const QString& word) {
                return std::any_of(words.begin(), words.end(),
                                   [&](const testsupport::PdfWord& w) { return w.text == word; });
            };
            // The words that must not break: at 0.75" every name's but the 29 letters of
            // "Featherstonehaugh-Cholmondeley", which breaks only after its hyphen.
            const int longest = margin < 1 ? 28 : margin < 2 ? 20 : QString::fromLatin1(paper.name) == "A4" ? 8 : 10;
            for (const QString& name : names) {
                for (const QString& word : name.split(u' ')) {
                    if (size(word) <= longest) {
                        EXPECT_TRUE(whole(word)) << word.toStdString();
                    } else if (margin < 1) {
                        EXPECT_TRUE(WholeOrAfterItsJoints(words, word)) << word.toStdString();
                    }
                }
            }
            for (const QString& text : phones + others) {
                for (const QString& word : text.split(u' ')) {
                    if (size(word) <= longest && margin > 1 && margin < 2) {
                        EXPECT_TRUE(WholeOrAfterItsJoints(words, word)) << word.toStdString();
                    }
                }
            }
            EXPECT_EQ(OnOneLine(words, QStringLiteral("Ho Ho")), 11);
            for (const QString& text : wholes) {
                EXPECT_TRUE(whole(text)) << text.toStdString();
            }
            for (const QString& phone : phones) {
                for (const QString& word : phone.split(u' ')) {
                    if (margin < 2) {
                        EXPECT_TRUE(whole(word)) << word.toStdString();
                    }
                }
                if (margin < 1 && phone.size() <= 20) {
                    EXPECT_EQ(OnOneLine(words, phone), 1) << phone.toStdString();
                }
            }
            // The types: each at a column's start or ending at the right limit, past its address; at
            // 0.75" all but the long address's where the jewelry column starts.
            std::vector<double> starts; // of the columns, in points on the paper
            double x = printing::numLeftX + printing::PreviewPicture().Paper().offsetX;
            for (const int16_t width : printing::arrListColumnWidths) {
                starts.push_back(x / 20.0);
                x += width;
            }
            const auto flat = std::find_if(words.begin(), words.end(),
                                           [](const testsupport::PdfWord& w) { return w.text == "Flat"; });
            ASSERT_NE(flat, words.end());
            int types = 0;
            int underJewelry = 0;
            for (const testsupport::PdfWord& word : words) {
                if (word.text != "Insurance" && word.text != "Estate" && word.text != "Donation") {
                    continue;
                }
                ++types;
                const bool atStart = std::any_of(starts.begin() + 2, starts.end(),
                                                 [&](double x) { return std::abs(word.xMin - x) < 0.5; });
                const bool atEnd = std::any_of(words.begin(), words.end(), [&](const testsupport::PdfWord& w) {
                    return w.page == word.page && std::abs(w.yMin - word.yMin) < 1 && w.xMin >= word.xMin &&
                           std::abs(w.xMax - right) < 1.5;
                });
                EXPECT_TRUE(atStart || atEnd) << word.text.toStdString() << " at " << word.xMin;
                underJewelry += std::abs(word.xMin - starts[2]) < 0.5;
                for (const testsupport::PdfWord& before : words) {
                    if (before.page == word.page && std::abs(before.yMin - word.yMin) < 1 && before.xMin < word.xMin) {
                        EXPECT_GT(word.xMin, before.xMax) << before.text.toStdString();
                    }
                }
                if (margin < 1 && word.page == flat->page && std::abs(word.yMin - flat->yMin) < 1) {
                    EXPECT_GT(word.xMin, starts[2] + 1) << "the long address moves its own type";
                }
            }
            if (margin < 1) {
                EXPECT_EQ(underJewelry, 23);
            }
            EXPECT_EQ(types, 24);
        }
        EXPECT_LE(pages[2.0], 2 * pages[0.75]) << paper.name;
    }
}

// The list as printed to PDF on Letter and A4 at margins of 0.25, 0.75, 1.5 and 2 inches: every word inside
// the margins as set, measured from the paper's edge; at 0.75" every phone of up to 20 characters on one
// line; at 1.5" no word of up to 18 letters broken (A4's room beside the gutters holds no name's word of
// 20 with the rest); at 2" the amounts, dates, phones of 14 characters and
// names' words of up to 10 letters whole, no line that begins with a hyphen or holds one letter, and the
// titles broken only at their blanks; the total on the page of the last entry; a certificate number of 26
// characters in at most so many lines; and Letter, the wider sheet, never takes more lines than A4.
TEST_F(ReportCommandsTest, TheListStandsInsideItsMarginsWithItsWordsWholeOnEitherPaper)
{
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    ASSERT_NO_FATAL_FAILURE(UseShippedSettingsAndPreview());
    AddShopList();
    AddLongerShopEntries();
    frmListSearch* list = OpenList();
    ASSERT_NE(list, nullptr);
    const ListTexts listed = ReadListTexts();
    const QStringList& names = listed.names;
    const QStringList& phones = listed.phones;
    const QStringList& others = listed.others;
    const QStringList& wholes = listed.wholes;
    ASSERT_EQ(names.size(), 36);
    const auto letters = [](const QString& word) {
        return std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    const QStringList titles{"Name", "Phone", "Jewelry", "Certificate", "No.", "Value", "Last", "Updated"};

    QTemporaryDir folder;
    const struct Paper {
        const char* name;
        QLocale locale;
        double width;                           // points
        std::map<double, int> certificateLines; // at most, by margin
    } papers[] = {{"Letter", QLocale(QStringLiteral("en_US")), 612, {{0.25, 2}, {0.75, 2}, {1.5, 5}}},
                  {"A4", QLocale(QStringLiteral("en_GB")), 595, {{0.25, 2}, {0.75, 3}, {1.5, 5}}}};
    const QStringList certificates = others.filter(QRegularExpression(QStringLiteral("^\\S{26}$")));
    std::map<double, std::map<QString, int>> lines; // margin, paper: the lines the entries take
    int cases = 0;
    int phonesOnOneLine = 0;
    int wordsWhole = 0;
    int piecesChecked = 0;
    int certificatesRead = 0;
    for (const Paper& paper : papers) {
        for (const double margin : {0.25, 0.75, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << paper.name << " at " << margin << "\"");
            const testsupport::MachinePrinters machine(std::nullopt, paper.locale);
            const QString file = folder.filePath(QStringLiteral("list-%1-%2.pdf").arg(paper.name).arg(margin));
            ASSERT_NO_FATAL_FAILURE(
                PrintEveryRow(list, margin, file, QStringLiteral("-margins-%1-%2.pdf").arg(paper.name).arg(margin)));
            const std::vector<testsupport::PdfWord> words = testsupport::ReadPdfWords(file);
            ASSERT_FALSE(words.empty());
            ++cases;
            EXPECT_EQ(testsupport::OverlappingWords(words), QStringList{});
            const double left = margin * 72;
            const double right = paper.width - margin * 72;
            for (const testsupport::PdfWord& word : words) {
                EXPECT_GE(word.xMin, left - 0.5) << word.text.toStdString();
                EXPECT_LE(word.xMax, right + 0.5) << word.text.toStdString() << " on page " << word.page;
            }
            const auto whole = [&words](const QString& text) {
                return std::any_of(words.begin(), words.end(),
                                   [&](const testsupport::PdfWord& w) { return w.text == text; });
            };
            if (const auto most = paper.certificateLines.find(margin); most != paper.certificateLines.end()) {
                for (const QString& number : certificates) {
                    const int taken = LinesOfWord(words, number);
                    EXPECT_GE(taken, 1) << number.toStdString();
                    EXPECT_LE(taken, most->second) << number.toStdString();
                    ++certificatesRead;
                }
            }
            if (margin == 0.75) {
                for (const QString& phone : phones) {
                    if (phone.size() <= 20) {
                        EXPECT_EQ(OnOneLine(words, phone), phones.count(phone)) << phone.toStdString();
                        ++phonesOnOneLine;
                    }
                }
            }
            if (margin == 1.5) {
                // A name's words whole; the others' whole or broken only after a hyphen or slash of their own.
                for (const QString& text : names + phones + others) {
                    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
                        if (letters(word) <= 18) {
                            EXPECT_TRUE(names.contains(text) ? whole(word) : WholeOrAfterItsJoints(words, word))
                                << word.toStdString();
                            ++wordsWhole;
                        }
                    }
                }
            }
            if (margin == 2.0) {
                for (const QString& text : wholes) {
                    EXPECT_TRUE(whole(text)) << text.toStdString();
                }
                // Beside the amounts, dates and titles a phone of 14 characters does not fit on one line at
                // 2": its words stand whole, or broken after a hyphen of their own.
                for (const QString& phone : phones) {
                    if (phone.size() <= 14) {
                        for (const QString& word : phone.split(u' ', Qt::SkipEmptyParts)) {
                            EXPECT_TRUE(WholeOrAfterItsJoints(words, word)) << word.toStdString();
                            ++wordsWhole;
                        }
                    }
                }
                // Nor, on A4, a name's words of 10 letters: those of up to 8.
                const int nameLetters = paper.width > 600 ? 10 : 8;
                for (const QString& name : names) {
                    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
                        if (letters(word) <= nameLetters) {
                            EXPECT_TRUE(whole(word)) << word.toStdString();
                            ++wordsWhole;
                        }
                    }
                }
                for (const QString& title : titles) {
                    EXPECT_TRUE(whole(title)) << title.toStdString();
                }
                // A word broken inside leaves no line opening with a hyphen and no letter on its own.
                QStringList given;
                for (const QString& text : names + phones + others + wholes + titles) {
                    given << text.split(u' ', Qt::SkipEmptyParts);
                }
                for (int page = 1; page <= words.back().page; ++page) {
                    given << QString::number(page); // "Page Number: 3 of 4"
                }
                for (const testsupport::PdfWord& word : words) {
                    if (!given.contains(word.text)) {
                        EXPECT_FALSE(word.text.startsWith(u'-')) << word.text.toStdString();
                        EXPECT_NE(letters(word.text), 1) << word.text.toStdString();
                        ++piecesChecked;
                    }
                }
            }
            // The total stands on the page of the last entry (its date ends the first line of an entry).
            const auto total = std::find_if(words.begin(), words.end(),
                                            [](const testsupport::PdfWord& w) { return w.text == "Total:"; });
            ASSERT_NE(total, words.end());
            EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                    [&](const testsupport::PdfWord& w) {
                                        return w.page == total->page && wholes.contains(w.text) && w.yMin < total->yMin;
                                    }))
                << "the total alone on page " << total->page;
            // The lines the entries take: every line of the pages between the titles and the total but the
            // page heads (as many lines on every page as above the titles on the first).
            const double titlesAt = std::find_if(words.begin(), words.end(), [](const testsupport::PdfWord& w) {
                                        return w.text == "Certificate";
                                    })->yMin;
            std::map<int, std::set<long>> byPage;
            for (const testsupport::PdfWord& word : words) {
                if (word.page < total->page || word.yMin < total->yMin - 1) {
                    byPage[word.page].insert(std::lround(word.yMin));
                }
            }
            const auto head = static_cast<std::size_t>(
                std::count_if(byPage[1].begin(), byPage[1].end(), [&](long y) { return y < titlesAt - 1; }));
            std::size_t taken = 0;
            for (const auto& [page, ys] : byPage) {
                taken += ys.size() - std::min(ys.size(), head + (page == 1 ? 1 : 0)); // the titles' line
            }
            lines[margin][QString::fromLatin1(paper.name)] = static_cast<int>(taken);
        }
    }
    EXPECT_EQ(cases, 8);
    EXPECT_GE(phonesOnOneLine, 2 * 25);
    EXPECT_GE(wordsWhole, 2 * 150);
    EXPECT_GT(piecesChecked, 0); // some words are broken at 2": the rule above is reached
    EXPECT_EQ(certificatesRead, 2 * 3 * 15);
    for (const auto& [margin, byPaper] : lines) {
        EXPECT_LE(byPaper.at(QStringLiteral("Letter")), byPaper.at(QStringLiteral("A4"))) << margin << "\"";
    }
}

} // namespace
} // namespace reportstest
