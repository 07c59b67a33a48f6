#pragma once

// The upgrade steps of the appraisal database, version 1 to 17, run by the opening's upgrade driver
// (appraisaldb/Opening.h) on the database of the active slot, each in the driver's schema transaction.
// A step's counting reports are shown once that transaction has committed.

#include <QString>

#include <cstdint>

namespace maintenance {

// Fills the driver's step table (and its after-commit hook) with the steps below.
void InstallAppraisalUpgradeSteps();
// Runs the step from version fromVersion (1 to 16) to the next on the active slot, as the driver does
// (after BeginStepReports; the caller holds the transaction and shows the reports).
void RunUpgradeStep(int16_t fromVersion, const QString& databasePath);

void UpgradeDatabase1To2();
void UpgradeDatabase2To3();
void UpgradeDatabase3To4();
// Pictures go to the PHOTOS folder beside the database at databasePath.
void UpgradeDatabase4To5(const QString& databasePath);
void UpgradeDatabase5To6();
void UpgradeDatabase6To7();
void UpgradeDatabase7To8(const QString& databasePath);
void UpgradeDatabase8To9(const QString& databasePath);
void UpgradeDatabase9To10(const QString& databasePath);
void UpgradeDatabase10To11(const QString& databasePath);
void UpgradeDatabase11To12(const QString& databasePath);
void UpgradeDatabase12To13(const QString& databasePath);
void UpgradeDatabase13To14(const QString& databasePath);
void UpgradeDatabase14To15(const QString& databasePath);
void UpgradeDatabase15To16(const QString& databasePath);
// Repeats what step 14 to 15 added and is missing when [FileId] QTRN is "Yes", then brings the file to the
// current schema (widths, indexes, relations with cascading delete).
void UpgradeDatabase16To17(const QString& databasePath);

// Brings the tables of the active slot to the current schema: Text widths and zero-length settings, the
// indexes, the relations with cascading delete and the text indexes. Rows below an appraisal that lack it
// are removed first; appraisals are never removed: where one lacks its client row, the relation from
// clients to appraisals is not made. Columns the current schema has and the file lacks are added; the
// file's own extra columns stay.
void ConformToCurrentSchema();

} // namespace maintenance
