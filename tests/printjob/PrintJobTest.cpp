/*
 * Renders print jobs from the global appraisal and settings data and checks the recorded output:
 * which texts and pictures appear, in what order and on which pages. A test chooses the components
 * by index, fills in stones, photos or layout settings, then calls Render, which hands the
 * fixture's printer to the page engine; the assertions afterwards read the recording. The data is
 * global, so tests that render repeatedly clear the recording between rounds and put back whatever
 * the last round may have changed. The multi-item tests build on the same fixture with three items
 * and a loader that supplies the stones of the item being printed.
 */
#include "JobFixture.h"

#include "printing/PageEngine.h"

using namespace printing;
using platform::ui::MsgResult;

namespace printjobtest {
namespace {

class PrintJobTest : public JobTest {
protected:
    // The target has to be set before rendering, since the engine takes it from a global and not
    // as an argument. Ending the document closes the job before a test reads the recording.
    void Render()
    {
        objPrintTarget = &printer;
        RenderAllComponents();
        printer.EndDoc();
    }
};

TEST_F(PrintJobTest, EveryComponentPrintsInItsOrderAndTheLimitingConditionsStartThePageCount)
{
    // Indices are not print order. The appendix is index 2 and the certificate index 3, yet the
    // certificate comes out on page 3 and the appendix on page 4.
    Choose({0, 1, 2, 3, 4});
    AddDiamond(Stone(QStringLiteral("Diamond"), 1));
    AddGemstone(Stone(QStringLiteral("Sapphire"), 1));
    AddEveryOtherKind();
    Render();

    const QString mini = QStringLiteral("Mini-Certificate 2026-0417");
    // The argument is a filter and the result lists the matching texts in the order they were
    // printed. The mini-certificate title is therefore asked for once but expected twice, one for
    // the diamond and one for the sapphire.
    EXPECT_EQ(
        Texts({"Dear client, here is your appraisal.", "Conditions of type 3.", "Lady's solitaire ring", "WATCHES",
               "DIAMONDS", "GEMSTONES", "PEARLS", "METALS", "OTHER ITEMS", "Additional Costs: ", "Total Value: ",
               "Instruments Used: ", "Sale Price: ", "Today's Prices: ", "Review Date: ", "About our methods.", mini}),
        (QStringList{"Dear client, here is your appraisal.", "Conditions of type 3.", "Lady's solitaire ring",
                     "WATCHES", "DIAMONDS", "GEMSTONES", "PEARLS", "METALS", "OTHER ITEMS",
                     "Additional Costs: ", "Total Value: ", "Instruments Used: ", "Sale Price: ", "Today's Prices: ",
                     "Review Date: ", "About our methods.", mini, mini}));
    // Cover letter, limiting conditions, certificate, appendix and two mini certificates, a page each.
    EXPECT_EQ(recording.PageCount(), 6);
    EXPECT_EQ(PagesOf(QStringLiteral("Dear client, here is your appraisal.")), std::vector<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("Lady's solitaire ring")), std::vector<int>{3});
    EXPECT_EQ(PagesOf(QStringLiteral("About our methods.")), std::vector<int>{4});
    EXPECT_EQ(PagesOf(mini), (std::vector<int>{5, 6}));
    // Each mini certificate has its stone and that stone's proportions.
    EXPECT_EQ(PagesOf(QStringLiteral("Diamond")), (std::vector<int>{5})); // under its heading on the certificate
    // A gemstone is named on the certificate itself, so it shows up there and on its own mini
    // certificate, unlike the diamond above.
    EXPECT_EQ(PagesOf(QStringLiteral("Sapphire")), (std::vector<int>{3, 6}));
    EXPECT_EQ(PagesOf(QStringLiteral("Table: ")), (std::vector<int>{3, 5, 6}));
    // The pages are counted from the limiting conditions on: five of them.
    EXPECT_EQ(numPageCount, 5);
    // A finished rendering leaves the progress at its full value and the dialog flag at -1.
    EXPECT_EQ(numPrintProgress, 100);
    EXPECT_EQ(appshell::numDialogOK, -1);
    // The mini certificates leave the mini-certificate layout in force.
    EXPECT_EQ(numPrintComponent, 4);
}

TEST_F(PrintJobTest, WithoutTheLabelAreaTheCertificateIsItsHeadOnAPageOfItsOwn)
{
    Choose({2, 3, 4});
    // Entry 8 of the certificate layout is the label area. Switching it off takes the stone
    // sections and the description with it.
    settings::LayoutSets[settings::kCertificateKind][8].Printme = 0;
    AddDiamond(Stone(QStringLiteral("Diamond"), 1));
    Render();

    // Four texts are looked for and two must come back: the diamond heading and the description
    // belong to the missing area, and the one proportions line left comes from the mini
    // certificate.
    EXPECT_EQ(Texts({"DIAMONDS", "Lady's solitaire ring", "About our methods.", "Table: "}),
              (QStringList{"About our methods.", "Table: "}));
    EXPECT_EQ(PagesOf(QStringLiteral("Table: ")), std::vector<int>{3}); // the mini certificate's
    // One page for the certificate's head, one for the appendix and one for the single stone's
    // mini certificate.
    EXPECT_EQ(recording.PageCount(), 3);
    EXPECT_EQ(PagesOf(QStringLiteral("Insurance Appraisal")), std::vector<int>{1}); // the title
    EXPECT_EQ(PagesOf(QStringLiteral("Mary Hollis")), std::vector<int>{1});
}

TEST_F(PrintJobTest, ATypeOutsideTheListPrintsNoLimitingConditionsAndTheGeneralValueLabel)
{
    Choose({1, 3});
    appraisaldb::GemRecord priced = Stone(QStringLiteral("Diamond"), 1);
    priced.numRetail_Price = 5200;
    AddDiamond(priced);
    // Values on both sides of the list: 12 and the largest int16_t lie above it, -1 below. Any of
    // them used unchecked as an index would read outside the list of types.
    for (const int16_t type : {int16_t{12}, int16_t{-1}, int16_t{32767}}) {
        // Without clearing, the page count and the search on page 1 would not be about this type's
        // rendering alone.
        recording.Clear();
        appraisaldb::curJewelry.numAppraisal_Type = type;
        Render();
        EXPECT_EQ(recording.PageCount(), 2) << type;
        // The conditions page has its head and no text of any type's conditions.
        const QStringList conditions = recording.Texts(1);
        // Finding the title first shows that page 1 really is a printed page, so the missing
        // conditions text below is not just the result of an empty recording.
        EXPECT_TRUE(conditions.contains(QStringLiteral("Insurance Appraisal"))) << type;
        EXPECT_FALSE(std::any_of(conditions.begin(), conditions.end(), [](const QString& t) {
            return t.startsWith(QStringLiteral("Conditions of type"));
        })) << type;
        ASSERT_NE(recording.FindText(QStringLiteral("Value: ")), nullptr) << type;
    }
}

TEST_F(PrintJobTest, EveryRenderingAsksAgainAboutAPhotoItCannotFindButOnlyOnce)
{
    // Two components that both show the photo, so a second question within one rendering would be
    // noticed.
    Choose({3, 4});
    AddDiamond(Stone(QStringLiteral("Diamond"), 1)); // its mini certificate shows the photo too
    AddMissingPhoto();
    for (int rendering = 1; rendering <= 2; ++rendering) {
        // One answer is supplied per rendering, which matches the single question expected.
        ui->messages.answer(MsgResult::Yes); // give up on the file
        recording.Clear();
        Render();
        // The message count runs on over both renderings: 1 after the first, 2 after the second. A
        // count stuck at 1 would mean that the answer was remembered from one job to the next.
        EXPECT_EQ(ui->messages.count(), static_cast<std::size_t>(rendering));
        EXPECT_EQ(recording.PageCount(), 2);
    }
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("gone.jpg")));
    EXPECT_EQ(recording.Of(Kind::Picture).size(), 0u);
}

