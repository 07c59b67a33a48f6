/*
 * Checks the fixed parts around a certificate's body: head, footer, logo, frame, title, customer
 * and address lines, signature block and list heads. FrameTest fills the global settings and
 * records, calls one print routine, and reads texts, lines and cursor back from the recording.
 * ComputePageLayout turns the settings into the page edges, so tests that change frame options
 * call it before they draw. The component number selects the kind of document, and many
 * expectations depend on it. Expected positions are built from the stub's 120 twips a character
 * and 240 a line.
 */
#include "EngineFixture.h"

#include "platform/printer/PreviewPicture.h"
#include "printing/CertificateFrame.h"

#include <tuple>

using namespace printing;

namespace printingtest {
namespace {

// The engine fixture with the real frame in place of the recorded routines. Every element is printed
// unless a test says otherwise; labels carry the loader's trailing blank.
class FrameTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the real frame then takes the place of its recorded
        // routines.
        EngineTest::SetUp();
        ResetPageFrame();
        InstallCertificateFrame();
        // One size of 12 points for these elements keeps the sums in the tests simple: a line is
        // 240 high and a character 120 wide.
        for (settings::PrintItem* item : {&settings::lyoCompany, &settings::lyoAddress, &settings::lyoTitle,
                                          &settings::lyoCertNo, &settings::lyoSignature, &settings::lyoFooter}) {
            *item = Element(12, 0);
        }
        settings::lyoPicture = Element(12, 0);
        // Printme is 0 for an element left out and -1 for one that prints. The logo starts
        // switched off, so the tests that need it switch it on.
        settings::lyoPicture.Printme = 0;
        settings::lyoCompany.Value = QStringLiteral("Gems Inc");
        settings::lyoAddress.Value = QStringLiteral("1 Main St");
        settings::arrPrtLabels[1] = QStringLiteral("Customer: ");
        settings::arrPrtLabels[2] = QStringLiteral("Address: ");
        settings::arrPrtLabels[4] = QStringLiteral("Jewelry: ");
        settings::arrPrtLabels[31] = QStringLiteral("Page Number: ");
        settings::arrPrtLabels[81] = QStringLiteral("Multi-Item Summary ");
        settings::arrPrtLabels[106] = QStringLiteral("Executor: ");
        settings::arrPrtLabels[118] = QStringLiteral("Mini-Certificate ");
        settings::numPrtPrintingDate = 1;
        appraisaldb::curJewelry.txtPrintDate = QStringLiteral("December 15, 2026"); // no short date: kept
        // With -1 the page number is printed; with 0 its line comes out empty, as the preview test
        // shows.
        appraisaldb::curJewelry.numJobPageNumber = -1;
        numPageCount = 3;
    }
    // The client and login records are globals that outlive the test; left filled, they could show
    // up in the next one's output.
    void TearDown() override
    {
        appraisaldb::curClient = {};
        appraisaldb::curLogin = {};
        EngineTest::TearDown();
    }
    // Looks up a drawn text for a position check. A missing text is reported as a failure and an
    // empty entry comes back, so the caller's comparison goes on without a null pointer. That
    // entry is static because a reference to it is returned.
    const RecordingTarget::Drawn& At(const QString& text)
    {
        const RecordingTarget::Drawn* d = recording.FindText(text);
        EXPECT_NE(d, nullptr) << text.toStdString();
        static const RecordingTarget::Drawn none;
        return d ? *d : none;
    }
};

