// The three-way merge of a save that finds the appraisal stored again by another desk, swept over every
// stored field of the appraisal and of each kind of component and every entry of their tick lists: a
// field changed on one side only takes that side's value unasked (the other desk's change named to the
// user), one changed on both to different values is asked about once and the answer taken, changes to
// different fields or entries of one line, or to one field of different lines, are all kept unasked.

#include "appraisaldb/AppraisalMerge.h"
#include "appraisaldb/RecordColumns.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <string>

namespace mergetest {
namespace {

using namespace appraisaldb;

// Ends in a slash because file names are appended to it directly.
const QString kFolder = QStringLiteral("/data/PHOTOS/");

// Makes a value that differs from the old one and depends on the side that changes it. With by 2,
// a text v5 becomes v5+2 and a number 7 becomes 9. This desk uses 1 and the other desk 2, so two
// changes of one field also differ from each other, which the conflict cases need.
template <class Record> void Change(Record& record, const columns::Member<Record>& member, int by)
{
    std::visit(
        [&](auto field) {
            using Field = std::remove_cvref_t<decltype(record.*field)>;
            if constexpr (std::is_same_v<Field, QString>) {
                record.*field += QStringLiteral("+%1").arg(by);
            } else {
                record.*field = static_cast<Field>(record.*field + by);
            }
        },
        member);
}

// Compares a single field through its member pointer, so a difference elsewhere in the record does
// not hide which column went wrong.
template <class Record> bool Same(const Record& a, const Record& b, const columns::Member<Record>& member)
{
    return std::visit([&](auto field) { return a.*field == b.*field; }, member);
}

// Each column a value of its own.
template <class Record> Record Filled(const columns::ColumnMap<Record>& map, int seed)
{
    // Fields that have no column in the map keep their defaults, tick lists among them unless the
    // map names them.
    Record record;
    int n = seed;
    for (const columns::Column<Record>& column : map) {
        std::visit(
            [&](auto field) {
                using Field = std::remove_cvref_t<decltype(record.*field)>;
                if constexpr (std::is_same_v<Field, QString>) {
                    record.*field = QStringLiteral("v%1").arg(++n);
                } else {
                    // The remainder keeps numbers between 0 and 99, so they fit narrow integer
                    // types with room for Change to add up to 3. With seed 100 the first column
                    // gets v101 if it is text and 1 if it is a number.
                    record.*field = static_cast<Field>(++n % 100);
                }
            },
            column.member);
    }
    return record;
}

// What the merge takes as one field: a choice's number and text together; the appraisal date's parts.
template <class Record> QString UnitOf(const columns::Column<Record>& column)
{
    // Lowered first so that the prefix test works for any spelling. numInstrument and
    // txtInstrument, for instance, both come out as instrument and count as one field.
    QString stem = column.name.toLower();
    if (stem.startsWith(QLatin1String("num")) || stem.startsWith(QLatin1String("txt"))) {
        stem = stem.mid(3);
    }
    // The joining of date parts applies to the appraisal's own row; a component column with a stem
    // such as date remains a field by itself.
    if constexpr (std::is_same_v<Record, JewelryRecord>) {
        if (stem == QLatin1String("year") || stem == QLatin1String("month") || stem == QLatin1String("day") ||
            stem == QLatin1String("date")) {
            return QStringLiteral("appraisal date");
        }
    }
    return stem;
}

// The columns the merge leaves to the save (keys, update stamp, change log) or to the valuation (totals).
bool NotMerged(const QString& name)
{
    static const QSet<QString> left = {
        QStringLiteral("numclient_id"),
        QStringLiteral("numjewelry_id"),
        QStringLiteral("numu_year"),
        QStringLiteral("numu_month"),
        QStringLiteral("numu_day"),
        QStringLiteral("txtu_appraiser_name"),
        QStringLiteral("txtchangelog"),
        QStringLiteral("numdiamonds_total_value"),
        QStringLiteral("numgemstones_total_value"),
        QStringLiteral("nummetals_total_value"),
        QStringLiteral("numpearls_total_value"),
        QStringLiteral("numwatches_total_value"),
        QStringLiteral("nummiscs_total_value"),
        QStringLiteral("numtax"),
        QStringLiteral("numtax2"),
        QStringLiteral("numbefore_tax_value"),
        QStringLiteral("numgrand_total_value"),
    };
    return left.contains(name.toLower());
}

// Builds the state both desks started from. Component and photo lists already hold an entry 0 when
// they are created, so the two lines pushed here land at 1 and 2, matching their numbers, and each
// list has a size of 3. Tests address lines by these positions.
AppraisalState Base()
{
    AppraisalState base;
    base.jewelry = Filled(StoredJewelryColumns(), 0);
    base.jewelry.numClient_Id = 7;
    base.jewelry.numJewelry_ID = 40;
    for (int i = 1; i <= 2; ++i) {
        PhotoRecord photo;
        photo.txtPicture = kFolder + QStringLiteral("7_40_%1.jpg").arg(i);
        photo.txtDesc = QStringLiteral("photo %1").arg(i);
        base.photos.push_back(photo);
        GemRecord diamond = Filled(GemColumns(), 100 * i);
        // Set after Filled, so the line is numbered 1 or 2 whatever the columns have put into the
        // record.
        diamond.numGem_Id = i;
        base.diamonds.push_back(diamond);
        GemRecord gemstone = Filled(GemColumns(), 100 * i + 50);
        gemstone.numGem_Id = i;
        base.gemstones.push_back(gemstone);
        MetalRecord metal = Filled(MetalColumns(), 300 * i);
        metal.numMetal_Id = i;
        base.metals.push_back(metal);
        PearlRecord pearl = Filled(PearlColumns(), 400 * i);
        pearl.numPearl_Id = i;
        base.pearls.push_back(pearl);
        MiscRecord misc = Filled(MiscColumns(), 500 * i);
        misc.numMisc_Id = i;
        base.miscs.push_back(misc);
        WatchRecord watch = Filled(WatchColumns(), 600 * i);
        watch.numWatch_Id = i;
        base.watches.push_back(watch);
    }
    return base;
}

// The merge with every question answered `answer` and counted.
struct Merged {
    MergeOutcome outcome;
    std::vector<MergeQuestion> asked;
};

// Runs the merge with the three states in the order common start, this desk, other desk. Without
// an explicit answer each question gets true, which stands for keeping this desk's side.
Merged Merge(const AppraisalState& base, const AppraisalState& mine, const AppraisalState& theirs, bool answer = true)
{
    Merged run;
    run.outcome = MergeAppraisals(base, mine, theirs, {}, kFolder, [&](const MergeQuestion& q) {
        // Questions are kept in the order they are asked. The lambda writes into run by reference,
        // which holds because it is called while MergeAppraisals is running.
        run.asked.push_back(q);
        return answer;
    });
    return run;
}

// One record of a state: the appraisal's own (entry 0) or entry i of a component list.
template <class Record> struct Kind {
    const char* name;
    // Held by reference, so the map has to live at least as long as the Kind built on it.
    const columns::ColumnMap<Record>& map;
    std::vector<Record> AppraisalState::*list; // nullptr: the appraisal's own row
    Record& At(AppraisalState& s, std::size_t i) const
    {
        // For the appraisal the list pointer is null and must not be followed, so the choice is
        // made at compile time by the record type and the index is ignored.
        if constexpr (std::is_same_v<Record, JewelryRecord>) {
            return s.jewelry;
        } else {
            return (s.*list)[i];
        }
    }
    // Lets the lookup above serve constant states as well. The cast is used for reading, and the
    // result goes out as const again.
    const Record& At(const AppraisalState& s, std::size_t i) const { return At(const_cast<AppraisalState&>(s), i); }
};

std::string Where(const char* kind, const QString& column, const char* what)
{
    return std::string(kind) + " " + column.toStdString() + ": " + what;
}

// Every merged field of one kind, each case of a change on one side, on both, and beside another.
template <class Record>
void SweepColumns(const Kind<Record>& kind, std::map<std::string, int>& cases, int& columnsSwept)
{
    const AppraisalState base = Base();
    const std::size_t entry = kind.list == nullptr ? 0 : 1;
    const auto& map = kind.map;
    for (std::size_t c = 0; c < map.size(); ++c) {
        const columns::Column<Record>& column = map[c];
        // The exclusions hold for the appraisal's row alone; each column in a component's map is
        // swept.
        if (kind.list == nullptr && NotMerged(column.name)) {
            continue;
        }
        ++columnsSwept;
        const auto& m = column.member;
        // Another field of the same line: the next column that is not part of this one.
        const columns::Column<Record>* other = nullptr;
        // Starts at the next column and wraps round at the end: with 10 columns and c at 8, the
        // candidates are 9, 0, 1 and so on. Since d stays below the size, the column itself is not
        // reached.
        for (std::size_t d = 1; d < map.size() && other == nullptr; ++d) {
            const columns::Column<Record>& next = map[(c + d) % map.size()];
            // The partner must be a different field in the merge's sense. If one desk changed the
            // number and the other the text of the same choice, that would be a conflict with a
            // question, not two independent changes.
            if (UnitOf(next) != UnitOf(column) && !(kind.list == nullptr && NotMerged(next.name))) {
                other = &next;
            }
        }
        ASSERT_NE(other, nullptr) << column.name.toStdString();
        {
            AppraisalState mine = base;
            Change(kind.At(mine, entry), m, 1);
            const Merged run = Merge(base, mine, base);
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(mine, entry), m))
                << Where(kind.name, column.name, "mine only");
            EXPECT_TRUE(run.asked.empty()) << Where(kind.name, column.name, "mine only");
            // The list reports what the other desk did, so a change made here must not appear in
            // it.
            EXPECT_TRUE(run.outcome.theirChanges.isEmpty()) << Where(kind.name, column.name, "mine only");
            ++cases["one side: this desk's"];
        }
        {
            AppraisalState theirs = base;
            Change(kind.At(theirs, entry), m, 2);
            const Merged run = Merge(base, base, theirs);
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(theirs, entry), m))
                << Where(kind.name, column.name, "theirs only");
            EXPECT_TRUE(run.asked.empty()) << Where(kind.name, column.name, "theirs only");
            EXPECT_EQ(run.outcome.theirChanges.size(), 1) << Where(kind.name, column.name, "theirs only");
            if (kind.list != nullptr) {
                // The report has to carry the line number, 1 for the entry used here. value(0)
                // gives an empty text when the list is empty, so a missing report fails the check
                // and does not read past the end.
                EXPECT_TRUE(run.outcome.theirChanges.value(0).contains(QStringLiteral(" 1: ")))
                    << Where(kind.name, column.name, "theirs only named by its line");
            }
            ++cases["one side: the other desk's"];
        }
        // Goes through the same conflict with both answers, since a merge that ignored the answer
        // would still pass one of them.
        for (const bool answer : {true, false}) {
            AppraisalState mine = base;
            AppraisalState theirs = base;
            Change(kind.At(mine, entry), m, 1);
            Change(kind.At(theirs, entry), m, 2);
            const Merged run = Merge(base, mine, theirs, answer);
            // Stops here if the count is wrong, because the next line reads the first question.
            ASSERT_EQ(run.asked.size(), 1u) << Where(kind.name, column.name, "both");
            EXPECT_EQ(run.asked[0].kind, MergeQuestion::BothChanged) << Where(kind.name, column.name, "both");
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(answer ? mine : theirs, entry), m))
                << Where(kind.name, column.name, answer ? "both, mine kept" : "both, theirs taken");
            ++cases[answer ? "both, this desk's kept" : "both, the other desk's taken"];
        }
        {
            AppraisalState both = base;
            // Both sides carry the same new value, which differs from the start. The merge must
            // compare the sides with each other too, or it would ask about a change on which the
            // desks agree.
            Change(kind.At(both, entry), m, 3);
            const Merged run = Merge(base, both, both);
            EXPECT_TRUE(run.asked.empty()) << Where(kind.name, column.name, "both the same");
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(both, entry), m))
                << Where(kind.name, column.name, "both the same");
            ++cases["both to the same value"];
        }
        {
            AppraisalState mine = base;
            AppraisalState theirs = base;
            Change(kind.At(mine, entry), m, 1);
            Change(kind.At(theirs, entry), other->member, 2);
            const Merged run = Merge(base, mine, theirs);
            EXPECT_TRUE(run.asked.empty()) << Where(kind.name, column.name, "beside another field");
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(mine, entry), m))
                << Where(kind.name, column.name, "beside another field");
            // Checks the other desk's half as well; keeping this desk's whole line would satisfy
            // the check before it and lose their change.
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, entry), kind.At(theirs, entry), other->member))
                << Where(kind.name, column.name, "beside another field: theirs");
            ++cases["beside another field of the line"];
        }
        if (kind.list != nullptr) {
            AppraisalState mine = base;
            AppraisalState theirs = base;
            Change(kind.At(mine, 1), m, 1);
            Change(kind.At(theirs, 2), m, 2);
            const Merged run = Merge(base, mine, theirs);
            EXPECT_TRUE(run.asked.empty()) << Where(kind.name, column.name, "at another line");
            // Entry 0 and the two lines make 3. A merge that failed to pair the lines could append
            // copies, and the reads of entry 2 below need the size to be right.
            ASSERT_EQ((run.outcome.merged.*kind.list).size(), 3u) << Where(kind.name, column.name, "at another line");
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, 1), kind.At(mine, 1), m))
                << Where(kind.name, column.name, "at another line");
            EXPECT_TRUE(Same(kind.At(run.outcome.merged, 2), kind.At(theirs, 2), m))
                << Where(kind.name, column.name, "at another line: theirs");
            ++cases["the same field of another line"];
        }
    }
}

