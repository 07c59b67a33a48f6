/*
 * Runs pdftotext on a PDF and picks pages and words with their boxes out of its output, so that
 * tests can judge a printed page by where its words stand. The two readers each run the tool anew
 * and parse the text with a regular expression; a run that leaves no output gives empty text and
 * so an empty list. The overlap and word checks work on the list of words alone and never open the
 * file.
 */
#include "tests/support/PdfWords.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// The ampersand is undone last: "&amp;lt;" stands for the text "&lt;", and undone first it would
// be turned on into "<".
QString Unescaped(QString text)
{
    return text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The rest of word, from the piece below 'above' on the next line at its x.
bool Continues(const std::vector<PdfWord>& words, const PdfWord& above, const QString& rest, int depth)
{
    // Tested before the depth, so a word whose last piece was just found counts even at the limit:
    // the first piece and up to nine below it.
    if (rest.isEmpty()) {
        return true;
    }
    if (depth > 8) {
        return false;
    }
    // The first word under 'above' at its x.
    const PdfWord* next = nullptr;
    for (const PdfWord& w : words) {
        // The step of more than a point down leaves out 'above' itself and its neighbours on the
        // line.
        if (w.page == above.page && std::abs(w.xMin - above.xMin) < 1.0 && w.yMin > above.yMin + 1.0 &&
            (!next || w.yMin < next->yMin)) {
            next = &w;
        }
    }
    // Only the nearest word below is tried; when it does not carry the word on, nothing further
    // down is looked at.
    if (!next || !rest.startsWith(next->text) || next->text.isEmpty()) {
        return false;
    }
    return Continues(words, *next, rest.mid(next->text.size()), depth + 1);
}

// What pdftotext -bbox makes of the file: its pages and words with their boxes; empty when it cannot be read.
QString BoxesOf(const QString& pdf)
{
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("boxes.html"));
    // Waits for the tool to end. Its exit code is not looked at: a failure shows in the output
    // file that cannot be opened.
    QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
    QFile file(html);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

bool HavePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

std::vector<PdfWord> ReadPdfWords(const QString& pdf)
{
    std::vector<PdfWord> words;
    // One pattern for both tags keeps them in the order of the output, so each word belongs to the
    // last page tag met before it.
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = token.globalMatch(BoxesOf(pdf)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, Unescaped(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

std::vector<QSizeF> ReadPdfPageSizes(const QString& pdf)
{
    std::vector<QSizeF> pages;
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    for (auto it = page.globalMatch(BoxesOf(pdf)); it.hasNext();) {
        const auto m = it.next();
        pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return pages;
}

QStringList OverlappingWords(const std::vector<PdfWord>& words, double tolerance)
{
    QStringList overlaps;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            // The width the two boxes share, negative when they stand apart: 10 to 50 and 45 to 80
            // share 50 - 45 = 5, while 10 to 50 and 60 to 80 give -10.
            const double wide = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double high = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            if (a.page == b.page && wide > tolerance && high > tolerance) {
                overlaps << QStringLiteral("page %1: \"%2\" (%3, %4) and \"%5\" (%6, %7)")
                                .arg(a.page)
                                .arg(a.text)
                                .arg(a.xMin)
                                .arg(a.yMin)
                                .arg(b.text)
                                .arg(b.xMin)
                                .arg(b.yMin);
            }
        }
    }
    return overlaps;
}

bool HasWord(const std::vector<PdfWord>& words, const QString& word)
{
    // Each word that begins the wanted one is tried as its first piece: for "Certificate", a
    // "Certi" leaves "ficate" to be found below it.
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
        return w.text == word || (!w.text.isEmpty() && word.startsWith(w.text) &&
                                  Continues(words, w, word.mid(w.text.size()), 0));
    });
}

} // namespace testsupport