TEST_F(FrameTest, CertificateHeaderDrawsFooterFrameAndHeadBeforeTheBody)
{
    settings::txtFooterLeft = QStringLiteral("Left foot");
    settings::txtFooterRight = QStringLiteral("Right foot");
    settings::numLineBeforeDesc = 1;
    settings::CurrentPageSetup.Line_Under_Header = 2;
    settings::CurrentPageSetup.Frame_All_Around = 1;
    // The layout is computed after the options are set and before anything is drawn, since the
    // edges checked below come from it.
    ComputePageLayout();
    PrintPageHeader();

    // Upwards from the bottom: footer line 2, the page number beside it, line 1, the rule half a line up.
    const double bottom = numBottomY;
    EXPECT_EQ(At("Right foot").from.y(), bottom - 240);
    // Right-aligned: the text has 19 characters, so it starts 19 * 120 = 2280 left of the right
    // edge.
    EXPECT_EQ(At("Page Number: 1 of 3").from, QPointF(numRightX - 19 * 120, bottom - 240));
    EXPECT_EQ(At("Left foot").from.y(), bottom - 480);
    const auto lines = recording.Of(Kind::Line);
    ASSERT_FALSE(lines.empty());
    // Two lines of text take 480 and the space with the rule another 240; the rule stands in the
    // middle of that space, 600 above the bottom.
    EXPECT_EQ(numFooterHeight, 720);
    // Company and address, the line under the address.
    EXPECT_EQ(At("Gems Inc").from, QPointF(numLeftX, numTopY));
    EXPECT_EQ(At("1 Main St").from, QPointF(numLeftX, numTopY + 240));
    // The line under the address is the last one recorded because footer and frame are drawn
    // before the head. It is as long as the address, 9 * 120 = 1080.
    const auto& under = lines.back();
    EXPECT_EQ(under.from, QPointF(numLeftX, numTopY + 480));
    EXPECT_EQ(under.to, QPointF(numLeftX + 9 * 120, numTopY + 480));
    EXPECT_DOUBLE_EQ(under.width, 2 * platform::printer::kTwipsPerDrawWidth);
    // Two lines of 240 and half a line of space below the rule.
    EXPECT_EQ(printer.CurrentY, numTopY + 600);
    // The frame may add lines of its own, so the footer's rule is searched for by its height and
    // its full width.
    const auto rule = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.from.y() == bottom - 600 && l.from.x() == numLeftX && l.to.x() == numRightX;
    });
    EXPECT_NE(rule, lines.end()) << "the rule above the footer";

    // An address at the current x: the line still starts under the address, not after it.
    recording.Clear();
    NewSheet();
    settings::lyoAddress.Align = 3;
    PrintPageHeader();
    EXPECT_EQ(recording.Of(Kind::Line).back().from.x(), At("1 Main St").from.x());
}

TEST_F(FrameTest, LogoOfTheKindInForceAtTheTopOfTheTextArea)
{
    settings::lyoPicture.Printme = -1;
    settings::lyoPicture.Align = 1;
    settings::CurrentPlotLimits.Min_Artwork_Plot = 2;
    // The two logos differ in shape so that the recorded picture tells which one was painted.
    picLogo[3].Picture = QImage(40, 20, QImage::Format_RGB32);
    picLogo[4].Picture = QImage(20, 20, QImage::Format_RGB32);
    PrintLogo();
    auto pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // The picture keeps its shape of two to one, 960 by 480, and with Align 1 its right edge lies
    // at 10080.
    EXPECT_EQ(QRectF(pictures[0].from, pictures[0].to), QRectF(10080 - 960, numTopY, 960, 480));
    EXPECT_EQ(numPictureHeight, 480);

    // Mini certificates print the kind-4 logo; an element not printed paints nothing and clears the record.
    recording.Clear();
    numPrintComponent = 4;
    PrintLogo();
    EXPECT_EQ(recording.Of(Kind::Picture).at(0).pictureSize, QSize(20, 20));
    recording.Clear();
    settings::lyoPicture.Printme = 0;
    PrintLogo();
    EXPECT_TRUE(recording.Of(Kind::Picture).empty());
    EXPECT_EQ(numPictureHeight, 0);
}

TEST_F(FrameTest, FooterWithBothLinesEmptyKeepsThePageNumberOnTheLastLine)
{
    settings::numLineBeforeDesc = 1;
    PrintPageHeader();
    EXPECT_EQ(At("Page Number: 1 of 3").from.y(), numBottomY - 240);
    // One line for the number and one for the rule make 480, against 720 when both footer lines
    // are there.
    EXPECT_EQ(numFooterHeight, 240 + 240);
}

