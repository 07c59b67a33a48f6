#include "WalkFixture.h"

#include "printing/PageEngine.h"

#include <QRegularExpression>
#include <QSet>

using namespace printing;

namespace printjobtest {
namespace {

// The two papers of the sweeps, printed from a quarter inch in.
const struct Paper {
    const char* name;
    platform::printer::PaperGeometry geometry;
} kPapers[] = {{"Letter", {12240, 15840, 360, 360}}, {"A4", {11906, 16838, 360, 360}}};

// The walk's certificate, every component kind, at margins of 2 inches on Letter and on A4, with the top
// margin moved a part of a line at a time, so that line after line of every section stands at the foot
// of a page once.
class NarrowMarginsSweepTest : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        auto& gold = appraisaldb::arrMetals[1];
        gold.numTotal_Weight = 14.6F;
        gold.txtWeight_Incl_Gems = QStringLiteral("15.24 grams");
        for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
            settings::PageSetups[kind].Left_Margin = 2;
            settings::PageSetups[kind].Right_Margin = 2;
        }
        settings::LayoutSets[settings::kCertificateKind][5].Value = QStringLiteral("Anna Appraiser, G.G.");
        // A business name wider than the text between the margins, under the signature's rule.
        settings::LayoutSets[settings::kCertificateKind][0].Value =
            QStringLiteral("Harbour Gem Laboratory and Assay Office of Portsmouth");
        topMargin = settings::PageSetups[settings::kCertificateKind].Top_Margin;
    }

    static platform::printer::FontSpec FontOf(const settings::PrintItem& item)
    {
        return {item.FontName, item.FontSize, item.FontBold != 0, item.FontItalic != 0, item.FontUnderline != 0};
    }

    float topMargin = 0;
};

bool IsNumber(const QString& word)
{
    static const QRegularExpression number(QStringLiteral("^[0-9][0-9.,]*$"));
    return number.match(word).hasMatch();
}

bool IsUnit(const QString& word)
{
    static const QSet<QString> units{QStringLiteral("mm"),     QStringLiteral("carats"), QStringLiteral("carat"),
                                     QStringLiteral("grams"),  QStringLiteral("gram"),   QStringLiteral("degrees"),
                                     QStringLiteral("jewels"), QStringLiteral("inches"), QStringLiteral("cm"),
                                     QStringLiteral("ct")};
    QString bare = word;
    while (!bare.isEmpty() && !bare.back().isLetter()) {
        bare.chop(1);
    }
    return units.contains(bare.toLower()) || word.startsWith(u'%');
}

struct Sweep {
    int labels = 0;  // labels whose value was found
    int units = 0;   // numbers with their units
    int checked = 0; // texts, lines and pictures held against the frame
    QStringList faults;
};