// A printed logo whose file is missing or cannot be read is named once for the job, for each kind the job
// prints, and the job goes on without it; the layout keeps its setting. A logo that is there prints.
TEST_F(PrintJobTest, ALogoThatCannotBeHadIsNamedAndTheSettingKept)
{
    enum class File { Picture, Broken, Missing };
    AddDiamond(Stone(QStringLiteral("Diamond"), 1)); // it has a mini certificate
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    int cases = 0;
    // The missing file comes last on purpose of coverage: the round before it leaves an unreadable
    // file at the same path, which the removal below has to clear away.
    for (const File file : {File::Picture, File::Broken, File::Missing}) {
        for (const auto& components :
             {std::initializer_list<int>{3}, std::initializer_list<int>{4}, std::initializer_list<int>{0, 3, 4}}) {
            SCOPED_TRACE(QStringLiteral("file %1, components %2")
                             .arg(static_cast<int>(file))
                             .arg(static_cast<int>(components.size()))
                             .toStdString());
            Choose(components);
            QStringList missing;
            for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
                // Entry 2 of either layout is the logo. Both layouts get one in each round, even
                // when the chosen components use just one of them.
                settings::PrintItem& logo = settings::LayoutSets[kind][2];
                logo.Printme = -1;
                logo.Value = QStringLiteral("shop logo.png");
                settings::PlotLimitSets[kind].Min_Artwork_Plot = 3;
                // The file is found by the number of the kind, as in BMPS/<kind>logo.png, and not
                // by the name in Value. The messages checked below end with this path.
                const QString path = home.filePath(QStringLiteral("BMPS/%1logo.png").arg(kind));
                QFile::remove(path);
                if (file == File::Picture) {
                    QImage picture(60, 30, QImage::Format_RGB32);
                    picture.fill(Qt::darkGreen);
                    ASSERT_TRUE(picture.save(path));
                } else if (file == File::Broken) {
                    QFile broken(path);
                    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
                    broken.write("not a picture");
                }
                // The mini-certificate layout counts as used unless the certificate is the only
                // component, and the certificate layout unless the mini certificate comes first.
                // So {3} uses the certificate's logo, {4} the mini certificate's, and {0, 3, 4}
                // both, which gives one, one and two expected messages.
                const bool used = kind == settings::kMiniCertificateKind
                                      ? components.size() != 1 || *components.begin() == 4
                                      : *components.begin() != 4;
                if (file != File::Picture && used) {
                    // Paths are collected in the order certificate, mini certificate, and the
                    // messages are compared with them by position, so this order is part of what
                    // is tested.
                    missing.append(QDir::toNativeSeparators(path));
                }
            }
            ui->messages.clear();
            // Exactly as many answers are queued as messages are expected, before the rendering
            // that asks for them.
            for (qsizetype i = 0; i < missing.size(); ++i) {
                ui->messages.answer(MsgResult::OK);
            }
            recording.Clear();
            PreparePreviewJob();
            Render();
            ASSERT_EQ(ui->messages.count(), static_cast<std::size_t>(missing.size()));
            for (qsizetype i = 0; i < missing.size(); ++i) {
                const QString text = ui->messages.shown()[static_cast<std::size_t>(i)].request.text;
                EXPECT_TRUE(text.startsWith(QStringLiteral("Prn20"))) << text.toStdString();
                EXPECT_TRUE(text.endsWith(missing[i])) << text.toStdString();
            }
            // Holds both ways: a readable file must give a picture, and a broken or missing one
            // must leave none behind.
            EXPECT_EQ(recording.Of(Kind::Picture).empty(), file != File::Picture);
            for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
                EXPECT_EQ(settings::LayoutSets[kind][2].Value, QStringLiteral("shop logo.png"));
                EXPECT_EQ(settings::LayoutSets[kind][2].Printme, -1);
            }
            ++cases;
        }
    }
    // Three file states times three choices of components.
    EXPECT_EQ(cases, 9);
}

