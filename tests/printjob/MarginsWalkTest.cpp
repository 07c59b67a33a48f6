#include "WalkFixture.h"

#include "../support/PdfWords.h"
#include "platform/printer/Printer.h"
#include "printing/PageEngine.h"

#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace printing;

namespace printjobtest {
namespace {

// The walk's certificate printed to a PDF file on Letter and on A4 at narrow and wide margins, read back
// word by word as a reader of the paper sees it.
class MarginsWalkTest : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        pdf.UsePdfPrinter();
        UsePrinterObject(&pdf);
        objPrintTarget = &pdf;
        SetPrinterCheck({});
        file = folder.filePath(QStringLiteral("walk.pdf"));
        auto& watch = appraisaldb::arrWatches[1];
        watch.txtSerial = QStringLiteral("448120");
        watch.txtCrystal = QStringLiteral("Faceted");
        watch.arrWatchBands[0] = {-1, QStringLiteral("Stainless steel bracelet")};
        appraisaldb::arrGemstones[1].arrGemEnhancements[0] = {-1, QStringLiteral("Heat")};
        appraisaldb::curJewelry.txtU_Date = QStringLiteral("2026-12-17");
        appraisaldb::curJewelry.txtExpiration = QStringLiteral("12");
        settings::numPrtExpirationDate = -1;
        settings::txtDateFormat = QStringLiteral("mmmm d, yyyy");
    }
    void TearDown() override
    {
        UsePrinterObject(&printer);
        objPrintTarget = &printer;
        WalkTest::TearDown();
    }

    // Both page setups of the certificate kinds with these left and right margins.
    static void SetMargins(double inches)
    {
        for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
            settings::PageSetups[kind].Left_Margin = static_cast<float>(inches);
            settings::PageSetups[kind].Right_Margin = static_cast<float>(inches);
        }
    }

    // The certificate previewed and printed to the PDF file on the paper; its words.
    std::vector<testsupport::PdfWord> PrintOn(QPageSize::PageSizeId paper, const QString& name)
    {
        QFile::remove(file);
        pdf.QtPrinter()->setPageSize(QPageSize(paper));
        printing::PreviewPicture().UseRecording(&preview);
        printing::RenderPreview();
        printing::numPreviewPageCount = static_cast<int16_t>(preview.PageCount());
        printing::PreviewPicture().UseRecording(nullptr);
        ui->dialogs.answerPath(file);
        ui->messages.pressEnter(); // "Prn2"
        EXPECT_EQ(printing::PrintQualityPages(), printing::PrintResult::Printed);
        if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
            const QString kept = QString::fromLocal8Bit(keep) + u'-' + name + QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(file, kept);
        }
        return testsupport::ReadPdfWords(file);
    }

    QTemporaryDir folder;
    platform::printer::Printer pdf;
    QString file;
};

bool SameLine(const testsupport::PdfWord& a, const testsupport::PdfWord& b)
{
    return a.page == b.page && std::abs(a.yMin - b.yMin) < 1 && std::abs(a.yMax - b.yMax) < 1;
}

// A label (a word ending in a colon) with nothing after it on its page: no text right of it on its line
// nor, in a type as large as its own, below it.
QStringList LabelsAloneAtTheFoot(const std::vector<testsupport::PdfWord>& words)
{
    QStringList alone;
    for (const testsupport::PdfWord& label : words) {
        if (!label.text.endsWith(u':')) {
            continue;
        }
        const double height = label.yMax - label.yMin;
        const bool followed = std::any_of(words.begin(), words.end(), [&](const testsupport::PdfWord& w) {
            return w.page == label.page && ((SameLine(w, label) && w.xMin > label.xMax) ||
                                            (w.yMin > label.yMax - 0.5 && w.yMax - w.yMin > 0.8 * height));
        });
        if (!followed) {
            alone << QStringLiteral("%1 on page %2").arg(label.text).arg(label.page);
        }
    }
    return alone;
}

