#include "printing/PendingForSummary.h"

#include "printing/PageEngine.h"

namespace printing {

QString txtPrintText;

// Leaves the text as it stands: no tokens are replaced.
void ExpandMailMerge(bool) {}

// Paints nothing; a row of photos starts afresh.
void PrintInlinePhotos(int16_t)
{
    numColumnX = -1;
}

} // namespace printing
