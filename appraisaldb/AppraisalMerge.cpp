/*
 * Merges two versions of an appraisal that grew from the same base. The fields of a record type
 * become a table of units, closures that compare, copy and show one value, and the merge walks
 * these tables without knowing the fields. MergeAppraisals first gives the pictures of base and
 * mine their stored names, then merges the appraisal's own fields, then each component list, and
 * settles the totals last, because they depend on the merged lines. Lists are first aligned with
 * the base by score, then merged pair by pair. The unit tables are built on first use and kept;
 * the installed valuation is the other state that outlives a call.
 */
#include "appraisaldb/AppraisalMerge.h"

#include "appraisaldb/RecordColumns.h"

#include <QSet>

#include <algorithm>
#include <span>

namespace appraisaldb {

namespace {

// One thing the user changes on its own: a field (a choice's number and text together), an entry of a
// tick list, a plot, a stone's photo.
template <class Record> struct Unit {
    QString name;
    // Decides whether a side changed the value. The text from shown is for messages and plays no
    // part in comparing.
    std::function<bool(const Record&, const Record&)> same;
    std::function<void(Record&, const Record&)> take;
    std::function<QString(const Record&)> shown;
    bool derived = false; // a total the valuation computes from the rest
};
template <class Record> using Units = std::vector<Unit<Record>>;

// "Retail_Price" -> "retail price", "CutMethod" -> "cut method".
QString Words(const QString& stem)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("desc"), QStringLiteral("description")},
        {QStringLiteral("hiddennotes"), QStringLiteral("hidden notes")},
        {QStringLiteral("certno"), QStringLiteral("certificate number")},
        {QStringLiteral("jewelry"), QStringLiteral("jewelry type")},
        {QStringLiteral("stone"), QStringLiteral("stone kind")},
        {QStringLiteral("picture"), QStringLiteral("picture")},
    };
    // The names that splitting would get wrong are looked up first, by the whole stem in lower
    // case.
    const auto found = named.constFind(stem.toLower());
    if (found != named.constEnd()) {
        return found.value();
    }
    QString words;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem[i];
        // A capital gets a space before it only after a lower-case letter. In "Retail_Price" the P
        // follows the underscore, which has already become the space, and a run of capitals such
        // as "ID" stays one word.
        if (c == QLatin1Char('_')) {
            words += QLatin1Char(' ');
        } else if (c.isUpper() && i > 0 && stem[i - 1].isLower()) {
            words += QLatin1Char(' ');
            words += c;
        } else {
            words += c;
        }
    }
    return words.toLower().simplified();
}

// Cuts the three-letter type prefix, so numTax_Percent and txtTax_Percent both give "Tax_Percent"
// and land in one unit. A name without either prefix comes back whole.
QString Stem(const QString& column)
{
    if (column.startsWith(QLatin1String("num"), Qt::CaseInsensitive) ||
        column.startsWith(QLatin1String("txt"), Qt::CaseInsensitive)) {
        return column.mid(3);
    }
    return column;
}

QString NumberText(double value)
{
    // Nine significant digits without trailing zeros: 1250.50 is shown as "1250.5", and
    // 1234567.891 as "1234567.89".
    return QString::number(value, 'g', 9);
}

template <class Record> QString MemberText(const Record& record, const columns::Member<Record>& member)
{
    // The variant holds a pointer to member; its field type picks the branch at compile time, so
    // text is returned as it is and every other type goes through double.
    return std::visit(
        [&](auto field) -> QString {
            using Field = std::remove_cvref_t<decltype(record.*field)>;
            if constexpr (std::is_same_v<Field, QString>) {
                return record.*field;
            } else {
                return NumberText(static_cast<double>(record.*field));
            }
        },
        member);
}

template <class Record> bool SameMember(const Record& a, const Record& b, const columns::Member<Record>& member)
{
    // Exact equality with no tolerance: a difference in letter case or in the last bit of a number
    // counts as a change.
    return std::visit([&](auto field) { return a.*field == b.*field; }, member);
}

template <class Record> void TakeMember(Record& to, const Record& from, const columns::Member<Record>& member)
{
    std::visit([&](auto field) { to.*field = from.*field; }, member);
}

struct ColumnRules {
    QSet<QString> skipped;          // columns (lower case) not merged here
    QSet<QString> derived;          // stems (lower case) of computed totals
    QHash<QString, QString> joined; // stems (lower case) that are one field with another: stem -> its name
};