// The words of the texts that stand whole on a line: each a word of the PDF as it is.
QStringList BrokenWords(const std::vector<testsupport::PdfWord>& words, const QStringList& wanted)
{
    QSet<QString> whole;
    for (const testsupport::PdfWord& word : words) {
        whole.insert(word.text);
    }
    QStringList broken;
    for (const QString& word : wanted) {
        if (!whole.contains(word)) {
            broken << word;
        }
    }
    return broken;
}

// The words of the text one after another on one line of one page.
bool OnOneLine(const std::vector<testsupport::PdfWord>& words, const QStringList& text)
{
    for (std::size_t i = 0; i + text.size() <= words.size(); ++i) {
        bool found = true;
        for (qsizetype k = 0; k < text.size() && found; ++k) {
            found = words[i + k].text == text[k] && SameLine(words[i + k], words[i]);
        }
        if (found) {
            return true;
        }
    }
    return false;
}

// At left and right margins of 0.75, 1.5 and 2 inches, on Letter and on A4: a label goes to the page of
// its value and a heading to the page of what it introduces; a word that fits its line is never cut, on a
// line or across a page; a number keeps its unit and a date stands whole.
TEST_F(MarginsWalkTest, LabelsStayWithTheirValuesAndWordsAndDatesWholeAtEveryMargin)
{
    if (!HaveLayoutFonts() || !testsupport::HavePdfToText()) {
        GTEST_SKIP() << "the Liberation fonts or pdftotext are not installed";
    }
    const QString review = appshell::FormatLongDate(QStringLiteral("2027-12-17"));
    ASSERT_EQ(review, QStringLiteral("December 17, 2027"));
    const struct Paper {
        QPageSize::PageSizeId id;
        const char* name;
    } papers[] = {{QPageSize::Letter, "letter"}, {QPageSize::A4, "a4"}};
    for (const Paper& paper : papers) {
        for (const double margin : {0.75, 1.5, 2.0}) {
            const QString name = QStringLiteral("%1-%2").arg(QString::fromLatin1(paper.name)).arg(margin * 100);
            SCOPED_TRACE(name.toStdString());
            SetMargins(margin);
            const std::vector<testsupport::PdfWord> words = PrintOn(paper.id, name);
            ASSERT_FALSE(words.empty());
            EXPECT_EQ(LabelsAloneAtTheFoot(words), QStringList{});
            EXPECT_EQ(BrokenWords(words, {QStringLiteral("448120"), QStringLiteral("Faceted"),
                                          QStringLiteral("750"), QStringLiteral("Diamond(s):"),
                                          QStringLiteral("Band:"), QStringLiteral("Marks:"),
                                          QStringLiteral("Cathedral"), QStringLiteral("mounting")}),
                      QStringList{});
            // Labels longer than the value column at the widest margins may break there, but on one page.
            for (const char* label : {"Enhancements:", "Fluorescence:", "Percentage:"}) {
                EXPECT_TRUE(testsupport::HasWord(words, QString::fromLatin1(label))) << label;
            }
            EXPECT_TRUE(OnOneLine(words, review.split(u' '))) << "the review date is broken";
            EXPECT_TRUE(OnOneLine(words, {QStringLiteral("34.5"), QStringLiteral("degrees")}));
            EXPECT_TRUE(OnOneLine(words, {QStringLiteral("6.20"), QStringLiteral("grams")}));
            EXPECT_EQ(testsupport::OverlappingWords(words), QStringList{});
            // The hallmark's label and its value on one page.
            const auto page = [&](const QString& text) {
                const auto found = std::find_if(words.begin(), words.end(),
                                                [&](const testsupport::PdfWord& w) { return w.text == text; });
                return found == words.end() ? -1 : found->page;
            };
            EXPECT_EQ(page(QStringLiteral("Marks:")), page(QStringLiteral("750")));
            // The watch's value with the last line of its block.
            EXPECT_EQ(page(QStringLiteral("bracelet")), page(QStringLiteral("$7,650.00")));
        }
    }
}

} // namespace
} // namespace printjobtest
