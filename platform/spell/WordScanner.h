#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace platform::spell {

// One word of a text. Position and length count UTF-16 code units of the QString, the same
// units as the cursor and selection of Qt's text boxes, so a caller can select or replace it.
struct WordSpan {
    qsizetype position = 0;
    qsizetype length = 0;
    QString word;

    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of a text that are worth checking.
// - A word is a run of letters; an apostrophe (' or ’) or hyphen between two letters stays inside
//   it ("don't", "well-known"), one at either end does not ('quoted', jewellers').
// - Runs that hold a digit or an underscore are not words ("18K", "4th", "VS2", "3.5", "my_file").
// - A blank-separated chunk that looks like an address or a path (holds "@", "://" or "\",
//   or begins with "www.") is skipped whole.
// Scanning from a position treats that position as a word boundary, so a caller can go on after
// a replacement.
std::optional<WordSpan> NextWord(const QString& text, qsizetype from = 0);
std::vector<WordSpan> ScanWords(const QString& text);

// The text with the span replaced. When the text no longer holds the span's word at its position
// (the text changed under the caller), the text is returned unchanged.
QString ReplaceWord(const QString& text, const WordSpan& span, const QString& replacement);

} // namespace platform::spell
