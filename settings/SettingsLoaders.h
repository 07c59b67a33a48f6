#pragma once

// The loaders that copy the settings database into the values of settings/values. Each expects the
// settings file to be open (OpenSettingsDb), opens its table in rsSettings, finds its rows by key and
// closes rsSettings again. A missing row ends the program with "PM1" and the row's name.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace settings {

void LoadFactors();        // 2Factors "Factors"
void LoadMarginSettings(); // 1Margin "Margin": print options, numbering, dates, page setups, plot limits

// The lists: entries 0..n-1 from rows 0..n-1 (n in row 9999), then the empty slot n.
void LoadPrintLabels();  // 4Prt, a blank after each non-empty entry
void LoadScreenLabels(); // 5Scr, a blank appended
void LoadJewelryTypes(); // 6Jewelrys
void LoadShapeNames();   // 7Shapes
void LoadStoneNames();   // 8Stones
void LoadInsertTexts();  // 9Insert
void LoadWatchBrands();  // 12Watches, a blank appended

// The list of one list table, as the loaders above read it; word names the list in the "PM1" report
// ("Prt", "Stones": row 12 missing reports Stones12). A count that is not a number, or is negative, gives
// an empty list.
QStringList LoadSettingsList(const QString& table, const QString& word, bool appendBlank);

// 14Text: cover letter, appendix, the texts of the twelve appraisal types, the twelve phrases.
void LoadTexts();

// The key of a 14Text row: "Txt" followed by the key number in decimal ("Txt0", "Txt111", "Txt310").
QString TextKey(const QString& keyNumber);

// Readers of a row of the 14Text table open in rsSettings; the column as text or "" (Null, empty).
// Missing row: "PM1" with "Text", "Text Label", "Text Expiration" or "Text Title" followed by the key.
QString ReadTextTxt(const QString& key);
QString ReadTextLbl(const QString& key);
QString ReadTextExp(const QString& key);
QString ReadTextTtl(const QString& key);

// Writers of a row of the 14Text table open in rsSettings (the caller opens and closes it).
// Missing row: "PM2" with "Text" followed by the key.
void SaveTextLblExpTtl(const QString& key, const QString& label, const QString& expiration, const QString& title);
void SaveTextLblExp(const QString& key, const QString& label, const QString& expiration);

} // namespace settings