// The columns of a map as units, the number and text of one stem together.
template <class Record>
void AddColumnUnits(Units<Record>& units, const columns::ColumnMap<Record>& map, const ColumnRules& rules = {})
{
    struct Group {
        QString name;
        std::vector<columns::Member<Record>> members;
        // Index of the member whose value stands for the group in questions. The first member
        // serves until a txt column joins, as its text is what the user knows.
        int shownMember = 0;
        bool derived = false;
    };
    std::vector<Group> groups;
    QHash<QString, std::size_t> byStem;
    for (const columns::Column<Record>& column : map) {
        if (rules.skipped.contains(column.name.toLower())) {
            continue;
        }
        const QString stem = Stem(column.name).toLower();
        // Joined stems share one key, so year, month, day and date become the single unit
        // "appraisal date". It is compared, asked about and taken as a whole, which keeps a merge
        // from mixing the day of one side with the month of the other.
        const QString key = rules.joined.contains(stem) ? rules.joined.value(stem) : stem;
        auto found = byStem.constFind(key);
        if (found == byStem.constEnd()) {
            // The map holds indexes, not pointers, because groups may move its elements as it
            // grows. The size is read before the push, so it is the index of the new group.
            found = byStem.insert(key, groups.size());
            groups.push_back({rules.joined.contains(stem) ? key : Words(Stem(column.name)), {}, 0,
                              rules.derived.contains(stem)});
        }
        Group& group = groups[found.value()];
        // For the appraisal date the columns come as numYear, numMonth, numDay, txtDate, so this
        // sets 3 and the question shows the date text instead of the year.
        if (column.name.startsWith(QLatin1String("txt"), Qt::CaseInsensitive)) {
            group.shownMember = static_cast<int>(group.members.size());
        }
        group.members.push_back(column.member);
    }
    for (const Group& group : groups) {
        // Copied for the lambdas to capture by value: the units live on in static tables after
        // groups is gone.
        const auto members = group.members;
        const auto shown = members[static_cast<std::size_t>(group.shownMember)];
        units.push_back({group.name,
                         [members](const Record& a, const Record& b) {
                             return std::all_of(members.begin(), members.end(),
                                                [&](const auto& m) { return SameMember(a, b, m); });
                         },
                         [members](Record& to, const Record& from) {
                             for (const auto& m : members) {
                                 TakeMember(to, from, m);
                             }
                         },
                         [shown](const Record& r) { return MemberText(r, shown); }, group.derived});
    }
}

QString FlagText(const ChoiceFlag& flag)
{
    // The number alone decides whether an entry is ticked; a text left beside a zero is not shown.
    if (flag.num == 0) {
        return QStringLiteral("not ticked");
    }
    return flag.txt.isEmpty() ? QStringLiteral("ticked") : flag.txt;
}

// Each entry of a tick list as a unit of its own: ticks made on both sides at different entries are kept.
template <class Record, std::size_t N>
void AddFlagUnits(Units<Record>& units, std::array<ChoiceFlag, N> Record::*list, const QString& listName,
                  const std::array<QStringView, N>& captions)
{
    // The shared N makes the compiler refuse a caption table whose length differs from the list's.
    // The lambdas capture the index by value, since they run long after this loop.
    for (std::size_t i = 0; i < N; ++i) {
        units.push_back({listName + QStringLiteral(": ") + captions[i].toString(),
                         [list, i](const Record& a, const Record& b) { return (a.*list)[i] == (b.*list)[i]; },
                         [list, i](Record& to, const Record& from) { (to.*list)[i] = (from.*list)[i]; },
                         [list, i](const Record& r) { return FlagText((r.*list)[i]); }});
    }
}

bool SameMarks(const std::array<InclBlemEntry, kInclBlemCount>& a, const std::array<InclBlemEntry, kInclBlemCount>& b)
{
    // Marks are compared slot by slot, position included. Moving a mark on the chart, or the same
    // marks in another order, therefore counts as a change of the plot.
    return std::equal(a.begin(), a.end(), b.begin(), [](const InclBlemEntry& x, const InclBlemEntry& y) {
        return x.numIncl_Blem == y.numIncl_Blem && x.txtIncl_Blem_Code == y.txtIncl_Blem_Code &&
               x.txtIncl_Blem == y.txtIncl_Blem && x.numChart_Type == y.numChart_Type &&
               x.numIncl_Blem_Top == y.numIncl_Blem_Top && x.numIncl_Blem_Left == y.numIncl_Blem_Left;
    });
}