TEST(AppraisalMergeTest, EveryFieldOfTheAppraisalAndOfEachComponentMergesByWhichSideChangedIt)
{
    std::map<std::string, int> cases;
    int swept = 0;
    SweepColumns(Kind<JewelryRecord>{"Appraisal", StoredJewelryColumns(), nullptr}, cases, swept);
    SweepColumns(Kind<GemRecord>{"Diamond", GemColumns(), &AppraisalState::diamonds}, cases, swept);
    SweepColumns(Kind<GemRecord>{"Coloured stone", GemColumns(), &AppraisalState::gemstones}, cases, swept);
    SweepColumns(Kind<MetalRecord>{"Metal", MetalColumns(), &AppraisalState::metals}, cases, swept);
    SweepColumns(Kind<PearlRecord>{"Pearl", PearlColumns(), &AppraisalState::pearls}, cases, swept);
    SweepColumns(Kind<MiscRecord>{"Other item", MiscColumns(), &AppraisalState::miscs}, cases, swept);
    SweepColumns(Kind<WatchRecord>{"Watch", WatchColumns(), &AppraisalState::watches}, cases, swept);
    // The gem columns count twice because diamonds and coloured stones are swept as separate kinds
    // with the same map.
    const std::size_t all = StoredJewelryColumns().size() + 2 * GemColumns().size() + MetalColumns().size() +
                            PearlColumns().size() + MiscColumns().size() + WatchColumns().size();
    // Every column but the appraisal's keys (2), update stamp (4), change log and totals (10).
    EXPECT_EQ(static_cast<std::size_t>(swept) + 17, all);
    // Guards against maps that have lost their columns: with short maps the sum above would still
    // balance while little was tested.
    EXPECT_GT(swept, 200);
    for (const auto& [what, count] : cases) {
        // Each case runs once per swept column, except the one with another line, which the
        // appraisal has no lines for. The allowance of 100 covers the appraisal's own columns that
        // are missing from that count.
        EXPECT_GE(count, what == "the same field of another line" ? swept - 100 : swept) << what;
    }
}

