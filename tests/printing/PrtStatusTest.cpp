/*
 * Drives the preview window through its zoom buttons and scroll bars and checks the sizes,
 * positions and labels that result. The fixture first renders a job through the page engine into
 * the shared preview picture, and only when that job has ended does it load the form and let it
 * show the pages. Print settings, current records, print target and screen size are shared state,
 * so they have to be in place before the rendering and the window layout that read them. Sizes are
 * in twips, 15 to a pixel, except where they come straight from a Qt widget or pixmap.
 */
#include "EngineFixture.h"

#include "../support/TempProgramFolder.h"
#include "../support/TextFit.h"
#include "appshell/modIniErr.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/ui/Twips.h"
#include "printing/CertificateFrame.h"
#include "printing/PreviewPages.h"
#include "printing/frmPrtStatus.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace printing;

namespace printingtest {
namespace {

// A job of three certificate pages rendered with the frame onto the preview picture, measured with
// the fonts themselves, the last page in landscape; shown in the preview window on a 1600 × 1000 screen.
class PrtStatusTest : public EngineTest {
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        EngineTest::SetUp();
        // The printer gets the address of a fixture member, so the metrics outlive the rendering
        // and both TearDown steps.
        printer.SetMetrics(&fonts);
        platform::ui::SetScreenSizeTwips(QSize(1600 * 15, 1000 * 15));
        ResetPageFrame();
        InstallCertificateFrame();
        ResetPreviewPages();
        SizePreviewToPrinter();
        ClearPreviewPages();
        objPrintTarget = &PreviewPicture();

        // A common starting style. Assigning a new Element below replaces the whole item, so Value
        // and FontBold are set only after it.
        for (settings::PrintItem* item : {&settings::lyoCompany, &settings::lyoAddress, &settings::lyoTitle,
                                          &settings::lyoCertNo, &settings::lyoFooter}) {
            *item = Element(12, 2);
        }
        settings::lyoCompany = Element(18, 2);
        settings::lyoCompany.FontBold = -1;
        settings::lyoCompany.Value = QStringLiteral("Harbour Gem Laboratory");
        settings::lyoAddress.Value = QStringLiteral("12 Quay Street, Portsmouth");
        settings::lyoTitle = Element(16, 2);
        settings::lyoCertNo.Align = 1;
        settings::lyoFooter = Element(9, 2);
        settings::lyoDisclaimer.Printme = -1;
        settings::lyoDisclaimer.Value = QStringLiteral("This appraisal is an opinion of value, not a guarantee.");
        settings::txtFooterLeft = QStringLiteral("Harbour Gem Laboratory - appraisals since 1988");
        settings::txtFooterRight = QStringLiteral("Tel. 555 0199");
        settings::numLineBeforeDesc = 1;
        settings::numPrtPrintingDate = 1;
        settings::CurrentPageSetup.Frame_All_Around = 2;
        settings::CurrentPageSetup.Line_Under_Header = 2;
        settings::arrPrtLabels[1] = QStringLiteral("Customer: ");
        settings::arrPrtLabels[2] = QStringLiteral("Address: ");
        settings::arrPrtLabels[31] = QStringLiteral("Page Number: ");
        appraisaldb::curJewelry.txtAppraisal_Type = QStringLiteral("Insurance Replacement Appraisal");
        appraisaldb::curJewelry.txtCertNo = QStringLiteral("2026-0417");
        appraisaldb::curJewelry.txtPrintDate = QStringLiteral("December 15, 2026");
        appraisaldb::curJewelry.numJobPageNumber = -1;
        appraisaldb::curClient.txtFirst = QStringLiteral("Mary");
        appraisaldb::curClient.txtLast = QStringLiteral("Hollis");
        appraisaldb::curClient.txtStreet = QStringLiteral("4 Elm Road");
        appraisaldb::curClient.txtCity = QStringLiteral("Reno");
        ComputePageLayout();

        for (int page = 1; page <= 3; ++page) {
            // The break comes before pages 2 and 3 only; EndDoc closes the last page, which keeps
            // the count at three.
            if (page > 1) {
                EndPrintPage();
            }
            // The paper turns after page 2 has ended and before anything is drawn on page 3, so
            // the first two pages stay portrait.
            if (page == 3) {
                PreviewPicture().SizeToPaper(platform::printer::PaperGeometry{15840, 12240, 0, 0, 2});
            }
            PrintLogo();
            PrintPageHeader();
            PrintTitle();
            PrintCustomerLine();
            PrintClientAddress();
            PrintCertificateNumberLine();
            settings::lyoText.Value = QStringLiteral("Page %1 of the test job.").arg(page);
            // Alignment 0 holds for this one call; the item is shared, so 3 is put back before the
            // next page's print calls.
            settings::lyoText.Align = 0;
            PrintItemAligned(settings::lyoText);
            settings::lyoText.Align = 3;
        }
        PreviewPicture().EndDoc();

