/*
 * Recomputes the valuation of a stored appraisal from the prices of its lines, and reads the
 * running number back out of a certificate number. Both jobs are handed to appraisaldb as
 * callbacks by the two install functions, so that library needs no call into the workflow code.
 * The valuation adds up each kind of line, takes the entries from the record, and runs the same
 * ComputeValuation and StoreValuation steps as any other valuation, so the results agree.
 */
#include "workflow/StoredValuation.h"

#include "appraisaldb/AppraisalMerge.h"
#include "appraisaldb/RepairReport.h"
#include "settings/values/SettingsValues.h"
#include "workflow/ValuationTotals.h"

#include <QRegularExpression>

#include <numeric>

namespace workflow {

namespace {

// The prices added in order, as the details form adds its entries.
float Sum(const std::vector<float>& prices)
{
    // The start value 0.0f keeps the running total a float and is the result for an empty list.
    // Float sums depend on their order, so keep the order of the lines.
    return std::accumulate(prices.begin(), prices.end(), 0.0f, AddPrice);
}

appraisaldb::JewelryRecord ValuationOfLines(const appraisaldb::AppraisalLines& lines)
{
    ComponentSubtotals s;
    s.diamonds = Sum(lines.diamonds);
    s.gemstones = Sum(lines.gemstones);
    s.pearls = Sum(lines.pearls);
    s.metals = Sum(lines.metals);
    s.watches = Sum(lines.watches);
    s.miscs = Sum(lines.miscs);
    // The tax percentages as stored: Finish stores them whatever the options.
    const ValuationEntries entries =
        ValuationEntriesOf(lines.jewelry, lines.jewelry.numTax_Percent, lines.jewelry.numTax_Percent2);
    appraisaldb::JewelryRecord given = lines.jewelry;
    // Only the valuation fields of the copy are overwritten; the rest of the record passes
    // through, and lines.jewelry stays as stored for comparison.
    StoreValuation(given, entries, ComputeValuation(s, entries));
    return given;
}

// A prefix or suffix as a pattern: its text as it stands, each date token as the digits it becomes.
QString AffixPattern(const QString& affix)
{
    static const QRegularExpression token(QStringLiteral("<<(yyyy|yy|mm|m)>>"));
    QString pattern;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(affix); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The text between tokens is escaped, so a "." or "(" in the setting matches only itself.
        // For example "A<<yy>>." becomes "A[0-9]{2}\.".
        pattern += QRegularExpression::escape(affix.mid(from, match.capturedStart() - from));
        const QString inner = match.captured(1);
        pattern += inner == QLatin1String("yyyy") ? QStringLiteral("[0-9]{4}")
                   : inner == QLatin1String("m") ? QStringLiteral("[0-9]{1,2}")
                                                 : QStringLiteral("[0-9]{2}");
        from = match.capturedEnd();
    }
    return pattern + QRegularExpression::escape(affix.mid(from));
}

std::optional<int32_t> CertificateNumberOf(const QString& certificate)
{
    // Built on each call, so it follows the current settings. The two-argument arg() fills both
    // places in one pass, so a "%2" inside the prefix is not replaced. With prefix "A<<yy>>-" and
    // no suffix, "a24-105" gives 105.
    const QRegularExpression made(QStringLiteral("^%1([0-9]{1,9})%2$")
                                      .arg(AffixPattern(settings::txtCertNoPrefix), AffixPattern(settings::txtCertNoSuffix)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = made.match(certificate.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // At most nine digits were captured, so the value fits an int32_t.
    return match.captured(1).toInt();
}

// The retail prices of entries 1..n, in order.
template <class Record> std::vector<float> PricesOf(const std::vector<Record>& entries)
{
    std::vector<float> prices;
    // Slot 0 is not an entry. An empty vector, or one with slot 0 alone, gives no prices.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        prices.push_back(entries[i].numRetail_Price);
    }
    return prices;
}

} // namespace

void InstallCertificateNumbering()
{
    appraisaldb::SetCertificateNumberOf(CertificateNumberOf);
}

void InstallLinesValuation()
{
    appraisaldb::SetLinesValuation(ValuationOfLines);
    appraisaldb::SetMergeValuation([](const appraisaldb::JewelryRecord& jewelry, const appraisaldb::AppraisalState& lines) {
        // The lists are passed by position and share one type, so swapping two of them would still
        // compile.
        return ValuationOfLines({jewelry, PricesOf(lines.diamonds), PricesOf(lines.gemstones), PricesOf(lines.pearls),
                                 PricesOf(lines.metals), PricesOf(lines.watches), PricesOf(lines.miscs)});
    });
}

} // namespace workflow
