#pragma once

// What a repair that read pages failing their check tells the user: for the appraisal database, the
// clients and appraisals whose rows came from such pages, by what the user knows them by (client name,
// certificate number, item description); for any file, the tables whose rows, indexes or definitions
// stood on them.

#include "appraisaldb/records/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::jet {
class Database;
struct RepairResult;
}

namespace appraisaldb {

// A stored appraisal's own lines, which its stored totals were computed from: its row as stored, and the
// retail prices of its components of each kind in the order the load gives them.
struct AppraisalLines {
    JewelryRecord jewelry;
    std::vector<float> diamonds, gemstones, pearls, metals, watches, miscs;
};
// The valuation of an appraisal from its lines: the record with the totals they give. The valuation is the
// workflow's, above this layer: each program installs it. Without it no total is checked.
using LinesValuation = std::function<JewelryRecord(const AppraisalLines& lines)>;
LinesValuation SetLinesValuation(LinesValuation valuation);

// What of a stored appraisal disagrees with its own lines: a line whose stored price (or a metal's cost)
// is not what its own parts give, named by what it is and where it is mended ("Ruby (Details, Gems, line
// 2): price 6205.00 stored, 6221.00 by its cost, discount and markup"): the figure of that line was
// spoilt, and the totals are held against the lines as their parts give them; and each stored total that
// is not what the lines give ("grand total 75606.50 stored, 37803.25 by its lines"), where which of them
// is wrong only the appraisal's papers tell.
struct FiguresAtOdds {
    QStringList lines;
    QStringList totals;
    bool empty() const { return lines.isEmpty() && totals.isEmpty(); }
    QStringList all() const { return lines + totals; }
};

// An appraisal of the file with figures at odds, by client and appraisal id.
struct AppraisalAtOdds {
    int32_t client = 0;
    int32_t jewelry = 0;
    FiguresAtOdds figures;
};
// Every appraisal of the appraisal database at path whose figures disagree with its lines (through the
// installed valuation), in the order of their ids, but for those of skip (appraisals put back, whose own
// figures were lost). Read in one pass over each table. Empty without a valuation, or for a file without
// the appraisal tables.
std::vector<AppraisalAtOdds> TotalsAtOddsInFile(const QString& path, const std::vector<int32_t>& skip = {});
// The appraisals a repair (result) put back from the rows that belong to them, by id.
std::vector<int32_t> AppraisalsPutBack(const platform::jet::RepairResult& result);

// One line for each client or appraisal of the repaired appraisal database at path with rows read from a
// page that failed its check, in the order of the pages: the client's name, the certificate number and
// the item's description, then what of it came from such a page ("Ann Lee - certificate 1021 - Ring with
// one diamond (appraisal, stones)"), and the figures an index disagrees with. An appraisal put back from
// the rows that belong to it says so, and that its own texts and figures were lost, but for what its
// indexes held. Then each appraisal of atOdds not among them. An appraisal whose figures disagree with
// what its own lines give (atOdds) comes first, with both figures ("grand total 75728.50 stored, 37864.25
// by its lines"). Texts are cut to a length a line can show, control characters shown as U+FFFD. Empty
// for a file without the appraisal tables.
QStringList RecordsToCheck(const QString& path, const platform::jet::RepairResult& result,
                           const std::vector<AppraisalAtOdds>& atOdds);

// One line for each client or appraisal of the repaired appraisal database with rows the repair could not
// keep (as far as they can be told: TableLoss::rows), by client name, certificate number and item, and how
// many of which part ("Ann Lee - certificate 1021 - Ring with one diamond (stones: 1)"). Empty for a file
// without the appraisal tables.
QStringList RecordsLost(const QString& path, const platform::jet::RepairResult& result);

// What the user knows a table of either database file by ("the appraisals", "their stones", "the Layout
// settings"); any other table by its own name.
QString TableTitle(const QString& table);

// One line for each table with something on a page that failed its check, by its title: its rows (kept as
// read), its indexes or its search index (made anew from the rows), or the list of its fields ("the texts
// and phrases: kept as read, field list kept as read"); the file's own list of its tables as a
// line of its own.
QStringList TablesToCheck(const platform::jet::RepairResult& result);

// The number a certificate number was made from, as the settings' prefix and suffix give it (none for a
// certificate number of another making). Each program installs it; without it the last run of digits.
using CertificateNumberOf = std::function<std::optional<int32_t>(const QString& certificate)>;
CertificateNumberOf SetCertificateNumberOf(CertificateNumberOf numberOf);

// Puts back into the repaired appraisal database at path the named values the programs need that the
// repair (result) lost, where rows of the named values were lost: the row "Version" at the current
// version, the row "NoNo" at one past the highest number of the
// appraisals' certificate numbers. One line for each put back ("version 17", "next certificate number
// 1061"); nothing when they were there, or the file holds no parameter table.
QStringList RestoreAppraisalParameters(const QString& path, const platform::jet::RepairResult& result);

// The list of every record to check, written beside the kept copy under its name with ".txt" for
// ".bak".
QString RecordListPath(const QString& keptCopy);

// The figures of the appraisal (by id) in db that disagree with its lines; empty when they agree, when
// there is no such appraisal, or when no valuation is installed.
FiguresAtOdds StoredFiguresAtOdds(platform::jet::Database& db, int32_t jewelryId);
// The same, every figure in one list, the lines first.
QStringList StoredTotalsAtOdds(platform::jet::Database& db, int32_t jewelryId);

// A text as a line of a box or a list shows it: its runs of white space one blank, each control character
// (a NUL read from a spoilt page) the replacement character U+FFFD, and cut at longest characters with
// "...".
QString ShownText(const QString& text, int longest);

} // namespace appraisaldb
