/*
 * Takes a print job through its two stages, rendering into preview pages and then printing, and
 * checks what reaches the printer. Tests on PrintingTest read the calls kept in recording. Those
 * on PdfPrintingTest switch to a printer that writes a real PDF file and read its text back with
 * command-line tools. The stages share global state, such as numPreviewPageCount, numCancelPrint,
 * appshell::numDialogOK and the appraisaldb and settings records, so a test fills these before it
 * renders. Answers to message boxes and file dialogs are queued before the call that raises them.
 */
#include "JobFixture.h"

#include "../support/PdfWords.h"
#include "../support/TextFit.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/ui/Twips.h"
#include "printing/PageEngine.h"
#include "printing/frmPrtStatus.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace printing;
using platform::ui::MsgResult;

namespace printjobtest {
namespace {

// A job of four pages (cover letter, limiting conditions, certificate, appendix) rendered into the
// preview, then printed.
class PrintingTest : public JobTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that nothing it sets can replace the values below.
        JobTest::SetUp();
        Choose({0, 1, 2, 3});
        // With three copies the two ways of copying give different counts: four pages become 12
        // when the job repeats them and stay 4 when the driver makes the copies.
        appraisaldb::curJewelry.numCopies = 3;
        appraisaldb::curJewelry.numJobPageNumber = -1;
    }
    void UseCopyingPrinter(bool makesCopies)
    {
        // The paper is in twips, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches. makesCopies
        // decides whether the job sends its pages once or repeats them for each copy.
        printer.UseRecording(&recording, platform::printer::PaperGeometry{12240, 15840, 0, 0}, makesCopies);
    }
    void RenderIntoPreview()
    {
        RenderPreview();
        // ASSERT_EQ leaves only this helper, not the test that called it. After a wrong page count
        // the caller still goes on, with the recording not cleared.
        ASSERT_EQ(numPreviewPageCount, 4);
        // Whatever the rendering left in the recording is dropped, so that the counts taken later
        // belong to the print alone.
        recording.Clear();
    }
    // How often each page file's picture reached the printer.
    int PicturesPrinted() const { return static_cast<int>(recording.Of(Kind::Picture).size()); }
};

