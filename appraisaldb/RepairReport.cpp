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
#include <map>
#include <optional>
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

int32_t Id(const jet::Value& value)
{
    try {
        return value.IsNull() ? 0 : value.ToInt32();
    } catch (const jet::JetError&) {
        return 0;
    }
}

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
                return parts.join(QLatin1Char(' '));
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
    constexpr int kLongest = 60;
    if (description.size() > kLongest) {
        description = description.left(kLongest - 3).trimmed() + QStringLiteral("...");
    }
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

// The retail prices of the rows of table meeting condition, in the order of sort: each as its own parts
// give it, where they disagree with the price stored (named in atOdds by what, with both figures). A
// metal's cost is also held against its weight (or quantity) and price.
std::vector<float> Prices(jet::Database& db, const QString& table, const QString& condition, const QString& sort,
                          const QString& what, QStringList* atOdds)
{
    std::vector<float> prices;
    const bool metals = table.compare(QLatin1String("3Metals"), Qt::CaseInsensitive) == 0;
    for (jet::Recordset rows = db.OpenRecordset(table, condition, sort); !rows.IsEOF(); rows.MoveNext()) {
        if (metals) {
            QString by;
            const jet::Value cost = rows.Field(QStringLiteral("numCost_Price"));
            const float storedCost = cost.IsNull() ? 0.0f : cost.ToSingle();
            const std::optional<float> given = CostByWeightAndPrice(rows, &by);
            if (given && std::fabs(double(*given) - double(storedCost)) > 0.005) {
                *atOdds << QStringLiteral("%1 cost %2 stored, %3 by its %4 and price")
                               .arg(what, QString::number(double(storedCost), 'f', 2),
                                    QString::number(double(*given), 'f', 2), by);
            }
        }
        const jet::Value price = rows.Field(QStringLiteral("numRetail_Price"));
        const float stored = price.IsNull() ? 0.0f : price.ToSingle();
        const std::optional<float> given = PriceByParts(rows, stored);
        if (given && std::fabs(double(*given) - double(stored)) > 0.005) {
            *atOdds << QStringLiteral("%1 price %2 stored, %3 by its cost, discount and markup")
                           .arg(what, QString::number(double(stored), 'f', 2), QString::number(double(*given), 'f', 2));
            prices.push_back(*given);
        } else {
            prices.push_back(stored);
        }
    }
    return prices;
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

// The stored totals of the appraisal that disagree with what its own lines give, each with both figures,
// the grand total first; empty when they agree or cannot be read.
QStringList TotalsAtOdds(jet::Database& db, int32_t jewelry)
{
    if (!Valuation()) {
        return {};
    }
    try {
        std::optional<jet::Recordset> row = RowOf(db, kJewelry, QStringLiteral("numJewelry_ID"), jewelry);
        if (!row) {
            return {};
        }
        AppraisalLines lines;
        ReadStoredAppraisal(*row, lines.jewelry);
        // By the appraisal's own number alone: a line kept under a client number spoilt in the one or the
        // other is still one of its lines.
        const QString of = QStringLiteral("numJewelry_Id = %1").arg(lines.jewelry.numJewelry_ID);
        // Each line first against what it is made of; the totals then against the lines as their parts
        // give them, so that a spoilt line is named and the true totals are not.
        QStringList odds;
        lines.diamonds = Prices(db, QStringLiteral("3GemStones"), of + QStringLiteral(" AND numDiamond_Rec <> 0"),
                                QStringLiteral("numGem_Id"), QStringLiteral("a diamond's"), &odds);
        lines.gemstones = Prices(db, QStringLiteral("3GemStones"), of + QStringLiteral(" AND numDiamond_Rec = 0"),
                                 QStringLiteral("numGem_Id"), QStringLiteral("a coloured stone's"), &odds);
        lines.metals = Prices(db, QStringLiteral("3Metals"), of, QStringLiteral("numMetal_Id"),
                              QStringLiteral("a metal's"), &odds);
        lines.pearls = Prices(db, QStringLiteral("3Pearls"), of, QStringLiteral("numPearl_Id"),
                              QStringLiteral("a pearl's"), &odds);
        lines.watches = Prices(db, QStringLiteral("3Watches"), of, QStringLiteral("numWatch_Id"),
                               QStringLiteral("a watch's"), &odds);
        lines.miscs = Prices(db, QStringLiteral("3Miscs"), of, QStringLiteral("numMisc_Id"),
                             QStringLiteral("an other item's"), &odds);
        const JewelryRecord given = Valuation()(lines);
        const JewelryRecord& stored = lines.jewelry;
        for (const StoredTotal& total : kStoredTotals) {
            if (!SameFigure(stored.*total.member, given.*total.member)) {
                odds << QStringLiteral("%1 %2 stored, %3 by its lines")
                            .arg(QString::fromLatin1(total.title), Figure(stored.*total.member),
                                 Figure(given.*total.member));
            }
        }
        return odds;
    } catch (const jet::JetError&) {
        return {};
    }
}

// A field an index disagrees with: the figure kept, and the one the index held.
QString FigureAtOdds(const jet::IndexedFigure& figure)
{
    const QString kept = figure.kept.IsNull() ? QStringLiteral("empty") : Plain(figure.kept);
    if (!figure.inIndex) {
        return QStringLiteral("%1 %2 (not in its index)").arg(FieldTitle(figure.field), kept);
    }
    const QString indexed = figure.indexed.IsNull() ? QStringLiteral("empty") : Plain(figure.indexed);
    return QStringLiteral("%1 %2 kept, %3 in its index").arg(FieldTitle(figure.field), kept, indexed);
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

QStringList RecordsToCheck(const QString& path, const jet::RepairResult& result)
{
    std::optional<jet::Database> db;
    if (!OpenAppraisals(path, db)) {
        return {};
    }
    // By client and appraisal (0 for the client's own record), in the order first met.
    struct Record {
        int32_t client = 0;
        int32_t jewelry = 0;
        QStringList parts;
        QStringList figures; // the figures an index disagrees with
        QStringList totals;  // the stored totals its lines disagree with
    };
    std::vector<Record> records;
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        const auto of = RecordOf(row);
        if (!of) {
            continue;
        }
        Record record;
        record.client = of->first;
        record.jewelry = of->second;
        const auto same = std::find_if(records.begin(), records.end(), [&](const Record& r) {
            return r.client == record.client && r.jewelry == record.jewelry;
        });
        Record& into = same == records.end() ? records.emplace_back(record) : *same;
        QString part = PartName(row.table);
        if (row.putBack) {
            part += QStringLiteral(" put back");
        } else if (!row.withoutRelated.isEmpty()) {
            part += QStringLiteral(" kept apart from the ") + PartName(row.withoutRelated);
        }
        if (!into.parts.contains(part)) {
            into.parts << part;
        }
        for (const jet::IndexedFigure& figure : row.disagreements) {
            const QString text = FigureAtOdds(figure);
            if (!into.figures.contains(text)) {
                into.figures << text;
            }
        }
    }
    jet::Database* open = db ? &*db : nullptr;
    // A total its own lines disagree with is a figure the program knows to be wrong: those come first.
    if (open) {
        for (Record& record : records) {
            if (record.jewelry) {
                record.totals = TotalsAtOdds(*open, record.jewelry);
            }
        }
        std::stable_partition(records.begin(), records.end(), [](const Record& r) { return !r.totals.isEmpty(); });
    }
    QStringList lines;
    for (const Record& record : records) {
        QString line = ClientName(open, record.client);
        if (record.jewelry) {
            line += QStringLiteral(" - ") + Appraisal(open, record.jewelry);
        }
        line += QStringLiteral(" (") + record.parts.join(QStringLiteral(", ")) + QLatin1Char(')');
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
    std::vector<Record> records;
    for (const jet::RowToCheck& row : lost) {
        const auto of = RecordOf(row);
        if (!of) {
            continue;
        }
        const int32_t clientId = of->first;
        const int32_t jewelry = of->second;
        auto same = std::find_if(records.begin(), records.end(),
                                 [&](const Record& r) { return r.client == clientId && r.jewelry == jewelry; });
        if (same == records.end()) {
            records.push_back({clientId, jewelry, {}});
            same = records.end() - 1;
        }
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
    for (const Record& record : records) {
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
        } else if (!row.withoutRelated.isEmpty()) {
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
        lines << TableTitle(table) + QStringLiteral(": ") + held[table].join(QStringLiteral(", "));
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

std::vector<std::pair<int32_t, int32_t>> AppraisalsWithTotalsAtOdds(const QString& path,
                                                                   const jet::RepairResult& result)
{
    std::optional<jet::Database> db;
    if (!OpenAppraisals(path, db) || !db) {
        return {};
    }
    std::vector<std::pair<int32_t, int32_t>> appraisals;
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        const auto of = RecordOf(row);
        if (!of || of->second == 0 || std::find(appraisals.begin(), appraisals.end(), *of) != appraisals.end()) {
            continue;
        }
        if (!TotalsAtOdds(*db, of->second).isEmpty()) {
            appraisals.push_back(*of);
        }
    }
    return appraisals;
}

QStringList StoredTotalsAtOdds(jet::Database& db, int32_t jewelryId)
{
    return TotalsAtOdds(db, jewelryId);
}

} // namespace appraisaldb