TEST_F(FrameTest, PreviewPagesShowThePageNumberAlone)
{
    platform::printer::PreviewPicture preview(&stub);
    preview.SizeToPaper(platform::printer::PaperGeometry{12240, 15840, 0, 0});
    RecordingTarget shown;
    // The preview's drawing goes into a recording of its own, apart from the fixture's.
    preview.UseRecording(&shown);
    // The routines draw on whatever this global points to. It now points to a local object and has
    // to be set back before the test ends.
    objPrintTarget = &preview;
    preview.CurrentY = 2000;
    PrintPageNumberLine(true);
    appraisaldb::curJewelry.numJobPageNumber = 0;
    PrintPageNumberLine(true);
    // The preview gives the number without the total, "1" and not "1 of 3".
    EXPECT_EQ(shown.Texts(), QStringList{"Page Number: 1"});
    // Both calls move down one line, the empty one too: 2000 + 2 * 240 = 2480.
    EXPECT_EQ(preview.CurrentY, 2480) << "an empty page-number line keeps its place";
    objPrintTarget = &printer;
}

TEST_F(FrameTest, WithoutAFooterThePageNumberHeadsTheAddress)
{
    settings::lyoFooter.Printme = 0;
    PrintPageHeader();
    EXPECT_EQ(numFooterHeight, 0);
    EXPECT_EQ(recording.FindText("Page Number: 1 of 3"), nullptr);
    appraisaldb::curClient.txtStreet = QStringLiteral("2 Elm");
    // The header has already run and printed no number; a fixed cursor here makes it plain that
    // the address routine prints it, on its own first line.
    printer.CurrentY = 3000;
    PrintClientAddress();
    EXPECT_EQ(At("Page Number: 1 of 3").from.y(), 3000);
    EXPECT_EQ(At("Address: ").from.y(), 3000) << "the number stands right on the address's first line";
}

TEST_F(FrameTest, FrameAndLineUnderHeaderFollowTheLayoutOptions)
{
    // component, frame style, line under header: boxes or lines of the frame, width of the header's line.
    const std::tuple<int16_t, int16_t, int16_t, bool, int> cases[] = {
        {3, 0, 0, false, 0}, {3, 1, 1, true, 1},  {3, 2, 3, true, 3},  {6, 7, 4, true, 4}, {7, 3, 2, true, 2},
        {0, 1, 1, false, 1}, {4, 1, 1, false, 1}, {5, 2, 0, false, 0}, {1, 1, 0, true, 0}, {2, 1, 0, true, 0},
    };
    // Components 0, 4 and 5 stay without a frame though most of their cases set a style, while 3
    // gets one as soon as its style is not 0. The line under the header does not depend on the
    // component: its width is the option's value, and 0 means no line.
    for (const auto& [component, style, underHeader, framed, width] : cases) {
        SCOPED_TRACE(testing::Message() << "component " << component << " style " << style);
        recording.Clear();
        NewSheet();
        numPrintComponent = component;
        settings::CurrentPageSetup.Frame_All_Around = style;
        settings::CurrentPageSetup.Line_Under_Header = underHeader;
        // Without a footer there is no footer rule that could be counted as a part of the frame.
        settings::lyoFooter.Printme = 0;
        ComputePageLayout();
        PrintPageHeader();
        // A frame may be recorded as boxes or as single lines, so both are counted together.
        std::size_t frameParts = recording.Of(Kind::Box).size();
        int headerLines = 0;
        for (const auto& line : recording.Of(Kind::Line)) {
            // The header's line is known by its place: level, two text lines below the top, and
            // 1080 long like the address. What does not fit this belongs to the frame.
            if (line.from.y() == numTopY + 480 && line.from.y() == line.to.y() && line.to.x() == numLeftX + 1080) {
                ++headerLines;
                EXPECT_DOUBLE_EQ(line.width, width * platform::printer::kTwipsPerDrawWidth);
            } else {
                ++frameParts;
            }
        }
        EXPECT_EQ(frameParts > 0, framed);
        EXPECT_EQ(headerLines, width > 0 ? 1 : 0);
    }
}