int MarkCount(const std::array<InclBlemEntry, kInclBlemCount>& marks)
{
    return static_cast<int>(std::count_if(marks.begin(), marks.end(), [](const InclBlemEntry& e) {
        return e.numIncl_Blem >= 0 && !e.txtIncl_Blem_Code.isEmpty();
    }));
}

bool SamePhoto(const PhotoRecord& a, const PhotoRecord& b)
{
    // The path is compared as text. This works across versions because CarryPictures has already
    // put base and mine into the names the stored version uses.
    return a.txtPicture == b.txtPicture && a.txtDesc == b.txtDesc && a.txtHiddenNotes == b.txtHiddenNotes;
}

QString FileNameOf(const QString& path)
{
    // Takes what follows the last separator of either kind. With no separator both searches give
    // -1, so the cut starts at 0 and the whole string is returned.
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString PhotoText(const PhotoRecord& photo)
{
    if (photo.txtPicture.isEmpty()) {
        return QStringLiteral("no picture");
    }
    return photo.txtDesc.isEmpty() ? FileNameOf(photo.txtPicture)
                                   : FileNameOf(photo.txtPicture) + QStringLiteral(" (") + photo.txtDesc +
                                         QLatin1Char(')');
}

template <class Record> void AddPlotUnits(Units<Record>& units)
{
    // Other record types lack these members; the compile-time test keeps the body from being built
    // for them.
    if constexpr (std::is_same_v<Record, GemRecord>) {
        for (const auto& plot : {std::pair{&GemRecord::arrInclusions, QStringLiteral("inclusion plot")},
                                 std::pair{&GemRecord::arrBlemishes, QStringLiteral("blemish plot")}}) {
            const auto list = plot.first;
            const QString& name = plot.second;
            // A plot is taken whole. Marks added on both sides are not combined as ticks are: if
            // both sides changed the plot differently, the user picks one of the two.
            units.push_back({name, [list](const GemRecord& a, const GemRecord& b) { return SameMarks(a.*list, b.*list); },
                             [list](GemRecord& to, const GemRecord& from) { to.*list = from.*list; },
                             [list](const GemRecord& r) {
                                 return QStringLiteral("%1 marks").arg(MarkCount(r.*list));
                             }});
        }
        for (std::size_t k = 0; k < kGemPhotoCount; ++k) {
            units.push_back({QStringLiteral("photo %1").arg(k + 1),
                             [k](const GemRecord& a, const GemRecord& b) {
                                 return SamePhoto(a.arrGemPhotos[k], b.arrGemPhotos[k]);
                             },
                             [k](GemRecord& to, const GemRecord& from) { to.arrGemPhotos[k] = from.arrGemPhotos[k]; },
                             [k](const GemRecord& r) { return PhotoText(r.arrGemPhotos[k]); }});
        }
    }
}

const Units<JewelryRecord>& JewelryUnits()
{
    static const Units<JewelryRecord> units = [] {
        Units<JewelryRecord> u;
        ColumnRules rules;
        // The keys and what each save writes of its own (update date, appraiser, change log).
        for (const char* column : {"numClient_Id", "numJewelry_ID", "numU_Year", "numU_Month", "numU_Day",
                                   "txtU_Appraiser_Name", "txtChangeLog"}) {
            // Lower case because AddColumnUnits looks columns up that way. MergeAppraisals sets
            // these fields itself from the stored version.
            rules.skipped.insert(QString::fromLatin1(column).toLower());
        }
        // Without this, two sides that edit different stones would both have changed the grand
        // total, and the user would be asked about a figure that is right on neither side. Derived
        // units are passed over when comparing and are filled in by TakeTotals at the end.
        for (const char* stem : {"diamonds_total_value", "gemstones_total_value", "metals_total_value",
                                 "pearls_total_value", "watches_total_value", "miscs_total_value", "tax", "tax2",
                                 "before_tax_value", "grand_total_value"}) {
            rules.derived.insert(QString::fromLatin1(stem));
        }
        for (const char* stem : {"year", "month", "day", "date"}) {
            rules.joined.insert(QString::fromLatin1(stem), QStringLiteral("appraisal date"));
        }
        AddColumnUnits(u, StoredJewelryColumns(), rules);
        for (std::size_t i = 0; i < kPrintedComponentCount; ++i) {
            u.push_back({QStringLiteral("printed: ") + kPrintedComponentCaptions[i].toString(),
                         [i](const JewelryRecord& a, const JewelryRecord& b) {
                             return a.arrPrintedComponents[i] == b.arrPrintedComponents[i];
                         },
                         [i](JewelryRecord& to, const JewelryRecord& from) {
                             to.arrPrintedComponents[i] = from.arrPrintedComponents[i];
                         },
                         [i](const JewelryRecord& r) {
                             return r.arrPrintedComponents[i] != 0 ? QStringLiteral("ticked")
                                                                   : QStringLiteral("not ticked");
                         }});
        }
        AddFlagUnits(u, &JewelryRecord::arrInstruments, QStringLiteral("instrument"), kInstrumentCaptions);
        return u;
    }();
    return units;
}

template <class Record> struct ListKind {
    QString name;
    Units<Record> units;
    // Null for a kind without ids (photos), which Align then matches by fields and order alone.
    int32_t Record::*id = nullptr;
    // A short text that names the entry in questions and in the list of additions. It may be
    // empty.
    std::function<QString(const Record&)> describe;
};

const ListKind<GemRecord>& StoneKind(bool diamonds)
{
    auto make = [](const QString& name) {
        ListKind<GemRecord> kind{name, {}, &GemRecord::numGem_Id,
                                 [](const GemRecord& g) { return (g.txtStone + QLatin1Char(' ') + g.txtShape).trimmed(); }};
        AddColumnUnits(kind.units, GemColumns());
        AddFlagUnits(kind.units, &GemRecord::arrGemEnhancements, QStringLiteral("enhancement"), kGemEnhancementCaptions);
        AddFlagUnits(kind.units, &GemRecord::arrGirdles, QStringLiteral("girdle"), kGirdleCaptions);
        AddPlotUnits(kind.units);
        return kind;
    };
    // Diamonds and coloured stones share the record type and units but need their own names for
    // messages, hence two tables. Both are built at the first call, whichever is asked for.
    static const ListKind<GemRecord> diamond = make(QStringLiteral("Diamond"));
    static const ListKind<GemRecord> gemstone = make(QStringLiteral("Coloured stone"));
    return diamonds ? diamond : gemstone;
}

const ListKind<MetalRecord>& MetalKind()
{
    static const ListKind<MetalRecord> kind = [] {
        ListKind<MetalRecord> k{QStringLiteral("Metal"), {}, &MetalRecord::numMetal_Id, [](const MetalRecord& m) {
                                    return (m.txtPurity + QLatin1Char(' ') + m.txtColor).trimmed();
                                }};
        AddColumnUnits(k.units, MetalColumns());
        AddFlagUnits(k.units, &MetalRecord::arrPreciousMetals, QStringLiteral("metal"), kPreciousMetalCaptions);
        return k;
    }();
    return kind;
}

const ListKind<PearlRecord>& PearlKind()
{
    static const ListKind<PearlRecord> kind = [] {
        ListKind<PearlRecord> k{QStringLiteral("Pearl"), {}, &PearlRecord::numPearl_Id,
                                [](const PearlRecord& p) { return p.txtComposition; }};
        AddColumnUnits(k.units, PearlColumns());
        AddFlagUnits(k.units, &PearlRecord::arrPearlEnhancements, QStringLiteral("enhancement"),
                     kPearlEnhancementCaptions);
        return k;
    }();
    return kind;
}

const ListKind<MiscRecord>& MiscKind()
{
    static const ListKind<MiscRecord> kind = [] {
        ListKind<MiscRecord> k{QStringLiteral("Other item"), {}, &MiscRecord::numMisc_Id,
                               [](const MiscRecord& m) { return m.txtDesc.left(40); }};
        AddColumnUnits(k.units, MiscColumns());
        return k;
    }();
    return kind;
}

const ListKind<WatchRecord>& WatchKind()
{
    static const ListKind<WatchRecord> kind = [] {
        ListKind<WatchRecord> k{QStringLiteral("Watch"), {}, &WatchRecord::numWatch_Id,
                                [](const WatchRecord& w) { return (w.txtBrand + QLatin1Char(' ') + w.txtModel).trimmed(); }};
        AddColumnUnits(k.units, WatchColumns());
        AddFlagUnits(k.units, &WatchRecord::arrWatchDisplays, QStringLiteral("display"), kWatchDisplayCaptions);
        AddFlagUnits(k.units, &WatchRecord::arrWatchNumbering, QStringLiteral("numbering"), kWatchNumberingCaptions);
        AddFlagUnits(k.units, &WatchRecord::arrWatchBands, QStringLiteral("band"), kWatchBandCaptions);
        AddFlagUnits(k.units, &WatchRecord::arrWatchFeatures, QStringLiteral("feature"), kWatchFeatureCaptions);
        AddFlagUnits(k.units, &WatchRecord::arrWatchDiamonds, QStringLiteral("diamonds on"), kWatchStonePlaceCaptions);
        AddFlagUnits(k.units, &WatchRecord::arrWatchGemstones, QStringLiteral("coloured stones on"),
                     kWatchStonePlaceCaptions);
        return k;
    }();
    return kind;
}

const ListKind<PhotoRecord>& PhotoKind()
{
    static const ListKind<PhotoRecord> kind = [] {
        ListKind<PhotoRecord> k{QStringLiteral("Photo"), {}, nullptr, PhotoText};
        for (const auto& field : {std::pair{&PhotoRecord::txtPicture, QStringLiteral("picture")},
                                  std::pair{&PhotoRecord::txtDesc, QStringLiteral("description")},
                                  std::pair{&PhotoRecord::txtHiddenNotes, QStringLiteral("hidden notes")}}) {
            const auto member = field.first;
            const QString name = field.second;
            // Here each field of a photo is a unit of its own, so a description changed on one
            // side and hidden notes on the other both survive. A stone's photo is one unit
            // instead.
            k.units.push_back({name, [member](const PhotoRecord& a, const PhotoRecord& b) { return a.*member == b.*member; },
                               [member](PhotoRecord& to, const PhotoRecord& from) { to.*member = from.*member; },
                               [member, name](const PhotoRecord& r) {
                                   return name == QLatin1String("picture") ? FileNameOf(r.*member) : r.*member;
                               }});
        }
        return k;
    }();
    return kind;
}

struct Context {
    // Held by reference, so the caller's function must outlive the merge.
    const MergeAsk& ask;
    QStringList changes;
};

template <class Record> bool SameRecord(const Record& a, const Record& b, const Units<Record>& units)
{
    // Totals are left out: a record whose computed values alone differ counts as unchanged.
    return std::all_of(units.begin(), units.end(), [&](const Unit<Record>& u) { return u.derived || u.same(a, b); });
}

QString Titled(const QString& what, const QString& unit)
{
    // The appraisal's own fields have no component to name, so "description" becomes
    // "Description", while a metal's field reads "Metal 1: color".
    if (what.isEmpty()) {
        return unit.isEmpty() ? unit : unit.left(1).toUpper() + unit.mid(1);
    }
    return what + QStringLiteral(": ") + unit;
}

// Field by field; starts from mine, so what is not stored (print values) stays mine.
template <class Record>
Record MergeRecord(const Record& base, const Record& mine, const Record& theirs, const Units<Record>& units,
                   const QString& what, Context& context)
{
    Record merged = mine;
    for (const Unit<Record>& unit : units) {
        // What theirs left alone stays as mine has it, changed or not, so from here on theirs did
        // change the unit.
        if (unit.derived || unit.same(base, theirs)) {
            continue;
        }
        // Noted before the question, so the list tells of the other program's change even when the
        // user keeps mine.
        context.changes << Titled(what, unit.name);
        // The order of the tests limits the questions. With base 100 and theirs 150, mine at 100
        // or at 150 gives 150 unasked; mine at 120 asks, and Yes keeps 120 while No takes 150.
        if (unit.same(base, mine) || unit.same(mine, theirs) ||
            !context.ask({MergeQuestion::BothChanged, Titled(what, unit.name), unit.shown(mine), unit.shown(theirs)})) {
            unit.take(merged, theirs);
        }
    }
    return merged;
}

// For each base entry 1..n, the entry of other (1..k) it became, 0 for none: the order kept, as many and
// as alike as can be; entries with the same id (ids this program kept) belong together.
template <class Record>
std::vector<std::size_t> Align(const std::vector<Record>& base, const std::vector<Record>& other,
                               const ListKind<Record>& kind, bool byId)
{
    // Entries count from 1 and slot 0 holds none. Every list must have that slot, because the
    // subtraction would wrap round on an empty vector.
    const std::size_t n = base.size() - 1;
    const std::size_t k = other.size() - 1;
    std::vector<std::vector<double>> score(n + 1, std::vector<double>(k + 1, 0.0));
    const auto counted = static_cast<double>(
        std::count_if(kind.units.begin(), kind.units.end(), [](const Unit<Record>& u) { return !u.derived; }));
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= k; ++j) {
            double same = 0;
            for (const Unit<Record>& unit : kind.units) {
                if (!unit.derived && unit.same(base[i], other[j])) {
                    same += 1;
                }
            }
            double s = counted > 0 ? same / counted : 1.0;
            // A shared id adds a full point, which lifts the pair over the 0.5 limit however much
            // its fields differ. Id 0 is no id and never counts as a match.
            if (byId && kind.id != nullptr && base[i].*kind.id == other[j].*kind.id && base[i].*kind.id != 0) {
                s += 1.0;
            }
            // Half of the units must agree, otherwise -1 bars the pair. A photo has three units:
            // with a new file but the same description and notes it scores 2/3 and is still the
            // same entry, while one unit alike gives 1/3 and it is not.
            score[i][j] = s >= 0.5 ? s : -1.0;
        }
    }
    // best[i][j] is the highest total score for the first i base entries against the first j of
    // other. Row and column 0 stay 0, for nothing left to match.
    std::vector<std::vector<double>> best(n + 1, std::vector<double>(k + 1, 0.0));
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= k; ++j) {
            best[i][j] = std::max(best[i - 1][j], best[i][j - 1]);
            if (score[i][j] >= 0) {
                // Pairing i with j builds on the best of what comes before both, so matched pairs
                // never cross. If A, B became B, A and the two are unlike, one is matched and the
                // other counts as removed and added.
                best[i][j] = std::max(best[i][j], best[i - 1][j - 1] + score[i][j]);
            }
        }
    }
    std::vector<std::size_t> match(n + 1, 0);
    // Walks back from the full lists to find which choices gave the best total. With base A, B and
    // other B alone, where A and B are unlike, the walk starts at (2, 1), matches B with entry 1
    // and stops at j = 0, so A keeps 0 and counts as removed.
    for (std::size_t i = n, j = k; i > 0 && j > 0;) {
        if (score[i][j] >= 0 && best[i][j] == best[i - 1][j - 1] + score[i][j]) {
            match[i] = j;
            --i;
            --j;
        } else if (best[i][j] == best[i - 1][j]) {
            --i;
        } else {
            --j;
        }
    }
    return match;
}