TEST_F(PrintingTest, ADriverWithoutCopiesGetsEveryPageOrTheWholeJobOncePerCopy)
{
    UseCopyingPrinter(false);
    RenderIntoPreview();
    std::vector<float> progress;
    SetJobProgressObserver([&progress](float value) { progress.push_back(value); });

    // Each of the two prints below shows one message, and both answers are queued here in advance.
    // A third message would show up in the exact list of keys at the end.
    ui->messages.answerAll({MsgResult::OK, MsgResult::OK});
    EXPECT_EQ(PrintDraftPages(), PrintResult::Printed);
    EXPECT_EQ(numRepeatCount, 3);
    // A draft print sends the stored page pictures: 4 pages times 3 copies give 12 pictures, one
    // to a page.
    EXPECT_EQ(PicturesPrinted(), 12);
    EXPECT_EQ(recording.PageCount(), 12);
    EXPECT_EQ(progress.back(), 100);
    // All copies go into one document; a document for each copy would count 3 here.
    EXPECT_EQ(recording.documentsEnded, 1);

    // Without this the quality print would be counted on top of the draft, as 24 pages instead of
    // 12.
    recording.Clear();
    progress.clear();
    EXPECT_EQ(PrintQualityPages(), PrintResult::Printed);
    EXPECT_EQ(Count(QStringLiteral("Dear client, here is your appraisal.")), 3);
    // The quality print repeats the whole job, not each page: the letter opens every run of four
    // pages, so it falls on pages 1, 5 and 9. Copies made page by page would put it on 1, 2 and 3.
    EXPECT_EQ(PagesOf(QStringLiteral("Dear client, here is your appraisal.")), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(recording.PageCount(), 12);
    EXPECT_EQ(progress.back(), 100);
    // On paper the page lines say how many pages there are.
    EXPECT_NE(recording.FindText(QStringLiteral("Page 1 of 3")), nullptr);
    EXPECT_EQ(shownKeys(), (QStringList{"Prn2", "Prn2"}));
    // A finished job leaves -1 here; the cancelled jobs in the tests below leave 0.
    EXPECT_EQ(appshell::numDialogOK, -1);
}

TEST_F(PrintingTest, ADriverThatMakesCopiesGetsTheJobOnce)
{
    UseCopyingPrinter(true);
    RenderIntoPreview();
    ui->messages.answerAll({MsgResult::OK, MsgResult::OK});
    EXPECT_EQ(PrintDraftPages(), PrintResult::Printed);
    // The copies must be counted in one place only. The printer is told 3 and the job runs once;
    // if both said 3, nine copies would come out.
    EXPECT_EQ(numRepeatCount, 1);
    EXPECT_EQ(printer.Copies(), 3);
    EXPECT_EQ(PicturesPrinted(), 4);

    recording.Clear();
    // Printing one page sends one picture, again without repeating it for the copies. It shows its
    // own message, which takes the second of the queued answers.
    EXPECT_EQ(PrintDraftPage(2), PrintResult::Printed);
    EXPECT_EQ(PicturesPrinted(), 1);
    EXPECT_EQ(shownKeys(), (QStringList{"Prn2", "Prn2"}));
}

TEST_F(PrintingTest, AnUnusablePrinterSaysSoAndEndsTheJobButNotTheProgram)
{
    RenderIntoPreview();
    // The replaced check reports 482 instead of looking at a printer. The number has to come back
    // in the text of the message, so that the user can pass it on.
    SetPrinterCheck([] { return int16_t{482}; });
    ui->messages.pressEnter();
    EXPECT_EQ(PrintQualityPages(), PrintResult::NotPrinted);
    ASSERT_EQ(shownKeys(), QStringList{"Prn1"});
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral(" 482")));
    EXPECT_EQ(recording.PageCount(), 0);
    // The counts cannot be negative, so a sum of 0 means that no document was ended and none was
    // aborted.
    EXPECT_EQ(recording.documentsEnded + recording.documentsAborted, 0);
}

TEST_F(PrintingTest, CancelStopsTheRenderingAndDiscardsAPrintedDocument)
{
    // The user's cancel arrives with the fifth step of the rendering, shown here on a recording.
    AddDiamond(Stone(QStringLiteral("Diamond"), 1));
    RecordingTarget shown;
    // The preview draws into this recording, which makes the texts drawn before the cancel
    // readable afterwards.
    PreviewPicture().UseRecording(&shown);
    int steps = 0;
    SetJobProgressObserver([&steps](float) {
        // The test for equality makes the cancel arrive once, at the fifth report, however many
        // reports follow.
        if (++steps == 5) {
            numCancelPrint = -1;
        }
    });
    RenderPreview();
    EXPECT_TRUE(JobCancelled());
    EXPECT_EQ(appshell::numDialogOK, 0);
    QStringList texts = shown.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Dear client, here is your appraisal.")));
    // These texts belong to the parts of the job that come after the letter, so finding one would
    // mean that the rendering went on past the cancel.
    for (const char* later : {"Conditions of type 3.", "Lady's solitaire ring", "DIAMONDS", "About our methods."}) {
        EXPECT_FALSE(texts.contains(QString::fromLatin1(later))) << later;
    }

    // Null takes the preview off the recording, so that the next rendering makes page pictures for
    // the draft print. The empty observer ends the counting of steps.
    PreviewPicture().UseRecording(nullptr);
    SetJobProgressObserver({});
    // All four pages must come out although the job before was cancelled, so a new rendering may
    // not inherit the old cancel.
    RenderIntoPreview();
    steps = 0;
    SetJobProgressObserver([&steps](float) {
        if (++steps == 3) {
            numCancelPrint = -1;
        }
    });
    EXPECT_EQ(PrintDraftPages(), PrintResult::Cancelled);
    // A cancelled print has to abort its document instead of ending it, since an ended document
    // would still come out as a partial job.
    EXPECT_EQ(recording.documentsAborted, 1);
    EXPECT_EQ(recording.documentsEnded, 0);
    EXPECT_EQ(appshell::numDialogOK, 0);
    // Cancelling is silent: no answer was queued, and no message may appear.
    EXPECT_EQ(shownKeys(), QStringList{});
}