TEST_F(PrintJobTest, OnACertificatesNextPageTheNumberStandsUnderThePageLine)
{
    Choose({3});
    appraisaldb::curJewelry.numJobPageNumber = -1;
    // Twelve stones are enough to carry the certificate over to a second page, which the assertion
    // after the rendering confirms before page 2 is searched.
    for (int i = 0; i < 12; ++i) {
        AddDiamond(Stone(QStringLiteral("Diamond %1").arg(i + 1), 1));
    }
    Render();
    ASSERT_GE(recording.PageCount(), 2);
    const auto texts = recording.Of(Kind::Text, 2);
    const auto find = [&texts](const QString& start) {
        return std::find_if(texts.begin(), texts.end(), [&](const auto& d) { return d.text.startsWith(start); });
    };
    const auto page = find(QStringLiteral("Page 2"));
    const auto number = find(QStringLiteral("2026-0417"));
    ASSERT_NE(page, texts.end());
    ASSERT_NE(number, texts.end());
    // The y coordinate grows downwards, so the larger value is the lower line.
    EXPECT_GT(number->from.y(), page->from.y());
}

// Three marked items of 1000, 2000 and 3000, each with its own diamonds; the job record carries the
// print values and the type text chosen for the job.
class MultiItemJobTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        Choose({3, 4});
        appraisaldb::numJewelryCount = 3;
        // Slots 0 to 2 hold the items. Slot 3, the one after the last item, is where the rendering
        // keeps the job's own record, so the array must be longer than the item count.
        appraisaldb::arrMultiJewelrys.assign(5, {});
        for (int i = 0; i < 3; ++i) {
            appraisaldb::JewelryRecord& item = appraisaldb::arrMultiJewelrys[static_cast<std::size_t>(i)];
            item.txtCertNo = QStringLiteral("C%1").arg(i + 1);
            item.numGrand_Total_Value = 1000.0F * static_cast<float>(i + 1);
            // Differs from the type text the tests give the job, so that a printed text shows
            // which record it came from.
            item.txtAppraisal_Type = QStringLiteral("Item type");
            item.txtDesc = QStringLiteral("Item %1").arg(i + 1);
        }
        appraisaldb::curJewelry.txtPrintDate = QStringLiteral("12/15/2026");
        // The loader runs with the item already in curJewelry, notes its certificate number and
        // supplies one diamond. Returning true reports the item as read; a later test returns
        // false to have an item left out.
        SetItemLoader([this] {
            loaded << appraisaldb::curJewelry.txtCertNo;
            appraisaldb::arrDiamonds.assign(2, Stone(QStringLiteral("Diamond"), 1));
            appraisaldb::numDiamondCount = 1;
            return true;
        });
    }
    // The totals of the three items: their number and their sum, once.
    void ExpectTotalsOfAllItems(int16_t summary) const
    {
        // The expected sum is 1000 + 2000 + 3000 = 6000. The summary setting is passed in just to
        // label a failure.
        EXPECT_EQ(Count(QStringLiteral("Number of Items: ")), 1) << summary;
        EXPECT_EQ(TextAfter(QStringLiteral("Number of Items: ")), QStringLiteral("3")) << summary;
        EXPECT_EQ(Count(QStringLiteral("Total of All Items: ")), 1) << summary;
        EXPECT_EQ(TextAfter(QStringLiteral("Total of All Items: ")), appshell::FormatMoney(6000)) << summary;
    }
    QStringList loaded;
};

