#include "WalkFixture.h"

#include "platform/system/Clock.h"
#include "printing/PageEngine.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

using namespace printing;

namespace printjobtest {
namespace {

// Everything drawn, one line each: page, kind, place (in twips from the paper's corner, where the margins
// are measured from), and the text in its font.
QStringList Drawing(const RecordingTarget& recording)
{
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    QStringList lines;
    for (const auto& drawn : recording.drawn) {
        const platform::printer::PaperGeometry& paper = recording.pages.at(static_cast<std::size_t>(drawn.page - 1));
        const QPointF corner(paper.offsetX, paper.offsetY);
        auto d = drawn;
        d.from += corner;
        d.to += corner;
        QString line = QString::number(d.page) + u' ';
        switch (d.kind) {
        case Kind::Text:
            line += QStringLiteral("text %1 %2 %3 %4%5%6%7 %8")
                        .arg(number(d.from.x()), number(d.from.y()), d.font.name, number(d.font.size),
                             d.font.bold ? QStringLiteral(" bold") : QString(),
                             d.font.italic ? QStringLiteral(" italic") : QString(),
                             d.font.underline ? QStringLiteral(" underline") : QString(), d.text);
            break;
        case Kind::Line:
            line += QStringLiteral("line %1 %2 %3 %4 %5")
                        .arg(number(d.from.x()), number(d.from.y()), number(d.to.x()), number(d.to.y()),
                             number(d.width));
            break;
        case Kind::Box:
            line += QStringLiteral("box %1 %2 %3 %4 %5")
                        .arg(number(d.from.x()), number(d.from.y()), number(d.to.x()), number(d.to.y()),
                             number(d.width));
            break;
        case Kind::Picture:
            line += QStringLiteral("picture %1 %2 %3 %4")
                        .arg(number(d.from.x()), number(d.from.y()), number(d.to.x()), number(d.to.y()));
            break;
        }
        lines << line;
    }
    return lines;
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class CertificateLayoutTest : public WalkTest {};

// The certificate at the shipped margins, alone and with every other component of a job, draws what it
// drew before the texts had one way onto the page, and on A4 at margins of 1.5 inches what it drew when
// its labels first went with their values: the recordings kept in the test data, made with the same
// appraisal on a sheet printed to its edges. On this paper, printed from a quarter inch in, every margin is
// still measured from the paper's edge, so the page on the paper is the same. VELOR_RECORD_CERTIFICATE
// names a folder to write this run's drawings to.
TEST_F(CertificateLayoutTest, AnOrdinaryCertificateDrawsAsRecorded)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    // The recordings print the day they were made on (the cover letter's date).
    platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    struct RealClockAgain {
        ~RealClockAgain() { platform::system::ClearFixedNow(); }
    } realClockAgain;
    const platform::printer::PaperGeometry letter{12240, 15840, 360, 360};
    const platform::printer::PaperGeometry a4{11906, 16838, 360, 360};
    const struct Case {
        std::initializer_list<int> components;
        const char* file;
        platform::printer::PaperGeometry paper;
        double margins; // left and right; 0: the shipped ones
    } cases[] = {{{3}, "ordinary-certificate.txt", letter, 0},
                 {{0, 1, 2, 3, 4}, "ordinary-job.txt", letter, 0},
                 {{3}, "a4-certificate-150.txt", a4, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Choose(c.components);
        printer.UseRecording(&recording, c.paper);
        if (c.margins > 0) {
            for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
                settings::PageSetups[kind].Left_Margin = static_cast<float>(c.margins);
                settings::PageSetups[kind].Right_Margin = static_cast<float>(c.margins);
            }
        }
        Render();
        const QStringList drawn = Drawing(recording);
        if (const char* keep = std::getenv("VELOR_RECORD_CERTIFICATE")) {
            QFile out(QString::fromLocal8Bit(keep) + u'/' + QString::fromLatin1(c.file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            out.write((drawn.join(u'\n') + u'\n').toUtf8());
        }
        const QStringList recorded =
            ReadLines(testsupport::sourceDir() + QStringLiteral("/tests/printjob/data/") + QString::fromLatin1(c.file));
        ASSERT_FALSE(recorded.isEmpty());
        for (qsizetype i = 0; i < std::max(drawn.size(), recorded.size()); ++i) {
            ASSERT_EQ(drawn.value(i).toStdString(), recorded.value(i).toStdString()) << "line " << i + 1;
        }
    }
}

// On a printer that cannot print the paper's edges (14 points at the sides, 36 at the top, 22 at the
// foot), on Letter and A4 at left and right margins of 0.25, 0.75, 1.5 and 2 inches, the certificate stands
// on the paper where it stands on a sheet printed to its edges: every margin, the foot's included, is
// measured from the paper's edge. Margins narrower than the printer's strips keep to what it prints.
TEST_F(CertificateLayoutTest, MarginsAreFromThePapersEdgeOnAPrinterWithMarginsOfItsOwn)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    const struct Paper {
        const char* name;
        int width;
        int height;
    } papers[] = {{"Letter", 12240, 15840}, {"A4", 11906, 16838}};
    int compared = 0;
    for (const Paper& paper : papers) {
        const platform::printer::PaperGeometry whole{paper.width, paper.height, 0, 0};
        const platform::printer::PaperGeometry inset{paper.width, paper.height, 280, 720, platform::printer::kPortrait,
                                                     280,         440};
        for (const double margins : {0.25, 0.75, 1.5, 2.0, 0.1}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2\"").arg(QString::fromLatin1(paper.name)).arg(margins).toStdString());
            for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
                for (float* margin : {&settings::PageSetups[kind].Left_Margin, &settings::PageSetups[kind].Right_Margin,
                                      &settings::PageSetups[kind].Bottom_Margin}) {
                    *margin = static_cast<float>(margins);
                }
            }
            printer.UseRecording(&recording, whole);
            Render();
            const QStringList onTheWholeSheet = Drawing(recording);
            printer.UseRecording(&recording, inset);
            Render();
            const QStringList onTheInsetArea = Drawing(recording);
            ASSERT_FALSE(onTheInsetArea.isEmpty());
            if (margins >= 0.25) {
                EXPECT_EQ(onTheInsetArea, onTheWholeSheet);
                ++compared;
                continue;
            }
            // Nothing where the printer cannot print.
            for (const auto& d : recording.drawn) {
                const QRectF place(
                    d.from, d.kind == Kind::Text
                                ? d.from + QPointF(fonts.LineWidth(d.font, d.text.trimmed()), fonts.LineHeight(d.font))
                                : d.to);
                const double right = paper.width - inset.offsetX - inset.unprintableRight;
                const double bottom = paper.height - inset.offsetY - inset.unprintableBottom;
                EXPECT_GE(place.left(), -0.5) << d.text.toStdString();
                EXPECT_GE(place.top(), -0.5) << d.text.toStdString();
                EXPECT_LE(place.right(), right + 0.5) << d.text.toStdString();
                EXPECT_LE(place.bottom(), bottom + 0.5) << d.text.toStdString();
            }
        }
    }
    EXPECT_EQ(compared, 2 * 4);
}