// Over every page of the recording: a label (a text in the Label font ending in a colon) on the page of
// its value (the next text drawn in another font of the Text element's face and size), no number on
// another line than its unit, and every text, line and picture inside the frame.
void CheckPages(const RecordingTarget& recording, platform::printer::QtTextMetrics& fonts,
                const platform::printer::FontSpec& label, const platform::printer::FontSpec& text, Sweep& sweep)
{
    using Drawn = RecordingTarget::Drawn;
    const auto isLabelFont = [&](const Drawn& d) {
        return d.font.name == label.name && d.font.size == label.size && d.font.bold == label.bold &&
               d.font.underline == label.underline;
    };
    const auto isValueFont = [&](const Drawn& d) {
        return !isLabelFont(d) && d.font.name == text.name && d.font.size == text.size;
    };
    const std::vector<Drawn> texts = recording.Of(Kind::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Drawn& d = texts[i];
        if (!isLabelFont(d) || !d.text.trimmed().endsWith(u':')) {
            continue;
        }
        const auto value = std::find_if(texts.begin() + static_cast<std::ptrdiff_t>(i) + 1, texts.end(), isValueFont);
        if (value == texts.end()) {
            continue;
        }
        ++sweep.labels;
        if (value->page != d.page) {
            sweep.faults << QStringLiteral("\"%1\" on page %2, \"%3\" on page %4")
                                .arg(d.text.trimmed())
                                .arg(d.page)
                                .arg(value->text.trimmed())
                                .arg(value->page);
        }
    }

    // The values' words one after another, with the text each stands in.
    struct Word {
        QString word;
        std::size_t text;
    };
    std::vector<Word> words;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (isValueFont(texts[i])) {
            for (const QString& word : texts[i].text.split(u' ', Qt::SkipEmptyParts)) {
                words.push_back({word, i});
            }
        }
    }
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (IsNumber(words[k].word) && IsUnit(words[k + 1].word)) {
            ++sweep.units;
            if (words[k].text != words[k + 1].text) {
                const Drawn& a = texts[words[k].text];
                const Drawn& b = texts[words[k + 1].text];
                sweep.faults << QStringLiteral("\"%1\" on page %2 apart from \"%3\" on page %4")
                                    .arg(a.text.trimmed())
                                    .arg(a.page)
                                    .arg(b.text.trimmed())
                                    .arg(b.page);
            }
        }
    }

    for (int page = 1; page <= recording.PageCount(); ++page) {
        const std::vector<Drawn> boxes = recording.Of(Kind::Box, page);
        const auto frame = std::max_element(boxes.begin(), boxes.end(), [](const Drawn& a, const Drawn& b) {
            return (a.to.x() - a.from.x()) < (b.to.x() - b.from.x());
        });
        if (frame == boxes.end()) {
            sweep.faults << QStringLiteral("no frame on page %1").arg(page);
            continue;
        }
        const double left = frame->from.x() - 0.5;
        const double right = frame->to.x() + 0.5;
        const auto inside = [&](double x1, double x2, const QString& what) {
            ++sweep.checked;
            if (x1 < left || x2 > right) {
                sweep.faults << QStringLiteral("%1 on page %2 spans %3 to %4 past the frame %5 to %6")
                                    .arg(what)
                                    .arg(page)
                                    .arg(x1)
                                    .arg(x2)
                                    .arg(left)
                                    .arg(right);
            }
        };
        for (const Drawn& d : recording.Of(Kind::Text, page)) {
            const QString shown = d.text.trimmed(); // a line's last blank may pass the limit
            inside(d.from.x(), d.from.x() + fonts.LineWidth(d.font, shown), QStringLiteral("\"%1\"").arg(shown));
        }
        for (const Drawn& d : recording.Of(Kind::Line, page)) {
            inside(std::min(d.from.x(), d.to.x()), std::max(d.from.x(), d.to.x()), QStringLiteral("a line"));
        }
        for (const Drawn& d : recording.Of(Kind::Picture, page)) {
            inside(d.from.x(), d.to.x(), QStringLiteral("a picture"));
        }
    }
}

TEST_F(NarrowMarginsSweepTest, LabelsWithValuesNumbersWithUnitsAndEverythingInsideTheFrame)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    const platform::printer::FontSpec label = FontOf(settings::LayoutSets[settings::kCertificateKind][8]);
    const platform::printer::FontSpec text = FontOf(settings::LayoutSets[settings::kCertificateKind][7]);
    constexpr int kShifts = 10;
    Sweep sweep;
    int renders = 0;
    for (const Paper& paper : kPapers) {
        for (int shift = 0; shift < kShifts; ++shift) {
            SCOPED_TRACE(QStringLiteral("%1, top margin moved %2 lines")
                             .arg(QString::fromLatin1(paper.name))
                             .arg(shift * 0.4)
                             .toStdString());
            // A line of the Text font is about a sixth of an inch.
            settings::PageSetups[settings::kCertificateKind].Top_Margin =
                topMargin + static_cast<float>(shift) * 0.4F / 6.0F;
            printer.UseRecording(&recording, paper.geometry);
            Render();
            ASSERT_GE(recording.PageCount(), 4);
            Sweep one;
            CheckPages(recording, fonts, label, text, one);
            EXPECT_EQ(one.faults, QStringList{});
            EXPECT_GE(one.labels, 60);
            EXPECT_GE(one.units, 8);
            sweep.labels += one.labels;
            sweep.units += one.units;
            sweep.checked += one.checked;
            ++renders;
        }
    }
    EXPECT_EQ(renders, 2 * kShifts);
    EXPECT_GE(sweep.labels, 2 * kShifts * 60);
    EXPECT_GE(sweep.units, 2 * kShifts * 8);
    EXPECT_GE(sweep.checked, 2 * kShifts * 200);
}

} // namespace
} // namespace printjobtest

