#pragma once

// Opening an appraisal database into the active slot with its version check and upgrade, closing it,
// and repairing the database files.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace platform::jet {
struct RepairResult;
}

namespace appraisaldb {

// One upgrade step: brings the database of the active slot from version k to k + 1. It receives the
// path given to OpenAppraisalDatabase (the steps from version 7 on use it). The steps come from the
// program (or the maintenance library), which installs them at start-up.
using UpgradeStep = std::function<void(const QString& databasePath)>;
inline constexpr int16_t kFirstUpgradeStep = 1; // 1 to 2
inline constexpr int16_t kLastUpgradeStep = 16; // 16 to 17

// Installs the step from version fromVersion (1 to 16) to the next; returns the one it replaces.
UpgradeStep SetUpgradeStep(int16_t fromVersion, UpgradeStep step);
// Removes every installed step (and the hook below).
void ClearUpgradeSteps();
// Called after each step's transaction has committed, with the version the step started from: the
// steps keep their reports until then, so no box waits for the user while the file is locked.
using UpgradeStepCommitted = std::function<void(int16_t fromVersion)>;
UpgradeStepCommitted SetUpgradeStepCommitted(UpgradeStepCommitted hook);

// Opens the file (never creating it) into the slot numActiveDb chooses and reads its version:
// - 17: done, no question;
// - newer: fatal "DB19" with "path =  18/ 17";
// - no readable row "Version" in a file that has the current tables (HasCurrentTables): the row is put
//   back (" 17"), no question;
// - older (no row "Version" counts as 0): asks (labels 29 and 25; No ends the program, the file
//   untouched), keeps a copy of the file beside it (its name ends in ".bak", reported with "DB29"), and
//   with numBulkMode set runs the steps from the file's version (from step 1 at 0 or less) in order,
//   each in its own transaction that also records the version it reaches, with a 3-second pause after
//   each; then "DB21". A failing step ends the program with "DB30"; the file stays at the last version
//   completed and the next open resumes there.
// A file that cannot be opened or holds no parameter table: fatal "DB10" with the error number and path;
// but a damaged database file that the repair mends (txtAppraiseDbFile, appshell::IsRepairableDamage) is
// thrown on to the caller's handler, which offers the repair ("DB61").
// A file another program holds (past the engine's wait, at the open or in an upgrade step) is no failure
// of the file: the slot is left empty and the engine's error is thrown on to the caller's handler, where
// the program's report says so ("DB60") and the user stays where they were.
// A portal (asPortal: the file an Append or Import reads from) is another's file: only its upgrade writes
// it, and nothing beside it is looked after (no leftovers of the programs' removed, no cut-off repair
// named, no photo saves finished in its PHOTOS).
void OpenAppraisalDatabase(const QString& path, bool asPortal = false);

// Closes the database of the active slot and empties the slot (an empty slot is left as it is).
void CloseAppraisalDatabase();

// Asks (label 4 and the appraisal database's path), then repairs txtAppraiseDbFile and txtSettingsDbFile;
// false when the user declined or another program held the appraisal database (nothing repaired).
bool RepairDatabases();
// Checks and repairs one database file: "DB8" with its path for a sound file. A damaged one is rebuilt
// and said (the file by appshell::DatabaseFileTitle, the tables by TableTitle) with the kept damaged copy: "DB86" when its own table definitions could not be read (the
// program's served: the appraisal database's for txtAppraiseDbFile, the settings database's below for
// txtSettingsDbFile); "DB81" with the rows not kept by table when the repair lost rows, then "DB82" with
// what the restorer below put back; "DB84" with the first of the clients and appraisals read from pages
// that failed their check, every one of them in a list beside the kept copy (RecordListPath), or "DB85"
// with the tables those pages held when no record came from them; "DB83" when nothing else is said.
// A file whose page size nothing tells (platform::jet::PageSizeKnown) cannot be read by a repair: "DB68",
// the file left as it is, and true. A failure ends the program with "DB12". A file another program holds
// is left as it is: "DB60" and false. The files must not be open. The start-up's "Repair" option calls this through the program's hook.
bool RepairDatabaseFile(const QString& path);
// Names to the user the kept copy of a repair of the file that was cut off before its result was shown
// ("DB90"), or, for one cut off before it replaced the file, that it was and what to do ("DB151").
void NameKeptCopiesNeverShown(const QString& path);
// The same for the file at path, opened and closed first (the open removes what the repair left beside
// it): the programs' start runs it for both files. A file that cannot be opened is left for its open.
void NameRepairCutOff(const QString& path);

// The settings database's own tables (made by the settings code, which this one does not know), for a
// repair of txtSettingsDbFile whose table definitions cannot be read; returns the one it replaces.
using RepairSchema = std::function<void(const QString& emptyFile)>;
RepairSchema SetSettingsRepairSchema(RepairSchema schema);

// Run after a repair that lost rows, on the repaired file: puts back what the program knows the file
// must hold and returns a line for each table it put rows back into ("3Layout: 2", shown with the table's
// title: "the Layout settings: 2"), or nothing.
using RepairedRowsRestorer = std::function<QStringList(const QString& path, const platform::jet::RepairResult& result)>;
RepairedRowsRestorer SetRepairedRowsRestorer(RepairedRowsRestorer restorer);

// The name the copy made before an upgrade gets: the file's name, ".v", the version and ".bak" (with
// "-2", "-3" ... before ".bak" while that name is taken), beside the file.
QString UpgradeBackupPath(const QString& path, int16_t version);

} // namespace appraisaldb
