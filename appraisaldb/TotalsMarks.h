#pragma once

// The appraisals a repair named whose stored totals disagree with their own lines. Each is marked by a row
// of 0Parameter_Rec ("TotalsToCheck " and the appraisal's id, holding its client's id), so the file itself
// knows it wherever it is opened from; printing such an appraisal asks first. The mark goes with each new
// version a save writes while the totals still disagree, and goes once a save (through the details, which
// computes the totals from the lines) gives it totals its lines give.

#include "appraisaldb/RepairReport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace appraisaldb {

// Marks the appraisals (client id, appraisal id) in the closed database file at path, in one transaction.
// A file that cannot take them is left as it is: the repair's report has named them either way.
void MarkTotalsToCheck(const QString& path, const std::vector<std::pair<int32_t, int32_t>>& appraisals);

// Inside a save's or delete's transaction on the active slot: the replaced version's mark goes, and the
// new version (newJewelryId of clientId, -1 for none) gets one when it was marked and its stored totals
// still disagree with its lines.
void CarryTotalsMark(int32_t replacedJewelryId, int32_t clientId, int32_t newJewelryId);

// The figures of the marked appraisal (by id, in the active slot's database) that still disagree with its
// lines, each with both figures; empty when it is not marked, they agree, or no database is open.
FiguresAtOdds MarkedTotalsAtOdds(int32_t jewelryId);

} // namespace appraisaldb