namespace printjobtest {
namespace {

// The words of every drawn text (split at blanks), as a reader meets them.
QSet<QString> DrawnTokens(const RecordingTarget& recording)
{
    QSet<QString> tokens;
    for (const auto& d : recording.Of(Kind::Text)) {
        for (const QString& token : d.text.split(u' ', Qt::SkipEmptyParts)) {
            tokens.insert(token);
        }
    }
    return tokens;
}

// Where a word may break: after each of its own hyphens and slashes with a character after it.
QStringList PiecesOf(const QString& word)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 1; i + 1 < word.size(); ++i) {
        if (word.at(i) == u'-' || word.at(i) == u'/') {
            pieces << word.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    pieces << word.mid(start);
    return pieces;
}

// The signature block (its rule, the appraiser's name in as many lines as it takes, the business name in
// as many) drawn from the first line of the name: the pages it stands on, and whether it opens a page's body.
struct SignatureBlock {
    QSet<int> pages;
    bool found = false;
};

SignatureBlock SignatureOf(const RecordingTarget& recording, const QString& name, const QString& business)
{
    SignatureBlock block;
    const auto& drawn = recording.drawn;
    const QString firstWord = name.section(u' ', 0, 0);
    const QString lastWord = business.section(u' ', -1);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].kind != Kind::Text || !drawn[i].text.startsWith(firstWord)) {
            continue;
        }
        block.found = true;
        if (i > 0 && drawn[i - 1].kind == Kind::Line) { // the rule above the name
            block.pages.insert(drawn[i - 1].page);
        }
        for (std::size_t k = i; k < drawn.size(); ++k) {
            if (drawn[k].kind != Kind::Text) {
                continue;
            }
            block.pages.insert(drawn[k].page);
            if (drawn[k].text.trimmed().endsWith(lastWord)) {
                return block;
            }
        }
    }
    return block;
}

