#include "EngineFixture.h"

#include "platform/printer/MeasuringSurface.h"
#include "printing/CertificateFrame.h"
#include "printing/CertificatePhotos.h"

#include <QImage>

using namespace printing;

namespace printingtest {
namespace {

// 120 twips a character and 240 a line; a labelled value has the room from the value column (3600) to
// 10080, 54 characters, and the body ends at 14400, so a line at 14160 is the page's last.
constexpr double kLastLine = 14160;

// Everything drawn, one line each: page, kind, place, and a text with its font.
QStringList Drawn(const RecordingTarget& recording)
{
    QStringList lines;
    for (const auto& d : recording.drawn) {
        lines << QStringLiteral("%1 %2 %3,%4 %5,%6 %7 %8 %9")
                     .arg(d.page)
                     .arg(static_cast<int>(d.kind))
                     .arg(d.from.x())
                     .arg(d.from.y())
                     .arg(d.to.x())
                     .arg(d.to.y())
                     .arg(d.font.size)
                     .arg(d.font.bold ? 1 : 0)
                     .arg(d.text);
    }
    return lines;
}

// A written date goes onto a line whole, as a number does with its unit, in the user's language and in
// English, with or without its day's name.
TEST_F(EngineTest, ADateIsKeptWhole)
{
    const QString label(40, u'L'); // 14 characters left after it
    const struct Case {
        const char* date;
        QStringList lines;
    } cases[] = {
        {"December 17, 2027", {"December 17, 2027"}},
        {"17 December 2027", {"17 December 2027"}},
        {"due December 17, 2027", {"due ", "December 17, 2027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        recording.Clear();
        NewSheet();
        printer.CurrentY = 1440;
        PrintLabelValue(label, QString::fromLatin1(c.date));
        QStringList texts = recording.Texts();
        ASSERT_FALSE(texts.isEmpty());
        texts.removeFirst();
        EXPECT_EQ(texts, c.lines);
    }
    // In a list's column too, and a date longer than its column goes word by word.
    numColumnX = 1440;
    EXPECT_EQ(ColumnLines(settings::lyoText, QStringLiteral("on December 17, 2027"), 2280), 2); // 18 characters
    EXPECT_EQ(ColumnLines(settings::lyoText, QStringLiteral("Thursday, December 17, 2027"), 1560), 3);
    // Words that only look like one stay apart: no month, no binding.
    EXPECT_EQ(ColumnLines(settings::lyoText, QStringLiteral("size 17, 2027"), 1200), 2);
}

// A label at the foot of a page goes with its value to the next page, and a heading with the first line it
// introduces; the line they leave stays empty.
TEST_F(EngineTest, ALabelOrHeadingGoesToThePageOfWhatFollowsIt)
{
    // The value does not fit after the label: it goes onto the next line, which is on the next page.
    printer.CurrentY = kLastLine;
    PrintLabelValue(QStringLiteral("Trademarks/Engraving/Identification Marks of maker: "), QStringLiteral("750"));
    EXPECT_EQ(Placements(),
              (std::vector<Placed>{{QStringLiteral("Trademarks/Engraving/Identification Marks of maker: "), 3600, 1440, 2},
                                   {QStringLiteral("750"), 3600, 1680, 2}}));

    // A heading, then an item's first labelled line that must go onto the next page.
    recording.Clear();
    NewSheet();
    called.clear();
    printer.CurrentY = kLastLine - 240;
    settings::lyoLabel.Value = QStringLiteral("Watches:");
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
    PrintNewLine();
    PrintLabelValue(QStringLiteral("Band: "), QStringLiteral("Stainless steel bracelet with a folding clasp and "
                                                             "two links"));
    const std::vector<Placed> placed = Placements();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0], (Placed{QStringLiteral("Watches:"), 1440, 13920, 1}));
    EXPECT_EQ(placed[1].text, QStringLiteral("Band: "));
    EXPECT_EQ(placed[1].page, 1); // label and value's first line on the last line
    EXPECT_EQ(placed[3].page, 2);

    // When the label and its value both fit on the last line, they stay there.
    recording.Clear();
    NewSheet();
    printer.CurrentY = kLastLine;
    PrintLabelValue(QStringLiteral("Band: "), QStringLiteral("Steel"));
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("Band: "), 3600, kLastLine, 1},
                                                 {QStringLiteral("Steel"), 4320, kLastLine, 1}}));

    // A heading at the page's last line whose first line follows under it: both go.
    recording.Clear();
    NewSheet();
    printer.CurrentY = kLastLine;
    settings::lyoLabel.Value = QStringLiteral("Watches:");
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
    PrintNewLine();
    PrintLabelValue(QStringLiteral("Band: "), QStringLiteral("Steel"));
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("Watches:"), 1440, 1440, 2},
                                                 {QStringLiteral("Band: "), 3600, 1680, 2},
                                                 {QStringLiteral("Steel"), 4320, 1680, 2}}));
}

