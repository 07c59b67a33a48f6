#include "SectionsFixture.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Database.h"
#include "platform/jet/Value.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/ListPrinting.h"
#include "tests/support/PdfWords.h"
#include "tests/support/TempProgramFolder.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace printing;
using namespace appraisaldb;
using platform::jet::Value;

namespace sectionstest {
namespace {

struct ReportRow {
    const char* first;
    const char* last;
    const char* phone;
    const char* jewelry;
    const char* certNo;
    float value;
    const char* type;
    const char* mark;
};

// A report work table of a few rows in a fresh appraisal database, walked by the list as the report
// program leaves it: sorted by name, positioned anywhere.
class ListTest : public SectionsTest {
protected:
    void SetUp() override
    {
        SectionsTest::SetUp();
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        InstallCertificateFrame();
        numPrintComponent = 5;
        settings::lyoCompany = printingtest::Element(12, 2);
        settings::lyoCompany.Value = QStringLiteral("Velor Jewellers");
        txtListDateLabel = QStringLiteral("December 14, 2026");
        const QString path = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CloseRecordset(rsReportList); // a test that starts over gets a fresh table
        dbAppraise.Close();
        QFile::remove(path);
        CreateAppraisalDatabase(path);
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(path);
        txtReportScopeMark = QStringLiteral("Selected");
    }
    void TearDown() override
    {
        CloseRecordset(rsReportList);
        dbAppraise.Close();
        platform::system::ClearFixedNow();
        txtReportScopeMark.clear();
        numReportRows = 0;
        SectionsTest::TearDown();
    }

    void Fill(const std::vector<ReportRow>& rows)
    {
        platform::jet::Recordset reports = dbAppraise.OpenRecordset(QStringLiteral("5Reports"));
        int id = 0;
        for (const ReportRow& row : rows) {
            reports.AddNew();
            reports.SetField(QStringLiteral("numClient_Id"), Value(int32_t(++id)));
            reports.SetField(QStringLiteral("numJewelry_Id"), Value(int32_t(100 + id)));
            reports.SetField(QStringLiteral("txtFirst"), Value(row.first));
            reports.SetField(QStringLiteral("txtLast"), Value(row.last));
            reports.SetField(QStringLiteral("txtStreet"), Value("12 Harbour Street"));
            reports.SetField(QStringLiteral("txtCity"), Value("Portland"));
            reports.SetField(QStringLiteral("txtTelephone"), Value(row.phone));
            reports.SetField(QStringLiteral("txtJewelry"), Value(row.jewelry));
            reports.SetField(QStringLiteral("txtCertNo"), Value(row.certNo));
            reports.SetField(QStringLiteral("numGrand_Total_Value"), Value(row.value));
            reports.SetField(QStringLiteral("txtAppraisal_Type"), Value(row.type));
            reports.SetField(QStringLiteral("txtU_Date"),
                             Value::Date(platform::basic::SerialFromDate(QDate(2026, 3, id))));
            reports.SetField(QStringLiteral("txtExecutor"), Value(row.mark));
            reports.Update();
        }
        reports.SetSort(QStringLiteral("txtLast, txtMI, txtFirst, txtCertNo, txtU_Date"));
        rsReportList = reports.OpenRecordset();
        CloseRecordset(reports);
        if (!rows.empty()) {
            rsReportList.MoveLast(); // the list printing starts from the first row itself
        }
        numReportRows = static_cast<int16_t>(rows.size());
    }

    // The lines from the column titles on.
    QStringList Body(int page = 1) const
    {
        QStringList lines = Lines(page);
        while (!lines.isEmpty() && !lines.first().contains(QStringLiteral("Name"))) {
            lines.removeFirst();
        }
        return lines;
    }