// At margins of 2 inches on Letter and on A4, every component kind with values of many lengths and a signer
// whose name takes two lines; instruments added one at a time (at two fractions of a line) move the signature
// down until it goes to the next page, so that it stands at the foot of a page: the signature block stays on
// one page, and a word is broken only when it is wider than the value column, then after its own hyphen or
// slash where its piece fits the column.
TEST_F(NarrowMarginsSweepTest, TheSignatureStaysTogetherAndAWordBreaksOnlyWhenWiderThanItsRoom)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    const QString name = QStringLiteral("Ægidius Þorvaldsson-Ñúñez, GG FGA");
    const QString business = settings::LayoutSets[settings::kCertificateKind][0].Value;
    settings::LayoutSets[settings::kCertificateKind][5].Value = name;
    appraisaldb::arrGemstones[1].txtColor = QStringLiteral("Pinkish-White");
    appraisaldb::arrWatches[1].txtModel = QStringLiteral("HD-1907/Ω");
    appraisaldb::arrWatches[1].txtSerial = QStringLiteral("SN-44812-B");
    appraisaldb::arrMetals[1].txtStyle = QStringLiteral("Cathedral-style solitaire mounting");
    const QStringList values{appraisaldb::curJewelry.txtDesc,         appraisaldb::curJewelry.txtJewelry,
                             appraisaldb::arrDiamonds[1].txtDesc,     appraisaldb::arrGemstones[1].txtColor,
                             appraisaldb::arrGemstones[1].txtClarity, appraisaldb::arrGemstones[1].txtDesc,
                             appraisaldb::arrPearls[1].txtStyle,      appraisaldb::arrPearls[1].txtColor,
                             appraisaldb::arrMetals[1].txtStyle,      appraisaldb::arrWatches[1].txtModel,
                             appraisaldb::arrWatches[1].txtSerial,    appraisaldb::arrWatches[1].txtBrand,
                             appraisaldb::arrMiscs[1].txtDesc,        name};
    const platform::printer::FontSpec text = FontOf(settings::LayoutSets[settings::kCertificateKind][7]);
    int renders = 0;
    int wholeWords = 0;
    int brokenWords = 0;
    int atTheFoot = 0; // renders where the block stood on a page's last lines or went on to the next page
    for (const Paper& paper : kPapers) {
        for (const float fraction : {0.0F, 0.5F}) {
            settings::PageSetups[settings::kCertificateKind].Top_Margin = topMargin + fraction / 6.0F;
            int startPage = 0;
            for (int instruments = 0; instruments <= appraisaldb::kInstrumentCount; ++instruments) {
                SCOPED_TRACE(QStringLiteral("%1, top margin moved %2 lines, %3 instruments")
                                 .arg(QString::fromLatin1(paper.name))
                                 .arg(fraction)
                                 .arg(instruments)
                                 .toStdString());
                auto& used = appraisaldb::curJewelry.arrInstruments;
                for (int i = 0; i < appraisaldb::kInstrumentCount; ++i) {
                    used[static_cast<std::size_t>(i)] = {
                        i < instruments ? int16_t{-1} : int16_t{0},
                        QStringLiteral("Refractometer %1 with its sodium light, and a polariscope").arg(i + 1)};
                }
                printer.UseRecording(&recording, paper.geometry);
                Render();
                ++renders;

                const SignatureBlock block = SignatureOf(recording, name, business);
                ASSERT_TRUE(block.found);
                EXPECT_EQ(block.pages.size(), 1u) << "the signature block split across pages";
                const int page = *std::min_element(block.pages.begin(), block.pages.end());
                double end = 0;
                for (const auto& d : recording.Of(Kind::Text, page)) {
                    end = d.font.size >= text.size ? std::max(end, d.from.y() + fonts.LineHeight(d.font)) : end;
                }
                if (startPage == 0) {
                    startPage = page;
                }
                const bool moved = page > startPage;
                if (moved || end > numBottomY - numFooterHeight - 2 * fonts.LineHeight(text)) {
                    ++atTheFoot;
                }

                const double room = numRightX - numSubTitleX - fonts.LineWidth(text, QStringLiteral(" "));
                const QSet<QString> tokens = DrawnTokens(recording);
                for (const QString& value : values) {
                    for (const QString& word : value.split(u' ', Qt::SkipEmptyParts)) {
                        if (fonts.LineWidth(text, word) <= room) {
                            ++wholeWords;
                            EXPECT_TRUE(tokens.contains(word)) << "broken though it fits: " << word.toStdString();
                            continue;
                        }
                        // Wider than the column: broken after its own hyphens and slashes, where its pieces fit.
                        ++brokenWords;
                        const QStringList pieces = PiecesOf(word);
                        if (pieces.size() > 1 && fonts.LineWidth(text, pieces.first()) <= room) {
                            EXPECT_TRUE(tokens.contains(pieces.first()) ||
                                        tokens.contains(pieces.first() + pieces.at(1)))
                                << "not broken after its own hyphen: " << word.toStdString();
                            EXPECT_TRUE(tokens.contains(pieces.last()) ||
                                        tokens.contains(pieces.at(pieces.size() - 2) + pieces.last()))
                                << "not broken after its own hyphen: " << word.toStdString();
                        }
                    }
                }
                if (moved) {
                    break;
                }
            }
        }
    }
    EXPECT_GE(renders, 8);
    EXPECT_GE(wholeWords, renders * 40);
    EXPECT_GE(brokenWords, renders * 2); // "Pinkish-White" and "HD-1907/Ω"
    EXPECT_GE(atTheFoot, 4) << "the sweep never put the signature at a page's foot";
}

} // namespace
} // namespace printjobtest