template <class Record>
std::vector<Record> MergeList(const std::vector<Record>& base, const std::vector<Record>& mine,
                              const std::vector<Record>& theirs, const ListKind<Record>& kind, Context& context)
{
    // Ids help for mine only. The entries of theirs are matched by fields and order, so an equal
    // id there gives no advantage.
    const std::vector<std::size_t> mineOf = Align(base, mine, kind, true);
    const std::vector<std::size_t> theirsOf = Align(base, theirs, kind, false);
    std::vector<std::size_t> baseOfMine(mine.size(), 0);
    std::vector<std::size_t> baseOfTheirs(theirs.size(), 0);
    // The key is the place in the merged list: the base index for entries the base had, a fraction
    // above it for added ones.
    struct Placed {
        double key;
        Record record;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 1; i < base.size(); ++i) {
        const std::size_t m = mineOf[i];
        const std::size_t t = theirsOf[i];
        // An unmatched entry has m or t 0 and writes to slot 0, which addNew never reads. What is
        // still 0 from slot 1 on was added on that side.
        baseOfMine[m] = i;
        baseOfTheirs[t] = i;
        const QString what = kind.name + QLatin1Char(' ') + QString::number(i);
        const double key = static_cast<double>(i);
        if (m != 0 && t != 0) {
            Record merged = MergeRecord(base[i], mine[m], theirs[t], kind.units, what, context);
            if (kind.id != nullptr) {
                merged.*kind.id = theirs[t].*kind.id; // the id the stored version knows it by
            }
            placed.push_back({key, std::move(merged)});
        } else if (m != 0) {
            context.changes << what + QStringLiteral(" removed");
            // Gone from theirs: an entry mine never touched is dropped without a question, and a
            // changed one is kept only if the user says Yes.
            if (!SameRecord(base[i], mine[m], kind.units) &&
                context.ask({MergeQuestion::TheirsRemovedMine, what, kind.describe(mine[m]), QString()})) {
                placed.push_back({key, mine[m]});
            }
        } else if (t != 0 && !SameRecord(base[i], theirs[t], kind.units)) {
            // Removed in mine but changed in theirs. An entry theirs left alone goes silently, as
            // does one both sides removed.
            for (const Unit<Record>& unit : kind.units) {
                if (!unit.derived && !unit.same(base[i], theirs[t])) {
                    context.changes << Titled(what, unit.name);
                }
            }
            // Yes confirms the removal here, so the entry is put back on No, the reverse of the
            // question above.
            if (!context.ask({MergeQuestion::MineRemovedTheirs, what, QString(), kind.describe(theirs[t])})) {
                placed.push_back({key, theirs[t]});
            }
        }
    }
    // Entries added on one side go after the entry they followed there.
    auto addNew = [&](const std::vector<Record>& side, const std::vector<std::size_t>& baseOf, double offset,
                      bool told) {
        // Base index of the last matched entry before this one on the same side. 0 places an
        // addition ahead of everything from the base.
        std::size_t previous = 0;
        for (std::size_t j = 1; j < side.size(); ++j) {
            if (baseOf[j] != 0) {
                previous = baseOf[j];
                continue;
            }
            // Only additions in theirs are news to the user.
            if (told) {
                const QString described = kind.describe(side[j]);
                context.changes << kind.name + QStringLiteral(" added") +
                                       (described.isEmpty() ? QString() : QStringLiteral(" (") + described + ')');
            }
            // If both sides add an entry at place 2, right after base entry 1, mine gets 1.250002
            // and theirs 1.500002, so both come before base entry 2, mine first. The term with j
            // keeps several additions after the same entry in their order.
            placed.push_back({static_cast<double>(previous) + offset + static_cast<double>(j) * 1e-6, side[j]});
        }
    };
    addNew(mine, baseOfMine, 0.25, false);
    addNew(theirs, baseOfTheirs, 0.5, true);
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });
    // Puts back the slot 0 that the numbering from 1 relies on.
    std::vector<Record> merged{mine.front()};
    for (Placed& p : placed) {
        merged.push_back(std::move(p.record));
    }
    return merged;
}

