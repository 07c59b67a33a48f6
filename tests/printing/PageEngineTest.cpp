#include "EngineFixture.h"

#include <functional>

using namespace printing;

namespace printingtest {
namespace {

using Layout = std::array<int, 8>; // top, bottom, left, right, subtitle, summary, gap, border inset

Layout CurrentLayout()
{
    return {numTopY, numBottomY, numLeftX, numRightX, numSubTitleX, numSummaryX, numGapX, numBorderInset};
}

TEST_F(EngineTest, PageLayoutFromTheSetupAndThePaper)
{
    EXPECT_EQ(CurrentLayout(), (Layout{1440, 14400, 1440, 10080, 3600, 4320, 60, 0}));
    EXPECT_EQ(numLineHeight, 0);
    EXPECT_EQ(settings::lyoText.Value, QStringLiteral("x"));

    struct Case {
        const char* name;
        std::function<void()> change;
        Layout expected;
    } cases[] = {
        {"centimetres, halves to even",
         [] {
             settings::CurrentPageSetup.Print_Units = 1;
             settings::CurrentPageSetup.Top_Margin = 1.5F;
         },
         {850, 15273, 567, 11390, 1418, 1701, 60, 0}},
        {"room for the disclaimer",
         [] { settings::lyoDisclaimer.Printme = -1; }, // 10 points: a 200 line and gaps of 20
         {1440, 14160, 1440, 10080, 3600, 4320, 60, 0}},
        {"page frame inset by the width of x",
         [] { settings::CurrentPageSetup.Frame_All_Around = 6; },
         {1560, 14280, 1560, 9960, 3720, 4440, 60, 120}},
        {"mini certificate values at the margin",
         [] { numPrintComponent = 4; },
         {1440, 14400, 1440, 10080, 1440, 1440, 60, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change();
        ComputePageLayout();
        EXPECT_EQ(CurrentLayout(), c.expected) << c.name;
    }
    SetUp();
    settings::lyoDisclaimer.Printme = -1;
    ComputePageLayout();
    EXPECT_EQ(numDisclaimerGap, 20);
    // Landscape paper on the next page: the layout follows the printer's paper.
    SetUp();
    printer.SetOrientation(platform::printer::kLandscape);
    ComputePageLayout();
    EXPECT_EQ(numRightX, 15840 - 1440 - 720);
    EXPECT_EQ(numBottomY, 12240 - 1440);
}

TEST_F(EngineTest, ElementsAtTheirAlignmentAndTheCursorAfterThem)
{
    settings::lyoText.Value = QStringLiteral("abc"); // 360 wide
    const std::pair<int16_t, double> aligned[] = {{0, 1440}, {1, 9720}, {2, 5580}, {3, 2000}};
    for (const auto& [align, x] : aligned) {
        settings::lyoText.Align = align;
        NewSheet(); // each alignment on a sheet of its own
        printer.CurrentX = 2000;
        printer.CurrentY = 3000;
        PrintItemAligned(settings::lyoText);
        EXPECT_DOUBLE_EQ(printer.CurrentX, x + 360) << align;
        EXPECT_DOUBLE_EQ(printer.CurrentY, 3000) << align;
        EXPECT_EQ(Placements().back(), (Placed{QStringLiteral("abc"), x, 3000, 1})) << align;
    }
    EXPECT_FLOAT_EQ(numLineHeight, 240);
    EXPECT_FLOAT_EQ(numTextWidth, 360);

    SkipLines(1.5F);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 3360);
    SkipLines(0.3F); // 72
    EXPECT_DOUBLE_EQ(printer.CurrentY, 3432);
    SkipLineFraction(-2);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 3312);
    EXPECT_DOUBLE_EQ(printer.CurrentX, 0);
    SkipLineFraction(6);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 3352);
    printer.CurrentX = 1440;
    EXPECT_EQ(AvailableWidth(true), 10080 - 3360 - 1440);
    EXPECT_EQ(AvailableWidth(false), 10080 - 1440);
    PrintNewLine();
    EXPECT_DOUBLE_EQ(printer.CurrentY, 3592);
    EXPECT_DOUBLE_EQ(printer.CurrentX, 0);

    // A long value is measured in pieces of 100 characters (each as wide as its widest line), and a
    // value with line breaks measures as all its lines.
    settings::lyoText.Value = QString(250, u'w') + QStringLiteral("\nline");
    ApplyPrintFont(settings::lyoText);
    EXPECT_FLOAT_EQ(numTextWidth, (100 + 100 + 50) * 120);
    EXPECT_FLOAT_EQ(numLineHeight, 480);

