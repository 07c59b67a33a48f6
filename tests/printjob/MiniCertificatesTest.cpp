#include "JobFixture.h"

#include "printing/MiniCertificates.h"
#include "printing/PageEngine.h"

using namespace printing;

namespace printjobtest {
namespace {

class MiniCertificatesTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Choose({4});
        objPrintTarget = &printer;
    }
    void Print()
    {
        PrintMiniCertificates();
        printer.EndDoc();
    }
    QStringList TextsOn(int page) const { return recording.Texts(page); }
};

TEST_F(MiniCertificatesTest, OnlySingleStonesGetOneAndNumbersCountEveryStoneOfTheKind)
{
    AddDiamond(Stone(QStringLiteral("Diamond A"), 1));
    AddDiamond(Stone(QStringLiteral("Diamond B"), 3));
    AddDiamond(Stone(QStringLiteral("Diamond C"), 1));
    AddGemstone(Stone(QStringLiteral("Ruby"), 1));
    AddPhoto();
    settings::numTwoPhotosInline = 0; // not beside the certificate's text, yet on every mini certificate
    Print();

    ASSERT_EQ(recording.PageCount(), 3);
    EXPECT_TRUE(TextsOn(1).contains("(1) GemStone: "));
    EXPECT_TRUE(TextsOn(1).contains("Diamond A"));
    EXPECT_TRUE(TextsOn(2).contains("(3) GemStone: "));
    EXPECT_TRUE(TextsOn(2).contains("Diamond C"));
    EXPECT_TRUE(TextsOn(3).contains("GemStone: "));
    EXPECT_TRUE(TextsOn(3).contains("Ruby"));
    EXPECT_FALSE(recording.Texts().contains("Diamond B"));
    // Each has the item's photo and its stone's proportions.
    EXPECT_EQ(PagesOf(QStringLiteral("Table: ")), (std::vector<int>{1, 2, 3}));
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(recording.Of(Kind::Picture, page).size(), 1u) << page;
    }
    // The body: weight with its unit, grades, then the signature and the title with the number.
    const QStringList first = TextsOn(1);
    for (const char* text :
         {"Mini-Certificate 2026-0417", "Actual Weight: ", "1.25 ct. ", "Clarity: ", "VS1", "Color: ", "G",
          "Cut: ", "Excellent", "Anna Appraiser, G.G.", "An appraisal is an opinion of value."}) {
        EXPECT_TRUE(first.contains(QString::fromLatin1(text))) << text;
    }
}

TEST_F(MiniCertificatesTest, ATotalWeightPrintsNoProportionsAndTheFiveBySevenScaleOneGradeLine)
{
    appraisaldb::GemRecord stone = Stone(QStringLiteral("Emerald"), 1);
    stone.numType_Of_Weight = 1;
    stone.txtSymmetry.clear();
    AddGemstone(stone);
    settings::numGradingIndex = 4;
    Print();

    EXPECT_FALSE(recording.Texts().contains("Table: "));
    const QStringList texts = recording.Texts();
    EXPECT_TRUE(texts.contains("Color: Clarity: "));
    EXPECT_TRUE(texts.contains("GVS1"));
    EXPECT_FALSE(texts.contains("Cut: "));
    EXPECT_FALSE(texts.contains("Symmetry: "));
    EXPECT_FALSE(texts.contains("(1) GemStone: ")); // the only gemstone has no number
}

TEST_F(MiniCertificatesTest, EachFrameClosesUnderItsTextAndALongerOneStillHasTheWholePage)
{
    appraisaldb::GemRecord shortOne = Stone(QStringLiteral("Short"), 1);
    appraisaldb::GemRecord longOne = Stone(QStringLiteral("Long"), 1);
    longOne.txtDesc = QString(QStringLiteral("Many words of description ")).repeated(60);
    AddDiamond(shortOne);
    AddDiamond(longOne);
    Print();

    ASSERT_EQ(recording.PageCount(), 2);
    const auto frames1 = recording.Of(Kind::Box, 1);
    const auto frames2 = recording.Of(Kind::Box, 2);
    ASSERT_EQ(frames1.size(), 1u);
    ASSERT_EQ(frames2.size(), 1u);
    // The second text runs further down than the first frame, on its own page.
    EXPECT_GT(frames2[0].to.y(), frames1[0].to.y() + 1000);
    // Every text of a page stands inside its frame but the disclaimer, which stands just under it.
    for (int page = 1; page <= 2; ++page) {
        const auto frame = recording.Of(Kind::Box, page)[0];
        for (const auto& text : recording.Of(Kind::Text, page)) {
            if (text.text == "An appraisal is an opinion of value.") {
                EXPECT_GT(text.from.y(), frame.to.y()) << page;
            } else {
                EXPECT_LT(text.from.y(), frame.to.y()) << text.text.toStdString();
            }
        }
    }
    EXPECT_EQ(recording.Of(Kind::Text, 3).size(), 0u);
}

} // namespace
} // namespace printjobtest
