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

// Columns wider together than the room narrow until the last one ends at the right limit. The columns
// of amounts, dates and numbers keep their widest value (and their title) whole; they give up their
// spare width first, then the text columns narrow to their titles, and past that below them.
ColumnWidths NarrowedToRoom(ColumnWidths widths, const ColumnWidths& least, double room)
{
    std::array<bool, 6> text{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        text[i] = !kWholeColumns[i];
        if (kWholeColumns[i]) {
            widths[i] = std::max(widths[i], least[i]);
        }
    }
    NarrowInProportion(widths, kWholeColumns, least, room);
    NarrowInProportion(widths, text, least, room);
    NarrowInProportion(widths, text, ColumnWidths{}, room);
    return widths;
}

// The longest beginning of the text that fits the width in the printer's current font.
QString LongestFittingStart(const QString& text, double width)
{
    qsizetype fits = 0;
    qsizetype over = text.size() + 1;
    while (over - fits > 1) {
        const qsizetype middle = (fits + over) / 2;
        if (PrinterObject().TextWidth(text.left(middle)) <= width) {
            fits = middle;
        } else {
            over = middle;
        }
    }
    return text.left(fits);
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
    ApplyPrintFont(settings::lyoLabel);
    const double blank = PrinterObject().TextWidth(QStringLiteral(" "));
    ColumnWidths widths{};
    ColumnWidths least{}; // a narrowed column keeps its title (and its widest value when whole) and a blank
    for (int column = 1; column <= 6; ++column) {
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
        widths[static_cast<std::size_t>(column - 1)] = width;
        least[static_cast<std::size_t>(column - 1)] =
            std::max(w, std::ceil(widest[static_cast<std::size_t>(column - 1)])) + blank;
    }
    widths = NarrowedToRoom(widths, least, numRightX - numLeftX);

    numColumnX = numLeftX;
    for (int column = 1; column <= 6; ++column) {
        const double width = widths[static_cast<std::size_t>(column - 1)];
        const QString& title = *titles[column - 1];
        // A text column narrowed below its title cuts the title as it cuts its cells, so titles never overlap.
        PrintColumnTitle(width < least[static_cast<std::size_t>(column - 1)] ? LongestFittingStart(title, width - blank)
                                                                             : title);
        arrListColumnWidths[static_cast<std::size_t>(column - 1)] = Clamp16(width);
        if (column < 6) {
            numColumnX = Clamp16(numColumnX + width);
        }
    }
    SkipLines(2);
}

void PrintListRow()
{
    numColumnX = numLeftX;
    PrintListCell(curClient.txtFullName, Width(1));
    PrintListCell(curClient.txtTelephone, Width(2));
    PrintListCell(curJewelry.txtJewelry, Width(3));
    PrintListCell(curJewelry.txtCertNo, Width(4));
    PrintListCell(curJewelry.txtGrandTotal, Width(5));
    PrintListCell(curJewelry.txtU_Date, Width(6));
    PrintNewLine();

    numColumnX = numLeftX;
    PrintListCell(curClient.txtAddressLine, Clamp16(Width(1) + Width(2)));
    PrintListCell(curJewelry.txtAppraisal_Type, Width(1));

    // The next entry, one empty line below, needs both its lines above the footer, so no entry is split
    // across two pages; the titles are not repeated.
    if (Target().CurrentY + 4 * static_cast<double>(numLineHeight) > numBottomY - numFooterHeight) {
        BreakPage();
    } else {
        SkipLines(2);
    }
}

void PrintListTotal(int16_t rowCount)
{
    const QString text =
        QStringLiteral("Total: ") + (rowCount >= 0 ? QStringLiteral(" ") : QString()) + QString::number(rowCount);
    // The cell is as wide as its own text, so a narrow left margin never cuts the count off.
    settings::lyoText.Value = text;
    ApplyPrintFont(settings::lyoText);
    numColumnX = numLeftX;
    PrintListCell(text, Clamp16(std::ceil(numTextWidth)));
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
