#include "printing/ListPrinting.h"

#include "appraisaldb/Lists.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/Printer.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace printing {

using appraisaldb::curClient;
using appraisaldb::curJewelry;

int16_t numReportRows = 0;
QString txtReportScopeMark;
std::array<int16_t, 6> arrListColumnWidths{};

namespace {

int16_t addressCellWidth = 0; // the address's cell on an entry's second line

platform::printer::PrintSurface& Target()
{
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

int16_t Clamp16(double value)
{
    return static_cast<int16_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

int16_t Width(int column)
{
    return arrListColumnWidths[static_cast<std::size_t>(column - 1)];
}

using ColumnWidths = std::array<double, 6>;

// How the columns give way when the least widths do not fit: the certificate number breaks first, then
// the name, phone and jewelry, and the value and the last update only past them.
enum class Yield { Identifier, Text, Whole };
constexpr std::array<Yield, 6> kYield = {Yield::Text,       Yield::Text,  Yield::Text,
                                         Yield::Identifier, Yield::Whole, Yield::Whole};

std::array<const QString*, 6> ColumnFields()
{
    return {&curClient.txtFullName, &curClient.txtTelephone,   &curJewelry.txtJewelry,
            &curJewelry.txtCertNo,  &curJewelry.txtGrandTotal, &curJewelry.txtU_Date};
}

double Sum(const ColumnWidths& widths)
{
    double sum = 0;
    for (const double width : widths) {
        sum += width;
    }
    return sum;
}

// Narrows the columns of a kind, the widest first, towards their floors, until all the columns together
// take no more than the room: every one of them wider than some level comes down to it (or to its floor).
void LevelDown(ColumnWidths& widths, const ColumnWidths& floors, Yield kind, double room)
{
    const double excess = Sum(widths) - room;
    if (excess <= 0) {
        return;
    }
    double highest = 0;
    double given = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (kYield[i] == kind) {
            highest = std::max(highest, widths[i]);
            given += std::max(0.0, widths[i] - floors[i]);
        }
    }
    const auto levelled = [&](double level) {
        ColumnWidths result = widths;
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (kYield[i] == kind && result[i] > floors[i]) {
                result[i] = std::max(floors[i], std::min(result[i], level));
            }
        }
        return result;
    };
    if (given <= excess) {
        widths = levelled(0); // all of them at their floors
        return;
    }
    double low = 0;
    double high = highest;
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2;
        (Sum(levelled(mid)) > room ? high : low) = mid;
    }
    widths = levelled(low);
}

} // namespace

std::array<double, 6> SizeListColumns(const ListColumnNeeds& needs, double room)
{
    ColumnWidths least{};
    ColumnWidths wished{};
    for (std::size_t i = 0; i < needs.size(); ++i) {
        least[i] = needs[i].leastWidth;
        wished[i] = std::max(needs[i].wishedWidth, least[i]);
    }
    ColumnWidths widths{};
    const double wishes = Sum(wished);
    if (wishes <= room) {
        // The room left over goes to every column in proportion to its wish.
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = wishes > 0 ? wished[i] * room / wishes : room / static_cast<double>(widths.size());
        }
        return widths;
    }
    if (Sum(least) <= room) {
        double still = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            still += wished[i] - least[i];
        }
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = least[i] + (room - Sum(least)) * (wished[i] - least[i]) / still;
        }
        return widths;
    }
    // Words break. Each column keeps its title's longest word; the amounts and dates their values.
    widths = least;
    ColumnWidths floors{};
    for (std::size_t i = 0; i < floors.size(); ++i) {
        floors[i] = std::min(least[i], needs[i].titleWord);
    }
    LevelDown(widths, floors, Yield::Identifier, room);
    LevelDown(widths, floors, Yield::Text, room);
    LevelDown(widths, floors, Yield::Whole, room);
    if (Sum(widths) > room) {
        // Not even the titles' words fit: every column narrows in proportion.
        const double factor = room / Sum(widths);
        for (double& width : widths) {
            width *= factor;
        }
    }
    return widths;
}

namespace {

// The width of the widest word of the text and of the whole text, in the element's font, measured on the
// printer (the preview lays out with its widths too).
std::pair<double, double> WordAndValueWidths(const settings::PrintItem& font, const QString& text)
{
    ApplyPrintFont(font);
    platform::printer::Printer& printer = PrinterObject();
    double word = 0;
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        word = std::max(word, printer.TextWidth(part));
    }
    return {word, printer.TextWidth(text.trimmed())};
}

double Blank(const settings::PrintItem& font)
{
    ApplyPrintFont(font);
    return PrinterObject().TextWidth(QStringLiteral(" "));
}

