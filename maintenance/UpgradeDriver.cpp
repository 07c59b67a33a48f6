/*
 * Turns a version number into a call of the step that lifts the appraisal database by one version.
 * InstallAppraisalUpgradeSteps hands the opening code one callback per version, each ending in
 * RunUpgradeStep, and a hook that shows the queued reports after the commit.
 */
#include "maintenance/UpgradeSteps.h"

#include "appraisaldb/Opening.h"
#include "maintenance/StepSupport.h"
#include "platform/jet/JetError.h"

#include <functional>

namespace maintenance {

namespace jet = platform::jet;

void RunUpgradeStep(int16_t fromVersion, const QString& databasePath)
{
    using Step = std::function<void(const QString&)>;
    const auto plain = [](void (*step)()) { return Step([step](const QString&) { step(); }); };
    // Entry i holds the step from version i + 1, so version 4 runs steps[3], UpgradeDatabase4To5;
    // a new step goes at the end.
    static const Step steps[] = {
        plain(UpgradeDatabase1To2), plain(UpgradeDatabase2To3), plain(UpgradeDatabase3To4), UpgradeDatabase4To5,
        plain(UpgradeDatabase5To6), plain(UpgradeDatabase6To7), UpgradeDatabase7To8,        UpgradeDatabase8To9,
        UpgradeDatabase9To10,       UpgradeDatabase10To11,      UpgradeDatabase11To12,      UpgradeDatabase12To13,
        UpgradeDatabase13To14,      UpgradeDatabase14To15,      UpgradeDatabase15To16,      UpgradeDatabase16To17,
    };
    if (fromVersion < appraisaldb::kFirstUpgradeStep || fromVersion > appraisaldb::kLastUpgradeStep) {
        throw jet::JetError(jet::err::InvalidArgument,
                            QStringLiteral("There is no upgrade step from version %1").arg(fromVersion));
    }
    BeginStepReports();
    steps[fromVersion - 1](databasePath);
}

void InstallAppraisalUpgradeSteps()
{
    for (int16_t from = appraisaldb::kFirstUpgradeStep; from <= appraisaldb::kLastUpgradeStep; ++from) {
        // from is captured by value because the callback runs long after the loop has ended.
        appraisaldb::SetUpgradeStep(from, [from](const QString& path) { RunUpgradeStep(from, path); });
    }
    appraisaldb::SetUpgradeStepCommitted([](int16_t) { ShowStepReports(); });
}

} // namespace maintenance