    // A refused font prints as Arial.
    settings::lyoText.FontName = QStringLiteral("Fancy Script");
    ApplyPrintFont(settings::lyoText);
    EXPECT_EQ(printer.FontName(), QStringLiteral("Arial"));
}

TEST_F(EngineTest, WrappedValuesBreakAtBlanksAndLineBreaks)
{
    // The label stands at the value column; its value goes on after it and wraps to the value column.
    PrintLabelValue(QStringLiteral("Desc: "),
                    QStringLiteral("aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff"));
    EXPECT_EQ(Placements(), (std::vector<Placed>{
                                {QStringLiteral("Desc: "), 3600, 1440, 1},
                                {QStringLiteral("aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd "), 4320, 1440, 1},
                                {QStringLiteral("eeeeeeeeee ffffffffff"), 3600, 1680, 1},
                            }));
    EXPECT_DOUBLE_EQ(printer.CurrentY, 1920);
    EXPECT_DOUBLE_EQ(printer.CurrentX, 0);

    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"CR LF, LF and CR each break once",
         QStringLiteral("one\r\ntwo\nthree\rfour"),
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")}},
        {"an empty line between breaks",
         QStringLiteral("one\n\ntwo"),
         {QStringLiteral("one"), QString(), QStringLiteral("two")}},
        {"a word wider than the line is cut", QString(60, u'x'), {QString(48, u'x'), QString(12, u'x')}},
        {"leading blanks are dropped", QStringLiteral("   trimmed"), {QStringLiteral("trimmed")}},
    };
    for (const Case& c : cases) {
        recording.Clear();
        NewSheet();
        printer.CurrentY = 1440;
        PrintLabelValue(QStringLiteral("Desc: "), c.text);
        QStringList lines = recording.Texts();
        lines.removeFirst();        // the label
        lines.removeAll(QString()); // empty lines draw nothing
        QStringList expected = c.lines;
        expected.removeAll(QString());
        EXPECT_EQ(lines, expected) << c.name;
        EXPECT_DOUBLE_EQ(printer.CurrentY, 1440 + 240.0 * c.lines.size()) << c.name;
        const auto placed = Placements();
        EXPECT_EQ(placed[1].x, 4320) << c.name; // the first line after the label
        if (placed.size() > 2) {
            EXPECT_EQ(placed[2].x, 3600) << c.name; // the next ones at the value column
        }
    }

    // An empty value prints the label and a blank, unless empty values are skipped.
    recording.Clear();
    settings::lyoLabel.Value = QStringLiteral("Note: ");
    settings::lyoText.Value.clear();
    PrintWrapped(false, true, numSubTitleX, 0);
    EXPECT_TRUE(recording.Texts().isEmpty());
    PrintWrapped(false, false, numSubTitleX, 0);
    EXPECT_EQ(recording.Texts(), (QStringList{QStringLiteral("Note: "), QStringLiteral(" ")}));

    // A text component prints in its own element: the appendix centred.
    recording.Clear();
    numPrintComponent = 2;
    settings::lyoExtras[2].Align = 2;
    settings::lyoExtras[2].Value = QStringLiteral("abc\rdefg");
    settings::lyoLabel.Value.clear();
    settings::lyoLabel.Align = 0;
    printer.CurrentY = 1440;
    PrintWrapped(false, false, numLeftX, 0);
    const auto text = Placements();
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], (Placed{QStringLiteral("abc"), 5580, 1440, 1}));
    EXPECT_EQ(text[1], (Placed{QStringLiteral("defg"), 5520, 1680, 1}));
}