TEST_F(MultiItemJobTest, SummaryYesOnlyAndNoPrintTheirPartsAndTheTotalsOfAllItems)
{
    struct Case {
        int16_t summary;
        int certificates; // diamond sections printed
        QStringList summaryLines;
        int pages;
    };
    const QStringList lines{"C1 ", "C2 ", "C3 "};
    // Setting 0 prints certificates and summary on two pages, 1 the summary alone, and 2 the
    // certificates alone.
    for (const Case& c : {Case{0, 3, lines, 2}, Case{1, 0, lines, 1}, Case{2, 3, {}, 1}}) {
        settings::numMultiItemSummary = c.summary;
        recording.Clear();
        loaded.clear();
        // Replaces the whole record, so the number, type text, components and print date have to
        // be filled in again below. In the first round slot 3 is still blank.
        appraisaldb::curJewelry = appraisaldb::arrMultiJewelrys[3];
        appraisaldb::curJewelry.txtCertNo = QStringLiteral("JOB");
        appraisaldb::curJewelry.txtAppraisal_Type = QStringLiteral("Multi-Item Appraisal");
        appraisaldb::curJewelry.arrPrintedComponents = {0, 0, 0, -1, -1};
        appraisaldb::curJewelry.txtPrintDate = QStringLiteral("12/15/2026");
        Render();

        EXPECT_EQ(Count(QStringLiteral("DIAMONDS")), c.certificates) << c.summary;
        EXPECT_EQ(Texts(lines), c.summaryLines) << c.summary;
        ExpectTotalsOfAllItems(c.summary);
        // No mini certificates for a multi-item job.
        EXPECT_EQ(Count(QStringLiteral("Mini-Certificate JOB")), 0) << c.summary;
        EXPECT_EQ(recording.PageCount(), c.pages) << c.summary;
        // The totals come after every certificate and summary line.
        EXPECT_EQ(Texts(QStringList(lines) << "DIAMONDS"
                                           << "Total of All Items: ")
                      .last(),
                  "Total of All Items: ")
            << c.summary;
        // While printing, curJewelry holds one item after another. Afterwards it must be the job's
        // record again, not C3, and carry the sum of the items.
        EXPECT_EQ(appraisaldb::curJewelry.txtCertNo, "JOB") << c.summary;
        EXPECT_EQ(appraisaldb::curJewelry.numGrand_Total_Value, 6000) << c.summary;
    }
}