TEST_F(PrintingTest, AJobWithoutPagesShowsThatAndOffersNoPrinting)
{
    Choose({4});
    AddDiamond(Stone(QStringLiteral("Diamond"), 3)); // no single stone: no mini certificate
    frmPrtStatus form;
    form.LoadForm();
    form.Show();
    // The rendering runs inside Activate, which returns when it is over, so the page count and the
    // labels can be checked straight away.
    form.Activate();
    EXPECT_EQ(numPreviewPageCount, 0);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(form.lblStatus->text(), appshell::GetLabelText(QStringLiteral("Prn3")));
    // Two empty texts would also pass the comparison above, for instance if the label were
    // missing. This line rules that out.
    EXPECT_FALSE(form.lblStatus->text().isEmpty());
    EXPECT_FALSE(form.fraControls->isVisible());
    EXPECT_TRUE(form.cmdCancel->isVisible());
    // With no pages both ways of printing return before they show a message, so no answer is
    // queued here.
    EXPECT_EQ(PrintDraftPages(), PrintResult::NotPrinted);
    EXPECT_EQ(PrintQualityPages(), PrintResult::NotPrinted);
    EXPECT_EQ(recording.PageCount(), 0);
    EXPECT_EQ(testsupport::CutOffTexts(&form), QStringList{});
    form.grab().save(QStringLiteral("/tmp/frmPrtStatus-nopages.png"));
    form.cmdCancel->click();
    EXPECT_FALSE(form.isLoaded());
}

TEST_F(PrintingTest, ThePreviewRendersOncePerOpeningAndItsFinishStopsAJobWhileItRuns)
{
    // Each rendering asks about the missing photo once: the question counts the renderings.
    AddMissingPhoto();
    ui->messages.answer(MsgResult::Yes);
    frmPrtStatus form;
    form.LoadForm();
    form.Show();
    form.Activate();
    ASSERT_TRUE(form.isLoaded());
    EXPECT_EQ(form.lblPages->text(), "4");
    EXPECT_EQ(form.lblStatus->text(), appshell::GetLabelText(QStringLiteral("33")));
    EXPECT_EQ(ui->messages.count(), 1u);
    form.Activate(); // coming back to the window
    // The count stays at 1, which shows that activating a window whose preview is done does not
    // render again.
    EXPECT_EQ(ui->messages.count(), 1u);
    EXPECT_EQ(numPreviewPageCount, 4);
    // The messages of the preview are forgotten so that the check for an empty list at the end
    // speaks of the print alone. With the photo count at 0 the print has no missing photo to ask
    // about.
    ui->messages.clear();
    appraisaldb::numPhotoCount = 0;

    // During the quality print only Finish can be pressed; pressing it stops the print.
    UseCopyingPrinter(true);
    bool checked = false;
    // The click on cmdPrintHQ returns only when the print is over, so this code is queued
    // beforehand and runs when the print lets events through. The form is the timer's context, so
    // the call is dropped if the form is gone.
    QTimer::singleShot(0, &form, [&] {
        checked = true;
        EXPECT_TRUE(form.Busy());
        EXPECT_FALSE(form.fraControls->isEnabled());
        EXPECT_TRUE(form.cmdCancel->isEnabled());
        EXPECT_TRUE(form.pbarPrint->isVisible());
        form.cmdCancel->click();
    });
    form.cmdPrintHQ->click();
    // If the print never processed events, the checks inside the timer would not have run during
    // it and the test would prove nothing; this flag shows that they did.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(form.isLoaded()); // the print stopped, the window stays
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(form.fraControls->isEnabled());
    EXPECT_EQ(recording.documentsEnded, 0);
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_EQ(shownKeys(), QStringList{});
    // The same button has two effects: during a print it stops the job and leaves the window open,
    // and with no job running it closes the window.
    form.cmdCancel->click();
    EXPECT_FALSE(form.isLoaded());
}