    testsupport::TempProgramFolder home;
};

TEST_F(ListTest, TheMarkedRowsUnderTheTitlesAndTheTotal)
{
    Fill({{"Carla", "Young", "555-0101", "Ring", "A-7", 1250, "Insurance", "Selected"},
          {"Bert", "Adams", "555-0199", "Brooch", "A-9", 300, "Estate", ""},
          {"   Alexandra", "Montgomery-Smythe", "555-0123", "Bracelet", "A-12", 98000, "Insurance", "Selected"}});
    std::vector<int> progress;
    settings::lyoLabel = printingtest::Element(7); // titles of 70 twips a character
    PrintListing({{}, [&progress](int value) { progress.push_back(value); }});

    // Titles of widths 5, 3, 1.5, 1.2, 3 and 3 times their own: name 1400, phone 1050, jewelry 735,
    // certificate number 1260, value 1050, update 2520; cells are cut to them in the Text font.
    EXPECT_EQ(arrListColumnWidths, (std::array<int16_t, 6>{1400, 1050, 735, 1260, 1050, 2520}));
    const QStringList body = Body();
    ASSERT_FALSE(body.isEmpty());
    const double top = body.first().section(u' ', 0, 0).toDouble();
    QStringList relative;
    for (const QString& line : body) {
        relative.append(QString::number(line.section(u' ', 0, 0).toDouble() - top) + u' ' + line.section(u' ', 1));
    }
    // Leading blanks are dropped; a text longer than its column, less a blank, goes on in the column on
    // the next lines (a word longer than that breaks at its end), so the entry grows taller and nothing is
    // lost. The unmarked row is left out, and the total counts the printed rows. The rows start two title
    // lines of 140 below.
    const QString march3 = platform::profile::FormatShortDate(QDate(2026, 3, 3));
    const QString march1 = platform::profile::FormatShortDate(QDate(2026, 3, 1));
    EXPECT_EQ(relative, (QStringList{
                            "0 NamePhoneJewelryCertificate No.ValueLast Updated",
                            "280 Alexandra 555-012BraceA-12$98,000" + march3,
                            "520 Montgomery3let",
                            "760 -Smythe",
                            "1000 12 Harbour Street, Insurance",
                            "1240 Portland,",
                            "1720 Carla 555-010RingA-7$1,250" + march1,
                            "1960 Young1",
                            "2200 12 Harbour Street, Insurance",
                            "2440 Portland,",
                            "2920 Total:  2",
                        }));
    const auto* type = recording.FindText(QStringLiteral("Insurance"));
    ASSERT_NE(type, nullptr);
    EXPECT_DOUBLE_EQ(type->from.x(), 1440 + 1400 + 1050) << "the type starts where the jewelry column does";
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75}));
    EXPECT_EQ(recording.PageCount(), 1);
    EXPECT_EQ(curJewelry.txtExecutor, QStringLiteral("Selected")) << "the records hold the last row read";
}

TEST_F(ListTest, AnEmptyListAndAListOverTwoPages)
{
    Fill({});
    PrintListing();
    const QStringList texts = Texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.first(), QStringLiteral("Velor Jewellers")) << "the list page head";
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 2) << body.join(u'\n').toStdString();
    EXPECT_EQ(body[1].section(u' ', 1), QStringLiteral("Total:  0"));
    EXPECT_EQ(body[1].section(u' ', 0, 0).toDouble() - body[0].section(u' ', 0, 0).toDouble(), 480);
    EXPECT_EQ(recording.PageCount(), 1);

    // 20 marked rows of three lines each: the entry that would not fit above the footer with its two
    // lines starts a new page, with its head but without the titles.
    SetUp();
    std::vector<ReportRow> rows(20, {"Dana", "Reed", "555-0150", "Pendant", "B-1", 640, "Insurance", "Selected"});
    Fill(rows);
    PrintListing();
    ASSERT_EQ(recording.PageCount(), 2);
    const QStringList second = Texts(2);
    EXPECT_EQ(second.first(), QStringLiteral("Velor Jewellers"));
    EXPECT_TRUE(second.filter(QStringLiteral("Last Updated")).isEmpty()) << "the titles are not repeated";
    const int first = static_cast<int>(Texts(1).filter(QStringLiteral("Dana Reed")).size());
    EXPECT_EQ(first + second.filter(QStringLiteral("Dana Reed")).size(), 20);
    EXPECT_EQ(second.last(), QStringLiteral("Total:  20"));
    for (const QString& line : Lines(1)) {
        EXPECT_LE(line.section(u' ', 0, 0).toDouble() + 240, 14400) << line.toStdString();
    }
}

TEST_F(ListTest, AnEntryIsNeverSplitAcrossTwoPages)
{
    // The 17th entry's first line would end exactly at the footer, its second below it: the whole entry
    // goes to the next page.
    Fill(std::vector<ReportRow>(25, {"Dana", "Reed", "555-0150", "Pendant", "B-1", 640, "Insurance", "Selected"}));
    PrintListing();
    ASSERT_EQ(recording.PageCount(), 2);
    for (int page = 1; page <= 2; ++page) {
        const QStringList texts = Texts(page);
        EXPECT_EQ(texts.filter(QStringLiteral("Dana Reed")).size(), texts.filter(QStringLiteral("Harbour")).size())
            << "page " << page;
    }
    EXPECT_EQ(Texts(1).filter(QStringLiteral("Dana Reed")).size(), 16);
}

