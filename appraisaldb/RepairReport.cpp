#include "appraisaldb/RepairReport.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Schema.h"

#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "settings/values/SettingsValues.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace appraisaldb {

namespace jet = platform::jet;

namespace {

const QString kClients = QStringLiteral("1Clients");
const QString kJewelry = QStringLiteral("2Jewelry");

// What the user calls the rows of each table of an appraisal.
QString PartName(const QString& table)
{
    static const std::map<QString, QString> names{
        {QStringLiteral("1clients"), QStringLiteral("client record")},
        {QStringLiteral("2jewelry"), QStringLiteral("appraisal")},
        {QStringLiteral("3gemstones"), QStringLiteral("stones")},
        {QStringLiteral("3metals"), QStringLiteral("metals")},
        {QStringLiteral("3pearls"), QStringLiteral("pearls")},
        {QStringLiteral("3watches"), QStringLiteral("watches")},
        {QStringLiteral("3miscs"), QStringLiteral("other items")},
        {QStringLiteral("3instruments"), QStringLiteral("instruments")},
        {QStringLiteral("3photos"), QStringLiteral("photos")},
        {QStringLiteral("3gemphotos"), QStringLiteral("stone photos")},
        {QStringLiteral("3printed_components"), QStringLiteral("printed parts")},
        {QStringLiteral("4girdles"), QStringLiteral("girdles")},
        {QStringLiteral("4incl_blems"), QStringLiteral("inclusions and blemishes")},
        {QStringLiteral("4enhancements"), QStringLiteral("enhancements")},
        {QStringLiteral("4pearl_enhancements"), QStringLiteral("pearl enhancements")},
        {QStringLiteral("4precious_metals"), QStringLiteral("precious metals")},
        {QStringLiteral("4watch_components"), QStringLiteral("watch parts")},
        {QStringLiteral("5reports"), QStringLiteral("report list")},
    };
    const auto found = names.find(table.toLower());
    return found == names.end() ? table : found->second;
}

// What the user calls each table of the two database files.
const std::map<QString, QString>& TableTitles()
{
    static const std::map<QString, QString> titles{
        // APPRAISE.MDB
        {QStringLiteral("0parameter_rec"), QStringLiteral("the file's version and certificate numbering")},
        {QStringLiteral("1clients"), QStringLiteral("the clients")},
        {QStringLiteral("2jewelry"), QStringLiteral("the appraisals")},
        {QStringLiteral("3gemstones"), QStringLiteral("their stones")},
        {QStringLiteral("3metals"), QStringLiteral("their metals")},
        {QStringLiteral("3pearls"), QStringLiteral("their pearls")},
        {QStringLiteral("3watches"), QStringLiteral("their watches")},
        {QStringLiteral("3miscs"), QStringLiteral("their other items")},
        {QStringLiteral("3instruments"), QStringLiteral("the instruments used")},
        {QStringLiteral("3photos"), QStringLiteral("the photos")},
        {QStringLiteral("3gemphotos"), QStringLiteral("the stones' photos")},
        {QStringLiteral("3printed_components"), QStringLiteral("the parts to print")},
        {QStringLiteral("4girdles"), QStringLiteral("the stones' girdles")},
        {QStringLiteral("4incl_blems"), QStringLiteral("the stones' inclusions and blemishes")},
        {QStringLiteral("4enhancements"), QStringLiteral("the stones' enhancements")},
        {QStringLiteral("4pearl_enhancements"), QStringLiteral("the pearls' enhancements")},
        {QStringLiteral("4precious_metals"), QStringLiteral("the metals' kinds")},
        {QStringLiteral("4watch_components"), QStringLiteral("the watches' parts")},
        {QStringLiteral("5reports"), QStringLiteral("the report list")},
        // marvane.MDB
        {QStringLiteral("0parameters"), QStringLiteral("the settings' version")},
        {QStringLiteral("1margin"), QStringLiteral("the print options and margins")},
        {QStringLiteral("2factors"), QStringLiteral("the grading, rounding and tax settings")},
        {QStringLiteral("3layout"), QStringLiteral("the Layout settings")},
        {QStringLiteral("4prt"), QStringLiteral("the printed labels")},
        {QStringLiteral("5scr"), QStringLiteral("the screen labels")},
        {QStringLiteral("6jewelrys"), QStringLiteral("the jewelry types")},
        {QStringLiteral("7shapes"), QStringLiteral("the shape names")},
        {QStringLiteral("8stones"), QStringLiteral("the stone names")},
        {QStringLiteral("9insert"), QStringLiteral("the names of the letter's fill-in fields")},
        {QStringLiteral("10art"), QStringLiteral("the logos")},
        {QStringLiteral("11logins"), QStringLiteral("the appraisers' logins")},
        {QStringLiteral("12watches"), QStringLiteral("the watch brands")},
        {QStringLiteral("14text"), QStringLiteral("the texts and phrases")},
    };
    return titles;
}

QString Plain(const jet::Value& value)
{
    return value.IsNull() ? QString() : value.ToText().simplified();
}

QString Shown(const QString& text, int longest)
{
    return ShownText(text, longest);
}

int32_t Id(const jet::Value& value)
{
    try {
        return value.IsNull() ? 0 : value.ToInt32();
    } catch (const jet::JetError&) {
        return 0;
    }
}

// Records by client and appraisal (0 for the client's own record), in the order first met.
template <typename Record>
class RecordsInOrder {
public:
    Record& Of(int32_t client, int32_t jewelry)
    {
        const auto [place, added] = at_.try_emplace({client, jewelry}, records_.size());
        if (added) {
            Record& made = records_.emplace_back();
            made.client = client;
            made.jewelry = jewelry;
        }
        return records_[place->second];
    }
    std::vector<Record>& list() { return records_; }

private:
    std::vector<Record> records_;
    std::map<std::pair<int32_t, int32_t>, size_t> at_;
};

// The one row of table whose key field holds id, read from the repaired file.
std::optional<jet::Recordset> RowOf(jet::Database& db, const QString& table, const QString& key, int32_t id)
{
    try {
        jet::Recordset rows = db.OpenRecordset(table, key + QStringLiteral(" = ") + QString::number(id), QString());
        if (!rows.IsEOF()) {
            return rows;
        }
    } catch (const jet::JetError&) {
    }
    return std::nullopt;
}

QString ClientName(jet::Database* db, int32_t client)
{
    if (db) {
        if (std::optional<jet::Recordset> row = RowOf(*db, kClients, QStringLiteral("numClient_ID"), client)) {
            QStringList parts;
            for (const char* field : {"txtSalut", "txtFirst", "txtMI", "txtLast"}) {
                const QString part = Plain(row->Field(QString::fromLatin1(field)));
                if (!part.isEmpty()) {
                    parts << part;
                }
            }
            if (!parts.isEmpty()) {
                return Shown(parts.join(QLatin1Char(' ')), 60);
            }
        }
    }
    return QStringLiteral("client %1").arg(client);
}

// An appraisal by its certificate and item, read from the repaired file; one that is no longer there by
// what is known of it (a row not kept, as far as it was read).
QString Appraisal(jet::Database* db, int32_t jewelry, const QList<jet::RowToCheck>& lost = {})
{
    QString certificate;
    QString description;
    const auto take = [&](const auto& field) {
        certificate = Plain(field(QStringLiteral("txtCertNo")));
        description = Plain(field(QStringLiteral("txtDesc")));
        if (description.isEmpty()) {
            description = Plain(field(QStringLiteral("txtJewelry")));
        }
    };
    std::optional<jet::Recordset> row;
    if (db) {
        row = RowOf(*db, kJewelry, QStringLiteral("numJewelry_ID"), jewelry);
    }
    if (row) {
        take([&](const QString& name) { return row->Field(name); });
    } else {
        for (const jet::RowToCheck& was : lost) {
            if (was.table.compare(kJewelry, Qt::CaseInsensitive) == 0 &&
                Id(was.Field(QStringLiteral("numJewelry_ID"))) == jewelry) {
                take([&](const QString& name) { return was.Field(name); });
                break;
            }
        }
    }
    description = Shown(description, 60);
    certificate = Shown(certificate, 40);
    QString text = certificate.isEmpty() ? QStringLiteral("appraisal %1").arg(jewelry)
                                         : QStringLiteral("certificate %1").arg(certificate);
    if (!description.isEmpty()) {
        text += QStringLiteral(" - ") + description;
    }
    return text;
}

LinesValuation& Valuation()
{
    static LinesValuation valuation;
    return valuation;
}

CertificateNumberOf& NumberOf()
{
    static CertificateNumberOf numberOf;
    return numberOf;
}

// The number a certificate number holds: by the installed reading, else its last run of digits.
std::optional<int32_t> NumberIn(const QString& certificate)
{
    if (NumberOf()) {
        return NumberOf()(certificate);
    }
    static const QRegularExpression digits(QStringLiteral("([0-9]{1,9})[^0-9]*$"));
    const QRegularExpressionMatch match = digits.match(certificate);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

// The price a line's own parts give: its cost less its discount plus its markup (the amounts it stores),
// rounded as prices are; the figure typed over it where one was; none when it is not priced by them.
std::optional<float> PriceByParts(const jet::Recordset& row, float stored)
{
    constexpr int16_t kDoNotPrice = 3;
    const auto number = [&](const char* field) {
        const jet::Value value = row.Field(QString::fromLatin1(field));
        return value.IsNull() ? 0.0f : value.ToSingle();
    };
    const jet::Value method = row.Field(QStringLiteral("numType_Of_Price"));
    if (method.IsNull() || method.ToInt32() < 0) {
        return std::nullopt;
    }
    if (method.ToInt32() == kDoNotPrice) {
        return 0.0f;
    }
    const QString typed = Plain(row.Field(QStringLiteral("txtRetail_Price")));
    if (!typed.isEmpty()) {
        return appshell::ParseLocaleNumber(typed);
    }
    const float given = number("numCost_Price") - number("numDiscount") + number("numMarkup");
    // Rounded by the settings' precision, or any other (the settings of the file's making may differ).
    for (const int16_t precision : {settings::numValueRoundingFactor, int16_t(-4), int16_t(-3), int16_t(-2),
                                    int16_t(-1), int16_t(0), int16_t(1)}) {
        const float rounded = appshell::RoundToPrecision(given, precision);
        if (std::fabs(double(rounded) - double(stored)) <= 0.005) {
            return stored;
        }
    }
    return appshell::RoundToPrecision(given, settings::numValueRoundingFactor);
}

// The cost a metal's weight or quantity and its price per gram or piece give, as its price is worked out;
// none when it is not priced by them, or they are not there. by: what gave it.
std::optional<float> CostByWeightAndPrice(const jet::Recordset& row, QString* by)
{
    constexpr int kByWeight = 0;
    constexpr int kByPiece = 1;
    const jet::Value method = row.Field(QStringLiteral("numType_Of_Price"));
    const QString each = Plain(row.Field(QStringLiteral("txtCost_Price")));
    if (method.IsNull() || each.isEmpty()) {
        return std::nullopt;
    }
    if (method.ToInt32() == kByWeight) {
        const jet::Value weight = row.Field(QStringLiteral("numTotal_Weight"));
        if (weight.IsNull() || weight.ToSingle() < 0) {
            return std::nullopt;
        }
        *by = QStringLiteral("weight");
        return appshell::ParseLocaleNumber(each) * weight.ToSingle();
    }
    if (method.ToInt32() == kByPiece) {
        const jet::Value quantity = row.Field(QStringLiteral("numQuantity"));
        if (quantity.IsNull()) {
            return std::nullopt;
        }
        *by = QStringLiteral("quantity");
        return appshell::ParseLocaleNumber(each) * float(quantity.ToInt32());
    }
    return std::nullopt;
}

// The totals an appraisal stores that its valuation gives, the grand total first, by what the user calls them.
struct StoredTotal {
    float JewelryRecord::*member;
    const char* column;
    const char* title;
};
constexpr StoredTotal kStoredTotals[] = {
    {&JewelryRecord::numGrand_Total_Value, "numGrand_Total_Value", "grand total"},
    {&JewelryRecord::numDiamonds_Total_Value, "numDiamonds_Total_Value", "diamonds' total"},
    {&JewelryRecord::numGemStones_Total_Value, "numGemStones_Total_Value", "coloured stones' total"},
    {&JewelryRecord::numMetals_Total_Value, "numMetals_Total_Value", "metals' total"},
    {&JewelryRecord::numPearls_Total_Value, "numPearls_Total_Value", "pearls' total"},
    {&JewelryRecord::numWatches_Total_Value, "numWatches_Total_Value", "watches' total"},
    {&JewelryRecord::numMiscs_Total_Value, "numMiscs_Total_Value", "other items' total"},
    {&JewelryRecord::numBefore_Tax_Value, "numBefore_Tax_Value", "sub total"},
    {&JewelryRecord::numTax, "numTax", "tax"},
    {&JewelryRecord::numTax2, "numTax2", "local tax"},
};

// A field by what the user calls it where it is a total or a text the search looks in, else by its name.
QString FieldTitle(const QString& field)
{
    for (const StoredTotal& total : kStoredTotals) {
        if (field.compare(QLatin1String(total.column), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(total.title);
        }
    }
    static const std::map<QString, QString> texts{
        {QStringLiteral("txtdesc"), QStringLiteral("description")},
        {QStringLiteral("txtchangelog"), QStringLiteral("change log")},
        {QStringLiteral("txtcertno"), QStringLiteral("certificate number")},
        {QStringLiteral("txtjewelry"), QStringLiteral("jewelry type")},
        {QStringLiteral("txthiddennotes"), QStringLiteral("hidden notes")},
        {QStringLiteral("txtappraisal_type"), QStringLiteral("appraisal type")},
        {QStringLiteral("txtworkflow"), QStringLiteral("workflow")},
        {QStringLiteral("txtjewelry_code"), QStringLiteral("item code")},
        {QStringLiteral("txtu_appraiser_name"), QStringLiteral("appraiser")},
        {QStringLiteral("txtu_date"), QStringLiteral("update date")},
    };
    const auto text = texts.find(field.toLower());
    return text == texts.end() ? field : text->second;
}

// Two singles that the same sums gave differ by no more than the last bits of the larger.
bool SameFigure(float stored, float given)
{
    const double larger = std::max(std::fabs(double(stored)), std::fabs(double(given)));
    return std::fabs(double(stored) - double(given)) <= std::max(0.005, larger * 1e-6);
}

QString Figure(float value)
{
    return QString::number(double(value), 'f', 2);
}

// The kinds of an appraisal's lines: where they are stored, the details' tab they are mended in, and what
// the user calls one of them.
struct LineKind {
    const char* table;
    const char* kind; // the condition on numDiamond_Rec of the stones, else empty
    const char* sort;
    const char* tab;
    std::vector<float> AppraisalLines::*prices;
    QString (*name)(const jet::Recordset& row);
};

QString Named(const jet::Recordset& row, std::initializer_list<const char*> fields, const QString& kind)
{
    QStringList parts;
    for (const char* field : fields) {
        const QString part = Plain(row.Field(QString::fromLatin1(field)));
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    return parts.isEmpty() ? kind
                           : parts.join(QLatin1Char(' ')) + (kind.isEmpty() ? QString() : QLatin1Char(' ') + kind);
}

const LineKind kLineKinds[] = {
    {"3GemStones", "numDiamond_Rec <> 0", "numGem_Id", "Diamonds", &AppraisalLines::diamonds,
     [](const jet::Recordset& row) { return Named(row, {"txtShape"}, QStringLiteral("diamond")); }},
    // A coloured stone by its own name ("Ruby"): two stones of one appraisal are told apart by it.
    {"3GemStones", "numDiamond_Rec = 0", "numGem_Id", "Gems", &AppraisalLines::gemstones,
     [](const jet::Recordset& row) {
         const QString stone = Plain(row.Field(QStringLiteral("txtStone")));
         return stone.isEmpty() ? QStringLiteral("coloured stone") : stone;
     }},
    {"3Metals", "", "numMetal_Id", "Metals", &AppraisalLines::metals,
     [](const jet::Recordset& row) {
         return Named(row, {"txtPurity", "txtColor"}, QStringLiteral("metal"));
     }},
    {"3Pearls", "", "numPearl_Id", "Pearls", &AppraisalLines::pearls,
     [](const jet::Recordset& row) {
         return Named(row, {"txtColor", "txtShape"}, QStringLiteral("pearl"));
     }},
    {"3Watches", "", "numWatch_Id", "Watches", &AppraisalLines::watches,
     [](const jet::Recordset& row) { return Named(row, {"txtBrand"}, QStringLiteral("watch")); }},
    {"3Miscs", "", "numMisc_Id", "Other", &AppraisalLines::miscs,
     [](const jet::Recordset& row) {
         const QString desc = Shown(Plain(row.Field(QStringLiteral("txtDesc"))), 40);
         return desc.isEmpty() ? QStringLiteral("other item") : desc;
     }},
};

// The retail price a line counts with: as its own parts give it, where they disagree with the price
// stored (named in figures.lines by what it is and where it is mended, line being its number in its
// details' tab, with both figures). A metal's cost is also held against its weight (or quantity) and price.
float LinePrice(const jet::Recordset& row, const LineKind& kind, int line, FiguresAtOdds* figures)
{
    const auto where = [&] {
        return QStringLiteral("%1 (Details, %2, line %3)").arg(kind.name(row), QString::fromLatin1(kind.tab)).arg(line);
    };
    if (std::strcmp(kind.table, "3Metals") == 0) {
        QString by;
        const jet::Value cost = row.Field(QStringLiteral("numCost_Price"));
        const float storedCost = cost.IsNull() ? 0.0f : cost.ToSingle();
        const std::optional<float> given = CostByWeightAndPrice(row, &by);
        if (given && std::fabs(double(*given) - double(storedCost)) > 0.005) {
            figures->lines << QStringLiteral("%1: cost %2 stored, %3 by its %4 and price")
                                  .arg(where(), Figure(storedCost), Figure(*given), by);
        }
    }
    const jet::Value price = row.Field(QStringLiteral("numRetail_Price"));
    const float stored = price.IsNull() ? 0.0f : price.ToSingle();
    const std::optional<float> given = PriceByParts(row, stored);
    if (given && std::fabs(double(*given) - double(stored)) > 0.005) {
        figures->lines << QStringLiteral("%1: price %2 stored, %3 by its cost, discount and markup")
                              .arg(where(), Figure(stored), Figure(*given));
        return *given;
    }
    return stored;
}

// The condition on the lines of a kind, with the appraisal's (none: of every appraisal).
QString LineCondition(const LineKind& kind, std::optional<int32_t> jewelry)
{
    QStringList parts;
    if (jewelry) {
        // By the appraisal's own number alone: a line kept under a client number spoilt in the one or the
        // other is still one of its lines.
        parts << QStringLiteral("numJewelry_Id = %1").arg(*jewelry);
    }
    if (*kind.kind) {
        parts << QString::fromLatin1(kind.kind);
    }
    return parts.join(QStringLiteral(" AND "));
}

// The stored totals that disagree with what the lines give (the lines as their parts give them, so that a
// spoilt line is named and the true totals are not), each with both figures, the grand total first.
void HoldTotalsAgainstLines(const AppraisalLines& lines, FiguresAtOdds* figures)
{
    const JewelryRecord given = Valuation()(lines);
    const JewelryRecord& stored = lines.jewelry;
    for (const StoredTotal& total : kStoredTotals) {
        if (!SameFigure(stored.*total.member, given.*total.member)) {
            figures->totals << QStringLiteral("%1 %2 stored, %3 by its lines")
                                   .arg(QString::fromLatin1(total.title), Figure(stored.*total.member),
                                        Figure(given.*total.member));
        }
    }
}

// The appraisal's lines that disagree with their own parts, and its stored totals that disagree with its
// lines; empty when they agree or cannot be read.
FiguresAtOdds TotalsAtOdds(jet::Database& db, int32_t jewelry)
{
    FiguresAtOdds figures;
    if (!Valuation()) {
        return figures;
    }
    try {
        std::optional<jet::Recordset> row = RowOf(db, kJewelry, QStringLiteral("numJewelry_ID"), jewelry);
        if (!row) {
            return figures;
        }
        AppraisalLines lines;
        ReadStoredAppraisal(*row, lines.jewelry);
        for (const LineKind& kind : kLineKinds) {
            int line = 0;
            for (jet::Recordset rows =
                     db.OpenRecordset(QString::fromLatin1(kind.table), LineCondition(kind, lines.jewelry.numJewelry_ID),
                                      QString::fromLatin1(kind.sort));
                 !rows.IsEOF(); rows.MoveNext()) {
                (lines.*kind.prices).push_back(LinePrice(rows, kind, ++line, &figures));
            }
        }
        HoldTotalsAgainstLines(lines, &figures);
    } catch (const jet::JetError&) {
        return {};
    }
    return figures;
}

// The longest text of a field a line shows: a long text is shown from a little before where the kept
// one and the one the index holds part.
constexpr int kLongestText = 80;

// The kept text and the one the index holds (in lower case, as the index folds it), each cut to what a
// line shows: from a little before the first place they differ.
std::pair<QString, QString> Excerpts(const QString& kept, const QString& indexed)
{
    const QString a = kept.simplified();
    const QString b = indexed.simplified();
    qsizetype from = 0;
    if (a.size() > kLongestText || b.size() > kLongestText) {
        const QString folded = a.toLower();
        qsizetype differ = 0;
        while (differ < folded.size() && differ < b.size() && folded[differ] == b[differ]) {
            ++differ;
        }
        from = std::max<qsizetype>(0, differ - 20);
    }
    const auto cut = [&](const QString& text) {
        const QString rest = Shown(text.mid(from), kLongestText);
        return from > 0 && !rest.isEmpty() ? QStringLiteral("...") + rest : rest;
    };
    return {cut(a), cut(b)};
}

// A field an index disagrees with: the figure kept, and the one the index held.
QString FigureAtOdds(const jet::IndexedFigure& figure)
{
    const QString kept = figure.kept.IsNull() ? QString() : figure.kept.ToText();
    const QString indexed = figure.indexed.IsNull() ? QString() : figure.indexed.ToText();
    auto [shownKept, shownIndexed] = Excerpts(kept, indexed);
    if (shownKept.isEmpty()) {
        shownKept = QStringLiteral("empty");
    }
    if (!figure.inIndex) {
        return QStringLiteral("%1 %2 (not in its index)").arg(FieldTitle(figure.field), shownKept);
    }
    // An index of an earlier making keeps no places: that it holds another text is all it tells.
    if (figure.indexed.IsNull()) {
        return QStringLiteral("%1 %2 kept, another text in its index").arg(FieldTitle(figure.field), shownKept);
    }
    return QStringLiteral("%1 %2 kept, %3 in its index").arg(FieldTitle(figure.field), shownKept, shownIndexed);
}

// The repaired file, to name the records by: false when it holds no appraisal tables (nothing is named),
// db empty when it cannot be opened (the records are named by their numbers).
bool OpenAppraisals(const QString& path, std::optional<jet::Database>& db)
{
    try {
        db = jet::Database::Open(path);
        return db->TableExists(kClients) && db->TableExists(kJewelry);
    } catch (const jet::JetError&) {
        db.reset();
        return true;
    }
}

// The client and appraisal a row belongs to (appraisal 0 for the client's own record); none for a row of
// neither (the program's own rows, named by their table only).
std::optional<std::pair<int32_t, int32_t>> RecordOf(const jet::RowToCheck& row)
{
    const bool client = row.table.compare(kClients, Qt::CaseInsensitive) == 0;
    if (!client && row.Field(QStringLiteral("numJewelry_Id")).IsNull()) {
        return std::nullopt;
    }
    return std::pair{Id(row.Field(QStringLiteral("numClient_Id"))),
                     client ? 0 : Id(row.Field(QStringLiteral("numJewelry_Id")))};
}

// Whether the row the repair kept without its related row belongs to one it put back from the rows that
// belong to it (the one stood for the other while it was put back): it is then not kept apart.
bool RelatedPutBack(const jet::RepairResult& result, const jet::RowToCheck& row)
{
    for (const jet::RelationDef& relation : AppraisalRelations()) {
        if (relation.foreignTable.compare(row.table, Qt::CaseInsensitive) != 0 ||
            relation.table.compare(row.withoutRelated, Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (const jet::RowToCheck& parent : result.rowsToCheck) {
            if (!parent.putBack || parent.table.compare(relation.table, Qt::CaseInsensitive) != 0) {
                continue;
            }
            const bool same = std::all_of(relation.fields.begin(), relation.fields.end(), [&](const auto& pair) {
                return Id(parent.Field(pair.first)) == Id(row.Field(pair.second));
            });
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// What an appraisal put back was put back from: its parts the repaired file holds ("stones, metals and
// photos").
QString PutBackFrom(jet::Database* db, int32_t jewelry)
{
    QStringList parts;
    for (const char* table :
         {"3GemStones", "3Metals", "3Pearls", "3Watches", "3Miscs", "3Photos", "3Instruments", "3Printed_Components"}) {
        if (db && RowOf(*db, QString::fromLatin1(table), QStringLiteral("numJewelry_Id"), jewelry)) {
            parts << PartName(QString::fromLatin1(table));
        }
    }
    if (parts.isEmpty()) {
        return QStringLiteral("appraisal put back");
    }
    const QString last = parts.takeLast();
    return QStringLiteral("appraisal put back from its ") +
           (parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

// What a row put back holds of its own: the fields its table's indexes held (but for its keys), each as
// the index held it; none is a figure it stored.
QString HeldByIndexes(const jet::RowToCheck& row)
{
    QStringList keys;
    for (const jet::RelationDef& relation : AppraisalRelations()) {
        for (const auto& [parent, child] : relation.fields) {
            keys << parent << child;
        }
    }
    QStringList held;
    QStringList seen;
    try {
        const jet::TableDef table = AppraisalTableDef(row.table);
        for (const jet::IndexDef& index : table.Indexes()) {
            for (const QString& field : index.fields) {
                if (keys.contains(field, Qt::CaseInsensitive) || seen.contains(field, Qt::CaseInsensitive)) {
                    continue;
                }
                seen << field;
                const QString value = Shown(Plain(row.Field(field)), 40);
                if (!value.isEmpty()) {
                    held << FieldTitle(field) + QLatin1Char(' ') + value;
                }
            }
        }
    } catch (const jet::JetError&) {
    }
    return held.isEmpty() ? QStringLiteral("its own texts and figures were lost")
                          : QStringLiteral("its own texts and figures were lost, but for what its indexes held: ") +
                                held.join(QStringLiteral(", "));
}

} // namespace

QString TableTitle(const QString& table)
{
    if (table.isEmpty()) {
        return QStringLiteral("rows of no table that could be told");
    }
    const auto found = TableTitles().find(table.toLower());
    return found == TableTitles().end() ? table : found->second;
}

LinesValuation SetLinesValuation(LinesValuation valuation)
{
    return std::exchange(Valuation(), std::move(valuation));
}

QStringList RecordsToCheck(const QString& path, const jet::RepairResult& result,
                           const std::vector<AppraisalAtOdds>& atOdds)
{
    std::optional<jet::Database> db;
    if (!OpenAppraisals(path, db)) {
        return {};
    }
    jet::Database* open = db ? &*db : nullptr;
    // By client and appraisal (0 for the client's own record), in the order first met.
    struct Record {
        int32_t client = 0;
        int32_t jewelry = 0;
        QStringList parts;
        QStringList figures; // the figures an index disagrees with, or what a row put back lost
        QStringList totals;  // the figures its lines disagree with
    };
    RecordsInOrder<Record> byRecord;
    const auto recordOf = [&](int32_t client, int32_t jewelry) -> Record& { return byRecord.Of(client, jewelry); };
    std::vector<Record>& records = byRecord.list();
    const auto add = [](QStringList& list, const QString& text) {
        if (!list.contains(text)) {
            list << text;
        }
    };
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        const auto of = RecordOf(row);
        if (!of) {
            continue;
        }
        // A row kept without the row it belongs to while that one was put back belongs to it again: it is
        // what that one was put back from, and said so there.
        if (!row.putBack && !row.withoutRelated.isEmpty() && row.disagreements.isEmpty() &&
            RelatedPutBack(result, row)) {
            continue;
        }
        Record& into = recordOf(of->first, of->second);
        if (row.putBack && row.table.compare(kJewelry, Qt::CaseInsensitive) == 0) {
            add(into.parts, PutBackFrom(open, of->second));
            add(into.figures, HeldByIndexes(row));
            continue;
        }
        QString part = PartName(row.table);
        if (row.putBack) {
            part += QStringLiteral(" put back");
        } else if (!row.withoutRelated.isEmpty() && !RelatedPutBack(result, row)) {
            part += QStringLiteral(" kept apart from the ") + PartName(row.withoutRelated);
        }
        add(into.parts, part);
        for (const jet::IndexedFigure& figure : row.disagreements) {
            add(into.figures, FigureAtOdds(figure));
        }
    }
    // A figure its own lines disagree with is one the program knows to be wrong: those come first.
    for (const AppraisalAtOdds& odd : atOdds) {
        recordOf(odd.client, odd.jewelry).totals = odd.figures.all();
    }
    std::stable_partition(records.begin(), records.end(), [](const Record& r) { return !r.totals.isEmpty(); });
    QStringList lines;
    for (const Record& record : records) {
        QString line = ClientName(open, record.client);
        if (record.jewelry) {
            line += QStringLiteral(" - ") + Appraisal(open, record.jewelry);
        }
        if (!record.parts.isEmpty()) {
            line += QStringLiteral(" (") + record.parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        const QStringList figures = record.totals + record.figures;
        if (!figures.isEmpty()) {
            line += QStringLiteral(": ") + figures.join(QStringLiteral("; "));
        }
        lines << line;
    }
    return lines;
}

QStringList RecordsLost(const QString& path, const jet::RepairResult& result)
{
    std::optional<jet::Database> db;
    if (!OpenAppraisals(path, db)) {
        return {};
    }
    QList<jet::RowToCheck> lost;
    for (const jet::TableLoss& loss : result.losses) {
        lost += loss.rows;
    }
    // By client and appraisal (0 for the client's own record), in the order first met, with how many rows
    // of each part.
    struct Record {
        int32_t client = 0;
        int32_t jewelry = 0;
        std::vector<std::pair<QString, int>> parts;
    };
    RecordsInOrder<Record> byRecord;
    for (const jet::RowToCheck& row : lost) {
        const auto of = RecordOf(row);
        if (!of) {
            continue;
        }
        Record* same = &byRecord.Of(of->first, of->second);
        const QString part = PartName(row.table);
        auto counted = std::find_if(same->parts.begin(), same->parts.end(),
                                    [&](const std::pair<QString, int>& p) { return p.first == part; });
        if (counted == same->parts.end()) {
            same->parts.emplace_back(part, 1);
        } else {
            ++counted->second;
        }
    }
    QStringList lines;
    jet::Database* open = db ? &*db : nullptr;
    for (const Record& record : byRecord.list()) {
        QString line = ClientName(open, record.client);
        if (record.jewelry) {
            line += QStringLiteral(" - ") + Appraisal(open, record.jewelry, lost);
        }
        QStringList parts;
        for (const auto& [part, count] : record.parts) {
            parts << QStringLiteral("%1: %2").arg(part).arg(count);
        }
        lines << line + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return lines;
}

QStringList TablesToCheck(const jet::RepairResult& result)
{
    QStringList tables;
    std::map<QString, QStringList> held;
    bool definitions = false;
    for (const jet::FailedPage& page : result.failedPages) {
        QString what;
        switch (page.holds) {
        case jet::FailedPage::Holds::Rows:
            // A page none of whose rows was kept is told with the rows lost, not as kept.
            if (std::none_of(result.rowsToCheck.begin(), result.rowsToCheck.end(), [&](const jet::RowToCheck& row) {
                    return row.table.compare(page.table, Qt::CaseInsensitive) == 0 && page.rowIds.contains(row.rowId);
                })) {
                continue;
            }
            what = QStringLiteral("kept as read");
            break;
        case jet::FailedPage::Holds::Index:
            what = QStringLiteral("indexes made anew");
            break;
        case jet::FailedPage::Holds::TextIndex:
            what = QStringLiteral("search index made anew");
            break;
        case jet::FailedPage::Holds::Definitions:
            if (page.table.isEmpty()) {
                definitions = true;
                continue;
            }
            what = QStringLiteral("field list kept as read");
            break;
        case jet::FailedPage::Holds::Nothing:
            continue;
        }
        if (!held.count(page.table)) {
            tables << page.table;
        }
        QStringList& parts = held[page.table];
        if (!parts.contains(what)) {
            parts << what;
        }
    }
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        QString what;
        if (row.putBack) {
            what = QStringLiteral("some put back from what the rows that belong to them and the indexes hold");
        } else if (!row.withoutRelated.isEmpty() && !RelatedPutBack(result, row)) {
            what = QStringLiteral("some kept apart from ") + TableTitle(row.withoutRelated);
        } else if (!row.disagreements.isEmpty()) {
            what = QStringLiteral("some that an index disagrees with");
        } else {
            continue;
        }
        if (!held.count(row.table)) {
            tables << row.table;
        }
        QStringList& parts = held[row.table];
        if (!parts.contains(what)) {
            parts << what;
        }
    }
    QStringList lines;
    for (const QString& table : tables) {
        lines << Shown(TableTitle(table), kLongestText) + QStringLiteral(": ") + held[table].join(QStringLiteral(", "));
    }
    if (definitions) {
        lines << QStringLiteral("the file's list of its tables and their fields");
    }
    return lines;
}

CertificateNumberOf SetCertificateNumberOf(CertificateNumberOf numberOf)
{
    return std::exchange(NumberOf(), std::move(numberOf));
}

QStringList RestoreAppraisalParameters(const QString& path, const jet::RepairResult& result)
{
    const QString table = QStringLiteral("0Parameter_Rec");
    // Only what the repair lost is put back: a counter never stored is no loss (numbers then start at 1),
    // and a file without a version row is one of before the versions.
    const bool hurt = std::any_of(result.losses.begin(), result.losses.end(), [&](const jet::TableLoss& loss) {
        return loss.table.compare(table, Qt::CaseInsensitive) == 0 || loss.table.isEmpty();
    });
    const QString key = QStringLiteral("Parmameter_Id");
    const QString value = QStringLiteral("Last_Client");
    QStringList lines;
    try {
        jet::Database db = jet::Database::Open(path);
        if (!db.TableExists(table)) {
            return {};
        }
        const auto missing = [&](const QString& name) {
            return db.OpenRecordset(table, key + QStringLiteral(" = '") + name + QLatin1Char('\''), QString()).IsEOF();
        };
        const auto put = [&](const QString& name, int64_t number) {
            jet::Recordset rows = db.OpenRecordset(table);
            rows.AddNew();
            rows.SetField(key, name);
            rows.SetField(value, platform::basic::Str(number));
            rows.Update();
        };
        db.GetWorkspace().BeginTrans();
        try {
            if (hurt && missing(QStringLiteral("Version"))) {
                put(QStringLiteral("Version"), kAppraisalDbVersion);
                lines << QStringLiteral("version %1").arg(kAppraisalDbVersion);
            }
            if (hurt && missing(QStringLiteral("NoNo"))) {
                int64_t highest = 0;
                if (db.TableExists(kJewelry)) {
                    for (jet::Recordset rows = db.OpenRecordset(kJewelry); !rows.IsEOF(); rows.MoveNext()) {
                        const QString certificate = Plain(rows.Field(QStringLiteral("txtCertNo")));
                        if (const std::optional<int32_t> number = NumberIn(certificate)) {
                            highest = std::max<int64_t>(highest, *number);
                        }
                    }
                }
                put(QStringLiteral("NoNo"), highest + 1);
                lines << QStringLiteral("next certificate number %1").arg(highest + 1);
            }
            db.GetWorkspace().CommitTrans();
        } catch (...) {
            db.GetWorkspace().Rollback();
            throw;
        }
        db.Close();
    } catch (const jet::JetError&) {
        return {};
    }
    return lines;
}

QString RecordListPath(const QString& keptCopy)
{
    return platform::jet::RecordListOf(keptCopy);
}

std::vector<int32_t> AppraisalsPutBack(const jet::RepairResult& result)
{
    std::vector<int32_t> ids;
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        if (row.putBack && row.table.compare(kJewelry, Qt::CaseInsensitive) == 0) {
            ids.push_back(Id(row.Field(QStringLiteral("numJewelry_ID"))));
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<AppraisalAtOdds> TotalsAtOddsInFile(const QString& path, const std::vector<int32_t>& skip)
{
    std::vector<AppraisalAtOdds> found;
    std::optional<jet::Database> db;
    if (!Valuation() || !OpenAppraisals(path, db) || !db) {
        return found;
    }
    try {
        // Each kind's lines of every appraisal at once, in the order of their own ids (the table's own
        // order: no sort of the table), gathered by appraisal; the lines of an appraisal come in the order
        // the details show them.
        struct Gathered {
            std::vector<float> prices;
            QStringList lines;
        };
        std::vector<std::unordered_map<int32_t, Gathered>> byKind(std::size(kLineKinds));
        const QString id = QStringLiteral("numJewelry_Id");
        for (size_t k = 0; k < std::size(kLineKinds); ++k) {
            const LineKind& kind = kLineKinds[k];
            for (jet::Recordset rows =
                     db->OpenRecordset(QString::fromLatin1(kind.table), LineCondition(kind, std::nullopt),
                                       QString::fromLatin1(kind.sort));
                 !rows.IsEOF(); rows.MoveNext()) {
                Gathered& of = byKind[k][Id(rows.Field(id))];
                FiguresAtOdds figures;
                of.prices.push_back(LinePrice(rows, kind, int(of.prices.size()) + 1, &figures));
                of.lines << figures.lines;
            }
        }
        for (jet::Recordset appraisals = db->OpenRecordset(kJewelry, QString(), QStringLiteral("numJewelry_ID"));
             !appraisals.IsEOF(); appraisals.MoveNext()) {
            const int32_t jewelry = Id(appraisals.Field(QStringLiteral("numJewelry_ID")));
            if (std::binary_search(skip.begin(), skip.end(), jewelry)) {
                continue;
            }
            AppraisalLines lines;
            ReadStoredAppraisal(appraisals, lines.jewelry);
            FiguresAtOdds figures;
            for (size_t k = 0; k < std::size(kLineKinds); ++k) {
                const auto of = byKind[k].find(jewelry);
                if (of != byKind[k].end()) {
                    lines.*kLineKinds[k].prices = std::move(of->second.prices);
                    figures.lines << of->second.lines;
                }
            }
            HoldTotalsAgainstLines(lines, &figures);
            if (!figures.empty()) {
                found.push_back({lines.jewelry.numClient_Id, jewelry, figures});
            }
        }
    } catch (const jet::JetError&) {
    }
    return found;
}

FiguresAtOdds StoredFiguresAtOdds(jet::Database& db, int32_t jewelryId)
{
    return TotalsAtOdds(db, jewelryId);
}

QStringList StoredTotalsAtOdds(jet::Database& db, int32_t jewelryId)
{
    return TotalsAtOdds(db, jewelryId).all();
}

QString ShownText(const QString& text, int longest)
{
    QString shown = text.simplified();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.category() == QChar::Other_Control || c.isSurrogate()) {
            shown[i] = QChar::ReplacementCharacter;
        }
    }
    if (shown.size() > longest) {
        shown = shown.left(std::max(0, longest - 3)).trimmed() + QStringLiteral("...");
    }
    return shown;
}

} // namespace appraisaldb