namespace printjobtest {
namespace {

// The multi-item summary at margins of 2 inches on Letter and on A4: each item's description is set across
// the frame from the summary's indent (a line ends only where its next word would pass the right limit), a
// number keeps its unit and no word that fits a line is broken.
TEST_F(NarrowMarginsSweepTest, TheSummarySetsItsDescriptionsAcrossTheFrame)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    const platform::printer::FontSpec text = FontOf(settings::LayoutSets[settings::kCertificateKind][7]);
    const QStringList descriptions{
        QStringLiteral("A yellow gold curb chain of 14.60 grams, with a birmanshire clasp and a safety catch."),
        QStringLiteral("Platinum solitaire ring set with one round brilliant diamond of 1.02 carats."),
        QStringLiteral("A strand of cultured pearls, 7 mm, white with rose overtone, on silk."),
        QStringLiteral("Gentleman's wrist watch in steel, automatic movement, 25 jewels, on a steel bracelet."),
        QStringLiteral("Brooch."),
        QStringLiteral("A pair of earrings, each with a ruby of 0.32 carats and diamonds of 0.10 carats in all.")};
    int fullLines = 0;
    int descriptionsSeen = 0;
    for (const Paper& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        appraisaldb::numJewelryCount = static_cast<int16_t>(descriptions.size());
        appraisaldb::arrMultiJewelrys.assign(static_cast<std::size_t>(descriptions.size()) + 2, {});
        for (qsizetype i = 0; i < descriptions.size(); ++i) {
            appraisaldb::JewelryRecord& item = appraisaldb::arrMultiJewelrys[static_cast<std::size_t>(i)];
            item.txtCertNo = QStringLiteral("2026-04%1").arg(i + 10);
            item.numGrand_Total_Value = 1000.0F * static_cast<float>(i + 1);
            item.txtJewelry = QStringLiteral("Item %1").arg(i + 1);
            item.txtDesc = descriptions[i];
        }
        printing::SetItemLoader([] { return true; });
        settings::numMultiItemSummary = 1; // the summary alone
        settings::numMISingleLine = 0;
        printer.UseRecording(&recording, paper.geometry);
        Render();

        const double blank = fonts.LineWidth(text, QStringLiteral(" "));
        const auto texts = recording.Of(Kind::Text);
        const auto inColumn = [&](std::size_t i) {
            return i < texts.size() && std::abs(texts[i].from.x() - numSummaryX) < 0.5 && texts[i].font == text;
        };
        // The description lines in the order drawn; a new item's line (its certificate number) starts the next
        // description, a page's head between two lines does not.
        std::vector<std::size_t> lines;
        std::vector<bool> opens;
        bool newItem = true;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].text.startsWith(QStringLiteral("2026-04"))) {
                newItem = true;
            } else if (inColumn(i)) {
                lines.push_back(i);
                opens.push_back(newItem);
                descriptionsSeen += newItem ? 1 : 0;
                newItem = false;
            }
        }
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto& d = texts[lines[k]];
            const QString line = d.text.trimmed();
            EXPECT_LE(d.from.x() + fonts.LineWidth(text, line), numRightX + 0.5) << line.toStdString();
            if (k + 1 < lines.size() &&
                !opens[k + 1]) { // a line the description goes on after: full up to its next word
                // Its next word, with the unit a number keeps.
                const QStringList words = texts[lines[k + 1]].text.split(u' ', Qt::SkipEmptyParts);
                QString next = words.value(0);
                if (IsNumber(next) && words.size() > 1) {
                    next += u' ' + words[1];
                }
                EXPECT_GT(d.from.x() + fonts.LineWidth(text, line) + blank + fonts.LineWidth(text, next),
                          numRightX - 0.5)
                    << "a line ends where its next word fits: " << line.toStdString();
                ++fullLines;
            }
        }
        const QSet<QString> tokens = DrawnTokens(recording);
        for (const char* word : {"birmanshire", "solitaire", "overtone,", "automatic", "bracelet."}) {
            EXPECT_TRUE(tokens.contains(QString::fromLatin1(word))) << word;
        }
        bool together = false;
        for (const auto& d : texts) {
            together = together || d.text.contains(QStringLiteral("14.60 grams,"));
        }
        EXPECT_TRUE(together) << "14.60 apart from its unit";
    }
    EXPECT_EQ(descriptionsSeen, 2 * descriptions.size());
    EXPECT_GE(fullLines, 2 * 10);
}

} // namespace
} // namespace printjobtest