TEST_F(ListTest, ColumnsFollowTheLabelFontUpToTheTextWidthAndTheTotalIsNeverCut)
{
    settings::lyoLabel = printingtest::Element(3.5);
    Fill({});
    PrintListing();
    EXPECT_EQ(arrListColumnWidths, (std::array<int16_t, 6>{700, 525, 367, 630, 525, 1260}));

    // Twelve-point titles would make the columns 13740 twips together, more than the 8640 of the text:
    // the certificate number, value and date give up their spare width down to their title or widest
    // value and a blank (1920, 840; the last column, with no column after it, 1440 without one), and the
    // name, phone and jewelry share the rest in proportion, so every title stays whole and apart and the
    // last column ends within the right limit.
    SetUp();
    Fill({{"Carla", "Young", "555-0101", "Ring", "A-7", 1250, "Insurance", "Selected"}});
    PrintListing();
    const double narrowed = (8640.0 - 1920 - 840 - 1440) / (2400 + 1800 + 1260);
    const auto scaled = [narrowed](double width) { return static_cast<int16_t>(std::floor(width * narrowed)); };
    EXPECT_EQ(arrListColumnWidths,
              (std::array<int16_t, 6>{scaled(2400), scaled(1800), scaled(1260), 1920, 840, 1440}));
    int sum = 0;
    for (const int16_t width : arrListColumnWidths) {
        sum += width;
    }
    EXPECT_LE(sum, 8640);
    for (const auto& d : recording.Of(printingtest::Kind::Text)) {
        EXPECT_LE(d.from.x() + stub.LineWidth(d.font, d.text), numRightX) << d.text.toStdString();
    }

    // With a left margin narrower than the total's text the whole total still prints.
    SetUp();
    settings::CurrentPageSetup.Left_Margin = 0.1F;
    ComputePageLayout();
    ASSERT_EQ(numLeftX, 144);
    PrintListTotal(3);
    PrintNewLine();
    PrintListTotal(-1);
    EXPECT_EQ(Texts(), (QStringList{"Total:  3", "Total: -1"}));
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("Total:  3"))->from.x(), 144);
}

TEST_F(ListTest, AmountsDatesAndNumbersPrintWholeAtEveryLeftMargin)
{
    // The shipped list fonts measured by the fonts themselves, values in cents, the shipped right margin.
    platform::printer::QtTextMetrics fonts;
    const std::vector<ReportRow> rows = {
        {"Alexandra", "Montgomery-Smythe", "(555) 010-4477", "Bracelet", "2026-000417", 13466.86F, "Insurance",
         "Selected"},
        {"Carla", "Young", "555-0101", "Engagement ring", "A-7", 5021.5F, "Estate", "Selected"},
        {"Bert", "Adams", "555-0199", "Brooch", "A-9", 243.5F, "Insurance", "Selected"},
    };
    for (const double margin : {0.75, 1.5, 2.0}) {
        SCOPED_TRACE(margin);
        SetUp();
        printer.SetMetrics(&fonts);
        settings::numValueDisplayFactor = -2;
        settings::lyoLabel = printingtest::Element(10);
        settings::lyoLabel.FontBold = -1;
        settings::lyoText = printingtest::Element(10);
        settings::CurrentPageSetup.Left_Margin = static_cast<float>(margin);
        settings::CurrentPageSetup.Right_Margin = 0.75F;
        ComputePageLayout();
        Fill(rows);
        PrintListing();

        const QStringList texts = Texts();
        for (const char* whole : {"$13,466.86", "$5,021.50", "$243.50", "2026-000417"}) {
            EXPECT_EQ(texts.filter(QString::fromLatin1(whole)).size(), 1) << whole;
        }
        for (int day = 1; day <= 3; ++day) {
            const QString date = platform::profile::FormatShortDate(QDate(2026, 3, day));
            EXPECT_EQ(texts.filter(date).size(), 1) << date.toStdString();
        }
        // Titles apart, and nothing past the right limit.
        std::vector<std::pair<double, double>> titles;
        for (const auto& d : recording.Of(printingtest::Kind::Text)) {
            const double end = d.from.x() + fonts.LineWidth(d.font, d.text);
            EXPECT_LE(end, numRightX + 1) << d.text.toStdString();
            if (d.from.y() == recording.FindText(QStringLiteral("Value"))->from.y()) {
                titles.push_back({d.from.x(), end});
            }
        }
        ASSERT_EQ(titles.size(), 6u);
        std::sort(titles.begin(), titles.end());
        for (std::size_t i = 1; i < titles.size(); ++i) {
            EXPECT_LT(titles[i - 1].second, titles[i].first) << i;
        }
    }
}

