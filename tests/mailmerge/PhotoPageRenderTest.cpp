/*
 * Prints a two-page certificate through the real engine into a PDF, rasterises it with an external
 * tool and judges the first page by counting pixels of known colours. The test body fills global
 * settings and current records, points the engine at a local printer, then calls the print
 * routines in page order. Nearly all of this state is shared between tests, so the fixture clears
 * it before and after. The drawn test pictures and the final pixel checks depend on the same
 * colour values and must change together.
 */
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Messages.h"
#include "printing/CertificateFrame.h"
#include "printing/CertificatePhotos.h"
#include "printing/MailMerge.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printing;

namespace {

settings::PrintItem Element(const char* font, double size, int16_t align, bool bold = false)
{
    settings::PrintItem item;
    // The flags hold -1 for on and 0 for off, as with bold below; an element left at 0 is not
    // printed.
    item.Printme = -1;
    item.FontName = QString::fromLatin1(font);
    item.FontSize = static_cast<float>(size);
    item.FontBold = bold ? -1 : 0;
    item.Align = align;
    return item;
}

// The background covers most of the picture and is the colour counted on the rendered page, so a
// new colour needs the same change in the pixel loop.
QImage Photo(QColor background, QColor stone)
{
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 160, 40), 14));
    painter.drawEllipse(QRect(60, 40, 120, 110));
    painter.setPen(Qt::NoPen);
    painter.setBrush(stone);
    painter.drawEllipse(QRect(100, 20, 40, 40));
    return picture;
}

QImage Signature()
{
    QImage picture(300, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 30, 110), 5));
    QPainterPath path(QPointF(10, 60));
    path.cubicTo(60, -10, 80, 100, 130, 40);
    path.cubicTo(170, 0, 190, 90, 230, 50);
    path.cubicTo(250, 30, 270, 60, 290, 45);
    painter.drawPath(path);
    return picture;
}

class PhotoPageRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::ClearCurrentJewelry();
        ResetPageEngine();
        ClearGivenUpPictures();
    }
    void TearDown() override
    {
        ClearGivenUpPictures();
        ResetPageEngine();
        // The printer is a local of the test body and is already destroyed here, so the engine
        // must not keep its address for the next test.
        UsePrinterObject(nullptr);
        appraisaldb::ClearCurrentJewelry();
        appraisaldb::curLogin = {};
        settings::ClearSettingsValues();
        appshell::txtCurrencySymbol.clear();
    }
    // Holds the photos, the PDF and the rendered pages; the directory is deleted with the fixture.
    QTemporaryDir dir;
    platform::ui::ScriptedMessages messages;
};

