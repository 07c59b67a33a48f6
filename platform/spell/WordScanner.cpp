/*
 * Finds words in a text by UTF-16 offsets and keeps no state between calls. NextWord skips blanks,
 * judges the whole chunk around the position, then returns the first run of token characters in it
 * that holds no digit or underscore. ScanWords repeats this from the end of each span, and
 * ReplaceWord takes such a span back to edit the text.
 */
#include "platform/spell/WordScanner.h"

#include <QChar>
#include <QStringView>

namespace platform::spell {
namespace {

// The code point at i and the number of UTF-16 units it takes, so letters outside the basic
// plane are read as letters, not as two surrogates.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype& units)
{
    const QChar c = text.at(i);
    // A surrogate without its partner is returned as one unit; it is no letter, so it parts words
    // and the scan still moves on.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

bool IsSpace(char32_t c)
{
    return QChar::isSpace(c);
}

// Characters a token is made of; digits and underscores disqualify the token afterwards.
bool IsTokenChar(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c) || QChar::isNumber(c) || c == U'_';
}

bool Disqualifies(char32_t c)
{
    return QChar::isNumber(c) || c == U'_';
}

// Kept inside a word when a token character follows.
bool IsConnector(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'\u02BC' || c == U'-' || c == U'\u2010' || c == U'\u2011';
}

bool LooksLikeAddress(QStringView chunk)
{
    return chunk.contains(u'@') || chunk.contains(u"://") || chunk.contains(u'\\') ||
           chunk.startsWith(u"www.", Qt::CaseInsensitive);
}

} // namespace

std::optional<WordSpan> NextWord(const QString& text, qsizetype from)
{
    const qsizetype size = text.size();
    if (from < 0)
        from = 0;
    qsizetype pos = from;
    while (pos < size) {
        qsizetype units = 1;
        if (IsSpace(CodePointAt(text, pos, units))) {
            pos += units;
            continue;
        }
        // The whole chunk decides whether it is an address, even when scanning starts inside it.
        qsizetype chunkStart = pos;
        // Single steps back are enough here: blanks all lie in the basic plane, so half of a
        // surrogate pair is never taken for one.
        while (chunkStart > 0 && !text.at(chunkStart - 1).isSpace())
            --chunkStart;
        qsizetype chunkEnd = pos;
        while (chunkEnd < size && !IsSpace(CodePointAt(text, chunkEnd, units)))
            chunkEnd += units;
        if (LooksLikeAddress(QStringView(text).mid(chunkStart, chunkEnd - chunkStart))) {
            pos = chunkEnd;
            continue;
        }
        while (pos < chunkEnd) {
            const char32_t c = CodePointAt(text, pos, units);
            if (!IsTokenChar(c)) {
                pos += units;
                continue;
            }
            const qsizetype start = pos;
            bool disqualified = false;
            while (pos < chunkEnd) {
                const char32_t t = CodePointAt(text, pos, units);
                if (IsTokenChar(t)) {
                    // The run is read to its end even when already disqualified; stopping at the
                    // digits of "18K" would leave "K" to be returned as a word.
                    disqualified = disqualified || Disqualifies(t);
                    pos += units;
                    continue;
                }
                qsizetype nextUnits = 1;
                // The look ahead keeps the hyphen of "well-known" but ends the run at a closing
                // apostrophe. In "a--b" the first hyphen is followed by another, so "a" and "b"
                // are two words. A digit counts as a token character, so "A-4" is one run and is
                // dropped whole.
                if (IsConnector(t) && pos + units < chunkEnd &&
                    IsTokenChar(CodePointAt(text, pos + units, nextUnits))) {
                    pos += units;
                    continue;
                }
                break;
            }
            // After a dropped run the loop goes on in the same chunk: "18K/gold" still gives
            // "gold".
            if (!disqualified)
                return WordSpan{start, pos - start, text.mid(start, pos - start)};
        }
    }
    return std::nullopt;
}

std::vector<WordSpan> ScanWords(const QString& text)
{
    std::vector<WordSpan> words;
    qsizetype pos = 0;
    // This ends because a span is at least one unit long, so the position grows each time.
    while (auto word = NextWord(text, pos)) {
        pos = word->position + word->length;
        words.push_back(std::move(*word));
    }
    return words;
}

QString ReplaceWord(const QString& text, const WordSpan& span, const QString& replacement)
{
    // The bounds are tested before the text is compared, so a span reaching past the end never
    // gets to the comparison.
    if (span.position < 0 || span.length < 0 || span.position + span.length > text.size() ||
        QStringView(text).mid(span.position, span.length) != span.word)
        return text;
    QString result = text;
    result.replace(span.position, span.length, replacement);
    return result;
}

} // namespace platform::spell