// The words of every drawn text, split at blanks.
QStringList DrawnWords(const RecordingTarget& recording)
{
    QStringList words;
    for (const auto& d : recording.Of(Kind::Text)) {
        words << d.text.split(u' ', Qt::SkipEmptyParts);
    }
    return words;
}

// At wide left margins with a long company address: no word that fits a line is broken, a number keeps
// its unit and a separator the word before it, and the texts, the rule under the header and the stone
// diagrams keep inside the frame on every page, the diagrams clear of the texts.
TEST_F(CertificateLayoutTest, WideLeftMarginsKeepWordsWholeAndEverythingInsideTheFrame)
{
    if (!HaveLayoutFonts()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    for (const double margin : {1.5, 2.0}) {
        SCOPED_TRACE(margin);
        SetLeftMargin(margin);
        settings::LayoutSets[settings::kCertificateKind][1].Value =
            QStringLiteral("Suite 4, The Old Customs House, 12 Quay Street, Portsmouth PO1 2AB, United Kingdom");
        settings::LayoutSets[settings::kCertificateKind][5].Value = QStringLiteral("Anna Appraiser, G.G.");
        Render();
        const QStringList words = DrawnWords(recording);
        for (const char* word : {"750", "degrees", "Cathedral", "mounting", "Marks:"}) {
            EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;
        }
        bool dimensions = false;
        for (const auto& d : recording.Of(Kind::Text)) {
            EXPECT_FALSE(d.text.trimmed().startsWith(u';')) << d.text.toStdString();
            const QStringList parts = d.text.split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (parts[i] == QStringLiteral("mm")) {
                    EXPECT_GT(i, 0) << d.text.toStdString();
                    dimensions = true;
                }
            }
            if (!parts.isEmpty() && (parts.last() == QStringLiteral("3.75") || parts.last() == QStringLiteral("34.5"))) {
                ADD_FAILURE() << "a number apart from its unit: " << d.text.toStdString();
            }
            if (d.font.size > 7) { // the disclaimer stands under the frame
                EXPECT_GE(d.from.x(), numLeftX - 0.5) << d.text.toStdString();
                const QString text = d.text.trimmed(); // a line's last blank may pass the limit
                EXPECT_LE(d.from.x() + fonts.LineWidth(d.font, text), numRightX + 0.5) << d.text.toStdString();
            }
        }
        EXPECT_TRUE(dimensions);
        for (const auto& line : recording.Of(Kind::Line)) {
            EXPECT_GE(std::min(line.from.x(), line.to.x()), numLeftX - 0.5) << "page " << line.page;
            EXPECT_LE(std::max(line.from.x(), line.to.x()), numRightX + 0.5) << "page " << line.page;
        }
        const auto pictures = recording.Of(Kind::Picture);
        EXPECT_EQ(pictures.size(), 3u);
        for (const auto& picture : pictures) {
            EXPECT_GE(picture.from.x(), numLeftX - 0.5);
            EXPECT_LE(picture.to.x(), numRightX + 0.5);
            const QRectF place(picture.from, picture.to);
            for (const auto& d : recording.Of(Kind::Text, picture.page)) {
                const QRectF text(d.from, QSizeF(fonts.LineWidth(d.font, d.text.trimmed()), fonts.LineHeight(d.font)));
                EXPECT_FALSE(place.intersects(text)) << "a diagram over " << d.text.toStdString();
            }
        }
        // The signature block stays together, the business name under the appraiser's.
        const auto* signature = recording.FindText(QStringLiteral("Anna Appraiser, G.G."));
        ASSERT_NE(signature, nullptr);
        EXPECT_EQ(recording.Texts(signature->page).count(QStringLiteral("Harbour Gem Laboratory")), 2);
        // The rule under the header on every page.
        EXPECT_EQ(recording.Of(Kind::Line).size() >= static_cast<std::size_t>(recording.PageCount()), true);
    }
}

} // namespace
} // namespace printjobtest