TEST_F(FrameTest, CompanyNotPrintedLeavesOutAddressAndLine)
{
    // The company element governs the whole head: the address and the line are still switched on,
    // yet nothing is drawn and the cursor stays at the top.
    settings::lyoCompany.Printme = 0;
    settings::lyoFooter.Printme = 0;
    settings::CurrentPageSetup.Line_Under_Header = 3;
    PrintPageHeader();
    EXPECT_TRUE(recording.Texts().isEmpty());
    EXPECT_TRUE(recording.Of(Kind::Line).empty());
    EXPECT_EQ(printer.CurrentY, numTopY);
}

TEST_F(FrameTest, DisclaimerSitsUnderTheTextAreaAndTheFrame)
{
    settings::lyoDisclaimer.Printme = -1;
    settings::lyoDisclaimer.Value = QStringLiteral("Not a guarantee");
    // One style without a frame and one with it: the text moves down by the border inset just when
    // there is a frame to clear.
    for (const int16_t style : {0, 2}) {
        recording.Clear();
        settings::CurrentPageSetup.Frame_All_Around = style;
        ComputePageLayout();
        PrintDisclaimerLine();
        EXPECT_EQ(numDisclaimerGap, 20);
        EXPECT_EQ(At("Not a guarantee").from.y(), numBottomY + 40 + (style > 0 ? numBorderInset : 0));
    }
}

TEST_F(FrameTest, AddressLinesByPrintStyle)
{
    // street, city, state, zip, spacious: the texts printed.
    const std::tuple<const char*, const char*, const char*, const char*, int16_t, QStringList> cases[] = {
        {"2 Elm", "", "", "", 0, {"Address: ", "2 Elm"}},
        {"", "Reno", "", "89501", 0, {"Address: ", "Reno, 89501"}},
        {"2 Elm", "Reno", "NV", "89501", 0, {"Address: ", "2 Elm, Reno, NV 89501"}},
        {"2 Elm", "Reno", "NV", "89501", 1, {"Address: ", "2 Elm", "Reno, NV 89501"}},
        {"", "", "", "", 0, {}},
    };
    // With the footer on, the page number stays out of the address line and the expected lists
    // hold the address alone.
    settings::lyoFooter.Printme = -1;
    // Missing parts take their separators with them, so a city and zip without a state give "Reno,
    // 89501". An address with no parts prints not even its label. Spacious printing puts the
    // street on a line of its own.
    for (const auto& [street, city, state, zip, spacious, texts] : cases) {
        SCOPED_TRACE(street + QString(city).toStdString());
        recording.Clear();
        NewSheet();
        appraisaldb::curClient.txtStreet = street;
        appraisaldb::curClient.txtCity = city;
        appraisaldb::curClient.txtState = state;
        appraisaldb::curClient.txtZip = zip;
        settings::numSpaciousPrint = spacious;
        printer.CurrentY = 3000;
        PrintClientAddress();
        EXPECT_EQ(recording.Texts(), texts);
        if (spacious) {
            // 3600 is the column of the values, to the right of the labels; the second line keeps
            // to it, 240 below the first.
            EXPECT_EQ(At("Reno, NV 89501").from, QPointF(3600, 3240)) << "under the street, without a label";
        }
    }
}

TEST_F(FrameTest, EstateLinesHaveLabelsOnlyOnAnEstateAppraisal)
{
    appraisaldb::curJewelry.txtExecutor = QStringLiteral("Ann");
    // Type 2 is the estate appraisal in this test, and type 1 below stands for the others.
    appraisaldb::curJewelry.numAppraisal_Type = 2;
    PrintEstateLines();
    EXPECT_EQ(recording.Texts(), (QStringList{"Executor: ", "Ann"}));
    EXPECT_EQ(printer.CurrentY, numTopY + 480) << "one empty line after the estate lines";

    recording.Clear();
    appraisaldb::curJewelry.numAppraisal_Type = 1;
    PrintEstateLines();
    EXPECT_EQ(recording.Texts(), QStringList{"Ann"}); // an empty label draws nothing
    // The value keeps its column although no label stands before it.
    EXPECT_EQ(At("Ann").from.x(), 3600);

    recording.Clear();
    // With no executor to print, the routine draws nothing and does not add its empty line either.
    appraisaldb::curJewelry.txtExecutor.clear();
    const double y = printer.CurrentY;
    PrintEstateLines();
    EXPECT_TRUE(recording.Texts().isEmpty());
    EXPECT_EQ(printer.CurrentY, y);
}

