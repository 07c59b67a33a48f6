#include "platform/spell/WordScanner.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::spell::NextWord;
using platform::spell::ReplaceWord;
using platform::spell::ScanWords;
using platform::spell::WordSpan;

namespace {

struct ScanCase {
    const char* text;
    // Each word as "word@position".
    std::vector<const char*> words;
};

QStringList Describe(const std::vector<WordSpan>& spans)
{
    QStringList out;
    for (const WordSpan& span : spans) {
        EXPECT_EQ(span.length, span.word.size());
        out << QStringLiteral("%1@%2").arg(span.word).arg(span.position);
    }
    return out;
}

class WordScannerCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(WordScannerCases, FindsWordsWithPositions)
{
    const ScanCase& c = GetParam();
    QStringList expected;
    for (const char* w : c.words)
        expected << QString::fromUtf8(w);
    EXPECT_EQ(Describe(ScanWords(QString::fromUtf8(c.text))), expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordScannerCases,
    ::testing::Values(
        ScanCase{"", {}}, ScanCase{"   \t\n ", {}}, ScanCase{"A round diamond", {"A@0", "round@2", "diamond@8"}},
        ScanCase{"Ring, set; (platinum).", {"Ring@0", "set@6", "platinum@12"}},
        // apostrophes inside are kept, at the ends dropped; curly ones too
        ScanCase{"don't 'quoted' jewellers' o’clock", {"don't@0", "quoted@7", "jewellers@15", "o’clock@26"}},
        // hyphens between letters join, others separate
        ScanCase{"well-known -dash- a--b", {"well-known@0", "dash@12", "a@18", "b@21"}},
        // numbers and words with digits are skipped
        ScanCase{"18K gold 4th VS2 3.5ct 1,234.50 x2 is ok", {"gold@4", "is@35", "ok@38"}},
        ScanCase{"my_file 3-carat stone", {"stone@16"}},
        // addresses and paths are skipped whole
        ScanCase{"mail info@velor.example or www.velor.example, see http://x.example/a C:\\PHOTOS\\ring.jpg now",
                 {"mail@0", "or@24", "see@46", "now@88"}},
        ScanCase{"e.g. U.S.A.", {"e@0", "g@2", "U@5", "S@7", "A@9"}},
        // positions count UTF-16 units; letters outside the basic plane are letters
        ScanCase{"café naïve 𝒜bc ok", {"café@0", "naïve@5", "𝒜bc@11", "ok@16"}}));

TEST(WordScanner, ScanningFromInsideAChunkKeepsTheChunkRules)
{
    const QString text = QStringLiteral("teh info@velor.example word");
    // Starting inside the address does not make its tail a word.
    const auto word = NextWord(text, 9);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(word->word, QStringLiteral("word"));
    EXPECT_EQ(word->position, 23);
    EXPECT_FALSE(NextWord(text, 27).has_value());
}

TEST(WordScanner, ReplaceWordChecksTheSpanStillMatches)
{
    const QString text = QStringLiteral("a teh ring");
    const WordSpan span{2, 3, QStringLiteral("teh")};
    EXPECT_EQ(ReplaceWord(text, span, QStringLiteral("the")), QStringLiteral("a the ring"));
    EXPECT_EQ(ReplaceWord(QStringLiteral("a tex ring"), span, QStringLiteral("the")), QStringLiteral("a tex ring"));
    EXPECT_EQ(ReplaceWord(QStringLiteral("a"), span, QStringLiteral("the")), QStringLiteral("a"));
}

} // namespace