// The last column's cell: its text may reach the column's end, which is at most the right limit (a cell
// keeps a blank before the next column, and none follows the last).
int16_t LastCellWidth(const settings::PrintItem& font)
{
    return Clamp16(Width(6) + std::ceil(Blank(font)));
}

// The type on the entry's second line starts after the address and may reach the right limit.
int16_t TypeWidth()
{
    return Clamp16(numRightX - (numLeftX + addressCellWidth) + std::ceil(Blank(settings::lyoText)));
}

// The lines the first and the second line of the entry held in the row fields take.
std::pair<int16_t, int16_t> EntryLines()
{
    const auto fields = ColumnFields();
    int16_t first = 1;
    for (int column = 1; column <= 6; ++column) {
        first = std::max(first, ColumnLines(settings::lyoText, *fields[column - 1],
                                            column < 6 ? Width(column) : LastCellWidth(settings::lyoText)));
    }
    const int16_t second =
        std::max({int16_t{1}, ColumnLines(settings::lyoText, curClient.txtAddressLine, addressCellWidth),
                  ColumnLines(settings::lyoText, curJewelry.txtAppraisal_Type, TypeWidth())});
    return {first, second};
}

} // namespace

void SetListHeadingFields()
{
    curClient.txtSalut = QStringLiteral("Salutation");
    curClient.txtFirst = QStringLiteral("First Name");
    curClient.txtMI = QStringLiteral("MI.");
    curClient.txtLast = QStringLiteral("Last Name");
    curClient.txtFullName = QStringLiteral("Name");
    curClient.txtStreet = QStringLiteral("Street");
    curClient.txtCity = QStringLiteral("City");
    curClient.txtState = QStringLiteral("State");
    curClient.txtZip = QStringLiteral("Zip");
    curClient.txtAddressLine = QStringLiteral("Address");
    curClient.txtTelephone = QStringLiteral("Phone");
    curClient.txtCustomer_Id = QStringLiteral("Id.");
    curClient.txtEmail = QStringLiteral("eMail");
    curClient.txtMobile = QStringLiteral("Mobile");
    curClient.txtComm = QStringLiteral("Comm");
    curJewelry.txtJewelry = QStringLiteral("Jewelry");
    curJewelry.txtDesc = QStringLiteral("Description");
    curJewelry.txtAppraisal_Type = QStringLiteral("Type");
    curJewelry.txtCertNo = QStringLiteral("Certificate No.");
    curJewelry.txtGrandTotal = QStringLiteral("Value");
    curJewelry.txtU_Date = QStringLiteral("Last Updated");
    curJewelry.txtJewelry_Code = QStringLiteral("Code");
    curJewelry.txtU_Appraiser_Name = QStringLiteral("Appraiser");
    curJewelry.txtExecutor = QStringLiteral("Operation");

    curClient.txtU_Date = appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today()));
    curJewelry.numJobPageNumber = -1;
    curJewelry.numCopies = 1;
    curJewelry.arrPrintedComponents.fill(0);
}

ListValueWidths MeasureListValues()
{
    ListValueWidths widths{};
    platform::jet::Recordset& rows = appraisaldb::rsReportList;
    if (numReportRows <= 0) {
        return widths;
    }
    const auto fields = ColumnFields();
    rows.MoveFirst();
    appraisaldb::ReportListReader reader;
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto [word, value] = WordAndValueWidths(settings::lyoText, *fields[i]);
                widths.longestWord[i] = std::max(widths.longestWord[i], word);
                widths.longestValue[i] = std::max(widths.longestValue[i], value);
            }
            widths.addressValue =
                std::max(widths.addressValue, WordAndValueWidths(settings::lyoText, curClient.txtAddressLine).second);
            widths.typeValue =
                std::max(widths.typeValue, WordAndValueWidths(settings::lyoText, curJewelry.txtAppraisal_Type).second);
        }
        rows.MoveNext();
    }
    return widths;
}