TEST_F(FrameTest, TitleAndCertificateNumber)
{
    appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
    jewelry.txtAppraisal_Type = QStringLiteral("Insurance Replacement");
    jewelry.txtCertNo = QStringLiteral("A-17");
    // Components 3 and 7 print the appraisal type, 6 a fixed label. The mini certificate joins its
    // label and the certificate number with a blank; the label ends in one already, hence the two
    // blanks before "A-17".
    const std::tuple<int16_t, const char*> titles[] = {{3, "Insurance Replacement"},
                                                       {7, "Insurance Replacement"},
                                                       {6, "Multi-Item Summary "},
                                                       {4, "Mini-Certificate  A-17"}};
    for (const auto& [component, title] : titles) {
        recording.Clear();
        NewSheet();
        numPrintComponent = component;
        PrintTitle();
        EXPECT_EQ(recording.Texts(), QStringList{title});
    }
    // Without the CertNo area one empty line follows the title.
    numPrintComponent = 3;
    settings::lyoCertNo.Printme = 0;
    NewSheet();
    printer.CurrentY = 2000;
    PrintTitle();
    // One line for the title and one empty line: 2000 + 480. The number's own routine then leaves
    // the cursor alone, so the space is not added twice.
    EXPECT_EQ(printer.CurrentY, 2480);
    PrintCertificateNumberLine();
    EXPECT_EQ(printer.CurrentY, 2480);

    // The last-updated date follows the number only when it differs from the printing date.
    settings::lyoCertNo.Printme = -1;
    settings::numPrtLastUpdatedDate = 1;
    // It differs from the printing date set up by the fixture, so it is printed, in brackets and
    // in the long form.
    jewelry.txtU_Date = QStringLiteral("12/01/2026");
    recording.Clear();
    PrintCertificateNumberLine();
    EXPECT_EQ(recording.Texts(), QStringList{"A-17 (" + appshell::FormatLongDate("12/01/2026") + ")"});
    // The same text in both dates leaves the bracket out.
    jewelry.txtPrintDate = jewelry.txtU_Date;
    recording.Clear();
    PrintCertificateNumberLine();
    EXPECT_EQ(recording.Texts(), QStringList{"A-17"});
}

TEST_F(FrameTest, CustomerLineCarriesThePrintingDateOnTheRight)
{
    appraisaldb::curClient.txtFirst = QStringLiteral("Jo");
    appraisaldb::curClient.txtLast = QStringLiteral("Ray");
    printer.CurrentY = 2000;
    PrintCustomerLine();
    EXPECT_EQ(At("Jo Ray").from, QPointF(3600, 2000));
    // The date ends at the right edge: 17 characters are 2040 wide, so it starts at 10080 - 2040 =
    // 8040.
    EXPECT_EQ(At("December 15, 2026").from, QPointF(10080 - 17 * 120, 2000));
    EXPECT_EQ(printer.CurrentY, 2240);

    // Mini certificates without the printing date leave the date and page lines out entirely.
    recording.Clear();
    numPrintComponent = 4;
    settings::numPrtPrintingDate = 0;
    PrintDateAndPageLines();
    EXPECT_TRUE(recording.Texts().isEmpty());
    EXPECT_EQ(printer.CurrentY, 2240);
    // A certificate with a footer prints the (empty) date line alone; a letter the page line below it.
    numPrintComponent = 3;
    PrintDateAndPageLines();
    EXPECT_TRUE(recording.Texts().isEmpty());
    // The empty date line still takes its 240, from 2240 to 2480, and the page number is left to
    // the footer.
    EXPECT_EQ(printer.CurrentY, 2480);
    numPrintComponent = 0;
    PrintDateAndPageLines();
    EXPECT_EQ(recording.Texts(), QStringList{"Page Number: 1 of 3"});
    // The empty date line runs from 2480 to 2720, the page line from there to 2960.
    EXPECT_EQ(At("Page Number: 1 of 3").from.y(), 2720);
    EXPECT_EQ(printer.CurrentY, 2960);
}