// The entries of a tick list: a tick at each desk at different entries keeps both, one entry ticked
// differently at both is asked about.
template <class Record, std::size_t N>
void SweepFlags(const char* name, std::vector<Record> AppraisalState::*list, std::array<ChoiceFlag, N> Record::*flags,
                int& cases)
{
    const AppraisalState base = Base();
    // The return type is spelled out as a reference, because the assignments below must reach the
    // state itself; a deduced type would give a copy of the array.
    auto at = [&](AppraisalState& s) -> std::array<ChoiceFlag, N>& {
        if constexpr (std::is_same_v<Record, JewelryRecord>) {
            return s.jewelry.*flags;
        } else {
            return (s.*list)[1].*flags;
        }
    };
    for (std::size_t i = 0; i < N; ++i) {
        // The neighbouring entry, with the last one wrapping to the first: in a list of 4, entry 3
        // is paired with entry 0.
        const std::size_t j = (i + 1) % N;
        AppraisalState mine = base;
        AppraisalState theirs = base;
        at(mine)[i] = {1, QStringLiteral("mine")};
        if (j != i) {
            at(theirs)[j] = {1, QStringLiteral("theirs")};
        }
        Merged run = Merge(base, mine, theirs);
        EXPECT_TRUE(run.asked.empty()) << name << " entry " << i;
        EXPECT_EQ(at(run.outcome.merged)[i], at(mine)[i]) << name << " entry " << i;
        EXPECT_EQ(at(run.outcome.merged)[j], at(theirs)[j]) << name << " entry " << j;
        // The other desk now has both entries changed, but entry j is still untouched here.
        // Exactly one question is therefore expected, about entry i, and the answer false takes
        // their tick.
        at(theirs)[i] = {1, QStringLiteral("theirs too")};
        run = Merge(base, mine, theirs, false);
        EXPECT_EQ(run.asked.size(), 1u) << name << " entry " << i << " at both";
        EXPECT_EQ(at(run.outcome.merged)[i], at(theirs)[i]) << name << " entry " << i << " at both";
        // Two merges were run for this entry, one without a conflict and one with.
        cases += 2;
    }
}

