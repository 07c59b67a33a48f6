#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// A word of a PDF file as pdftotext -bbox finds it: its page (from 1) and box in points from the paper's
// top left.
struct PdfWord {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax;
};

bool HavePdfToText();
// The words of every page of the file, in reading order; none when the file cannot be read.
std::vector<PdfWord> ReadPdfWords(const QString& pdf);

// The paper of every page of the file in points; none when the file cannot be read.
std::vector<QSizeF> ReadPdfPageSizes(const QString& pdf);

// Every two words of one page whose boxes overlap by more than tolerance points both ways, one line each.
QStringList OverlappingWords(const std::vector<PdfWord>& words, double tolerance = 0.1);

// Whether the word stands in the PDF whole, or broken at a line's end with its pieces one under the other
// at one x (a word longer than its column).
bool HasWord(const std::vector<PdfWord>& words, const QString& word);

} // namespace testsupport