// The report list on a PDF page with the real fonts, at each left margin: long names, phones and jewelry
// types go on in their columns, so every word of every field is on the page, no two texts overlap and
// nothing passes the right limit. VELOR_KEEP_TEST_PAGE names where to keep the pages.
TEST_F(ListTest, LongFieldsWrapInTheirColumnsAtEveryLeftMargin)
{
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const std::vector<ReportRow> rows = {
        {"Maximiliana Theodora", "Fitzgerald-Worthington", "+44 (0)20 7946 0958 ext. 1234",
         "Art Deco platinum and sapphire cocktail ring", "2026-000417", 1234568.0F, "Insurance Replacement",
         "Selected"},
        {"Marguerite", "Delacroix-Beaumont", "(555) 010-4477 evenings only", "Three-stone engagement ring", "A-7",
         5021.5F, "Estate", "Selected"},
        {"Declan", "O'Sullivan", "555-0199", "Brooch", "A-9", 243.5F, "Insurance", "Selected"},
    };
    const struct Margin {
        double inches;
        const char* name;
    } margins[] = {{0.75, "075"}, {1.5, "150"}, {2.0, "200"}};
    for (const Margin& margin : margins) {
        SCOPED_TRACE(margin.inches);
        SetUp();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        platform::printer::Printer paper;
        paper.UsePdfPrinter();
        paper.SetPdfFile(pdf);
        UsePrinterObject(&paper);
        objPrintTarget = &paper;
        settings::numValueDisplayFactor = -2;
        settings::lyoCompany.FontName = QStringLiteral("Times New Roman");
        settings::lyoLabel = printingtest::Element(10);
        settings::lyoLabel.FontBold = -1;
        settings::lyoText = printingtest::Element(10);
        settings::CurrentPageSetup.Left_Margin = static_cast<float>(margin.inches);
        settings::CurrentPageSetup.Right_Margin = 0.75F;
        ComputePageLayout();
        Fill(rows);
        PrintListing();
        ASSERT_TRUE(paper.EndDoc());
        if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
            QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("-list-") + margin.name + QStringLiteral(".pdf"));
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("-list-") + margin.name + QStringLiteral(".pdf"));
        }

        const std::vector<testsupport::PdfWord> words = testsupport::ReadPdfWords(pdf);
        ASSERT_FALSE(words.empty());
        QStringList fields = {QStringLiteral("Name Phone Jewelry Certificate No. Value Last Updated")};
        for (const ReportRow& row : rows) {
            fields << QString::fromUtf8(row.first) + u' ' + QString::fromUtf8(row.last) << QString::fromUtf8(row.phone)
                   << QString::fromUtf8(row.jewelry) << QString::fromUtf8(row.certNo)
                   << QString::fromUtf8(row.type) << QStringLiteral("12 Harbour Street, Portland,");
        }
        fields << QStringLiteral("$1,234,568.00 $5,021.50 $243.50 Total: 3");
        for (int day = 1; day <= 3; ++day) {
            fields << platform::profile::FormatShortDate(QDate(2026, 3, day));
        }
        for (const QString& field : fields) {
            for (const QString& word : field.split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_TRUE(testsupport::HasWord(words, word)) << word.toStdString();
            }
        }
        EXPECT_EQ(testsupport::OverlappingWords(words), QStringList{});
        const double right = (numRightX + paper.Paper().offsetX) / 20.0;
        for (const testsupport::PdfWord& word : words) {
            EXPECT_LE(word.xMax, right + 0.5) << word.text.toStdString();
        }
        UsePrinterObject(&printer);
        objPrintTarget = &printer;
    }
}

TEST_F(ListTest, ACancelledListStopsWithoutItsTotal)
{
    Fill({{"Carla", "Young", "555-0101", "Ring", "A-7", 1250, "Insurance", "Selected"},
          {"Bert", "Adams", "555-0199", "Brooch", "A-9", 300, "Estate", "Selected"}});
    int asked = 0;
    PrintListing({[&asked] { return ++asked >= 2; }, {}});
    EXPECT_EQ(Texts().filter(QStringLiteral("Total")).size(), 0);
    EXPECT_EQ(Texts().filter(QStringLiteral("Bert Adams")).size(), 1);
    EXPECT_EQ(Texts().filter(QStringLiteral("Carla Young")).size(), 0);

    // The headings stand in the current records afterwards.
    SetListHeadingFields();
    EXPECT_EQ(curClient.txtFullName, QStringLiteral("Name"));
    EXPECT_EQ(curJewelry.txtExecutor, QStringLiteral("Operation"));
    EXPECT_EQ(curClient.txtU_Date, appshell::FormatLongDate(platform::profile::FormatShortDate(QDate(2026, 12, 14))));
    EXPECT_EQ(curJewelry.numJobPageNumber, -1);
    EXPECT_EQ(curJewelry.numCopies, 1);
}

} // namespace
} // namespace sectionstest