TEST_F(EngineTest, LinesBreakWhereAReaderWouldBreakThem)
{
    // 120 twips a character; a value after its label at the value column (3600) has the room up to 10080,
    // and its next lines go on at the value column.
    const QString dimensions = QStringLiteral("Length- 8.10 mm ; Width- 6.05 mm ; Depth- 3.75 mm");
    const struct Case {
        const char* name;
        QString label;
        QString text;
        std::vector<Placed> lines; // after the label
    } cases[] = {
        {"a number keeps its unit (48 characters of room)", QStringLiteral("Dims: "), dimensions,
         {{QStringLiteral("Length- 8.10 mm ; Width- 6.05 mm ; Depth- "), 4320, 1440, 1},
          {QStringLiteral("3.75 mm"), 3600, 1680, 1}}},
        {"a separator stays with the word before it (33 characters)", QStringLiteral("Dimensions of stone: "),
         dimensions,
         {{QStringLiteral("Length- 8.10 mm ; Width- "), 6120, 1440, 1},
          {QStringLiteral("6.05 mm ; Depth- 3.75 mm"), 3600, 1680, 1}}},
        {"a word that fits the next line goes there whole (2 characters left after the label)",
         QStringLiteral("Trademarks/Engraving/Identification Marks of maker: "), QStringLiteral("750"),
         {{QStringLiteral("750"), 3600, 1680, 1}}},
    };
    for (const Case& c : cases) {
        recording.Clear();
        NewSheet();
        printer.CurrentY = 1440;
        PrintLabelValue(c.label, c.text);
        std::vector<Placed> lines = Placements();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front(), (Placed{c.label, 3600, 1440, 1})) << c.name;
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines) << c.name;
    }

    // Only a word longer than its room breaks, after a hyphen when one fits: 19 characters of room.
    recording.Clear();
    NewSheet();
    printer.CurrentY = 1440;
    numColumnX = 1440;
    EXPECT_EQ(PrintInColumn(settings::lyoText, QStringLiteral("Featherstonehaugh-Cholmondeley"), 2400), 2);
    EXPECT_EQ(recording.Texts(), (QStringList{"Featherstonehaugh-", "Cholmondeley"}));
}

// Whichever way a text went onto the page, a later one keeps clear of it; what stood on an earlier page
// no longer counts.
TEST_F(EngineTest, TextsKeepClearOfWhatStandsOnTheirPageWhicheverWayItWasPrinted)
{
    settings::lyoText.Value = QStringLiteral("abcdefghij"); // 1200 wide from 1440
    const std::pair<const char*, std::function<void()>> first[] = {
        {"in a column",
         [] {
             numColumnX = 1440;
             PrintInColumn(settings::lyoText, settings::lyoText.Value, 2400);
         }},
        {"at the cursor as the page's furniture",
         [this] {
             printer.CurrentX = 1440;
             PrintValueAtCursor(settings::lyoText);
         }},
        {"at its alignment", [] { PrintItemAligned(settings::lyoText); }},
    };
    settings::lyoText.Align = 0;
    for (const auto& [name, print] : first) {
        recording.Clear();
        NewSheet();
        printer.CurrentY = 3000;
        print();
        settings::PrintItem later = settings::lyoText;
        later.Value = QStringLiteral("klm");
        later.Align = 3;
        printer.CurrentX = 2040;
        printer.CurrentY = 3000;
        PrintItemAligned(later);
        EXPECT_EQ(Placements().back(), (Placed{QStringLiteral("klm"), 2040, 3240, 1})) << name;

        EndPrintPage();
        printer.CurrentX = 2040;
        printer.CurrentY = 3000;
        PrintItemAligned(later);
        EXPECT_EQ(Placements().back(), (Placed{QStringLiteral("klm"), 2040, 3000, 2})) << name;
    }
}

TEST_F(EngineTest, WrappingMeasuresEachWordOnceNotEveryGrowingLine)
{
    // 120 words of three kinds over fourteen lines: the wrap measures the three words and the blank, and
    // the printing measures each line it prints, far fewer measures than words.
    const QString text = QStringLiteral("alpha beta gamma ").repeated(40);
    stub.measured = 0;
    PrintLabelValue(QStringLiteral("Desc: "), text);
    const QStringList lines = recording.Texts().mid(1);
    EXPECT_EQ(lines.join(QString()), text);
    EXPECT_GT(lines.size(), 10);
    EXPECT_LT(stub.measured, 120);
}

// A font that kerns across blanks: a line measured whole is not the sum of its words and blanks.
class KernedMetrics : public platform::printer::StubTextMetrics {
public:
    double blankKerning = 0; // twips for each blank between two characters of a line

    double LineWidth(const platform::printer::FontSpec& font, const QString& line) override
    {
        double width = StubTextMetrics::LineWidth(font, line);
        for (qsizetype i = 1; i + 1 < line.size(); ++i) {
            if (line.at(i) == u' ' && line.at(i - 1) != u' ' && line.at(i + 1) != u' ') {
                width += blankKerning;
            }
        }
        return width;
    }
};