// The photo paths of a version in the names the stored version gave the same files.
void CarryPictures(AppraisalState& state, const QHash<QString, QString>& carried, const QString& folder)
{
    if (carried.isEmpty()) {
        return;
    }
    auto carry = [&](PhotoRecord& photo) {
        // A picture from outside the folder has not been stored yet, so it has no new name to
        // take.
        if (!photo.txtPicture.startsWith(folder)) {
            return;
        }
        // The map holds names without the folder. If it leads from "a.jpg" to "b.jpg", the path
        // folder + "a.jpg" becomes folder + "b.jpg"; a name it lacks stays as it is.
        const auto to = carried.constFind(photo.txtPicture.mid(folder.size()));
        if (to != carried.constEnd()) {
            photo.txtPicture = folder + to.value();
        }
    };
    for (std::size_t i = 1; i < state.photos.size(); ++i) {
        carry(state.photos[i]);
    }
    for (std::vector<GemRecord>* stones : {&state.diamonds, &state.gemstones}) {
        for (std::size_t i = 1; i < stones->size(); ++i) {
            for (PhotoRecord& photo : (*stones)[i].arrGemPhotos) {
                carry(photo);
            }
        }
    }
}

template <class Record> bool SamePrices(const std::vector<Record>& a, const std::vector<Record>& b)
{
    // The sizes are compared first because std::equal gets no end for the second list. Starting at
    // begin() + 1 needs slot 0 in both.
    return a.size() == b.size() && std::equal(a.begin() + 1, a.end(), b.begin() + 1, [](const Record& x, const Record& y) {
               return x.numRetail_Price == y.numRetail_Price;
           });
}

