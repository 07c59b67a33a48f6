#include "WalkFixture.h"

#include "printing/PageEngine.h"

#include <QRegularExpression>
#include <QSet>

using namespace printing;

namespace printjobtest {
namespace {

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
    const struct Paper {
        const char* name;
        platform::printer::PaperGeometry geometry;
    } papers[] = {{"Letter", {12240, 15840, 360, 360}}, {"A4", {11906, 16838, 360, 360}}};
    constexpr int kShifts = 10;
    Sweep sweep;
    int renders = 0;
    for (const Paper& paper : papers) {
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
