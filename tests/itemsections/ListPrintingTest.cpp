#include "ListFixture.h"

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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace printing;
using namespace appraisaldb;
using platform::jet::Value;

namespace sectionstest {
namespace {

TEST_F(ListTest, TheMarkedRowsUnderTheTitlesAndTheTotal)
{
    Fill({{"Carla", "Young", "555-0101", "Ring", "A-7", 1250, "Insurance", "Selected"},
          {"Bert", "Adams", "555-0199", "Brooch", "A-9", 300, "Estate", ""},
          {"   Alexandra", "Montgomery-Smythe", "555-0123", "Bracelet", "A-12", 98000, "Insurance", "Selected"}});
    std::vector<int> progress;
    settings::lyoLabel = printingtest::Element(7); // titles of 70 twips a character
    PrintListing({{}, [&progress](int value) { progress.push_back(value); }});

    // The columns by what they hold (titles of 70 twips a character, values of 120 and a blank of 120), a
    // cell each a text's width and a blank, and a gutter of 122 between the columns (an en space of the
    // 12-point text, at least a blank and a twip, and the twip the wrap may take): the tiers of what stays
    // whole give the name "Montgomery-Smythe" 2160, phone and jewelry 1080, the certificate number its
    // title's "Certificate" 890, value 960 and the last update 1320 (7490 of the 8750 the cells have). The
    // rest goes where it saves lines: the title of the certificate number on one line (1220, its words
    // measured with the text's blank), then toward the name on one line, which does not fit: the name stays
    // on two lines ("Alexandra" / "Montgomery-Smythe") with the rest of the room.
    EXPECT_EQ(arrListColumnWidths, (std::array<int16_t, 6>{3092, 1082, 1082, 1222, 962, 1200}));
    const QStringList body = Body();
    ASSERT_FALSE(body.isEmpty());
    const double top = body.first().section(u' ', 0, 0).toDouble();
    QStringList relative;
    for (const QString& line : body) {
        relative.append(QString::number(line.section(u' ', 0, 0).toDouble() - top) + u' ' + line.section(u' ', 1));
    }
    // Leading blanks are dropped; a text longer than its column, less a blank, goes on in the column on
    // the next lines at a blank, so the entry grows taller and no word breaks. The unmarked row is left
    // out, and the total counts the printed rows. The rows start two title lines of 140 below the titles.
    const QString march3 = platform::profile::FormatShortDate(QDate(2026, 3, 3));
    const QString march1 = platform::profile::FormatShortDate(QDate(2026, 3, 1));
    EXPECT_EQ(relative, (QStringList{
                            "0 NamePhoneJewelryCertificate No.ValueLast Updated",
                            "280 Alexandra 555-0123BraceletA-12$98,000" + march3,
                            "520 Montgomery-Smythe",
                            "760 12 Harbour Street, Portland,Insurance",
                            "1240 Carla Young555-0101RingA-7$1,250" + march1,
                            "1480 12 Harbour Street, Portland,Insurance",
                            "1960 Total:  2",
                        }));
    const auto* type = recording.FindText(QStringLiteral("Insurance"));
    ASSERT_NE(type, nullptr);
    EXPECT_DOUBLE_EQ(type->from.x(), 1440 + 3092 + 1082) << "the type starts where the jewelry column does";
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

// When the last entry fills the page's last slot the total goes onto the next page, under its head.
TEST_F(ListTest, TheTotalAfterAFullPageStartsTheNextOne)
{
    Fill({});
    SetListHeadingFields();
    PrintListPageHeader();
    PrintListColumnTitles();
    printer.CurrentY = numBottomY - numFooterHeight; // where the line after a full page would stand
    PrintListTotal(33);
    ASSERT_EQ(recording.PageCount(), 2);
    EXPECT_EQ(Texts(2), (QStringList{"Velor Jewellers", "December 14, 2026", "2 of 0", "Total:  33"}));
    for (const auto& d : recording.Of(printingtest::Kind::Text)) {
        EXPECT_LE(d.from.y() + 240, 14400) << d.text.toStdString();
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

// Wide titles and a narrow value: the titles' words stay whole and apart and nothing passes the right
// limit. With a left margin narrower than the total's text the whole total still prints.
TEST_F(ListTest, TitlesStayWholeAndTheTotalIsNeverCut)
{
    Fill({{"Carla", "Young", "555-0101", "Ring", "A-7", 1250, "Insurance", "Selected"}});
    PrintListing();
    int sum = 0;
    for (const int16_t width : arrListColumnWidths) {
        sum += width;
    }
    EXPECT_EQ(sum, 8640);
    for (const char* title : {"Name", "Phone", "Jewelry", "Value"}) {
        EXPECT_NE(recording.FindText(QString::fromLatin1(title)), nullptr) << title;
    }
    for (const auto& d : recording.Of(printingtest::Kind::Text)) {
        EXPECT_LE(d.from.x() + stub.LineWidth(d.font, d.text), numRightX) << d.text.toStdString();
    }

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

TEST_F(ListTest, AmountsAndDatesPrintWholeAtEveryLeftMargin)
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
        for (const char* whole : {"$13,466.86", "$5,021.50", "$243.50"}) {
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

// The list of a walk on PDF pages with the real fonts, at each left margin: the columns are sized by what
// they hold, so no word of a name, phone or jewelry type breaks at 0.75" but after a hyphen inside it, none
// of up to 20 letters at 1.5",
// every title stays whole, and the wide margin takes at most half again the pages; at every margin every
// word of every field is on the page, no two texts overlap and nothing passes the right limit.
// VELOR_KEEP_TEST_PAGE names where to keep the pages.
TEST_F(ListTest, ColumnsAreSizedByWhatTheyHoldAtEveryLeftMargin)
{
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const std::vector<ReportRow> rows = {
        {"Bartholomew", "Featherstonehaugh-Cholmondeley", "+44 20 7946 0958", "Pendant", "APR-2026-000417-ESTATE-RVW",
         18865.0F, "Insurance Replacement", "Selected"},
        {"Hans-Joachim", "Müller-Lüdenscheidt", "(555) 010-4477", "Earrings (pair)", "A-7", 5021.5F, "Estate",
         "Selected"},
        {"Eleanor", "Whitcombe", "555-0101", "Jewelry", "2026-0417", 38099.84F, "Insurance", "Selected"},
        {"Declan", "O'Sullivan", "555-0199", "Jewelry", "A-9", 243.5F, "Insurance", "Selected"},
        {"Marguerite", "Delacroix", "(555) 010-2211", "Pendant", "2026-0388", 12400.0F, "Insurance",
         "Selected"},
        {"Wilhelmina", "Vanderbilt", "555-0142", "Pendant", "2026-0391", 3150.0F, "Estate", "Selected"},
        {"Ignatius", "Montgomery", "555-0177", "Earrings (pair)", "2026-0402", 860.0F, "Insurance",
         "Selected"},
        {"Anastasia", "Papadopoulou", "+30 210 555 0134", "Jewelry", "2026-0405", 7420.0F, "Insurance",
         "Selected"},
        {"Rosalind", "Ashworth", "555-0163", "Pendant", "2026-0409", 1990.0F, "Estate", "Selected"},
        {"Thaddeus", "Kowalczyk", "555-0120", "Earrings (pair)", "2026-0411", 2475.0F, "Insurance", "Selected"},
        {"Genevieve", "Beauchamp", "555-0188", "Jewelry", "2026-0413", 640.0F, "Insurance", "Selected"},
        {"Cornelius", "Fitzwilliam", "555-0131", "Pendant", "2026-0415", 1125.0F, "Estate", "Selected"},
    };
    const auto letters = [](const QString& word) {
        return std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
    };
    const struct Margin {
        double inches;
        const char* name;
        int longestWhole; // letters of the longest name, phone or jewelry word that stays whole (0: every one)
        bool titlesWhole;
    } margins[] = {{0.75, "075", 0, true}, {1.5, "150", 20, true}, {2.0, "200", -1, false}};
    std::map<double, int> pages;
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
        settings::CurrentPageSetup.Frame_All_Around = 1; // a certificate's frame, which a list does not draw
        ComputePageLayout();
        Fill(rows, "118 Larkspur Avenue, Apartment 4B");
        PrintListing();
        ASSERT_TRUE(paper.EndDoc());
        if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
            const QString kept = QString::fromLocal8Bit(keep) + QStringLiteral("-list-") + margin.name + QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(pdf, kept);
        }

        const std::vector<testsupport::PdfWord> words = testsupport::ReadPdfWords(pdf);
        ASSERT_FALSE(words.empty());
        pages[margin.inches] = words.back().page;
        const auto whole = [&words](const QString& word) {
            return std::any_of(words.begin(), words.end(), [&](const testsupport::PdfWord& w) { return w.text == word; });
        };
        QStringList fields = {QStringLiteral("Name Phone Jewelry Certificate No. Value Last Updated")};
        for (const QString& title : fields.first().split(u' ')) {
            if (margin.titlesWhole) {
                EXPECT_TRUE(whole(title)) << "title " << title.toStdString();
            }
        }
        for (const ReportRow& row : rows) {
            for (const QString& field : {QString::fromUtf8(row.first) + u' ' + QString::fromUtf8(row.last),
                                         QString::fromUtf8(row.phone), QString::fromUtf8(row.jewelry)}) {
                for (const QString& word : field.split(u' ', Qt::SkipEmptyParts)) {
                    if (margin.longestWhole == 0 && !whole(word)) {
                        // Broken only after a hyphen, into whole pieces.
                        static const QRegularExpression afterHyphen(QStringLiteral("(?<=-)"));
                        const QStringList pieces = word.split(afterHyphen, Qt::SkipEmptyParts);
                        EXPECT_GT(pieces.size(), 1) << word.toStdString();
                        for (const QString& piece : pieces) {
                            EXPECT_TRUE(whole(piece)) << piece.toStdString();
                        }
                    } else if (margin.longestWhole > 0 && letters(word) <= margin.longestWhole) {
                        EXPECT_TRUE(whole(word)) << word.toStdString();
                    }
                }
                fields << field;
            }
            fields << QString::fromUtf8(row.certNo) << QString::fromUtf8(row.type)
                   << QStringLiteral("118 Larkspur Avenue, Apartment 4B, Portland,");
        }
        fields << QStringLiteral("Total: 12");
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
    EXPECT_LE(pages[1.5], 1.5 * pages[0.75]) << pages[0.75] << " pages at 0.75\"";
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
