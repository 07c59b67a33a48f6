#pragma once

// The certificate layouts of the two kinds (3 certificate, 4 mini certificate): loading a kind's rows of
// 3Layout into the current elements and LayoutSets, the export of a kind's logo to BMPS, and the copies
// between the per-kind sets and the current values of settings/values.

#include "settings/values/SettingsValues.h"

#include <QString>

#include <cstdint>

class QImage;
class QLabel;

namespace settings {

// Fills target from the 3Layout row of that key in the table open in rsSettings; a missing row ends the
// program with "PM1" and the key. Value is "" for Null, a FontSize below 1 becomes 12, FontUnderline 0.
void ReadPrintItem(const QString& key, PrintItem& target);

// Loads the kind's thirteen rows into the ten current elements and lyoExtras 0 to 2, with the owner's
// company and address, the logged-in appraiser's name and the CertNo and Footer splits; exports the logo
// when its element is printed; stores the elements into LayoutSets.
void LoadLayoutSet(int16_t kind);

// The logo file of a kind: program folder, "/BMPS/", the digit, "logo" and the extension of the
// Picture element's value. logoValue is that value.
QString LayoutLogoPath(const QString& kindDigit, const QString& logoValue);
// Writes the kind's stored logo (10Art "Artwork", column picPicture + digit) to its logo file; an empty
// column leaves an existing file as it was. A missing "Artwork" row ends the program with "PM1".
void ExportLogoPicture(const QString& kindDigit);

void SelectLayoutSet(int16_t kind); // LayoutSets[kind] -> the ten current elements
void StoreLayoutSet(int16_t kind);  // the ten current elements -> LayoutSets[kind]
void SelectPageSetup(int16_t kind); // PageSetups[kind] -> CurrentPageSetup
void StorePageSetup(int16_t kind);  // CurrentPageSetup -> PageSetups[kind]
void SelectPlotLimits(int16_t kind);
void StorePlotLimits(int16_t kind);

// When the kind's Picture element in LayoutSets is printed, loads its logo file into picture; true when it
// did. Otherwise, or when the file cannot be read, picture stays as it was.
bool LoadLayoutLogo(int16_t kind, QImage& picture);
// The same into a picture box.
void LoadLayoutLogo(int16_t kind, QLabel& pictureBox);

} // namespace settings
