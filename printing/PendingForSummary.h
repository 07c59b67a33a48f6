#pragma once

// The mail merge and in-line photos the summary line uses, until their own files join the library.

#include <QString>

#include <cstdint>

namespace printing {

// The one text being expanded and printed by the mail merge.
extern QString txtPrintText;
// Expands the tokens of txtPrintText in place; textOnly: nothing is printed.
void ExpandMailMerge(bool textOnly);
// The first one or two photos of the appraisal beside the text, lines high.
void PrintInlinePhotos(int16_t lines);

} // namespace printing