// Whether two versions give the same totals: the same valuation entries and the same prices in each list.
bool SameValuation(const AppraisalState& a, const AppraisalState& b)
{
    // All fields of the appraisal that are not totals are compared, not just those that affect
    // prices. A differing description alone makes this false, which costs no more than computing
    // the totals again.
    return SameRecord(a.jewelry, b.jewelry, JewelryUnits()) && SamePrices(a.diamonds, b.diamonds) &&
           SamePrices(a.gemstones, b.gemstones) && SamePrices(a.metals, b.metals) && SamePrices(a.pearls, b.pearls) &&
           SamePrices(a.watches, b.watches) && SamePrices(a.miscs, b.miscs);
}

void TakeTotals(JewelryRecord& to, const JewelryRecord& from)
{
    for (const Unit<JewelryRecord>& unit : JewelryUnits()) {
        if (unit.derived) {
            unit.take(to, from);
        }
    }
}

MergeValuation& Valuation()
{
    // Empty until a program installs its valuation, so MergeAppraisals tests it before calling.
    static MergeValuation valuation;
    return valuation;
}

} // namespace

MergeValuation SetMergeValuation(MergeValuation valuation)
{
    // The old function is handed back so that a caller can install it again later.
    MergeValuation previous = std::move(Valuation());
    Valuation() = std::move(valuation);
    return previous;
}