TEST_F(EngineTest, AWrappedLineIsAsWideAsItIsMeasuredWhole)
{
    // 6480 twips hold 54 characters unkerned; the first line has ten blanks between words.
    const struct {
        const char* name;
        double kerning;
        QString text;
        QStringList lines;
    } cases[] = {
        {"narrower whole: the last word still fits", -12, QStringLiteral("abcd ").repeated(10) + "abcde xyz",
         {QStringLiteral("abcd ").repeated(10) + "abcde ", "xyz"}},
        {"wider whole: the last word goes on", 12, QStringLiteral("abcd ").repeated(10) + "abcd xyz",
         {QStringLiteral("abcd ").repeated(10), "abcd xyz"}},
        {"unkerned", 0, QStringLiteral("abcd ").repeated(10) + "abcd xyz",
         {QStringLiteral("abcd ").repeated(10) + "abcd ", "xyz"}},
    };
    KernedMetrics kerned;
    printer.SetMetrics(&kerned);
    for (const auto& c : cases) {
        kerned.blankKerning = c.kerning;
        recording.Clear();
        NewSheet();
        appraisaldb::curPhoto.txtDesc = c.text;
        appraisaldb::curPhoto.numCaptionDone = 0;
        printer.CurrentX = 1440;
        printer.CurrentY = 1440;
        PrintPhotoDescription(6480, 14400);
        EXPECT_EQ(recording.Texts(), c.lines) << c.name;
    }
    printer.SetMetrics(&stub);
}

TEST_F(EngineTest, LabelledLinesLineUpTheirValues)
{
    const auto line = [](const char* label, const char* text) {
        settings::lyoLabel.Value = QString::fromLatin1(label);
        settings::lyoText.Value = QString::fromLatin1(text);
        PrintLabeledLine(false, true);
    };
    line("Customer: ", "Jane");          // label ends at 2640: the value at the indent
    line("Jewelry appraised: ", "Ring"); // label ends at 3720, right of the indent
    line("", "more");                    // no label: under the previous value
    line("Address: ", "   ");            // blank value: nothing
    numValueX = 0;
    line("", "reset");
    EXPECT_EQ(Placements(), (std::vector<Placed>{
                                {QStringLiteral("Customer: "), 1440, 1440, 1},
                                {QStringLiteral("Jane"), 3600, 1440, 1},
                                {QStringLiteral("Jewelry appraised: "), 1440, 1680, 1},
                                {QStringLiteral("Ring"), 3720, 1680, 1},
                                {QStringLiteral("more"), 3720, 1920, 1},
                                {QStringLiteral("reset"), 3600, 2160, 1},
                            }));

    // A label and value line starts at the value column, or on a new line when the setup asks for it.
    recording.Clear();
    printer.CurrentX = 0;
    printer.CurrentY = 5000;
    PrintLabelValueLine(QStringLiteral("Cut: "), QStringLiteral("Round"));
    printer.CurrentX = 6000;
    printer.CurrentY = 6000;
    PrintLabelValueLine(QStringLiteral("Cut: "), QStringLiteral("Oval"));
    settings::CurrentPageSetup.SubTitle_New_Line = -1;
    printer.CurrentX = 6000;
    printer.CurrentY = 7000;
    PrintLabelValueLine(QStringLiteral("Cut: "), QStringLiteral("Pear"));
    PrintLabelValueLine(QStringLiteral("Cut: "), QString());
    EXPECT_EQ(Placements(), (std::vector<Placed>{
                                {QStringLiteral("Cut: "), 3600, 5000, 1},
                                {QStringLiteral("Round"), 4200, 5000, 1},
                                {QStringLiteral("Cut: "), 6000, 6000, 1},
                                {QStringLiteral("Oval"), 6600, 6000, 1},
                                {QStringLiteral("Cut: "), 3600, 7240, 1},
                                {QStringLiteral("Pear"), 4200, 7240, 1},
                            }));
    EXPECT_DOUBLE_EQ(printer.CurrentY, 7480);

    // List columns: titles measured; a cell's text goes on in its column, a blank short of its end.
    recording.Clear();
    numColumnX = 1440;
    EXPECT_EQ(PrintColumnTitle(QStringLiteral("Client")), 720);
    printer.CurrentY = 7720;
    EXPECT_EQ(ColumnLines(settings::lyoText, QStringLiteral("abcdefgh"), 600), 2);
    EXPECT_EQ(PrintListCell(QStringLiteral("   abcdefgh"), 600), 2);
    EXPECT_EQ(numColumnX, 2040);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 7720) << "back on the cell's first line";
    const auto placed = Placements();
    ASSERT_GE(placed.size(), 2u);
    EXPECT_EQ(placed[placed.size() - 2], (Placed{QStringLiteral("abcd"), 1440, 7720, 1}));
    EXPECT_EQ(placed.back(), (Placed{QStringLiteral("efgh"), 1440, 7960, 1}));
}

