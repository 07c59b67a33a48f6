#pragma once

// Two versions of one appraisal made from the same loaded version, put together field by field: what this
// program changed since it loaded the appraisal (mine) and what another program stored meanwhile (theirs).
// A field changed on one side only takes that side's value; a field changed on both to different values
// is asked about. Components (stones, metals, pearls, watches, other items, photos) are matched across
// the versions (by their ids where this program kept them, else by their place and their fields): one
// added on either side is kept, one removed on one side goes unless the other changed it (then asked).
// The update date, appraiser and change log are the stored version's, which the save then adds to; the
// totals are computed again where the merged lines are neither side's.

#include "appraisaldb/AppraisalVersions.h"
#include "appraisaldb/records/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace appraisaldb {

// A field, or a component, that both sides changed.
struct MergeQuestion {
    enum Kind {
        BothChanged,        // Yes keeps mine, No takes theirs
        TheirsRemovedMine,  // theirs removed a component mine changed: Yes keeps mine, No removes it
        MineRemovedTheirs,  // mine removed a component theirs changed: Yes removes it, No keeps theirs
    };
    Kind kind = BothChanged;
    QString what;   // "Metal 1: color", "Description"
    QString mine;   // the values as the user knows them ("" for a removed component)
    QString theirs;
};
using MergeAsk = std::function<bool(const MergeQuestion&)>;

struct MergeOutcome {
    AppraisalState merged;
    QStringList theirChanges; // what the other program changed, as the user knows it ("Metal 1: purity")
};

// base: the version this program loaded; mine: the current records made from it; theirs: the stored
// version. carried: the names the base's pictures took in theirs (AppraisalVersions.h), folder the
// PHOTOS folder the photo paths begin with.
MergeOutcome MergeAppraisals(const AppraisalState& base, const AppraisalState& mine, const AppraisalState& theirs,
                             const QHash<QString, QString>& carried, const QString& folder, const MergeAsk& ask);

// The valuation of the details form (the lines' totals), which each program installs: merged lines that
// are neither side's get their totals from it. Returns the one it replaces.
using MergeValuation = std::function<JewelryRecord(const JewelryRecord& jewelry, const AppraisalState& lines)>;
MergeValuation SetMergeValuation(MergeValuation valuation);

} // namespace appraisaldb
