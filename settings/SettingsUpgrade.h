#pragma once

// The upgrade of an older settings file to schema version 24: 21 steps, one per version from 3 to 4 up to
// 23 to 24 (a file below 3, or without a "FileId" row, gets all of them). OpenSettingsDb runs them through
// its upgrade hook after the user agreed; InstallSettingsUpgrade puts them there.
//
// Before the first step the file is copied beside itself (KeepSettingsCopy). Each step runs in one
// transaction together with writing the version it reaches, and reads the version again inside that
// transaction, so a second program upgrading at the same moment never runs a step twice. A step that
// fails (a missing row ends the program with "PM1"/"PM2", an engine refusal with the engine's report)
// leaves the file at the last version completed, and the next open goes on from there. A step's "DB18"
// reports are shown once its transaction has committed, so no report tells of changes that were undone.
// The step to 5 has the outside converter unpack the old logo before its transaction begins, so the
// other programs are not locked out of the file while the converter (and the user's answer) is awaited.

#include "platform/jet/TableDef.h"
#include "settings/values/SettingsValues.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace settings {

// Installs UpgradeSettingsDatabase as OpenSettingsDb's upgrade; programs call it once at start.
void InstallSettingsUpgrade();

// The upgrade hook: keeps a copy of the open file dbSettings, runs the steps up to 24 and returns the
// copy's path.
QString UpgradeSettingsDatabase(int16_t fileVersion);

// Runs the steps on dbSettings, each in its transaction, until the file is at targetVersion (at most
// 24). Test fixtures use it to make files of older versions.
void RunSettingsUpgradeSteps(int16_t targetVersion);

// Copies the open settings file beside itself as "<name>-v<version>.bak" ("<name>-v<version>-2.bak" and
// so on when taken), a name no program takes for a settings file or a settings copy (*.SDB). Returns the
// copy's path; an engine error when it cannot be written (no step then runs).
QString KeepSettingsCopy(int16_t fileVersion);

// The step from version `from` to from + 1 (3 to 23) alone: no transaction, no version written, its
// reports shown as they come.
void RunSettingsUpgradeStep(int16_t from);

// For tests: called inside each step's transaction after the step's work and before the version is
// written, with the step's starting version (an empty function: none).
using SettingsStepProbe = std::function<void(int16_t from)>;
SettingsStepProbe SetSettingsStepProbe(SettingsStepProbe probe);

// ---- The steps ----
void UpgradeSettings3To4();
void UpgradeSettings4To5();
void UpgradeSettings5To6();
void UpgradeSettings6To7();
void UpgradeSettings7To8();
void UpgradeSettings8To9();
void UpgradeSettings9To10();
void UpgradeSettings10To11();
void UpgradeSettings11To12();
void UpgradeSettings12To13();
void UpgradeSettings13To14();
void UpgradeSettings14To15();
void UpgradeSettings15To16();
void UpgradeSettings16To17();
void UpgradeSettings17To18();
void UpgradeSettings18To19();
void UpgradeSettings19To20();
void UpgradeSettings20To21();
void UpgradeSettings21To22();
void UpgradeSettings22To23();
void UpgradeSettings23To24();

// ---- Routines of the steps ----

// Set the column's name, type and size (attributes set before stay), let Text and Memo columns take the
// empty text, and append it to 11Logins, 10Art, 1Margin or 14Text of dbSettings.
void AppendLoginsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendArtField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendMarginField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendTextField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);

// Creates 12Watches (Parameter_Id Integer with the unique index "PrimaryKey", Txt_Value Text 255) and
// fills it with the 52 watch brands and the count row.
void CreateWatchBrandsTable();

// What the converter made of the old compressed logo of 10Art "Artwork" (picPicture).
struct ArtworkConversion {
    QByteArray compressed; // the logo as it was read; empty when there is no row or no logo
    bool unpacked = false; // the converter delivered the picture
    QByteArray picture;    // the unpacked picture
};

// Has the converter unpack the logo ("Init", "Conv" with the caption "Store Logo, ArtWork", "Shut",
// the progress bar shown meanwhile). The table is read and closed again before the converter is asked,
// so nothing of the file is locked while it works (up to minutes, and a question); the step to 5 calls
// it before its transaction begins and writes the result inside it. The work files in BMPS are removed.
ArtworkConversion UnpackArtworkPicture();

// On the current row of rsSettings (10Art "Artwork"): the unpacked logo replaces the compressed one;
// false when the converter produced nothing or the row no longer holds the logo that was unpacked (the
// column keeps its data). A row without a logo is true, unchanged.
bool ConvertArtworkPicture(const ArtworkConversion& conversion);

// The layout rows of the files below version 14 (one set without the kind's digit) and their conversion
// into one set per kind, through the current layout elements; rsSettings is open on 3Layout.
void ReadOldLayoutRows();
void WriteLayoutSetRows(int16_t kind);
void AddLayoutRow(const QString& key, const PrintItem& element);
void DeleteOldLayoutRows();
void DeleteLayoutRow(const QString& key);

// The texts the steps write into 14Text (lines joined by CR LF).
QString GradingAppendixFirstForm();  // row Txt2, step to 7
QString GradingAppendixFinalForm();  // row Txt2, step to 9
QString DefaultLimitingConditions(); // row Txt111, step to 17

} // namespace settings
