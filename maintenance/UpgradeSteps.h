#pragma once

// The upgrade steps of the appraisal database, run by the opening's upgrade driver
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

} // namespace maintenance
