#pragma once

// The temporary pictures the programs write, removed when the appraiser leaves
// the workflow menu and at program exit. Only these names are touched, never other pictures.

#include <QString>

namespace workflow {

// In BMPS of the program folder: the client picture ("client" with any extension), the two item
// pictures ("jewelry1", "jewelry2" with any extension) and the scanned pictures (names beginning
// with "scan"); names compared without case. A file that cannot be deleted stays; nothing is reported.
void DeleteWorkflowPictures();
// The numbered preview pages ("1.bmp", "12.bmp") in the running program's own temporary folder
// (platform::system::ProgramTempFolder); same rules.
void DeletePreviewPages();

// The rules above on a name.
bool IsWorkflowPictureName(const QString& fileName);
bool IsPreviewPageName(const QString& fileName);

} // namespace workflow