// A label that no text follows on its line or the line under it prints where it stands, at once: it is not
// lost, and it does not go along with a text further down, onto another page.
TEST_F(EngineTest, ALabelThatNothingFollowsPrintsWhereItStands)
{
    const auto note = [](const char* text) {
        settings::lyoLabel.Value = QString::fromLatin1(text);
        settings::lyoLabel.Align = 0;
        PrintLabelAligned(settings::lyoLabel);
        PrintNewLine();
    };
    printer.CurrentY = 1440;
    note("Tax not included. ");
    note("Local Tax not included. ");
    EXPECT_TRUE(Placements().empty()); // the second may still introduce what follows under it
    PrintNewLine();
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("Tax not included. "), 1440, 1440, 1},
                                                 {QStringLiteral("Local Tax not included. "), 1440, 1680, 1}}));

    // On the page's last line, with a blank line and a text after it: the label stays on its page.
    recording.Clear();
    NewSheet();
    printer.CurrentY = kLastLine;
    note("Tax not included. ");
    SkipLines(1);
    settings::lyoText.Value = QStringLiteral("next");
    settings::lyoText.Align = 0;
    PrintItemAligned(settings::lyoText);
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("Tax not included. "), 1440, kLastLine, 1},
                                                 {QStringLiteral("next"), 1440, 1440, 2}}));
}

// A heading over lines kept together that do not fit below it on the page goes with them to the next page,
// right above their first line; the page it leaves ends without it.
TEST_F(EngineTest, AHeadingGoesWithTheLinesKeptTogetherToTheNextPage)
{
    // The heading at y, then the two lines kept together under it.
    const auto print = [this](double y) {
        printer.CurrentY = y;
        settings::lyoLabel.Value = QStringLiteral("Valuation:");
        settings::lyoLabel.Align = 0;
        PrintLabelAligned(settings::lyoLabel);
        PrintNewLine();
        const auto lines = [] {
            PrintLabelValue(QStringLiteral("Total: "), QStringLiteral("$1,200.00"));
            PrintNewLine();
            PrintLabelValue(QStringLiteral("Tax: "), QStringLiteral("$96.00"));
            PrintNewLine();
        };
        KeepLinesTogether(lines);
        lines();
    };
    print(kLastLine - 240);
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("Valuation:"), 1440, 1440, 2},
                                                 {QStringLiteral("Total: "), 3600, 1680, 2},
                                                 {QStringLiteral("$1,200.00"), 4440, 1680, 2},
                                                 {QStringLiteral("Tax: "), 3600, 2160, 2},
                                                 {QStringLiteral("$96.00"), 4200, 2160, 2}}));

    // When the lines fit under it, the heading stays where it stands.
    recording.Clear();
    NewSheet();
    print(kLastLine - 720);
    const std::vector<Placed> placed = Placements();
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[0], (Placed{QStringLiteral("Valuation:"), 1440, kLastLine - 720, 1}));
    EXPECT_EQ(placed[4].page, 1);
}

// A component's value line that must go onto the next page takes the block's last line with it, also when
// that line is the wrapped value of a label.
TEST_F(EngineTest, AValueLineTakesTheBlocksLastLineAfterALabel)
{
    printer.CurrentY = kLastLine - 480;
    {
        const ValueBlock block;
        PrintLabelValue(QStringLiteral("Band: "), QString(50, u'b') + QStringLiteral(" steel bracelet"));
        PrintComponentValue(7650);
    }
    const std::vector<Placed> placed = Placements();
    ASSERT_GE(placed.size(), 4u);
    EXPECT_EQ(placed[0], (Placed{QStringLiteral("Band: "), 3600, kLastLine - 480, 1}));
    EXPECT_EQ(placed[placed.size() - 3].text, QStringLiteral("steel bracelet"));
    EXPECT_EQ(placed[placed.size() - 3].page, 2);
    EXPECT_EQ(placed.back().text, appshell::FormatMoney(7650));
    EXPECT_EQ(placed.back().page, 2);
}