TEST_F(PrintingTest, FinishWhileThePreviewRendersClosesTheWindow)
{
    AddDiamond(Stone(QStringLiteral("Diamond"), 1));
    RecordingTarget shown;
    PreviewPicture().UseRecording(&shown);
    frmPrtStatus form;
    form.LoadForm();
    form.Show();
    // Queued before Activate, so the click lands in the middle of the rendering. Unlike a click
    // during a print, it closes the window as well as stopping the job.
    QTimer::singleShot(0, &form, [&] { form.cmdCancel->click(); });
    form.Activate();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_FALSE(shown.Texts().contains(QStringLiteral("DIAMONDS")));
    EXPECT_FALSE(shown.Texts().contains(QStringLiteral("Lady's solitaire ring")));
}

// The program's real printer writing a PDF file, measured with the fonts themselves.
class PdfPrintingTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // The path of the PDF file is built from this folder below, so it has to exist first.
        ASSERT_TRUE(folder.isValid());
        pdf.UsePdfPrinter();
        // The printer in use and the print target must both be the PDF printer, so that the pages
        // are laid out for the same device they are drawn on.
        UsePrinterObject(&pdf);
        objPrintTarget = &pdf;
        SetPrinterCheck({}); // the real check: the file's folder must be writable
        file = folder.filePath(QStringLiteral("2026-0417.pdf"));
        // With one copy the page numbers of the file are those of the preview, which the tests
        // rely on when they read a single page.
        appraisaldb::curJewelry.numCopies = 1;
        AddEveryOtherKind();
        AddPhoto();
        settings::numTwoPhotosInline = 2;
        // A plotted round brilliant: the charts of its shape with two marks, and its profile.
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        // The names are the shape number followed by the view: 00, 01 and 02 for shape 0, which
        // the diamond below uses. The third picture is wider, 654 instead of 480, and its ellipse
        // is 574 wide, leaving 40 at each side.
        for (int view = 0; view < 3; ++view) {
            QImage chart(view == 2 ? 654 : 480, 480, QImage::Format_RGB32);
            chart.fill(Qt::white);
            QPainter outline(&chart);
            outline.setPen(QPen(Qt::black, 3));
            outline.drawEllipse(QRect(40, 40, chart.width() - 80, 400));
            // The painter is finished before the image is written, so that no drawing is still
            // open on it.
            outline.end();
            ASSERT_TRUE(chart.save(home.filePath(QStringLiteral("BMPS/0%1.bmp").arg(view)), "BMP"));
        }
        appraisaldb::GemRecord diamond = Stone(QStringLiteral("Diamond"), 1);
        diamond.numStone = 76;
        diamond.numShape = 0;
        diamond.numPrint = 0;
        diamond.numPrint_Cut_Chart = 0;
        // Each list holds one used entry followed by one with -1 and empty texts, which gives the
        // two marks of the plot: one inclusion and one blemish.
        diamond.arrInclusions[0] = {1, QStringLiteral("[2]"), QStringLiteral("Feather"), 0, 600, 900};
        diamond.arrInclusions[1] = {-1, {}, {}, 0, 0, 0};
        diamond.arrBlemishes[0] = {16, QStringLiteral("[A]"), QStringLiteral("Natural"), 1, 300, 1700};
        diamond.arrBlemishes[1] = {-1, {}, {}, 0, 0, 0};
        diamond.numRetail_Price = 2950;
        AddDiamond(diamond);
    }
    void TearDown() override
    {
        // The printing code goes back to the fixture's own printer before pdf, a member of this
        // class, is destroyed; otherwise it would keep a pointer to a dead object.
        UsePrinterObject(&printer);
        PrintingTest::TearDown();
    }
    // The text of the PDF file, or of one page of it.
    QString PdfText(int page = 0) const
    {
        // With -layout the words keep their places on the line, so a label stays next to its
        // value. Page 0 reads the whole file; for another page -f and -l get the same number,
        // which limits the output to that page. If the tool cannot be started the result is empty.
        QStringList arguments{QStringLiteral("-layout")};
        if (page > 0) {
            arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        }
        QProcess text;
        text.start(QStringLiteral("pdftotext"), arguments << file << QStringLiteral("-"));
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // Members are destroyed in reverse order, so the printer is gone before the folder and the
    // file in it are deleted.
    QTemporaryDir folder;
    platform::printer::Printer pdf;
    QString file;
};