void PrintListColumnTitles(const ListValueWidths& values)
{
    const auto titles = ColumnFields();
    // A column keeps a blank after its title and its values, each in its own font; the last one ends at
    // the right limit.
    const double textBlank = Blank(settings::lyoText);
    const double labelBlank = Blank(settings::lyoLabel);
    ListColumnNeeds needs{};
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const bool last = i + 1 == needs.size();
        const auto [word, title] = WordAndValueWidths(settings::lyoLabel, *titles[i]);
        const double labelGap = last ? 0 : labelBlank;
        const double textGap = last ? 0 : textBlank;
        const auto withGap = [](double width, double gap) { return width > 0 ? std::ceil(width + gap) : 0.0; };
        needs[i].titleWord = withGap(word, labelGap);
        needs[i].leastWidth = std::max(needs[i].titleWord, withGap(values.longestWord[i], textGap));
        needs[i].wishedWidth = std::max(withGap(title, labelGap), withGap(values.longestValue[i], textGap));
    }
    const double room = numRightX - numLeftX;
    const std::array<double, 6> widths = SizeListColumns(needs, room);
    double taken = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The last column takes what the others leave, so it ends at the right limit.
        const double width = i + 1 < widths.size() ? std::floor(widths[i]) : std::floor(room - taken);
        arrListColumnWidths[i] = Clamp16(std::max(width, 1.0));
        taken += arrListColumnWidths[i];
    }
    // The type starts under the first column of the first line that leaves the address its room and
    // still holds the type; short of one, where its longest value ends at the right limit.
    const double address = std::ceil(values.addressValue + textBlank);
    const double typeRoom = std::floor(room - values.typeValue);
    double start = Width(1) + Width(2);
    for (int column = 3; start < address && column <= 6; ++column) {
        start += Width(column);
    }
    if (start > typeRoom) {
        start = std::max(static_cast<double>(Width(1) + Width(2)), typeRoom);
    }
    addressCellWidth = Clamp16(start);

    numColumnX = numLeftX;
    int16_t lines = 1;
    for (int column = 1; column <= 6; ++column) {
        lines = std::max(lines, PrintInColumn(settings::lyoLabel, *titles[column - 1],
                                              column < 6 ? Width(column) : LastCellWidth(settings::lyoLabel)));
    }
    numColumnX = Clamp16(numColumnX - LastCellWidth(settings::lyoLabel)); // it stays at the last title
    Target().CurrentY += (lines - 1) * static_cast<double>(numLineHeight);
    SkipLines(2);
}

void PrintListRow()
{
    // The whole entry, with its texts wrapped in their columns, must stand above the footer: no entry is
    // split across two pages, and the titles are not repeated.
    const auto [first, second] = EntryLines();
    ApplyPrintFont(settings::lyoText);
    if (Target().CurrentY + (first + second) * static_cast<double>(numLineHeight) > numBottomY - numFooterHeight) {
        BreakPage();
    }
    numColumnX = numLeftX;
    PrintListCell(curClient.txtFullName, Width(1));
    PrintListCell(curClient.txtTelephone, Width(2));
    PrintListCell(curJewelry.txtJewelry, Width(3));
    PrintListCell(curJewelry.txtCertNo, Width(4));
    PrintListCell(curJewelry.txtGrandTotal, Width(5));
    PrintListCell(curJewelry.txtU_Date, LastCellWidth(settings::lyoText));
    Target().CurrentY += (first - 1) * static_cast<double>(numLineHeight);
    PrintNewLine();

    numColumnX = numLeftX;
    PrintListCell(curClient.txtAddressLine, addressCellWidth);
    PrintListCell(curJewelry.txtAppraisal_Type, TypeWidth());
    Target().CurrentY += (second - 1) * static_cast<double>(numLineHeight);
    SkipLines(2); // one empty line between entries
}

void PrintListTotal(int16_t rowCount)
{
    const QString text =
        QStringLiteral("Total: ") + (rowCount >= 0 ? QStringLiteral(" ") : QString()) + QString::number(rowCount);
    // The cell is as wide as its own text and a blank, so a narrow left margin never cuts the count off.
    settings::lyoText.Value = text;
    ApplyPrintFont(settings::lyoText);
    const double width = numTextWidth;
    numColumnX = numLeftX;
    PrintListCell(text, Clamp16(std::ceil(width + Blank(settings::lyoText))));
}

void PrintListing(const ListingHooks& hooks)
{
    const auto cancelled = [&hooks] { return hooks.Cancelled && hooks.Cancelled(); };
    numPrintComponent = 5;
    const ListValueWidths widest = MeasureListValues(); // before the headings: it reads rows into the records
    SetListHeadingFields();
    PrintListPageHeader();
    PrintListColumnTitles(widest);
    if (cancelled()) {
        return;
    }

    platform::jet::Recordset& rows = appraisaldb::rsReportList;
    int16_t printed = 0;
    if (numReportRows > 0) {
        rows.MoveFirst();
    }
    appraisaldb::ReportListReader reader; // what every row needs, taken once
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            PrintListRow();
            ++printed;
        }
        const int progress = 100 * row / (numReportRows + 1);
        if (hooks.SetProgress && progress <= 100) {
            hooks.SetProgress(progress);
        }
        if (cancelled()) {
            return;
        }
        rows.MoveNext();
    }
    PrintListTotal(printed);
    EndPrintPage();
}

} // namespace printing
