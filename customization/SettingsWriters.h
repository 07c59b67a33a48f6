#pragma once

// The writing side of the settings database: one writer per settings table, each updating the rows the
// shipped file holds (the watch brands are written anew), and SaveAllSettings, which writes every table
// from memory when the setup menu finishes. The table writers expect the settings file to be open
// (settings::OpenSettingsDb); each opens its table in rsSettings and closes it again. A missing row ends
// the program with "PM2" and the row's name.

#include "settings/values/SettingsValues.h"

#include <QString>

#include <cstdint>

namespace customization {

void SaveFactors();           // 2Factors "Factors"
void SaveMarginSettings();    // 1Margin "Margin": print options, both page setups, both plot limits
void SaveTexts();             // 14Text: cover letter, appendix, the twelve appraisal types, the phrases
void SaveScrList();           // 5Scr
void SaveCertificateLabels(); // 4Prt
void SaveInsertList();        // 9Insert
void SaveJewelryList();       // 6Jewelrys
void SaveShapeList();         // 7Shapes
void SaveStoneList();         // 8Stones
void SaveWatchBrands();       // 12Watches: every row deleted, then the list and its count added

// Rows 0..n-1 of a list table from the list's entries, trimmed; n is the count the table's row 9999
// holds, which stays as it is. word names the list in the "PM2" report ("Prt", "Jewelrys12").
void SaveSettingsList(const QString& table, const QString& word, const QStringList& list);

// The thirteen 3Layout rows of one kind (3 or 4) from LayoutSets and lyoExtras, the starting number in
// the CertNo value; then the kind's logo when its Picture element is printed.
void SaveLayout(int32_t startNumber, int16_t kind);
// One 3Layout row of the table open in rsSettings.
void SaveLayoutRow(const QString& rowId, const settings::PrintItem& item);
// The logo file of the kind (kindText "3" or "4") into 10Art "Artwork". A logo file that is not there
// leaves the stored picture as it was.
void SaveArtwork(const QString& kindText);
// Txt of one 14Text row of the table open in rsSettings.
void SaveTextRow(const QString& rowId, const QString& text);

// The price-catalogue command into 0Parameters "GuidePath"; opens and closes the settings file itself.
void SaveCatalogCommand(const QString& command);

// Writes the certificate counter when it was changed (asking label "Mrv1" before it goes below the
// number the appraisal database holds now), then every settings table in one transaction (a failure
// leaves the file as it was), then "Sav1". The counter comes first so that a save cut off between the
// two files never loses it. A file another program holds stops it with the engine's error thrown on to
// the handler (nothing of the settings kept when they were not committed; a counter not yet stored
// stays changed), so the same save can be tried again.
void SaveAllSettings();
// The counter part of SaveAllSettings.
void SaveChangedCertificateCounter();

// The sample texts the layout rows of the Text and Label elements store.
inline const QString kSampleClientName = QStringLiteral("Jane Sample");
inline const QString kSampleLabel = QStringLiteral("Client Name:");

} // namespace customization