MergeOutcome MergeAppraisals(const AppraisalState& loaded, const AppraisalState& current, const AppraisalState& theirs,
                             const QHash<QString, QString>& carried, const QString& folder, const MergeAsk& ask)
{
    // Copies, because CarryPictures rewrites paths in them. Without the renaming, a picture that
    // the other program's save stored under a new name would look like a change made there.
    AppraisalState base = loaded;
    AppraisalState mine = current;
    CarryPictures(base, carried, folder);
    CarryPictures(mine, carried, folder);
    Context context{ask, {}};
    MergeOutcome outcome;
    AppraisalState& merged = outcome.merged;
    merged.jewelry = MergeRecord(base.jewelry, mine.jewelry, theirs.jewelry, JewelryUnits(), QString(), context);
    // The stored version's keys and history; the save adds its own entry to them.
    for (auto field : {&JewelryRecord::txtU_Date, &JewelryRecord::txtU_Appraiser_Name, &JewelryRecord::txtChangeLog}) {
        // No unit covers these fields, so merged still has mine's values here. Keeping them would
        // lose the change log entry of the other program's save.
        merged.jewelry.*field = theirs.jewelry.*field;
    }
    for (auto field : {&JewelryRecord::numU_Year, &JewelryRecord::numU_Month, &JewelryRecord::numU_Day}) {
        merged.jewelry.*field = theirs.jewelry.*field;
    }
    merged.jewelry.numClient_Id = theirs.jewelry.numClient_Id;
    merged.jewelry.numJewelry_ID = theirs.jewelry.numJewelry_ID;
    // The lists are merged in the order in which the user gets the questions. All must be done
    // before the totals, which are computed from them.
    merged.photos = MergeList(base.photos, mine.photos, theirs.photos, PhotoKind(), context);
    merged.diamonds = MergeList(base.diamonds, mine.diamonds, theirs.diamonds, StoneKind(true), context);
    merged.gemstones = MergeList(base.gemstones, mine.gemstones, theirs.gemstones, StoneKind(false), context);
    merged.metals = MergeList(base.metals, mine.metals, theirs.metals, MetalKind(), context);
    merged.pearls = MergeList(base.pearls, mine.pearls, theirs.pearls, PearlKind(), context);
    merged.miscs = MergeList(base.miscs, mine.miscs, theirs.miscs, MiscKind(), context);
    merged.watches = MergeList(base.watches, mine.watches, theirs.watches, WatchKind(), context);
    // The totals: mine's or theirs' where the lines are that side's, else the valuation's.
    if (!SameValuation(merged, mine)) {
        // merged began as a copy of mine, so mine's totals are already in place when the lines
        // match mine. If mine raised a price and theirs added a metal, neither side matches and
        // the valuation is called; with none installed, mine's totals stay.
        if (SameValuation(merged, theirs)) {
            TakeTotals(merged.jewelry, theirs.jewelry);
        } else if (Valuation()) {
            // Only the totals are copied from the record the valuation returns, so nothing else it
            // sets there reaches the merged appraisal.
            TakeTotals(merged.jewelry, Valuation()(merged.jewelry, merged));
        }
    }
    // Two entries added without a description both read "Pearl added", for example, and are listed
    // once.
    context.changes.removeDuplicates();
    outcome.theirChanges = context.changes;
    return outcome;
}

} // namespace appraisaldb