        form.LoadForm();
        form.Show();
        form.ShowRenderedJob();
    }
    void TearDown() override
    {
        // The form goes first, while the pages it shows still exist.
        form.UnloadForm();
        ClearPreviewPages();
        ResetPreviewPages();
        // Replaces the test's 24000 × 15000 twips with an invalid size, so that screen does not
        // carry over into later tests.
        platform::ui::SetScreenSizeTwips(QSize());
        appraisaldb::curClient = {};
        EngineTest::TearDown();
    }

    testsupport::TempProgramFolder home;
    platform::printer::QtTextMetrics fonts;
    // Constructed with the fixture, before SetUp has set the screen size; LoadForm follows once
    // the job is rendered.
    frmPrtStatus form;
};

TEST_F(PrtStatusTest, ShowsTheFirstPageAtFullSizeWithThePageCount)
{
    EXPECT_EQ(numPreviewPageCount, 3);
    EXPECT_EQ(form.lblPages->text(), "3");
    EXPECT_EQ(form.lblPage->text(), "1");
    EXPECT_EQ(form.lblZoom->text(), "100");
    EXPECT_EQ(form.lblStatus->text(), appshell::GetLabelText(QStringLiteral("33")));
    // Without this, the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(form.lblStatus->text().isEmpty());
    EXPECT_EQ((std::pair{form.hsPages->minimum(), form.hsPages->maximum()}), (std::pair{1, 3}));
    EXPECT_EQ(platform::ui::WidthOf(form.picPage), 12240);
    // 15840 twips do not fit on a 15000-twip screen under the controls above the frame: the frame takes
    // what they and a margin below it leave (less than 85 % of the screen) and scrolls, and the window
    // stays on the screen with no empty band under the frame.
    const int windowFrame = platform::ui::PixelsToTwips(form.frameGeometry().height() - form.height());
    // With no window decoration this is 12300, below the 12750 that 85 % of the screen would give,
    // and the scroll range is then 15840 - 12300 = 3540.
    const int frameHeight = 15000 - 2580 - 120 - windowFrame;
    EXPECT_EQ(platform::ui::HeightOf(form.picFrame), frameHeight);
    EXPECT_TRUE(form.vsPage->isVisible());
    EXPECT_FALSE(form.hsPage->isVisible());
    EXPECT_EQ(form.vsPage->maximum(), 15840 - frameHeight);
    EXPECT_EQ(form.Height(), 15000);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1; the margin is 120 /
    // 15 = 8 pixels.
    EXPECT_EQ(form.height() - form.picFrame->geometry().bottom() - 1, platform::ui::TwipsToPixels(120));
    EXPECT_EQ(testsupport::CutOffTexts(&form), QStringList{});
    form.grab().save(QStringLiteral("/tmp/frmPrtStatus-page1.png"));

    // Scrolling moves the page within its frame.
    form.vsPage->setValue(1500);
    // 1500 twips are 100 pixels, and scrolling down moves the page up, so its position is
    // negative.
    EXPECT_EQ(form.picPage->y(), -100);

    // At 50 % the whole page fits: frame, header and footer at once.
    form.cmdZoomOut->click();
    form.cmdZoomOut->click();
    // The page is now 7920 twips high, less than the frame can take, and the earlier scroll offset
    // has to return to 0 with the bar hidden.
    EXPECT_FALSE(form.vsPage->isVisible());
    EXPECT_EQ(form.picPage->y(), 0);
    EXPECT_EQ(testsupport::CutOffTexts(&form), QStringList{});
    form.grab().save(QStringLiteral("/tmp/frmPrtStatus-50.png"));
}

TEST_F(PrtStatusTest, ZoomStaysBetween25And200AndEachPageKeepsItsOrientation)
{
    // Four clicks lead from 100 to 200; the other two check that the zoom stops there.
    for (int i = 0; i < 6; ++i) {
        form.cmdZoomIn->click();
    }
    EXPECT_EQ(form.Zoom(), 200);
    EXPECT_TRUE(form.hsPage->isVisible());
    // 85 % of the 24000-twip screen width; the page is 24480 wide at this zoom, so it needs the
    // horizontal bar.
    EXPECT_EQ(platform::ui::WidthOf(form.picFrame), 20400);
    // Seven steps of 25 lead from 200 down to 25, and two more must change nothing.
    for (int i = 0; i < 9; ++i) {
        form.cmdZoomOut->click();
    }
    EXPECT_EQ(form.Zoom(), 25);
    EXPECT_EQ(platform::ui::WidthOf(form.picPage), 3060);
    EXPECT_FALSE(form.vsPage->isVisible());

    // The landscape page is shown wider than high at the same zoom.
    form.cmdZoomIn->click();
    form.cmdZoomIn->click();
    form.cmdZoomIn->click(); // 100
    form.hsPages->setValue(3);
    EXPECT_EQ(form.lblPage->text(), "3");
    EXPECT_EQ(platform::ui::WidthOf(form.picPage), 15840);
    EXPECT_EQ(platform::ui::HeightOf(form.picPage), 12240);
    // The pixmap is counted in pixels: 15840 / 15 = 1056 and 12240 / 15 = 816.
    EXPECT_EQ(form.picPage->pixmap().size(), QSize(1056, 816));
    form.grab().save(QStringLiteral("/tmp/frmPrtStatus-page3.png"));
}

} // namespace
} // namespace printingtest