TEST(AppraisalMergeTest, EveryEntryOfEachTickListMergesOnItsOwn)
{
    int cases = 0;
    // The record type is given explicitly because it cannot be deduced from nullptr; the length of
    // the array still comes from the last pointer.
    SweepFlags<JewelryRecord>("instrument", nullptr, &JewelryRecord::arrInstruments, cases);
    SweepFlags("diamond enhancement", &AppraisalState::diamonds, &GemRecord::arrGemEnhancements, cases);
    SweepFlags("girdle", &AppraisalState::gemstones, &GemRecord::arrGirdles, cases);
    SweepFlags("precious metal", &AppraisalState::metals, &MetalRecord::arrPreciousMetals, cases);
    SweepFlags("pearl enhancement", &AppraisalState::pearls, &PearlRecord::arrPearlEnhancements, cases);
    SweepFlags("watch display", &AppraisalState::watches, &WatchRecord::arrWatchDisplays, cases);
    SweepFlags("watch numbering", &AppraisalState::watches, &WatchRecord::arrWatchNumbering, cases);
    SweepFlags("watch band", &AppraisalState::watches, &WatchRecord::arrWatchBands, cases);
    SweepFlags("watch feature", &AppraisalState::watches, &WatchRecord::arrWatchFeatures, cases);
    SweepFlags("watch diamonds", &AppraisalState::watches, &WatchRecord::arrWatchDiamonds, cases);
    SweepFlags("watch gemstones", &AppraisalState::watches, &WatchRecord::arrWatchGemstones, cases);
    // At two cases per entry, this asks for more than 30 entries over the lists together, so lists
    // that shrank to almost nothing would be noticed.
    EXPECT_GT(cases, 60);
}

