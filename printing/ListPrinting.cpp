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

using ColumnWidths = ListValueWidths;

// Certificate number, value and last update: a number, an amount or a date is never cut. The phone is
// free text, like the name and the jewelry.
constexpr std::array<bool, 6> kWholeColumns = {false, false, false, true, true, true};

std::array<const QString*, 6> ColumnFields()
{
    return {&curClient.txtFullName, &curClient.txtTelephone,   &curJewelry.txtJewelry,
            &curJewelry.txtCertNo,  &curJewelry.txtGrandTotal, &curJewelry.txtU_Date};
}

// Narrows the chosen columns in proportion so that all the columns together take no more than the room,
// none below its floor: those that would be keep their floor and the others share the rest. When even
// the floors do not fit, the chosen columns take their floors.
void NarrowInProportion(ColumnWidths& widths, const std::array<bool, 6>& chosen, const ColumnWidths& floors,
                        double room)
{
    double share = room;
    double sum = 0;
    double floorSum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (chosen[i]) {
            sum += widths[i];
            floorSum += floors[i];
        } else {
            share -= widths[i];
        }
    }
    if (sum <= share) {
        return;
    }
    std::array<bool, 6> atFloor{};
    double factor = 0;
    if (floorSum < share) {
        factor = share / sum;
        for (bool changed = true; changed;) {
            double fixed = 0;
            double scaled = 0;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (!chosen[i]) {
                    continue;
                }
                atFloor[i] = atFloor[i] || widths[i] * factor < floors[i];
                if (atFloor[i]) {
                    fixed += floors[i];
                } else {
                    scaled += widths[i];
                }
            }
            const double next = scaled > 0 ? (share - fixed) / scaled : 1.0;
            changed = next != factor;
            factor = next;
        }
    } else {
        atFloor.fill(true);
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (chosen[i]) {
            widths[i] = atFloor[i] ? floors[i] : std::floor(widths[i] * factor);
        }
    }
}

// Columns wider together than the room narrow until the last one ends at the right limit, each as far as
// its floors allow in turn: the columns of amounts, dates and numbers give up their spare width first, then
// the text columns narrow to their titles (a column keeps its title and, for amounts, dates and numbers,
// its widest value, with a blank), then every column to the longest word of its title (a title of two
// words may stand on two lines), and only past that do the longest words break at a column's end, in the
// text columns first.
ColumnWidths NarrowedToRoom(ColumnWidths widths, const ColumnWidths& least, const ColumnWidths& leastWords,
                            double room)
{
    std::array<bool, 6> text{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        text[i] = !kWholeColumns[i];
        if (kWholeColumns[i]) {
            widths[i] = std::max(widths[i], least[i]);
        }
    }
    std::array<bool, 6> every{};
    every.fill(true);
    NarrowInProportion(widths, kWholeColumns, least, room);
    NarrowInProportion(widths, text, least, room);
    NarrowInProportion(widths, every, leastWords, room);
    NarrowInProportion(widths, text, ColumnWidths{}, room);
    NarrowInProportion(widths, every, ColumnWidths{}, room);
    return widths;
}

// The width of the widest word of the text in the element's font.
double WidestWord(const settings::PrintItem& font, const QString& text)
{
    settings::PrintItem word = font;
    double widest = 0;
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        word.Value = part;
        ApplyPrintFont(word);
        widest = std::max(widest, static_cast<double>(numTextWidth));
    }
    return widest;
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

// The type on the entry's second line starts where column 3 does and never runs past the right limit.
int16_t TypeWidth()
{
    return std::min(Width(1), Clamp16(numRightX - (numLeftX + Width(1) + Width(2))));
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
        std::max({int16_t{1}, ColumnLines(settings::lyoText, curClient.txtAddressLine, Clamp16(Width(1) + Width(2))),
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
    ListValueWidths widest{};
    platform::jet::Recordset& rows = appraisaldb::rsReportList;
    if (numReportRows <= 0) {
        return widest;
    }
    ApplyPrintFont(settings::lyoText);
    platform::printer::Printer& printer = PrinterObject(); // the preview lays out with its widths too
    const auto fields = ColumnFields();
    rows.MoveFirst();
    appraisaldb::ReportListReader reader;
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (kWholeColumns[i]) {
                    widest[i] = std::max(widest[i], printer.TextWidth(*fields[i]));
                }
            }
        }
        rows.MoveNext();
    }
    return widest;
}

void PrintListColumnTitles(const ListValueWidths& widest)
{
    const auto titles = ColumnFields();
    // A column keeps a blank after its title and its values, each in its own font.
    const double textBlank = Blank(settings::lyoText);
    const double labelBlank = Blank(settings::lyoLabel);
    ColumnWidths widths{};
    ColumnWidths least{};
    ColumnWidths leastWords{};
    for (int column = 1; column <= 6; ++column) {
        const auto i = static_cast<std::size_t>(column - 1);
        settings::PrintItem title = settings::lyoLabel;
        title.Value = *titles[column - 1];
        ApplyPrintFont(title);
        const double w = platform::basic::RoundHalfEven(numTextWidth);
        double width = 3 * w;
        if (column == 1) {
            width = 5 * w;
        } else if (column == 3) {
            width = std::floor(1.5 * w);
        } else if (column == 4) {
            width = platform::basic::RoundHalfEven(1.2 * w);
        }
        widths[i] = width;
        // The last column ends at the right limit: no blank after it.
        const double textGap = column < 6 ? textBlank : 0;
        const double labelGap = column < 6 ? labelBlank : 0;
        const double value = widest[i] > 0 ? widest[i] + textGap : 0;
        least[i] = std::ceil(std::max(numTextWidth + labelGap, value));
        leastWords[i] = std::ceil(std::max(WidestWord(settings::lyoLabel, *titles[column - 1]) + labelGap, value));
    }
    widths = NarrowedToRoom(widths, least, leastWords, numRightX - numLeftX);

    numColumnX = numLeftX;
    int16_t lines = 1;
    for (int column = 1; column <= 6; ++column) {
        const auto width = Clamp16(widths[static_cast<std::size_t>(column - 1)]);
        arrListColumnWidths[static_cast<std::size_t>(column - 1)] = width;
        lines = std::max(lines, PrintInColumn(settings::lyoLabel, *titles[column - 1],
                                              column < 6 ? width : LastCellWidth(settings::lyoLabel)));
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
    PrintListCell(curClient.txtAddressLine, Clamp16(Width(1) + Width(2)));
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
