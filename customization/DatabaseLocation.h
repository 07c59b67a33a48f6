#pragma once

// Where the two databases live and the named copies of the settings database: moving the data folder
// (a new, empty folder receives the program folder's databases and photos), saving the working settings
// as a copy file (*.SDB), making such a copy the working settings again, and the backup of the data
// folder. Each operation asks and reports through the message service; the dialogs give the names.

#include <QString>

namespace customization {

inline const QString kSettingsCopyExtension = QStringLiteral(".SDB");
inline const QString kAppraisalDatabaseFilter =
    QStringLiteral("VELOR Database (appraise.mdb)|appraise.mdb|All Files (*.*)|*.*");
inline const QString kSettingsCopyFilter =
    QStringLiteral("VELOR Customization Databases (*.SDB)|*.SDB|All Files (*.*)|*.*");

// The dialogs; each gives the chosen full path, or "" when cancelled.
QString ChooseAppraisalDatabase();
QString ChooseSetupCopyName(); // proposes the data folder's yyyymmdd.SDB of today
QString ChooseSetupDatabase();
QString ProposedSetupCopyName();

// The data folder in use: the folder of txtAppraiseDbFile.
QString CurrentDataFolder();

// Makes the folder of the chosen appraisal database the data folder. A folder name appraise.ini cannot
// give back as typed, or that cannot be made, is refused first ("Mrv5"). A folder without an APPRAISE.MDB
// is asked for (label "5"); when the chosen file is not there, the program folder's databases and photos
// are copied into the folder (what is there is kept), unless the folder cannot be made or written or the
// copy would lead back into the program folder's photos ("Mrv5", nothing copied). DB_Path and both paths
// change only when both databases are then in the folder ("Mrv4" otherwise). True when the data folder
// changed.
bool MoveDataFolder(const QString& chosenPath);

// Saves the working settings database as a copy under target, through the engine (one committed state,
// complete before it gets its name). An existing target is replaced after label "DB33"; the working file
// itself is refused ("Mrv3"). "DB35" when saved, "DB34" when the copy failed.
bool SaveSettingsCopy(const QString& target);

// Makes the copy at source the working settings database, after label "DB38". A file that is not a
// settings database is refused ("Mrv2"). The copy is made through the engine into a file beside the
// working one and renamed over it while no program has it open, so a failed switch leaves the working
// file as it was ("DB34"). "DB37" when switched.
bool SwitchSettingsCopy(const QString& source);

// Whether the file opens as a settings database this program can use: its parameter and layout tables
// are there and its version is not newer than the program's.
bool IsSettingsDatabase(const QString& path);

// The backup of the data folder (DB_Path as it is now, else the program folder) under a folder the user
// names (proposed "velorAppraise" with the moment).
void BackupDataFolder();

} // namespace customization