// A certificate page through the printer's PDF output: two photos in line at the right margin beside
// the description, and the signature picture and block at the bottom of the page body.
TEST_F(PhotoPageRenderTest, PdfPageShowsTwoPhotosAndTheSignature)
{
    // Checked before any global is set; the skip leaves the test body at once.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const QString pdf = dir.filePath(QStringLiteral("photos.pdf"));
    platform::printer::Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    UsePrinterObject(&printer);
    objPrintTarget = &printer;

    settings::PageSetup& setup = settings::CurrentPageSetup;
    setup.Top_Margin = 0.75F;
    setup.Bottom_Margin = 0.4F;
    setup.Left_Margin = 0.75F;
    setup.Right_Margin = 0.25F;
    setup.SubTitle_Indent = 1.4F;
    setup.Summary_Indent = 2;
    setup.Signature_Line = 1;
    settings::lyoTitle = Element("Times New Roman", 20, 2, true);
    settings::lyoText = Element("Times New Roman", 11, 3);
    settings::lyoLabel = Element("Arial", 10, 3, true);
    settings::lyoSignature = Element("Times New Roman", 11, 1);
    settings::lyoSignature.Value = QStringLiteral("Alan Smith, G.G.");
    settings::lyoCompany.Value = QStringLiteral("Harbour Fine Jewellers");
    settings::lyoDisclaimer.Printme = 0;
    settings::arrPrtLabels = QStringList(120, QString());
    // The label list has 120 empty entries, so only the description line gets a visible label.
    settings::arrPrtLabels[3] = QStringLiteral("Description: ");
    // The position in this list selects the value, not the wording: Last Name has to stay third
    // (index 2) to yield the client's last name in the description.
    settings::arrInsertTexts = {QStringLiteral("Customer Name"), QStringLiteral("MI"), QStringLiteral("Last Name")};
    settings::numTwoPhotosInline = 2;
    settings::numFrameAroundPhotos = 1;
    settings::CurrentPlotLimits.Min_Signature_Plot = 3;
    appraisaldb::curClient.txtLast = QStringLiteral("Doe");
    // With 0 here the signature picture is not printed, even when an image is loaded.
    appraisaldb::curLogin.numPicture = 1;
    picSignature.Picture = Signature();

    const QList<QImage> photos = {Photo(QColor(30, 110, 60), QColor(230, 30, 40)),
                                  Photo(QColor(40, 60, 150), QColor(250, 250, 250))};
    for (int n = 1; n <= 2; ++n) {
        appraisaldb::PhotoRecord photo;
        photo.numPhoto_Id = n;
        photo.numPicture = static_cast<int16_t>(n);
        photo.txtPicture = dir.filePath(QStringLiteral("%1.png").arg(n));
        ASSERT_TRUE(photos[n - 1].save(photo.txtPicture));
        appraisaldb::arrJewelryPhotos.push_back(photo);
    }
    // The count is kept apart from the list and has to be raised by hand whenever records are
    // added.
    appraisaldb::numPhotoCount = 2;
    appraisaldb::curJewelry.txtDesc =
        QStringLiteral("A lady's ring for Ms. <<Last Name>>, in 18 karat yellow gold, set with one round "
                       "brilliant cut diamond of about 0.50 carat in a six-prong head, with a polished "
                       "shank showing light wear consistent with age. Both photos stand at the right "
                       "margin, the text runs beside them.");

    numPrintComponent = 3;
    numPageNumber = 1;
    // Comes after the margins and elements are set, since the layout is worked out from the page
    // setup.
    ComputePageLayout();
    PageFrame().PrintPageHeader();
    settings::lyoTitle.Value = QStringLiteral("Appraisal Certificate");
    PrintItemAligned(settings::lyoTitle);
    PrintNewLine();
    PrintNewLine();
    // The photos go first so that the description can run beside them; the position then moves
    // below the picture before the signature is placed, in case the text is the shorter of the
    // two.
    PrintInlinePhotos(6);
    PrintJewelryDescription();
    MoveBelowPicture();
    PlaceSignatureAtBottom();
    PrintSignatureImage();
    PrintSignatureBlock();
    EndPrintPage();

    // Page 2: the photos again as an appendix, three to a line, with their descriptions.
    PageFrame().PrintPageHeader();
    settings::numPhotosPerLine = 3;
    settings::numStretchPhotos = 3;
    for (int n = 3; n <= 5; ++n) {
        // Records are addressed from 1, with element 0 already in the list after clearing. The
        // index n % 2 + 1 gives 2, 1, 2 for n = 3, 4, 5, so the new records reuse the two saved
        // image files.
        appraisaldb::PhotoRecord photo = appraisaldb::arrJewelryPhotos[static_cast<std::size_t>(n % 2 + 1)];
        photo.numPhoto_Id = n;
        appraisaldb::arrJewelryPhotos.push_back(photo);
    }
    appraisaldb::numPhotoCount = 5;
    for (int n = 1; n <= 5; ++n) {
        appraisaldb::arrJewelryPhotos[static_cast<std::size_t>(n)].txtDesc =
            QStringLiteral("Photo %1: the ring seen from %2, under daylight lamps.")
                .arg(n)
                .arg(n % 2 ? QStringLiteral("above") : QStringLiteral("the side"));
    }
    PrintPhotosAppendix(0);
    // Here the position counts from 0, and each row returns how many photos it took. With three to
    // a line, five photos move it 0, 3, 5; a row that returned 0 would loop forever.
    for (int16_t first = 0; first < appraisaldb::numPhotoCount;) {
        first = static_cast<int16_t>(first + PrintPhotosAppendixRow(first));
        PrintNewLine();
    }
    EndPrintPage();
    // The document has to be closed before the PDF is complete enough to be read by the converter.
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(messages.count(), 0u);

    const QString stem = dir.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), pdf, stem}),
              0);
    // The converter numbers its output from 1 and pads to the width of the page count, so these
    // names hold only while the document has fewer than ten pages.
    const QImage page(stem + QStringLiteral("-1.png"));
    const QImage appendix(stem + QStringLiteral("-2.png"));
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(appendix.isNull());
    // Copies are kept for viewing only when the environment variable names a directory.
    if (const QString shots = qEnvironmentVariable("VELOR_SHOTS"); !shots.isEmpty()) {
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("photos-page.pdf")));
        page.save(QDir(shots).filePath(QStringLiteral("photos-page.png")));
        appendix.save(QDir(shots).filePath(QStringLiteral("photos-appendix.png")));
    }

    // Tolerates the blending and scaling of rendering. The limit is strict for a reason: the blue
    // photo (40, 60, 150) and the ink (20, 30, 110) differ by exactly 40 in blue, so neither pure
    // colour counts as the other.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    int greens = 0;
    int blues = 0;
    int inks = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            greens += near(c, QColor(30, 110, 60)) ? 1 : 0;
            blues += near(c, QColor(40, 60, 150)) ? 1 : 0;
            // Ink counts only in the lower third, so a signature printed higher up fails the test;
            // at a height of 792 pixels that means rows from 529 on.
            inks += (near(c, QColor(20, 30, 110)) && y > page.height() * 2 / 3) ? 1 : 0;
        }
    }
    EXPECT_GT(greens, 500);
    EXPECT_GT(blues, 500);
    EXPECT_GT(inks, 30); // the signature, in the lower third
}

} // namespace
