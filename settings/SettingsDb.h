#pragma once

// The one door to the settings database marvane.MDB. Every user opens the file for one operation
// (OpenSettingsDb, which checks the schema version every time), works table by table through the one
// shared record set rsSettings (OpenSettingsTable ... CloseSettingsTable), and closes it again
// (CloseSettingsDb). Missing rows end the program with "PM1" (writers "PM2") and the row's name.

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace settings {

extern platform::jet::Database dbSettings;  // open only within one operation
extern platform::jet::Recordset rsSettings; // the one shared dynaset over a whole settings table

// The upgrade of an older file: called inside OpenSettingsDb after the user agreed, with dbSettings open
// and the version that was read (0 without a "FileId" row). It runs the steps from that version to 24
// and returns the path of the copy of the file it kept before the first step ("" when none), which is
// then named after "DB25". It ends the program itself when a step fails.
using SettingsUpgrade = std::function<QString(int16_t fileVersion)>;
// Installs the upgrade (an empty function: none available); returns the one it replaces.
SettingsUpgrade SetSettingsUpgrade(SettingsUpgrade upgrade);

// Opens the file at path (never creating it) and checks its version: 24 passes silently, a newer file
// ends the program with "DB19", an older one asks (label "29") and is upgraded, or ends the program on No.
// An open failure ends the program with "DB10", the engine's error number and the path; a file another
// program holds is no failure of the file, and a damaged one is the repair's (appshell::IsRepairableDamage):
// the engine's error is thrown on, as ReportSettingsDbFailure does.
void OpenSettingsDb(const QString& path);
void CloseSettingsDb();

// rsSettings := a dynaset over the whole table of dbSettings (any record set open in it is closed first).
void OpenSettingsTable(const QString& table);
// Closes rsSettings and clears the handle.
void CloseSettingsTable();

// Finds a row of the table open in rsSettings by its key Parameter_Id (a text key for the tables of
// named rows, a 16-bit key for the lists); false when there is none. The key reaches the engine as a
// value, never as condition text.
bool FindSettingsRow(const QString& key);
bool FindSettingsRow(int16_t key);

// The schema version of the open file (0 without a "FileId" row); opens and closes rsSettings itself.
int16_t ReadSettingsVersion();
// Stores " 24" in the "FileId" row, adding the row when it is missing; opens and closes rsSettings itself.
void WriteSettingsVersion();

// List rows of the table open in rsSettings. AddSettingsRow adds without looking first; UpdateSettingsRow
// ends the program with "PM1" and the key in decimal when the row is missing.
void AddSettingsRow(int16_t key, const QString& text);
void UpdateSettingsRow(int16_t key, const QString& text);

// Opens the settings file (with the version check), reads the "GuidePath" row's Version ("" when empty or
// Null) and closes the file. A missing row ends the program with "PM1" and "GuidePath".
QString ReadGuidePath();
// The same, but a missing row reads as "" (the price forms go on without a pricing guide).
QString ReadGuidePathIfAny();

// Conversions of stored values used by every reader of the settings.
// The value as text; "" for Null.
QString TextOrEmpty(const platform::jet::Value& value);
// The number a text begins with, rounded halves to even, as a 16-bit integer (0 when the text does not
// begin with a number; numbers beyond the 16-bit range are held at its ends).
int16_t NumberInText(const QString& text);
// Value conversions of the loaders: Null reads as 0; a stored number out of range is held at the ends.
int16_t ToInteger(const platform::jet::Value& value);
int32_t ToLong(const platform::jet::Value& value);
float ToSingle(const platform::jet::Value& value);

// An engine failure while the settings are read or written ends the program with the report of the
// appraisal database ("DB0"); the settings code calls this from its catch blocks. A file another program
// holds, or a damaged one, closes the settings file and throws the error on to the handler that started
// the work, where the program's one report says the data are in use ("DB60", the user stays where they
// were) or offers the repair ("DB61").
[[noreturn]] void ReportSettingsDbFailure(const platform::jet::JetError& error);

} // namespace settings