TEST_F(MultiItemJobTest, EachItemIsLoadedWithTheJobsPrintValuesAndSeparatedByItsRule)
{
    settings::numMultiItemSummary = 2;
    settings::numMISeparator = 5; // new page between items
    appraisaldb::curJewelry.txtAppraisal_Type = QStringLiteral("Multi-Item Appraisal");
    appraisaldb::curJewelry.numJobGrandTotalOnly = -1;
    Render();

    EXPECT_EQ(loaded, (QStringList{"C1", "C2", "C3"}));
    // Every item's certificate number heads its part; the items' own type text gave way to the job's.
    for (const char* number : {"C1", "C2", "C3"}) {
        EXPECT_EQ(PagesOf(QString::fromLatin1(number)).size(), 1u) << number;
    }
    EXPECT_EQ(PagesOf(QStringLiteral("Multi-Item Appraisal")), std::vector<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("Item type")), std::vector<int>{});
    // The second and third descriptions on pages 2 and 3 show that the separator started a new
    // page before each of them.
    EXPECT_EQ(PagesOf(QStringLiteral("Item 2")), std::vector<int>{2});
    EXPECT_EQ(PagesOf(QStringLiteral("Item 3")), std::vector<int>{3});
    // The job's record was put into the slot after the last item with its print values intact.
    EXPECT_EQ(appraisaldb::arrMultiJewelrys[3].numJobGrandTotalOnly, -1);
}

TEST_F(MultiItemJobTest, EachItemStartsWithItsNumberTheUpdateDateOnlyWhenItHasOneAndItsOwnPageHead)
{
    settings::numMultiItemSummary = 2;
    settings::numMISeparator = 5; // new page between items
    settings::numPrtLastUpdatedDate = -1;
    // Index 1 is item C2; the other two have no update date.
    appraisaldb::arrMultiJewelrys[1].txtU_Date = QStringLiteral("11/02/2026");
    appraisaldb::curJewelry.numJobPageNumber = -1;
    Render();
    // The filter also asks for the forms with empty brackets, so a date printed for an item
    // without one would turn up as an extra entry.
    EXPECT_EQ(Texts({"C1", "C1 ()", "C2 (11/02/2026)", "C3", "C3 ()"}), (QStringList{"C1", "C2 (11/02/2026)", "C3"}));
    for (const QString& text : recording.Texts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("()"))) << text.toStdString();
    }
    // Every item's page, and the totals' after them, carries the head and the page line.
    ASSERT_EQ(recording.PageCount(), 4);
    for (int page = 1; page <= 4; ++page) {
        const QStringList texts = recording.Texts(page);
        EXPECT_TRUE(texts.contains(QStringLiteral("Harbour Gem Laboratory"))) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of 0").arg(page))) << page;
    }
}

TEST_F(MultiItemJobTest, AnItemThatCannotBeReadIsLeftOutInsteadOfPrintingAnotherItemsStones)
{
    settings::numMultiItemSummary = 0;
    SetItemLoader([] {
        // For C2 the loader fails and leaves the arrays as they are, still holding the diamond of
        // C1. If the item were printed all the same, there would be three diamond sections instead
        // of two.
        const bool stored = appraisaldb::curJewelry.txtCertNo != "C2";
        if (stored) {
            appraisaldb::arrDiamonds.assign(2, Stone(QStringLiteral("Diamond"), 1));
            appraisaldb::numDiamondCount = 1;
        }
        return stored;
    });
    Render();
    EXPECT_EQ(PagesOf(QStringLiteral("C2")), std::vector<int>{});
    // The unread item drops out of the summary as well as out of the certificates.
    EXPECT_EQ(Texts({"C1 ", "C2 ", "C3 "}), (QStringList{"C1 ", "C3 "}));
    EXPECT_EQ(Count(QStringLiteral("DIAMONDS")), 2);
    // The totals still count every item of the job.
    ExpectTotalsOfAllItems(0);
}

} // namespace
} // namespace printjobtest