TEST_F(PdfPrintingTest, AQualityPrintWritesThePdfFileTheUserNames)
{
    RenderPreview();
    ASSERT_EQ(numPreviewPageCount, 5); // the charts take the certificate onto a second page
    LoadPreviewPage(3).save(QStringLiteral("/tmp/printjob-certificate-preview.png"));

    // Both answers are queued ahead: first the path for the file dialog, then Enter for the
    // message.
    ui->dialogs.answerPath(file);
    ui->messages.pressEnter();
    EXPECT_EQ(PrintQualityPages(), PrintResult::Printed);
    // The file dialog has to propose the certificate number as the name, with the extension added.
    EXPECT_EQ(ui->dialogs.last().request.fileName, QStringLiteral("2026-0417.pdf"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString text = PdfText();
    for (const char* expected :
         {"Dear client, here is your appraisal.", "Conditions of type 3.", "Harbour Gem Laboratory",
          "Insurance Appraisal", "Mary Hollis", "2026-0417", "Lady's solitaire ring", "DIAMONDS", "Round Brilliant",
          "METALS", "18K", "WATCHES", "Total Value:", "$5,200", "About our methods."}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    }
    // A small picture of page 3, where the certificate starts after the letter and the conditions,
    // is left for looking at. Its result is not checked, so a machine without pdftoppm still
    // passes.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                                   QStringLiteral("3"), file, QStringLiteral("/tmp/printjob-pdf")});
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(QStringLiteral("/tmp/printjob-complete.pdf"));
    QFile::copy(file, QStringLiteral("/tmp/printjob-complete.pdf"));
}

TEST_F(PdfPrintingTest, EveryPageOfALongCertificateInThePdfHasItsHeadFooterPageLineAndNumber)
{
    Choose({3});
    settings::LayoutSets[settings::kCertificateKind][9] = printingtest::Element(9, 2); // the footer
    settings::txtFooterLeft = QStringLiteral("Appraisals since 1988");
    settings::txtFooterRight = QStringLiteral("Tel. 555 0199");
    // These seven join the diamond added in SetUp. Eight stones are enough to carry the
    // certificate over three pages, which is what the checks of repeated heads and footers need.
    for (int i = 0; i < 7; ++i) {
        appraisaldb::GemRecord diamond = Stone(QStringLiteral("Diamond"), 1);
        diamond.numRetail_Price = 250;
        AddDiamond(diamond);
    }
    RenderPreview();
    ASSERT_EQ(numPreviewPageCount, 3);
    ui->dialogs.answerPath(file);
    ui->messages.pressEnter();
    ASSERT_EQ(PrintQualityPages(), PrintResult::Printed);

    // The page number is part of the expected text, so page 2 must say "Page 2 of 3"; a line that
    // merely repeated the first page's number would fail.
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(page);
        for (const QString& expected :
             {QStringLiteral("Harbour Gem Laboratory"), QStringLiteral("12 Quay Street, Portsmouth"),
              QStringLiteral("2026-0417"), QStringLiteral("Page %1 of 3").arg(page),
              QStringLiteral("Appraisals since 1988"), QStringLiteral("Tel. 555 0199"),
              QStringLiteral("An appraisal is an opinion of value.")}) {
            EXPECT_TRUE(text.contains(expected)) << "page " << page << ": " << expected.toStdString() << "\n"
                                                 << text.toStdString();
        }
        // Every shape printed has its label on its line.
        EXPECT_EQ(text.count(QStringLiteral("Round Brilliant")), text.count(QStringLiteral("Shape: Round Brilliant")))
            << "page " << page;
    }
    // Asking for a page beyond the last yields no text, so this shows that nothing was printed
    // after page 3.
    EXPECT_TRUE(PdfText(4).trimmed().isEmpty());
    if (qEnvironmentVariableIsSet("VELOR_SHOTS")) {
        QFile::remove(QStringLiteral("/tmp/printjob-three-pages.pdf"));
        QFile::copy(file, QStringLiteral("/tmp/printjob-three-pages.pdf"));
    }
}

// Every page of a job (cover letter, conditions, appendix, certificate and mini certificate) with a long
// client line, street and description, at a narrow and a wide left margin, plain and spacious: every word
// is on the paper, no two texts overlap, and nothing passes the limits of the text inside the frame.
// VELOR_KEEP_TEST_PAGE names where to keep the files.
TEST_F(PdfPrintingTest, LongClientLinesStreetsAndDescriptionsKeepToTheFrameAtEveryLeftMargin)
{
    // The checks need the place of each word, which only the tool can give, so without it the test
    // is skipped and does not fail.
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // Each margin in inches is tried with spacious printing off (0) and on (-1). The name labels
    // failures and the files that are kept.
    const struct Case {
        double margin;
        int16_t spacious;
        const char* name;
    } cases[] = {{0.5, 0, "050"}, {0.5, -1, "050-spacious"}, {2.0, 0, "200"}, {2.0, -1, "200-spacious"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the round before is removed, so that the words read below can only come from
        // this round's print.
        QFile::remove(file);
        Choose({0, 1, 2, 3, 4});
        // Both kinds get the same margin and frame, because one pair of limits is applied to all
        // pages further down.
        for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
            settings::PageSetups[kind].Left_Margin = static_cast<float>(c.margin);
            settings::PageSetups[kind].Frame_All_Around = 2;
        }
        settings::numSpaciousPrint = c.spacious;
        settings::numPrtPrintingDate = -1;
        auto& client = appraisaldb::curClient;
        client.txtSalut = QStringLiteral("Mrs.");
        client.txtFirst = QStringLiteral("Maximiliana Theodora");
        client.txtMI = QStringLiteral("K");
        client.txtLast = QStringLiteral("Fitzgerald-Worthington de la Tour");
        client.txtStreet = QStringLiteral("Résidence Les Jardins, 27 rue du Faubourg Saint-Honoré, Bâtiment C");
        client.txtCity = QStringLiteral("Paris");
        client.txtState = QStringLiteral("Île-de-France");
        client.txtZip = QStringLiteral("75008");
        appraisaldb::curJewelry.txtDesc = QStringLiteral(
            "A lady's Art Deco cocktail ring in platinum, set with an old European cut diamond within a frame of "
            "calibré-cut sapphires, the shoulders pierced and millegrain-set, the shank later resized.");
        appraisaldb::curJewelry.txtPrintDate = QStringLiteral("16 December 2026");
        RenderPreview();
        ui->dialogs.answerPath(file);
        ui->messages.pressEnter();
        ASSERT_EQ(PrintQualityPages(), PrintResult::Printed);
        if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
            const QString kept = QString::fromLocal8Bit(keep) + QStringLiteral("-job-") + c.name + QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(file, kept);
        }

        const std::vector<testsupport::PdfWord> words = testsupport::ReadPdfWords(file);
        ASSERT_FALSE(words.empty());
        // The client line and the address as the certificate writes them.
        for (const QString& field :
             {appshell::FormatClientName(),
              c.spacious ? client.txtStreet + QStringLiteral(" Paris, Île-de-France 75008")
                         : client.txtStreet + QStringLiteral(", Paris, Île-de-France 75008"),
              appraisaldb::curJewelry.txtDesc, appshell::FormatLongDate(appraisaldb::curJewelry.txtPrintDate),
              QStringLiteral("Dear client, here is your appraisal."), QStringLiteral("Conditions of type 3."),
              QStringLiteral("About our methods.")}) {
            // The texts are checked word by word because long lines wrap. The comma stays with its
            // word: the plain address yields "C," before Paris, while the spacious one yields "C"
            // alone.
            for (const QString& word : field.split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_TRUE(testsupport::HasWord(words, word)) << word.toStdString();
            }
        }
        EXPECT_EQ(testsupport::OverlappingWords(words), QStringList{});
        // Both kinds have the same margins and Text font, so the same limits inside the frame.
        const double left = (numLeftX + pdf.Paper().offsetX) / 20.0;
        // Positions on the page are in twips from the printable area. Adding the paper's offset
        // measures them from the paper's edge, and dividing by 20 gives points, the unit of the
        // words: 2880 twips are 144 points, or 2 inches.
        const double right = (numRightX + pdf.Paper().offsetX) / 20.0;
        for (const testsupport::PdfWord& word : words) {
            // Half a point of tolerance absorbs rounding in the file's coordinates.
            EXPECT_GE(word.xMin, left - 0.5) << word.text.toStdString() << " page " << word.page;
            EXPECT_LE(word.xMax, right + 0.5) << word.text.toStdString() << " page " << word.page;
        }
    }
}