// A word breaks inside only when it alone is longer than the room it can have: one that does not fit after
// its label goes whole onto the next line, where the value's lines go on.
TEST_F(EngineTest, AWordThatFitsItsLineIsNeverCut)
{
    const struct Case {
        const char* label;
        const char* value;
        QStringList lines;
    } cases[] = {
        {"Serial number of the movement and its case back: ", "448120", {"448120"}},
        {"Crystal of the watch, its shape and the cut on it: ", "Faceted sapphire", {"Faceted sapphire"}},
        // 60 characters: longer than the room on any line, broken where the label's line ends.
        {"Mark: ", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH",
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUV", "WXYZABCDEFGH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        recording.Clear();
        NewSheet();
        printer.CurrentY = 1440;
        PrintLabelValueLine(QString::fromLatin1(c.label), QString::fromLatin1(c.value));
        QStringList texts = recording.Texts();
        ASSERT_FALSE(texts.isEmpty());
        texts.removeFirst();
        EXPECT_EQ(texts, c.lines);
    }
}

// A word longer than every line, after a label that leaves room for less than two of its letters, starts
// the next line rather than leave one letter or digit after the label ("Serial Number: 0" / "0917734-"
// reads as a serial number of 0); with room for two it starts after the label. Whatever its first piece:
// up to a hyphen past the room, or none.
TEST_F(EngineTest, ALabelsLineNeverKeepsOneLetterOfAWordBrokenAfterIt)
{
    const QString longPiece = QString(55, u'7') + QStringLiteral("-BZ");
    const QString noJoint = QString(60, u'Q');
    int cases = 0;
    for (const QString& word : {longPiece, noJoint}) {
        for (const int left : {1, 2}) {
            SCOPED_TRACE(testing::Message() << word.toStdString() << ", room for " << left);
            recording.Clear();
            NewSheet();
            printer.CurrentY = 1440;
            const QString label = QString(52 - left, u'L') + QStringLiteral(": ");
            PrintLabelValueLine(label, word);
            QStringList texts = recording.Texts();
            ASSERT_GE(texts.size(), 3);
            EXPECT_TRUE(texts.takeFirst().startsWith(u'L'));
            const auto* first = recording.FindText(texts.first());
            ASSERT_NE(first, nullptr);
            if (left == 1) {
                EXPECT_EQ(first->from.x(), numSubTitleX) << texts.join(u'|').toStdString();
                EXPECT_GT(first->from.y(), 1440);
            } else {
                EXPECT_EQ(texts.first(), word.left(2));
            }
            for (const QString& text : texts) {
                EXPECT_GE(text.size(), 2) << texts.join(u'|').toStdString();
            }
            EXPECT_EQ(texts.join(QString()), word);
            ++cases;
        }
    }
    EXPECT_EQ(cases, 4);
}

// A layout measured for the page is laid out on a measuring surface: nothing is drawn, the page does not
// break, and the cursor, the page's texts and every value the layout moves are as they were.
TEST_F(EngineTest, AMeasuredLayoutLeavesThePageAndTheJobAsTheyWere)
{
    settings::lyoText.Value = QStringLiteral("already here");
    printer.CurrentX = 1440;
    printer.CurrentY = 13680;
    PrintItemAtCursor(settings::lyoText);
    const std::size_t drawn = recording.drawn.size();
    numColumnX = 4000;
    numValueX = 3700;
    numPictureX = 9000;
    numPictureTop = 100;
    numPictureHeight = 200;
    numPicturePage = 1;
    settings::lyoLabel.Value = QStringLiteral("a label");
    settings::lyoText.Value = QStringLiteral("a text");
    printer.CurrentX = 1500;
    printer.CurrentY = kLastLine;
    const float lineHeight = numLineHeight;
    const float textWidth = numTextWidth;

    picSignature.Picture = QImage(40, 40, QImage::Format_RGB32);
    const LaidOut laidOut = MeasureLayout([] {
        PrintLabelValue(QStringLiteral("Marks: "), QStringLiteral("a value long enough to go over two lines of the "
                                                                  "page and past its foot"));
        settings::lyoLabel = Element(20);
        PrintNewLine();
        numColumnX = 100;
        numValueX = 200;
        MeasurePictureAligned(picSignature, 1, 2000, 3, settings::lyoLabel);
        PrintRuleLine(2);
    });
    EXPECT_TRUE(laidOut.breaks);
    EXPECT_GT(laidOut.y, 14400);

    EXPECT_EQ(recording.drawn.size(), drawn);
    EXPECT_EQ(recording.PageCount(), 1);
    EXPECT_TRUE(called.isEmpty()); // no page head
    EXPECT_EQ(printer.CurrentX, 1500);
    EXPECT_EQ(printer.CurrentY, kLastLine);
    EXPECT_EQ(numColumnX, 4000);
    EXPECT_EQ(numValueX, 3700);
    EXPECT_EQ((std::array<int16_t, 4>{numPictureX, numPictureTop, numPictureHeight, numPicturePage}),
              (std::array<int16_t, 4>{9000, 100, 200, 1}));
    EXPECT_EQ(settings::lyoLabel.Value, QStringLiteral("a label"));
    EXPECT_EQ(settings::lyoLabel.FontSize, 12);
    EXPECT_EQ(settings::lyoText.Value, QStringLiteral("a text"));
    EXPECT_EQ(numLineHeight, lineHeight);
    EXPECT_EQ(numTextWidth, textWidth);
    // The page's texts still count: a text on the line of the one printed before keeps clear of it.
    printer.CurrentX = 1440;
    printer.CurrentY = 13680;
    settings::lyoText.Value = QStringLiteral("next");
    PrintItemAtCursor(settings::lyoText);
    EXPECT_EQ(recording.drawn.back().from.y(), 13920);

    // The signature kept together breaks the page only when it would not fit.
    recording.Clear();
    NewSheet();
    called.clear();
    settings::lyoSignature = Element(12);
    settings::lyoSignature.Value = QStringLiteral("Anna Appraiser");
    settings::lyoCompany.Value = QStringLiteral("Harbour Gem Laboratory");
    printer.CurrentY = 1440;
    KeepSignatureTogether();
    EXPECT_TRUE(called.isEmpty());
    EXPECT_EQ(printer.CurrentY, 1440);
    printer.CurrentY = 14000;
    KeepSignatureTogether();
    EXPECT_TRUE(called.contains(QStringLiteral("header")));
}

// Where the room after a label is short (a narrow value column), the money value goes down a line under
// its label; at the foot of a page the label, and in a component's block the block's last line, go to
// the next page with it. The same with the money column of a line that prints its own label.
TEST_F(EngineTest, AValueUnderItsLabelAtTheFootGoesOverleafWithIt)
{
    settings::CurrentPageSetup.Right_Margin = 4; // values from 3600 to 5040: twelve characters
    ComputePageLayout();
    ASSERT_EQ(numRightX, 5040);
    appraisaldb::curJewelry.numGrand_Total_Value = 4019;
    const auto pageOf = [&](const QString& text) {
        for (const auto& d : recording.Of(Kind::Text)) {
            if (d.text.trimmed() == text) {
                return d.page;
            }
        }
        return -1;
    };
    int cases = 0;
    for (const bool inBlock : {true, false}) {
        for (const double y : {kLastLine - 240, kLastLine}) {
            SCOPED_TRACE(testing::Message() << (inBlock ? "in a block" : "its own label") << " at " << y);
            recording.Clear();
            NewSheet();
            printer.CurrentY = y - 240;
            if (inBlock) {
                const ValueBlock block;
                PrintLabelValueLine(QStringLiteral("Marks: "), QStringLiteral("750"));
                printer.CurrentY = y;
                PrintComponentValue(4019);
            } else {
                PrintLabelValueLine(QStringLiteral("Marks: "), QStringLiteral("750"));
                printer.CurrentY = y;
                settings::lyoLabel.Value = QStringLiteral("Tax:");
                settings::lyoLabel.Align = 0;
                PrintLabelAligned(settings::lyoLabel);
                PrintMoneyLine(4019, false, 4019);
            }
            PrintNewLine();
            const auto* value = recording.FindText(appshell::FormatMoney(4019));
            ASSERT_NE(value, nullptr) << Drawn(recording).join(u'\n').toStdString();
            const QString label = inBlock ? QStringLiteral("Value:") : QStringLiteral("Tax:");
            EXPECT_EQ(pageOf(label), value->page) << Drawn(recording).join(u'\n').toStdString();
            if (inBlock && value->page == 2) {
                EXPECT_EQ(pageOf(QStringLiteral("750")), 2) << "the block's last line goes along";
            }
            ++cases;
        }
    }
    EXPECT_EQ(cases, 4);
}

// A number and its unit too long together for the value column stay together, on a line from the left
// margin; at the foot of a page they go to the next one with their label, whatever stands below the body
// at the left of the value column (the disclaimer), which the line they go to on the next page never meets.
TEST_F(EngineTest, ANumberKeepsItsUnitWhereTheColumnIsTooNarrowForThem)
{
    settings::CurrentPageSetup.Right_Margin = 4; // values from 3600 to 5040: twelve characters
    int cases = 0;
    for (const bool disclaimer : {false, true}) {
        settings::lyoDisclaimer.Printme = disclaimer ? -1 : 0;
        settings::lyoDisclaimer.Value = QStringLiteral("Not a guarantee."); // centred from 2440, under the body
        ComputePageLayout();
        const double lastLine = numBottomY - 240.0;
        for (const double y : {7000.0, lastLine}) {
            SCOPED_TRACE(testing::Message() << y << (disclaimer ? " above the disclaimer" : ""));
            recording.Clear();
            NewSheet();
            PrintDisclaimerLine();
            ASSERT_EQ(recording.FindText(settings::lyoDisclaimer.Value) != nullptr, disclaimer);
            printer.CurrentY = y;
            PrintLabelValueLine(QStringLiteral("Wt: "), QStringLiteral("14.60 kilograms, incl. 15.24 kilograms"));
            const QStringList texts = recording.Texts();
            const auto holding = [&](const QString& words) {
                const auto found = std::find_if(recording.drawn.begin(), recording.drawn.end(),
                                                [&](const auto& d) { return d.text.contains(words); });
                return found == recording.drawn.end() ? nullptr : &*found;
            };
            EXPECT_NE(holding(QStringLiteral("14.60 kilograms,")), nullptr) << texts.join(u'|').toStdString();
            EXPECT_NE(holding(QStringLiteral("15.24 kilograms")), nullptr) << texts.join(u'|').toStdString();
            for (const auto& d : recording.Of(Kind::Text)) {
                EXPECT_LE(d.from.x() + 120 * d.text.trimmed().size(), numRightX) << d.text.toStdString();
            }
            const auto* label = recording.FindText(QStringLiteral("Wt: "));
            const auto* value = holding(QStringLiteral("14.60 kilograms,"));
            ASSERT_NE(label, nullptr);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(label->page, value->page);
            EXPECT_EQ(value->page, y == lastLine ? 2 : 1);
            ++cases;
        }
    }
    EXPECT_EQ(cases, 4);
}

// Lines printed after a dry run draw exactly as they draw without one, whatever the dry run laid out
// (labels and headings held, blocks opened and closed, pictures, columns, money lines, page breaks) and
// whatever was held when it ran. What follows reads every value of the placing state that a section
// printer reads or the engine places by, each before anything sets it again: the span and the width of the
// text printed last, the line height, the running column, the value column, the texts on the page, the
// picture beside the text (its place, size and page); one dry run moves them all. (The held line, the blocks
// open, the marks of the text being placed and the top of the page's body a dry run never moves: it holds
// and draws nothing, opens no block it does not close, and breaks no page.)
TEST_F(EngineTest, ADryRunLeavesNothingThatChangesWhatIsPrintedAfterIt)
{
    const std::vector<std::function<void()>> preludes{
        [] {},
        [] { // a heading held for what follows
            settings::lyoLabel.Value = QStringLiteral("Metal(s):");
            settings::lyoLabel.Align = 0;
            PrintLabelAligned(settings::lyoLabel);
        },
        [] { PrintLabelValueLine(QStringLiteral("Marks: "), QStringLiteral("750")); },
    };
    const std::vector<std::function<void()>> dryRuns{
        [] {},
        [] {
            PrintLabelValue(QStringLiteral("Style: "), QStringLiteral("a value long enough to go over two lines "
                                                                      "of the page and past its foot"));
        },
        [] {
            const ValueBlock block;
            PrintLabelValueLine(QStringLiteral("Kind: "), QStringLiteral("Gold"));
            PrintComponentValue(1480);
            PrintNewLine();
        },
        [] {
            MeasurePictureAligned(picSignature, 1, 2000, 3, settings::lyoLabel);
            PrintRuleLine(2);
            numColumnX = 100;
        },
        [] {
            settings::lyoLabel.Value = QStringLiteral("Heading:");
            settings::lyoLabel.Align = 0;
            PrintLabelAligned(settings::lyoLabel);
            SkipLines(3);
        },
        [] {
            PrintMoneyLine(1480, true, 38099.84F);
            KeepLinesTogether([] { PrintLabelValueLine(QStringLiteral("Inner: "), QStringLiteral("x")); });
        },
        [] { // every value that what follows reads
            settings::lyoLabel = Element(20);
            settings::lyoLabel.Value = QStringLiteral("Moved:");
            PrintItemAtCursor(settings::lyoLabel);
            numColumnX = 100;
            numValueX = 5040;
            numPictureX = 2000;
            numPictureTop = 0;
            numPictureHeight = 0;
            numPicturePage = 99;
        },
    };
    // Where the prelude began, and what a section printer left: a running column, a value column and a
    // picture at the right beside the lines to come.
    double start = 0;
    const auto leave = [this, &start] {
        start = printer.CurrentY;
        numColumnX = 4000;
        numValueX = 4320;
        numPictureX = 8640;
        numPictureTop = static_cast<int16_t>(start);
        numPictureHeight = 1200;
        numPicturePage = numPageNumber;
    };
    const auto follow = [this, &start] {
        // Under the texts printed last, and from the end of the last one's width.
        const TextSpan span = LastPrintedSpan();
        if (span.left <= span.right) {
            printer.Line(span.left, printer.CurrentY, span.right, printer.CurrentY);
        }
        printer.Line(numLeftX + numTextWidth, printer.CurrentY, numRightX, printer.CurrentY);
        PrintNewLine();
        PrintColumnTitle(QStringLiteral("Carat"));
        PrintNewLine();
        settings::lyoLabel.Value.clear();
        settings::lyoText.Value = QStringLiteral("Bezel");
        printer.CurrentX = numLeftX;
        PrintLabeledLine(true, true);
        // A text on the prelude's line keeps clear of what the prelude printed there.
        const double y = printer.CurrentY;
        printer.CurrentX = numLeftX;
        printer.CurrentY = start;
        settings::lyoText.Value = QStringLiteral("Also");
        PrintItemAtCursor(settings::lyoText);
        printer.CurrentY = y;
        const ValueBlock block;
        PrintLabelValueLine(QStringLiteral("Purity: "), QStringLiteral("18 karat"));
        PrintLabelValue(QStringLiteral("Finish: "),
                        QStringLiteral("Polished and brushed in turn, with a satin band between the two"));
        PrintComponentValue(1480);
        PrintNewLine();
    };
    int cases = 0;
    for (std::size_t p = 0; p < preludes.size(); ++p) {
        for (const double y : {7000.0, kLastLine - 240, kLastLine}) {
            const auto printed = [&](const std::function<void()>* dryRun) {
                ResetPageEngine();
                SetUp();
                appraisaldb::curJewelry.numGrand_Total_Value = 1480;
                picSignature.Picture = QImage(40, 40, QImage::Format_RGB32);
                recording.Clear();
                NewSheet();
                printer.CurrentY = y;
                leave();
                preludes[p]();
                if (dryRun) {
                    MeasureLayout(*dryRun);
                }
                follow();
                printer.EndDoc();
                return Drawn(recording);
            };
            const QStringList plain = printed(nullptr);
            for (std::size_t d = 0; d < dryRuns.size(); ++d) {
                SCOPED_TRACE(testing::Message() << "prelude " << p << " at " << y << ", dry run " << d);
                EXPECT_EQ(printed(&dryRuns[d]), plain);
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 3 * 3 * 7);
}

// The signature kept together takes a heading held over it to the next page, as every other break does.
TEST_F(EngineTest, TheSignatureKeptTogetherTakesAHeldHeadingAlong)
{
    settings::lyoSignature = Element(12);
    settings::lyoSignature.Value = QStringLiteral("Anna Appraiser");
    settings::lyoCompany.Value = QStringLiteral("Harbour Gem Laboratory");
    printer.CurrentY = kLastLine - 240;
    settings::lyoLabel.Value = QStringLiteral("Appraised by:");
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
    PrintNewLine();
    KeepSignatureTogether();
    EXPECT_TRUE(called.contains(QStringLiteral("header")));
    settings::lyoText.Value = QStringLiteral("Anna Appraiser");
    PrintItemAtCursor(settings::lyoText);
    printer.EndDoc();
    const auto* heading = recording.FindText(QStringLiteral("Appraised by:"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->page, 2);
}

} // namespace
} // namespace printingtest
