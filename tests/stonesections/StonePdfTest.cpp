/*
 * Prints one round diamond to a real PDF page and reads the page back as words with their heights,
 * so real fonts and chart pictures take part in the layout. The test puts a PDF printer in the
 * place of the fixture's recording one, computes the page layout again, prints a title and the
 * diamonds section, and closes the document. Then pdftotext turns the page into a word list that
 * the checks search. Without pdftotext or the shipped charts the test is skipped.
 */
#include "printing/StoneSections.h"

#include "tests/stonesections/StonesFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printing;
using appraisaldb::GemRecord;

namespace {

settings::PrintItem Font(const char* name, double size, bool bold = false)
{
    // Starts from the engine tests' element of this size and changes only the face and weight;
    // bold is stored as -1, not 1.
    settings::PrintItem item = printingtest::Element(size);
    item.FontName = QString::fromLatin1(name);
    item.FontBold = bold ? -1 : 0;
    return item;
}

// The words of a PDF's first page with their top edge, in reading order.
std::vector<std::pair<QString, double>> PdfWords(const QString& pdf, const QString& html)
{
    QProcess::execute(QStringLiteral("pdftotext"),
                      {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, html});
    std::vector<std::pair<QString, double>> words;
    QFile file(html);
    // With no output from pdftotext the list stays empty, and the test then stops at its first
    // ASSERT_NE.
    if (!file.open(QIODevice::ReadOnly)) {
        return words;
    }
    // Group 1 is the top edge and group 2 the word, so the pair below is filled in the opposite
    // order.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    for (auto it = word.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const auto m = it.next();
        words.emplace_back(m.captured(2), m.captured(1).toDouble());
    }
    return words;
}

class StonePdfTest : public stonestest::StonesTest {};

// A round diamond with its plot and profile on a PDF page, with the shipped chart pictures and real fonts:
// the lines stand below the row of diagrams. STONE_SECTIONS_PDF names a file to keep the page in.
TEST_F(StonePdfTest, RoundDiamondWithPlotOnAPdfPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    for (const char* file : {"BMPS/00.bmp", "BMPS/01.bmp", "BMPS/02.bmp"}) {
        if (!home.installShipped(QString::fromLatin1(file))) {
            GTEST_SKIP() << "the chart pictures are not built";
        }
    }
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("STONE_SECTIONS_PDF");
    const QString pdf = kept.isEmpty() ? dir.filePath(QStringLiteral("diamond.pdf")) : kept;
    platform::printer::Printer pdfPrinter;
    pdfPrinter.UsePdfPrinter();
    pdfPrinter.SetPdfFile(pdf);
    UsePrinterObject(&pdfPrinter);
    objPrintTarget = &pdfPrinter;
    settings::lyoLabel = Font("Arial", 10, true);
    settings::lyoText = Font("Times New Roman", 11);
    settings::lyoTitle = Font("Times New Roman", 18, true);
    settings::lyoTitle.Align = 2;
    settings::arrPrtLabels[9] = QStringLiteral("Replacement Value: ");
    // SetUp computed the layout for the recording printer, so it is computed again once printer
    // and fonts are set, and numTopY is read only afterwards.
    ComputePageLayout();
    numColumnX = -1;
    pdfPrinter.CurrentY = numTopY;

    settings::lyoTitle.Value = QStringLiteral("Appraisal Certificate");
    PrintItemAligned(settings::lyoTitle);
    PrintNewLine();
    PrintNewLine();
    GemRecord diamond = RoundDiamond();
    diamond.numStar_Percent = 50;
    diamond.txtStar_Percent = QStringLiteral("50");
    diamond.numLowerHalf_Percent = 78;
    diamond.txtLowerHalf_Percent = QStringLiteral("78");
    diamond.numCrown_Height_Percent = 15.5F;
    diamond.txtCrown_Height_Percent = QStringLiteral("15.5");
    diamond.numPavilion_Depth_Percent = 43.1F;
    diamond.txtPavilion_Depth_Percent = QStringLiteral("43.1");
    diamond.numGirdle_Thickness_Percent = 3.5F;
    diamond.txtGirdle_Thickness_Percent = QStringLiteral("3.5");
    SetDiamonds({diamond});
    PrintDiamondsSection();
    // The document must be closed before pdftotext can read it.
    ASSERT_TRUE(pdfPrinter.EndDoc());

    const auto words = PdfWords(pdf, dir.filePath(QStringLiteral("words.html")));
    const auto find = [&](const QString& text) {
        return std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == text; });
    };
    const auto heading = find(QStringLiteral("Diamond(s):"));
    const auto shape = find(QStringLiteral("Shape:"));
    const auto value = find(QStringLiteral("$6,500.00"));
    ASSERT_NE(heading, words.end());
    ASSERT_NE(shape, words.end());
    ASSERT_NE(value, words.end());
    // These compare positions in the word list, not heights; the heights are compared below.
    EXPECT_LT(heading, shape);
    EXPECT_LT(shape, value);
    // Eight label lines of diagrams (about 1.3 inches, 94 points) stand between the heading and the shape.
    EXPECT_GT(shape->second - heading->second, 80);
    EXPECT_NE(find(QStringLiteral("Feather;")), words.end());
}

} // namespace
