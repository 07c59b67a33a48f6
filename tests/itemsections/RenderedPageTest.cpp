// A certificate body of a watch, a pearl strand, a metal and the valuation, printed to a PDF file with
// the real fonts: every section's lines come out in order on one page.

#include "SectionsFixture.h"

#include "platform/printer/Printer.h"
#include "printing/ItemSections.h"
#include "printing/ValuationSections.h"
#include "tests/support/AppraisalItems.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace printing;
using namespace appraisaldb;

namespace sectionstest {
namespace {

// Starts from the engine fixture's Element for size and alignment, then sets the face and weight.
// Bold is stored as -1 for on and 0 for off, not as a bool.
settings::PrintItem Font(const char* name, double size, int16_t align, bool bold = false)
{
    settings::PrintItem item = printingtest::Element(size, align);
    item.FontName = QString::fromLatin1(name);
    item.FontBold = bold ? -1 : 0;
    return item;
}

// Fills the global arrays and curJewelry directly. Entry 0 of an array is an empty placeholder and
// the real record stands at 1, so the count is one less than the array's size. Fields not set here
// keep their old value, so curJewelry has to be reset first.
void LoadAppraisal()
{
    WatchRecord watch = testsupport::WristWatch();
    watch.txtCrystal = QStringLiteral("Sapphire");
    watch.txtDialColor = QStringLiteral("Blue");
    watch.numBuckle = -1;
    watch.arrWatchDisplays[0] = Ticked("Analog");
    watch.arrWatchBands[1] = Ticked("Bracelet");
    watch.arrWatchFeatures[1] = Ticked("Date");
    watch.arrWatchFeatures[13] = Ticked("Water resistant");
    watch.numRetail_Price = 4200;
    arrWatches = {WatchRecord{}, watch};
    numWatchCount = 1;

    arrPearls = {PearlRecord{}, testsupport::PearlStrand()};
    numPearlCount = 1;

    const MetalRecord metal = testsupport::GoldBand();
    arrMetals = {MetalRecord{}, metal};
    numMetalCount = 1;

    // The totals are given, not computed, so they must agree with the items: 4200 for the watch,
    // 2750 for the pearls, 980 for the metal and 120 extra make 8050. 7% of that is 563.50, which
    // gives 8613.50. When a price changes, these and the expected strings must follow.
    curJewelry.numAdditional_Costs = 120;
    curJewelry.numBefore_Tax_Value = 8050;
    curJewelry.numType_Of_Tax = 1;
    curJewelry.txtTax_Percent = QStringLiteral("7");
    curJewelry.numTax = 563.5F;
    curJewelry.numType_Of_Tax2 = 2;
    curJewelry.numGrand_Total_Value = 8613.5F;
    curJewelry.arrInstruments[1] = Ticked("10x Loupe");
    curJewelry.arrInstruments[7] = Ticked("Electronic Scale");
    curJewelry.txtToday_Gold = QStringLiteral("2,350");
    curJewelry.numType_Of_Sale = 2;
}

// The margins are in place before ComputePageLayout runs, and numTopY is read after it. From there
// the sections print one below the other, so the order of the calls is the order the test expects
// on the page.
void RenderBody()
{
    settings::lyoText = Font("Times New Roman", 11, 3);
    settings::lyoLabel = Font("Arial", 10, 3, true);
    settings::lyoTitle = Font("Times New Roman", 18, 2, true);
    settings::lyoDisclaimer.Printme = 0;
    settings::CurrentPageSetup.Top_Margin = 0.75F;
    settings::CurrentPageSetup.Bottom_Margin = 0.5F;
    settings::CurrentPageSetup.Left_Margin = 0.75F;
    settings::CurrentPageSetup.Right_Margin = 0.5F;
    settings::CurrentPageSetup.SubTitle_Indent = 2.25F;
    settings::CurrentPageSetup.Summary_Indent = 2;
    settings::numLineBeforeTotal = 2;
    // The negative factors set the decimals: -1 prints 6.2 grams, -2 prints $4,200.00.
    settings::numGramDisplayFactor = -1;
    settings::numValueDisplayFactor = -2;
    appshell::txtCurrencySymbol = QStringLiteral("$");
    numPrintComponent = 3;
    numPageNumber = 1;
    ComputePageLayout();
    objPrintTarget->CurrentY = numTopY;

    settings::lyoTitle.Value = QStringLiteral("Appraisal Certificate");
    PrintItemAligned(settings::lyoTitle);
    PrintNewLine();
    PrintNewLine();
    PrintWatchesSection();
    PrintPearlsSection();
    PrintMetalsSection();
    PrintNewLine();
    PrintValuationTotals();
    PrintGrandTotal();
    PrintInstrumentsUsed();
    PrintSoldByLine();
    PrintTodaysPrices();
    EndPrintPage();
}

TEST(RenderedPageTest, AWatchAPearlAMetalAndTheValuationOnAPdfPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // A plain TEST has no fixture, so the global settings, record and page engine are cleared
    // here. The labels are settings too and are loaded after the clear.
    settings::ClearSettingsValues();
    curJewelry = JewelryRecord{};
    ClearCurrentJewelry();
    ResetPageEngine();
    LoadSectionLabels();
    settings::arrPrtLabels[9] = QStringLiteral("Value: ");
    LoadAppraisal();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("body.pdf"));
    platform::printer::Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    UsePrinterObject(&printer);
    objPrintTarget = &printer;
    RenderBody();
    // The document must be finished before the file is copied or read by pdftotext.
    ASSERT_TRUE(printer.EndDoc());
    // The variable holds a path without extension: /tmp/page keeps the result as /tmp/page.pdf.
    // QFile::copy does not overwrite, so an existing file of that name stays as it was.
    if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral(".pdf"));
    }

    const QString text = dir.filePath(QStringLiteral("body.txt"));
    QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, text});
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(page.contains(u'\f' + QStringLiteral("Appraisal"))) << "one page";
    // Searching from the last match is what proves the order. It also tells like captions apart:
    // "Total:" is looked for after "Local Tax not included.", so the "Sub Total:" further up
    // cannot satisfy it.
    qsizetype at = 0;
    for (const char* expected : {"Watch(es):",
                                 "Omega",
                                 "Mechanism: Automatic; 25 jewels",
                                 "Band: Bracelet, with deployment buckle",
                                 "$4,200.00",
                                 "Pearl(s):",
                                 "Min. Size: 6.5mm",
                                 "Max. Size: 7mm",
                                 "Length: 18 inches",
                                 "$2,750.00",
                                 "Metal(s):",
                                 "Gold(Primary ), tested and stamped",
                                 "Weight: 6.2 grams",
                                 "Finger Size: 6.5",
                                 "$980.00",
                                 "Additional Value/Cost (such as labor):",
                                 "Sub Total:",
                                 "$8,050.00",
                                 "Tax (7%):",
                                 "$563.50",
                                 "Local Tax not included.",
                                 "Total:",
                                 "$8,613.50",
                                 "10x Loupe; Electronic Scale",
                                 "Item not sold by us.",
                                 "Gold- $2,350 per ounce"}) {
        const qsizetype found = page.indexOf(QString::fromLatin1(expected), at);
        EXPECT_GE(found, 0) << expected << "\n" << page.toStdString();
        // A missing entry leaves the position alone, so the later ones are still checked from the
        // last match.
        if (found >= 0) {
            at = found;
        }
    }

    // The printer is a local object, so the engine is detached from it before the function
    // returns. The rest is global state that later tests in the same process would see.
    ResetPageEngine();
    UsePrinterObject(nullptr);
    settings::ClearSettingsValues();
    ClearCurrentJewelry();
    appshell::txtCurrencySymbol.clear();
}

} // namespace
} // namespace sectionstest