TEST_F(EngineTest, MoneyLinesEndInOneColumn)
{
    // "$1,250" is 720 wide, the reference "$12,500" 840: values end at 10080 - 840.
    PrintMoneyLine(1250, true, 12500);
    PrintNewLine();
    PrintMoneyLine(12500, false, 12500);
    const auto placed = Placements();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0], (Placed{QStringLiteral("Value: "), 6840, 1440, 1})); // half way from the value column
    EXPECT_EQ(placed[1], (Placed{QStringLiteral("$1,250"), 8520, 1440, 1}));
    EXPECT_EQ(placed[2], (Placed{QStringLiteral("$12,500"), 8400, 1680, 1}));
    EXPECT_DOUBLE_EQ(printer.CurrentX, 9240);

    // The appraisal type's value label; a type outside the list takes printed label 9.
    recording.Clear();
    NewSheet();
    settings::arrPurposeLabel[1] = QStringLiteral("Insurance value: ");
    appraisaldb::curJewelry.numAppraisal_Type = 1;
    PrintMoneyLine(5, true, 5);
    appraisaldb::curJewelry.numAppraisal_Type = 40;
    PrintMoneyLine(5, true, 5);
    EXPECT_EQ(recording.Texts(), (QStringList{QStringLiteral("Insurance value: "), QStringLiteral("$5"),
                                              QStringLiteral("Value: "), QStringLiteral("$5")}));

    // A label running past the value column pushes the value a blank after it instead of under it.
    recording.Clear();
    settings::arrPurposeLabel[1] = QStringLiteral("Replacement value: ");
    appraisaldb::curJewelry.numAppraisal_Type = 1;
    PrintMoneyLine(12500, true, 12500);
    EXPECT_EQ(Placements().back(), (Placed{QStringLiteral("$12,500"), 6840 + 19 * 120 + 120, Placements().back().y, 1}));

    // With a wide left margin a long label starts further left: the value still ends at the right limit.
    settings::CurrentPageSetup.Left_Margin = 1.5F;
    ComputePageLayout();
    ASSERT_EQ(numRightX, 9360);
    for (const bool printLabel : {true, false}) {
        recording.Clear();
        printer.CurrentX = 0;
        if (!printLabel) {
            settings::lyoLabel.Value = QStringLiteral("Total Value: ");
            settings::lyoLabel.Align = 0;
            PrintItemAligned(settings::lyoLabel);
        }
        PrintMoneyLine(12500, printLabel, 12500);
        const Placed value = Placements().back();
        EXPECT_EQ(value.text, QStringLiteral("$12,500"));
        EXPECT_EQ(value.x + 7 * 120, 9360) << printLabel;
        if (printLabel) {
            EXPECT_EQ(Placements().front(),
                      (Placed{QStringLiteral("Replacement value: "), 9360 - 840 - 120 - 2280, value.y, 1}));
        }
    }
    settings::CurrentPageSetup.Left_Margin = 1;
    ComputePageLayout();

    // Component values: none while only the grand total prints, none for nothing.
    recording.Clear();
    appraisaldb::curJewelry.numGrand_Total_Value = 100;
    EXPECT_FALSE(PrintComponentValue(0));
    appraisaldb::curJewelry.numJobGrandTotalOnly = -1;
    EXPECT_FALSE(PrintComponentValue(50));
    EXPECT_TRUE(recording.Texts().isEmpty());
    appraisaldb::curJewelry.numJobGrandTotalOnly = 0;
    EXPECT_TRUE(PrintComponentValue(50));
    EXPECT_EQ(recording.Texts().last(), QStringLiteral("$50"));

    appraisaldb::numDiamondCount = 2;
    appraisaldb::numMetalCount = 1;
    appraisaldb::curJewelry.numTax = 5;
    appraisaldb::curJewelry.numDevaluation = -1;
    EXPECT_EQ(CountValuationLines(), 5);
}

} // namespace
} // namespace printingtest