// Lines added, removed and changed: added at both desks, both kept; removed at one desk and changed at
// the other, asked; removed at one and untouched at the other, gone unasked.
TEST(AppraisalMergeTest, LinesAddedAtBothDesksAreKeptAndARemovedLineTheOtherChangedIsAskedAbout)
{
    const AppraisalState base = Base();
    {
        AppraisalState mine = base;
        AppraisalState theirs = base;
        PhotoRecord front;
        front.txtPicture = QStringLiteral("/pictures/front.jpg");
        PhotoRecord back;
        back.txtPicture = kFolder + QStringLiteral("7_41_3.jpg");
        mine.photos.push_back(front);
        theirs.photos.push_back(back);
        const Merged run = Merge(base, mine, theirs);
        EXPECT_TRUE(run.asked.empty());
        // Entry 0, the two photos from the start and one added at each desk make 5. The new ones
        // follow the old, this desk's before the other's, as the next two checks require.
        ASSERT_EQ(run.outcome.merged.photos.size(), 5u);
        EXPECT_EQ(run.outcome.merged.photos[3].txtPicture, front.txtPicture);
        EXPECT_EQ(run.outcome.merged.photos[4].txtPicture, back.txtPicture);
        EXPECT_TRUE(run.outcome.theirChanges.join(' ').contains(QStringLiteral("Photo added")));
    }
    // A line removed at one desk that the other changed, either way round, each answer.
    for (const bool theirsRemoved : {true, false}) {
        AppraisalState changed = base;
        AppraisalState removed = base;
        changed.metals[2].txtPurity = QStringLiteral("18K");
        removed.metals.erase(removed.metals.begin() + 2);
        for (const bool yes : {true, false}) {
            // Swaps the places of the two states, so the same pair is tried with the removal at
            // the other desk and then at this one. The question's kind has to tell the two
            // situations apart.
            const Merged run = theirsRemoved ? Merge(base, changed, removed, yes) : Merge(base, removed, changed, yes);
            ASSERT_EQ(run.asked.size(), 1u);
            EXPECT_EQ(run.asked[0].kind,
                      theirsRemoved ? MergeQuestion::TheirsRemovedMine : MergeQuestion::MineRemovedTheirs);
            // Yes keeps this desk's side: its changed line, or its removal.
            EXPECT_EQ(run.outcome.merged.metals.size(), yes == theirsRemoved ? 3u : 2u);
        }
    }
    {
        AppraisalState mine = base;
        AppraisalState theirs = base;
        // Neither desk changed the line that the other removed, so both removals go through
        // without a question, and the text edited on the appraisal survives beside them.
        theirs.diamonds.erase(theirs.diamonds.begin() + 1);
        mine.pearls.erase(mine.pearls.begin() + 2);
        mine.jewelry.txtDesc = QStringLiteral("mine");
        const Merged run = Merge(base, mine, theirs);
        EXPECT_TRUE(run.asked.empty());
        EXPECT_EQ(run.outcome.merged.diamonds.size(), 2u);
        // The remaining line moves up to position 1 but keeps its number 2; position and number
        // need not agree after a merge.
        EXPECT_EQ(run.outcome.merged.diamonds[1].numGem_Id, 2);
        EXPECT_EQ(run.outcome.merged.pearls.size(), 2u);
        EXPECT_EQ(run.outcome.merged.jewelry.txtDesc, QStringLiteral("mine"));
        // The removed line is named by its kind and its number from before the merge.
        EXPECT_TRUE(run.outcome.theirChanges.contains(QStringLiteral("Diamond 1 removed")));
    }
}

