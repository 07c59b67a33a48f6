#pragma once

// The temporary pictures the programs write into the program folder, removed when the appraiser leaves
// the workflow menu and at program exit. Only these names are touched, never other pictures.

#include <QString>

namespace workflow {

// In BMPS of the program folder: the client picture ("client" with any extension), the two item
// pictures ("jewelry1", "jewelry2" with any extension) and the scanned pictures (names beginning
// with "scan"); names compared without case. A file that cannot be deleted stays; nothing is reported.
void DeleteWorkflowPictures();
// The numbered preview pages ("1.bmp", "12.bmp") directly in the program folder; same rules.
void DeletePreviewPages();

// The rules above on a name.
bool IsWorkflowPictureName(const QString& fileName);
bool IsPreviewPageName(const QString& fileName);

} // namespace workflow
