/*
 * Puts the texts of a certificate's fixed lines into layout elements shared through settings and
 * has the page engine print them from the cursor, so the order of calls decides where things
 * stand. The page header draws what belongs at the bottom first, because the footer's measured
 * height limits the body, and then goes back to the top. InstallCertificateFrame stores pointers
 * to some of these routines in the engine, so a page break can run them in the middle of another
 * line. The footer, date, page number and list head therefore use copies of the Label element. The
 * print component number, 4 for a mini certificate, selects what is drawn.
 */
#include "printing/CertificateFrame.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/PrintTypes.h"
#include "platform/printer/Printer.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>
#include <cmath>

namespace printing {

QString txtListDateLabel;

namespace {

using settings::PrintItem;

platform::printer::PrintSurface& Target()
{
    // Looked up at each call, so a target exchanged during a job takes effect at once; the printer
    // serves when none is set.
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

bool Printed(const PrintItem& item)
{
    return item.Printme != 0;
}

QString Label(int number)
{
    // Callers pass fixed positive numbers, so only the upper end is checked: a label that was not
    // loaded prints as empty text.
    return number < settings::arrPrtLabels.size() ? settings::arrPrtLabels.at(number) : QString();
}

int16_t Whole(double value)
{
    // The rounded value has to fit int16_t, at most 32767 twips, since nothing here clamps it.
    return static_cast<int16_t>(platform::basic::RoundHalfEven(value));
}

bool Spacious()
{
    return settings::numSpaciousPrint != 0;
}

// The printing-date option off on a mini certificate: the date and page lines are left out entirely.
bool DateLinesLeftOut()
{
    return settings::numPrtPrintingDate == 0 && numPrintComponent == 4;
}

// A right-aligned copy of the Label element carrying value.
PrintItem RightAligned(const QString& value)
{
    // Working on a copy keeps the shared element's Value and Align for a labelled line that may
    // still be in progress.
    PrintItem item = settings::lyoLabel;
    item.Align = 1;
    item.Value = value;
    return item;
}

// The right-aligned value printed, and the line ended when asked.
void PrintRightAligned(const QString& value, bool endLine)
{
    PrintItemAligned(RightAligned(value));
    if (endLine) {
        PrintNewLine();
    }
}

// An element printed from x.
void PrintAtX(const PrintItem& item, int16_t x)
{
    Target().CurrentX = x;
    PrintItemAtCursor(item);
}

// The page line's text: empty on a mini certificate or when the job prints no page numbers.
QString PageNumberText()
{
    QString value;
    if (numPrintComponent != 4 && appraisaldb::curJewelry.numJobPageNumber != 0) {
        value = Label(31) + QString::number(numPageNumber);
        // The total is added for the printer only: page 2 of 5 reads "2 of 5" after the label
        // there, and just "2" on another target.
        if (TargetIsPrinter()) {
            value += QStringLiteral(" of ") + QString::number(numPageCount);
        }
    }
    return value;
}

} // namespace

void PrintLogo()
{
    // Cleared before the check, so a logo that is switched off does not leave the height of an
    // earlier picture behind.
    numPictureHeight = 0;
    if (!Printed(settings::lyoPicture)) {
        return;
    }
    const int kind = numPrintComponent == 4 ? settings::kMiniCertificateKind : settings::kCertificateKind;
    int16_t top = numTopY;
    PaintPictureAligned(picLogo[static_cast<std::size_t>(kind)], settings::lyoPicture.Align, top,
                        settings::CurrentPlotLimits.Min_Artwork_Plot, settings::lyoLabel, 0, true);
}

void PrintPageHeader()
{
    // Starts at zero because PrintPageFooter returns without setting it when the footer is off,
    // and a height from an earlier page would shorten the body.
    numFooterHeight = 0;
    if (numPrintComponent == 3 || numPrintComponent == 6 || numPrintComponent == 7) {
        PrintDisclaimerLine();
        PrintPageFooter();
    }
    if (numPrintComponent != 0 && numPrintComponent != 4 && numPrintComponent != 5) {
        DrawFrameStyle(settings::CurrentPageSetup.Frame_All_Around, numBorderInset, numLeftX, numTopY, numRightX,
                       numBottomY);
    }
    platform::printer::PrintSurface& target = Target();
    // The footer and disclaimer have left the cursor at the bottom of the page, so it must be set
    // to the top again before the company name.
    target.CurrentX = 0;
    target.CurrentY = numTopY;
    if (Printed(settings::lyoCompany)) {
        PrintItemAligned(settings::lyoCompany);
        PrintNewLine();
        // The line under the header runs under the address text, as wide as its widest line (where an
        // empty address would start).
        ApplyPrintFont(settings::lyoAddress);
        double x = AlignedX(settings::lyoAddress);
        double end = x + numTextWidth;
        PrintItemAligned(settings::lyoAddress); // also when empty: the address keeps its line
        // A span whose left lies beyond its right means nothing was printed; the measured start
        // and width then stay in use.
        if (const TextSpan span = LastPrintedSpan(); span.left <= span.right) {
            x = span.left;
            end = span.right;
        }
        PrintNewLine();
        const int16_t lineWidth = settings::CurrentPageSetup.Line_Under_Header;
        if (lineWidth > 0) {
            target.SetDrawWidth(lineWidth);
            target.Line(x, target.CurrentY, end, target.CurrentY, settings::lyoAddress.FontColor);
        }
        SkipLineFraction(2);
    }
    MoveBelowPicture();
}

// Builds the footer from the bottom upwards: right text, page number, left text, rule. Each step
// starts from the cursor the one before left, so the order cannot be changed without moving the
// lines. Both texts pass through the same footer element, which afterwards holds the last one
// printed.
void PrintPageFooter()
{
    if (!Printed(settings::lyoFooter)) {
        return;
    }
    platform::printer::PrintSurface& target = Target();
    target.CurrentY = numBottomY;
    // Stays zero without a right text, so the page number line is then placed by the label's line
    // height alone. With heights of 240 for the right text and 200 for the label, the line starts
    // 240 above the bottom.
    double h = 0;
    if (!settings::txtFooterRight.isEmpty()) {
        settings::lyoFooter.Value = settings::txtFooterRight;
        ApplyPrintFont(settings::lyoFooter);
        h = std::floor(numLineHeight);
        target.CurrentY = numBottomY - h;
        target.CurrentX = AlignedX(settings::lyoFooter);
        PrintValueAtCursor(settings::lyoFooter);
    }
    // Measured on a copy: the footer may be printed by the break of a labelled line, whose label the
    // Label element still holds.
    PrintItem emptyLabel = settings::lyoLabel;
    emptyLabel.Value.clear();
    ApplyPrintFont(emptyLabel);
    target.CurrentY = numBottomY - std::max(h, static_cast<double>(numLineHeight));
    // The first test matters because a page line that is left out cannot run into the right text,
    // and moving up for it would waste a line.
    if (!DateLinesLeftOut() && ItemMeetsTextOnLine(RightAligned(PageNumberText()))) {
        target.CurrentY -= numLineHeight; // the page number stands above the right footer text
    }
    PrintPageNumberLine(false);
    if (!settings::txtFooterLeft.isEmpty()) {
        settings::lyoFooter.Value = settings::txtFooterLeft;
        PrintItemLineAbove(settings::lyoFooter);
    }
    PrintFooterRule(settings::numLineBeforeDesc);
    // The distance from the bottom to the highest point the footer reached: with the bottom at
    // 15000 and the cursor at 14400 it is 600, and the body has to end at 14400.
    numFooterHeight = Whole(numBottomY - target.CurrentY);
}

void PrintDisclaimerLine()
{
    if (!Printed(settings::lyoDisclaimer)) {
        return;
    }
    platform::printer::PrintSurface& target = Target();
    // The disclaimer stands below the body's bottom limit, so it adds nothing to the footer
    // height. With the bottom at 15000, a gap of 60 and a border inset of 100, it starts at 15120,
    // or at 15220 when a frame is drawn.
    int y = numBottomY + 2 * numDisclaimerGap;
    if (settings::CurrentPageSetup.Frame_All_Around > 0) {
        y += numBorderInset;
    }
    ApplyPrintFont(settings::lyoDisclaimer);
    target.CurrentX = AlignedX(settings::lyoDisclaimer);
    target.CurrentY = y;
    PrintValueAtCursor(settings::lyoDisclaimer);
}

void PrintTitle()
{
    if (Printed(settings::lyoTitle)) {
        if (numPrintComponent == 4) {
            settings::lyoTitle.Value = Label(118) + u' ' + appraisaldb::curJewelry.txtCertNo;
        } else if (numPrintComponent == 6) {
            settings::lyoTitle.Value = Label(81);
        } else {
            settings::lyoTitle.Value = appraisaldb::curJewelry.txtAppraisal_Type;
        }
        PrintItemAligned(settings::lyoTitle);
        PrintNewLine();
    }
    // PrintCertificateNumberLine prints nothing when its element is off, so a blank line in the
    // label's font is set here.
    if (!Printed(settings::lyoCertNo)) {
        settings::lyoLabel.Value.clear();
        ApplyPrintFont(settings::lyoLabel);
        PrintNewLine();
    }
}

void PrintCustomerLine()
{
    settings::lyoLabel.Value = Label(1);
    settings::lyoText.Value = appshell::FormatClientName();
    PrintLabeledLine(true, false);
    // The date joins the client's name at the right, and this call is what ends the line they
    // share.
    PrintPrintingDateLine(true);
}

void PrintClientAddress()
{
    const appraisaldb::ClientRecord& client = appraisaldb::curClient;
    // With a footer the page number is already printed there. Without one it goes here, and
    // outside spacious printing its line stays open for the address.
    if (!Printed(settings::lyoFooter)) {
        PrintPageNumberLine(Spacious());
    }
    settings::lyoLabel.Value = Label(2);
    settings::lyoLabel.Align = 0;
    settings::lyoText.Value = client.txtStreet;
    numValueX = 0;
    // Spacious printing gives the street a line of its own and then clears label and text, so the
    // town follows unlabelled. Without a street nothing is cleared, and the label goes to the
    // town's line.
    if (Spacious() && !client.txtStreet.isEmpty()) {
        PrintLabeledLine(true, true);
        settings::lyoLabel.Value.clear();
        settings::lyoText.Value.clear();
    }
    // A reference into the shared element: what is appended below is what gets printed, after the
    // street if that is still held.
    QString& value = settings::lyoText.Value;
    // Tested as a whole so that a street alone gets no trailing comma. Street "1 Main St", city
    // "Salem", state "OR" and zip "97301" give "1 Main St, Salem, OR 97301" on one line, or
    // "Salem, OR 97301" on the second line when spacious.
    if (!client.txtCity.isEmpty() || !client.txtState.isEmpty() || !client.txtZip.isEmpty()) {
        if (!value.isEmpty()) {
            value += QStringLiteral(", ");
        }
        value += client.txtCity;
        if (!client.txtCity.isEmpty() && (!client.txtState.isEmpty() || !client.txtZip.isEmpty())) {
            value += QStringLiteral(", ");
        }
        if (!client.txtState.isEmpty()) {
            value += client.txtState + u' ';
        }
        value += client.txtZip;
    }
    if (!value.isEmpty()) {
        if (Spacious()) {
            PrintLabeledLine(true, true);
        } else {
            PrintWrapped(false, false, numSubTitleX, 0);
        }
    }
    SkipLineFraction(2);
}

void PrintEstateLines()
{
    const appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
    const bool estate = jewelry.numAppraisal_Type == 2;
    // The texts are pointed to, not copied; they belong to the current record, which outlives this
    // loop.
    const std::pair<int, const QString*> lines[] = {
        {106, &jewelry.txtExecutor}, {107, &jewelry.txtDeceased}, {108, &jewelry.txtDOD}};
    bool any = false;
    for (const auto& [label, value] : lines) {
        if (value->isEmpty()) {
            continue;
        }
        any = true;
        // Only appraisal type 2 names these lines; for other types a filled value is still
        // printed, with an empty label.
        settings::lyoLabel.Value = estate ? Label(label) : QString();
        settings::lyoText.Value = *value;
        PrintLabeledLine(true, true);
    }
    // The closing blank line comes only after at least one printed value, so a record without
    // these texts takes no room.
    if (any) {
        PrintNewLine();
    }
}

void PrintCertificateNumberLine()
{
    if (!Printed(settings::lyoCertNo)) {
        return;
    }
    const appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
    QString value = jewelry.txtCertNo;
    if (settings::numPrtLastUpdatedDate != 0) {
        // Both dates in the long format, so a printing date kept in either format compares alike.
        const QString updated = appshell::FormatLongDate(jewelry.txtU_Date);
        // No brackets around a date the item does not have.
        if (!updated.trimmed().isEmpty() && appshell::FormatLongDate(jewelry.txtPrintDate) != updated) {
            value += QStringLiteral(" (") + updated + u')';
        }
    }
    settings::lyoCertNo.Value = value;
    PrintItemAligned(settings::lyoCertNo);
    PrintNewLine();
}

void PrintJewelryTypeLine()
{
    const QString& jewelry = appraisaldb::curJewelry.txtJewelry;
    if (jewelry.isEmpty()) {
        return;
    }
    settings::lyoLabel.Value = Label(4);
    settings::lyoLabel.Align = 0;
    settings::lyoText.Value = jewelry;
    PrintWrapped(true, false, numSubTitleX, 0);
    if (Spacious()) {
        PrintNewLine();
    }
}

// Has to run before PrintSignatureBlock, which moves below the picture painted here.
void PrintSignatureImage()
{
    numPictureHeight = 0;
    if (!Printed(settings::lyoSignature) || appraisaldb::curLogin.numPicture == 0) {
        return;
    }
    // Rounded down first, so the picture never starts below the cursor: 1200.7 gives 1200.
    int16_t top = Whole(std::floor(Target().CurrentY));
    PaintPictureAligned(picSignature, settings::lyoSignature.Align, top, settings::CurrentPlotLimits.Min_Signature_Plot,
                        settings::lyoLabel, 0, false);
}

// Prints the signer's name and the business as one block with a common left edge.
// Business_Position 1 puts the business first and the name last; otherwise the name comes first.
// Signature_Line 1 draws a rule above what follows, and 2 draws one to the right of the name's
// width.
void PrintSignatureBlock()
{
    if (!Printed(settings::lyoSignature)) {
        return;
    }
    platform::printer::PrintSurface& target = Target();
    const settings::PageSetup& setup = settings::CurrentPageSetup;
    const PrintItem& name = settings::lyoSignature;
    ApplyPrintFont(name);
    const int16_t a = AlignedX(name);
    const double s = numTextWidth;
    // Only the text comes from the company element; font and alignment are the signature's, so
    // both widths are comparable.
    PrintItem business = name;
    business.Value = settings::lyoCompany.Value;
    ApplyPrintFont(business);
    const int16_t b = AlignedX(business);
    const double c = numTextWidth;
    // A name wider than the text stands from the left limit and wraps there; its rules stay within the limits.
    const int16_t x0 = std::max(std::min(a, b), numLeftX);
    const double w = std::min(std::max(s, c), static_cast<double>(numRightX - x0));

    if (appraisaldb::curLogin.numPicture != 0) {
        MoveBelowPicture();
    } else {
        ApplyPrintFont(name);
        SkipLines(1.5F);
    }
    const bool businessAbove = setup.Business_Position == 1;
    if (businessAbove) {
        PrintAtX(business, x0);
        SkipLines(2);
        target.CurrentX = 0;
    }
    if (setup.Signature_Line == 1) {
        ApplyPrintFont(name);
        target.SetDrawWidth(1);
        // The rule needs a free line beneath it above the footer, or it would be parted from the
        // text it belongs to. After the break the font is applied again, because the new page's
        // head has printed in others, and three lines are left above the rule.
        if (target.CurrentY + numLineHeight > numBottomY - numFooterHeight) {
            BreakPage();
            ApplyPrintFont(name);
            SkipLines(3);
        }
        const double y = target.CurrentY;
        const double above = y - 2.0 * platform::printer::kTwipsPerDrawWidth * target.DrawWidth();
        target.Line(x0, above, x0 + w, above, 0);
        // Put back so that the text below is placed from y, wherever drawing the rule left the
        // cursor.
        target.CurrentY = y;
    }
    if (!businessAbove) {
        PrintAtX(name, x0);
        PrintNewLine();
    }
    if (setup.Signature_Line == 2 && name.Align != 1) {
        target.SetDrawWidth(1);
        // The rule is as long as the wider text but stops at the right limit: from x0 1000 with a
        // name of 3000 and w 3600 it runs from 4000 to 7600. When the name already reaches the
        // limit, nothing is drawn.
        const double end = std::min(x0 + s + w, static_cast<double>(numRightX));
        if (x0 + s < end) {
            target.Line(x0 + s, target.CurrentY, end, target.CurrentY, 0);
        }
    }
    // Prints whichever of the two has not been printed yet.
    PrintAtX(businessAbove ? name : business, x0);
    PrintNewLine();
}

void PrintPrintingDateLine(bool endLine)
{
    if (DateLinesLeftOut()) {
        return;
    }
    // With the option off an empty date is still printed, so a caller that asked for the line to
    // end keeps its spacing.
    const QString date =
        settings::numPrtPrintingDate != 0 ? appshell::FormatLongDate(appraisaldb::curJewelry.txtPrintDate) : QString();
    PrintRightAligned(date, endLine);
}

void PrintPageNumberLine(bool endLine)
{
    if (DateLinesLeftOut()) {
        return;
    }
    PrintRightAligned(PageNumberText(), endLine);
}

void PrintDateAndPageLines()
{
    if (DateLinesLeftOut()) {
        return;
    }
    PrintPrintingDateLine(true);
    const bool certificate = numPrintComponent == 3;
    if (certificate && Printed(settings::lyoFooter)) {
        return; // the footer carries the page number
    }
    // Outside spacious printing a certificate leaves this line open, so the text that follows can
    // share it; other components end it.
    PrintPageNumberLine(certificate ? Spacious() : true);
}

void PrintListPageHeader()
{
    Target().CurrentY = numTopY;
    PrintItemAligned(settings::lyoCompany);
    PrintNewLine();
    // A copy of the Label element: the head of a new page leaves the element of the line that broke it.
    PrintItem date = settings::lyoLabel;
    date.Align = 0;
    date.Value = txtListDateLabel;
    // No new line follows, so the printing date stands at the right of this same line.
    PrintItemAligned(date);
    PrintDateAndPageLines();
}

void InstallCertificateFrame()
{
    // A reference to the engine's own table, so the assignments reach it directly; this must have
    // run before a page break is to draw these parts.
    PageFrameRoutines& frame = PageFrame();
    frame.PrintLogo = PrintLogo;
    frame.PrintPageHeader = PrintPageHeader;
    frame.PrintListPageHeader = PrintListPageHeader;
    frame.PrintCustomerLine = PrintCustomerLine;
    frame.PrintClientAddress = PrintClientAddress;
    frame.PrintDateAndPageLines = PrintDateAndPageLines;
    frame.PrintCertificateNumberLine = PrintCertificateNumberLine;
}

} // namespace printing