// The totals: the other desk's price of one line and this desk's of another give totals neither had,
// from the valuation the program installs.
TEST(AppraisalMergeTest, TotalsOfMergedLinesComeFromTheInstalledValuation)
{
    const AppraisalState base = Base();
    AppraisalState mine = base;
    AppraisalState theirs = base;
    mine.metals[1].numRetail_Price = 350;
    theirs.diamonds[1].numRetail_Price = 1500;
    auto sum = [](const JewelryRecord& jewelry, const AppraisalState& lines) {
        JewelryRecord valued = jewelry;
        float total = 0;
        // Starts at 1 because entry 0 is not a line; a price there must not count towards the
        // total.
        for (std::size_t i = 1; i < lines.metals.size(); ++i) {
            total += lines.metals[i].numRetail_Price;
        }
        for (std::size_t i = 1; i < lines.diamonds.size(); ++i) {
            total += lines.diamonds[i].numRetail_Price;
        }
        valued.numGrand_Total_Value = total;
        return valued;
    };
    const MergeValuation previous = SetMergeValuation(sum);
    const Merged run = Merge(base, mine, theirs);
    // Put back straight after the merge, since the valuation is shared by the whole program and
    // later tests would otherwise be valued by this one.
    SetMergeValuation(previous);
    EXPECT_TRUE(run.asked.empty());
    // Valuing the merged state again must give the total already stored in it. An exact comparison
    // of floats works here because both sides add the same prices in the same order.
    EXPECT_EQ(run.outcome.merged.jewelry.numGrand_Total_Value,
              sum(run.outcome.merged.jewelry, run.outcome.merged).numGrand_Total_Value);
    EXPECT_EQ(run.outcome.merged.metals[1].numRetail_Price, 350.0f);
    EXPECT_EQ(run.outcome.merged.diamonds[1].numRetail_Price, 1500.0f);
}

} // namespace
} // namespace mergetest
