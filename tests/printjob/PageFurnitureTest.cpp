#include "JobFixture.h"

#include "printing/PageEngine.h"

using namespace printing;
using platform::ui::MsgResult;

namespace printjobtest {
namespace {

// A certificate of eleven priced diamonds with the footer area printed: three pages, previewed and then
// printed in quality, both recorded.
class PageFurnitureTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Choose({3});
        settings::LayoutElements& set = settings::LayoutSets[settings::kCertificateKind];
        set[9] = printingtest::Element(9, 2); // the footer
        settings::txtFooterLeft = QStringLiteral("Appraisals since 1988");
        settings::txtFooterRight = QStringLiteral("Tel. 555 0199");
        settings::numLineBeforeDesc = 1;
        appraisaldb::curJewelry.numJobPageNumber = -1;
        for (int i = 0; i < 11; ++i) {
            appraisaldb::GemRecord diamond = Stone(QStringLiteral("Diamond"), 1);
            diamond.numRetail_Price = 400;
            AddDiamond(diamond);
        }
        PreviewPicture().UseRecording(&preview);
    }
    void TearDown() override
    {
        PreviewPicture().UseRecording(nullptr);
        JobTest::TearDown();
    }
    // The preview, then the quality print onto the recording printer.
    void PreviewAndPrint()
    {
        RenderPreview();
        numPreviewPageCount = static_cast<int16_t>(preview.PageCount()); // the page files it would have written
        recording.Clear();
        ui->messages.pressEnter(); // "Prn2"
        ASSERT_EQ(PrintQualityPages(), PrintResult::Printed);
    }

    // The texts of a page in the order they were drawn.
    static QStringList TextsOf(const RecordingTarget& target, int page) { return target.Texts(page); }

    // Every value of the stones' and the totals' labelled lines is drawn right after its label, as often.
    static void ExpectEveryValueAfterItsLabel(const RecordingTarget& target, const char* what)
    {
        const std::pair<QString, QString> lines[] = {
            {"Shape: ", "Round Brilliant"}, {"Clarity: ", "VS1"}, {"Color: ", "G"},
            {"Cut: ", "Excellent"},         {"Value: ", "$400"},  {"Total Value: ", "$5,200"}};
        const QStringList texts = target.Texts();
        for (const auto& [label, value] : lines) {
            EXPECT_EQ(texts.count(label), texts.count(value)) << what << ": " << label.toStdString();
            for (qsizetype i = 0; i < texts.size(); ++i) {
                if (texts[i] == value) {
                    EXPECT_EQ(i > 0 ? texts[i - 1] : QString(), label) << what << ": " << value.toStdString();
                }
            }
        }
    }

    RecordingTarget preview;
};

TEST_F(PageFurnitureTest, EveryPageOfALongCertificateHasItsHeadFooterPageLineAndNumber)
{
    PreviewAndPrint();
    ASSERT_EQ(preview.PageCount(), 3);
    ASSERT_EQ(recording.PageCount(), 3);
    EXPECT_EQ(numPageCount, 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QStringList shown = TextsOf(preview, page);
        const QStringList printed = TextsOf(recording, page);
        for (const char* furniture :
             {"Harbour Gem Laboratory", "12 Quay Street, Portsmouth", "2026-0417", "Appraisals since 1988",
              "Tel. 555 0199", "An appraisal is an opinion of value."}) {
            EXPECT_TRUE(shown.contains(QString::fromLatin1(furniture))) << furniture;
            EXPECT_TRUE(printed.contains(QString::fromLatin1(furniture))) << furniture;
        }
        // The preview shows the page number alone; on paper it says how many pages there are.
        EXPECT_EQ(shown.count(QStringLiteral("Page %1").arg(page)), 1);
        EXPECT_EQ(printed.count(QStringLiteral("Page %1 of 3").arg(page)), 1);
    }
    EXPECT_EQ(preview.Of(Kind::Box).size(), 0u); // no frame asked for
}

TEST_F(PageFurnitureTest, ALabelledLineThatStartsANewPageKeepsItsLabel)
{
    PreviewAndPrint();
    ExpectEveryValueAfterItsLabel(preview, "preview");
    ExpectEveryValueAfterItsLabel(recording, "print");
}

// After a preview that ended with the mini certificates, whose layout has no value column, the quality
// print still lays the certificate out as the preview showed it.
TEST_F(PageFurnitureTest, TheQualityPrintPutsEveryTextWhereThePreviewShowedIt)
{
    Choose({3, 4});
    PreviewAndPrint();
    const auto placements = [](const RecordingTarget& target) {
        QStringList placed;
        for (const auto& d : target.Of(Kind::Text)) {
            if (!d.text.startsWith(QStringLiteral("Page "))) { // " of 14" is added on paper only
                placed << QStringLiteral("%1 %2 %3 %4").arg(d.page).arg(d.from.x()).arg(d.from.y()).arg(d.text);
            }
        }
        return placed;
    };
    ASSERT_GT(preview.PageCount(), 3); // and a mini certificate for each diamond
    EXPECT_EQ(placements(recording), placements(preview));
    const auto* shape = recording.FindText(QStringLiteral("Shape: "));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->from.x(), 1080 + 1.5 * 1440); // at the value column, a 1.5-inch indent from the margin
}

} // namespace
} // namespace printjobtest