// A job is named as its user knows it, for the printer queue and as the PDF file's title: the program and
// the certificate number, or the list.
TEST_F(PdfPrintingTest, TheJobIsNamedForItsUser)
{
    // The application name is shared by the whole process, so the old one is kept and put back at
    // the end.
    const QString program = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Velor"));
    Choose({3});
    RenderPreview();
    ui->dialogs.answerPath(file);
    ui->messages.pressEnter();
    ASSERT_EQ(PrintQualityPages(), PrintResult::Printed);
    EXPECT_EQ(pdf.QtPrinter()->docName(), QStringLiteral("Velor - Certificate 2026-0417"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    // The title inside the file is checked only where pdfinfo runs; the document name above is
    // checked in any case.
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        const QString title = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(title.contains(QStringLiteral("Velor - Certificate 2026-0417"))) << title.toStdString();
    }
    // Component 5 is the list, which has no certificate number in its name. The program's name is
    // read at each call, so the change to Reports shows at once.
    numPrintComponent = 5;
    QCoreApplication::setApplicationName(QStringLiteral("Reports"));
    EXPECT_EQ(JobName(), QStringLiteral("Reports - List of appraisals"));
    QCoreApplication::setApplicationName(program);
}

TEST_F(PdfPrintingTest, ACancelledPdfLeavesNoFile)
{
    RenderPreview();
    ui->dialogs.answerPath(file);
    int steps = 0;
    SetJobProgressObserver([&steps](float) {
        // The observer is set after the preview, so the thirty steps are counted in the print
        // alone and the file is already being written when the cancel comes.
        if (++steps == 30) {
            numCancelPrint = -1;
        }
    });
    EXPECT_EQ(PrintQualityPages(), PrintResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(file));

    // Cancelling the file's choice prints nothing at all.
    ui->dialogs.cancel();
    // Leaving the file dialog is reported as NotPrinted, not Cancelled, because no printing had
    // begun. The observer is still set but has passed its thirtieth step, so it cannot cause this
    // result.
    EXPECT_EQ(PrintDraftPages(), PrintResult::NotPrinted);
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
} // namespace printjobtest
