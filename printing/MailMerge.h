#pragma once

// Mail merge and text blocks: the tokens of the insert list ("<<Last Name>>" and the like) in the cover
// letter, the limiting conditions, the appendix and the jewelry description are replaced by the values
// of the appraisal being printed; a letter's signature token also prints the appraiser's signature
// picture; a whole text prints as a word-wrapped block between the margins.
//
// A token's place in the insert list, not its name, chooses its value. A value may hold tokens of its
// own, which are expanded too, however deep, but never a token whose expansion it came from (directly or
// through other values); and once the values inserted into a text come to 32,000 characters (their own
// tokens counted), its remaining tokens stay as written. So the expansion always ends, and soon, whatever
// the records hold.

#include <QString>

#include <cstdint>

namespace printing {

// The one text being expanded and printed: the caller puts the text here, calls ExpandMailMerge and
// prints or copies what it holds afterwards.
extern QString txtPrintText;

// Expands every token of txtPrintText in place. With textOnly False every signature token (list
// position 8) first prints the text before it as a block and the signature picture, and txtPrintText
// keeps only the rest, from the appraiser's name on.
void ExpandMailMerge(bool textOnly);

// The list position of a whole token ("<<" name ">>", compared exactly), -1 when it is not listed.
int16_t FindMailMergeToken(const QString& token);

// Replaces the length characters of txtPrintText from the 1-based position on by the value of list
// position listIndex (nothing for 7, 12 and every position past 18).
void ReplaceMailMergeToken(int16_t position, int16_t length, int16_t listIndex);

// Prints text as the word-wrapped block of the text component being printed, in its element's font.
void PrintTextBlock(const QString& text);

// The appraiser's signature picture inside a letter, at the left margin; the letter goes on below it.
void PrintLetterSignature();

// The description line of the current item (label 3), its tokens expanded; nothing when it is blank.
void PrintJewelryDescription();

} // namespace printing