TEST_F(FrameTest, SignatureBlockOrders)
{
    settings::lyoSignature.Value = QStringLiteral("Al Smith");   // 960 wide
    settings::lyoCompany.Value = QStringLiteral("Gems Inc Ltd"); // 1440 wide
    settings::PageSetup& setup = settings::CurrentPageSetup;

    // Business name below, line above the name.
    setup.Business_Position = 0;
    setup.Signature_Line = 1;
    printer.CurrentY = 2000;
    PrintSignatureBlock();
    EXPECT_EQ(recording.Texts(), (QStringList{"Al Smith", "Gems Inc Ltd"}));
    // The block leaves one and a half lines free above its first text: 2000 + 360.
    EXPECT_EQ(At("Al Smith").from, QPointF(1440, 2360));
    EXPECT_EQ(At("Gems Inc Ltd").from.y(), 2600);
    auto lines = recording.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The line lies 30 above the name and is 1440 long, the width of the business name and not of
    // the shorter signature.
    EXPECT_EQ(lines[0].from, QPointF(1440, 2360 - 30));
    EXPECT_EQ(lines[0].to.x(), 1440 + 1440);

    // Business name above, line to the right at the top of the name's line, up to the right margin.
    recording.Clear();
    NewSheet();
    setup.Business_Position = 1;
    setup.Signature_Line = 2;
    printer.CurrentY = 2000;
    PrintSignatureBlock();
    EXPECT_EQ(recording.Texts(), (QStringList{"Gems Inc Ltd", "Al Smith"}));
    EXPECT_EQ(At("Gems Inc Ltd").from.y(), 2360);
    // Two lines below the business name, which leaves one line empty between them.
    EXPECT_EQ(At("Al Smith").from.y(), 2360 + 480);
    lines = recording.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // It starts where the 960-wide name ends, at 2400, and runs 1440 further to 3840.
    EXPECT_EQ(lines[0].from, QPointF(1440 + 960, 2840));
    EXPECT_EQ(lines[0].to.x(), 1440 + 960 + 1440);

    // A right-aligned signature gets no line to the right.
    recording.Clear();
    settings::lyoSignature.Align = 1;
    PrintSignatureBlock();
    EXPECT_TRUE(recording.Of(Kind::Line).empty());
}

TEST_F(FrameTest, PageBreakEndsThePageAndDrawsTheFurnitureOfTheNext)
{
    settings::txtFooterRight = QStringLiteral("Foot");
    appraisaldb::curJewelry.txtCertNo = QStringLiteral("C-9");
    PrintPageHeader();
    // Only 100 twips are left above the footer, too few for a line of 240, so the next item has to
    // go to a new page.
    printer.CurrentY = numBottomY - numFooterHeight - 100;
    settings::lyoText.Value = QStringLiteral("body");
    PrintItemAligned(settings::lyoText);
    EXPECT_EQ(recording.PageCount(), 2);
    // The order is that of drawing: footer and page number, company and address, then date and
    // certificate number repeated for the continued page, and the waiting text last.
    EXPECT_EQ(recording.Texts(2), (QStringList{"Foot", "Page Number: 2 of 3", "Gems Inc", "1 Main St",
                                               "December 15, 2026", "C-9", "body"}));
    EXPECT_EQ(At("body").page, 2);
}

TEST_F(FrameTest, ListPagesHeadWithCompanyDateLabelAndLines)
{
    numPrintComponent = 5;
    txtListDateLabel = QStringLiteral("Tuesday, December 15, 2026");
    PrintListPageHeader();
    // A list's head has the company but no address, and the list's own date label comes before the
    // printing date.
    EXPECT_EQ(recording.Texts(),
              (QStringList{"Gems Inc", "Tuesday, December 15, 2026", "December 15, 2026", "Page Number: 1 of 3"}));
    // The page number stands on the third line, two lines of 240 below the top.
    EXPECT_EQ(At("Page Number: 1 of 3").from.y(), numTopY + 480);
    // The label is a global and would otherwise stay set for later tests.
    txtListDateLabel.clear();
}

} // namespace
} // namespace printingtest
