/*
 * Shows the appraisals an advanced search found, one grid row for each, and lets the user open one
 * or clear its workflow mark. Load leads to InitSearchResults, which takes the count from
 * rsJewelryList, has the headers written and the rows filled, then closes the recordset, so that
 * later clicks work from arrSearchResults alone. Grid row i and entry i of that vector are the
 * same item, and both commands depend on it. Filling the grid and running a command both overwrite
 * the shared curClient and curJewelry, so these hold whichever row was handled last.
 */
#include "workflow/frmListSearch.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "workflow/ListForms.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace workflow {

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using platform::ui::MousePointer;
using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;
using platform::ui::SetMousePointer;
using platform::ui::TwipsToPixels;

// Design layout, twips.
constexpr int kMargin = 120;
// 8775 is the design width of 9015 less a margin of 120 on each side. The panel width and list
// height serve only the first placing in the constructor; Form_Resize works out both anew, but
// keeps kListTop and kCommandsHeight as fixed bands above and below the list.
constexpr int kPanelWidth = 8775;
constexpr int kListTop = 600;
constexpr int kListHeight = 3240;
constexpr int kCommandsHeight = 1095;
constexpr int kButtonWidth = 1575;
constexpr int kButtonHeight = 375;

QLabel* MakeLabel(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Creates the controls with their design places, then connects them. Label0[0], lblCount, the
// grid, cmdCancel and imgCancel get no place here: they follow the window's size, so Form_Resize
// places them, and it must run only after all of them exist.
frmListSearch::frmListSearch() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Advanced Search Results"));
    setMinButton(false);
    setTag(kDesignTag);

    QLabel* heading = Label0.add(6, MakeLabel(this, QStringLiteral("Select appraisal and function")));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    PlaceAt(heading, kMargin, 60, 3600, 255);
    Label0.add(0, MakeLabel(this, QStringLiteral("Appraisals found:")));
    Label0[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCount = MakeLabel(this, QStringLiteral("0"));
    lblCount->setObjectName(QStringLiteral("lblCount"));
    Label1 = MakeLabel(this, QStringLiteral("Click item line to position then Click Select to Process."));
    Label1->setObjectName(QStringLiteral("Label1"));
    PlaceAt(Label1, kMargin, 330, 5400, 255);

    fraJewelrys = new QFrame(this);
    fraJewelrys->setObjectName(QStringLiteral("fraJewelrys"));
    PlaceAt(fraJewelrys, kMargin, kListTop, kPanelWidth, kListHeight);
    grdJewelrys = new platform::ui::FlexGrid(fraJewelrys);
    grdJewelrys->setObjectName(QStringLiteral("grdJewelrys"));
    // Columns that keep their width cut a longer text at its end; the appraiser drags a header line
    // to see more.
    grdJewelrys->setProperty("elidesText", true);

    pnlCommands = new QFrame(this);
    pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
    PlaceAt(pnlCommands, kMargin, kListTop + kListHeight, kPanelWidth, kCommandsHeight);
    cmdResetWorkflow = MakeButton(pnlCommands, QStringLiteral("cmdResetWorkflow"), QStringLiteral("&Reset Workflow"));
    PlaceAt(cmdResetWorkflow, 0, 120, kButtonWidth, kButtonHeight);
    cmdUpdate = MakeButton(pnlCommands, QStringLiteral("cmdUpdate"), QStringLiteral("&Select"));
    PlaceAt(cmdUpdate, kButtonWidth + 120, 120, kButtonWidth, kButtonHeight);
    lblDisclaimer =
        MakeLabel(pnlCommands, QStringLiteral("Drag the title's vertical lines right/left to view more/less details."));
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    PlaceAt(lblDisclaimer, 0, 660, 6000, 255);
    cmdCancel = MakeButton(pnlCommands, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    platform::ui::SetCancelButton(this, cmdCancel);
    imgCancel = platform::ui::MakeCancelPicture(pnlCommands, [this] { cmdCancel_Click(); });

    // The clicked row and column are dropped on purpose: the handlers ask the grid for its current
    // Row() instead, so they work the same from a click, a button or a direct call.
    connect(grdJewelrys, &QTableWidget::cellClicked, this, [this] { grdJewelrys_Click(); });
    connect(grdJewelrys, &QTableWidget::cellDoubleClicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdResetWorkflow, &QPushButton::clicked, this, &frmListSearch::cmdResetWorkflow_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmListSearch::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmListSearch::cmdCancel_Click);

    // The design size of 9015 by 5025 less 120 and 400 gives an inner area of 8895 by 4625 twips.
    // Qt holds back the resize event of a window not yet shown, so the layout is called directly.
    resize(TwipsToPixels(9015 - 120), TwipsToPixels(5025 - 400));
    Form_Resize();
}

// The two minimum sizes passed here are the ones Form_Resize later hands to KeepMinimumSize.
void frmListSearch::Load()
{
    appshell::SizeFormToMDI(this, 90, numMinWidth, numMinHeight);
    InitSearchResults();
}

// A recordset that is not open counts as an empty result. The order matters: the count label is
// written before FillSearchResults, which may lower numSearchResults, and the headers are set up
// before rows are added below them.
void frmListSearch::InitSearchResults()
{
    numPointerRow = -1;
    numSearchResults = 0;
    try {
        numSearchResults = appraisaldb::rsJewelryList.IsOpen() ? appraisaldb::rsJewelryList.RecordCount() : 0;
    } catch (const platform::jet::JetError& error) {
        // The count is still 0 here, since the assignment did not take place. Once the error is
        // reported as data in use, the method goes on and shows an empty list; any other error is
        // passed on with the recordset already closed.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
    }
    lblCount->setText(QString::number(numSearchResults));
    SetSearchGridHeaders();
    FillSearchResults();
    appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
}

// Writes the titles into row 0, which must be made current first because SetSearchCell writes to
// the current row. Some widths are taken from columns set earlier, so column 2 has to come before
// 3, 8 and 15, and column 10 before 12. With column 2 at 1200, for example, Description asks for
// 6000 and Manufacturer Code for 400.
void frmListSearch::SetSearchGridHeaders()
{
    appshell::InitFlexGrid(grdJewelrys, kGridColumns);
    grdJewelrys->setCellPicture(0, 0, platform::ui::ListHeaderIcon());
    grdJewelrys->setColAlignment(6, platform::ui::GridAlign::RightCenter);
    grdJewelrys->setRow(0);
    SetSearchCell(1, QStringLiteral("Workflow"), -1);
    SetSearchCell(2, QStringLiteral("Jewelry"), -1);
    SetSearchCell(3, QStringLiteral("Description"), 5 * grdJewelrys->ColWidth(2));
    SetSearchCell(4, QStringLiteral("Appraisal Type"), -1);
    SetSearchCell(5, QStringLiteral("Number"), -1);
    SetSearchCell(6, QStringLiteral("Value"), -1);
    SetSearchCell(7, QStringLiteral("Last Update Date"), -1);
    SetSearchCell(8, QStringLiteral("Manufacturer Code"), grdJewelrys->ColWidth(2) / 3);
    SetSearchCell(17, QStringLiteral("Appraiser"), -1);
    SetSearchCell(9, QStringLiteral("Last Name"), -1);
    SetSearchCell(10, QStringLiteral("First Name"), -1);
    SetSearchCell(11, QStringLiteral("MI"), -1);
    SetSearchCell(12, QStringLiteral("Address"), 2 * grdJewelrys->ColWidth(10));
    SetSearchCell(13, QStringLiteral("City"), -1);
    SetSearchCell(14, QStringLiteral("State"), -1);
    SetSearchCell(15, QStringLiteral("Zip"), grdJewelrys->ColWidth(2));
    SetSearchCell(16, QStringLiteral("Telephone"), -1);
    // Leaves the first row below the titles current, so that a later cell write does not land on
    // the headers.
    grdJewelrys->setRow(1);
}

// Writes to whatever row is current in the grid, so callers must call setRow first.
void frmListSearch::SetSearchCell(int col, const QString& text, int width)
{
    platform::ui::SetListCell(grdJewelrys, this, grdJewelrys->Row(), col, text, width);
}

// Copies up to SearchListLimit() rows into arrSearchResults and then shows them. Entry 0 is a
// placeholder, which is why an empty result still leaves the vector with one blank record.
void frmListSearch::FillSearchResults()
{
    if (numSearchResults <= 0) {
        numSearchResults = 0;
        arrSearchResults.assign(1, SearchResultRecord{});
        return;
    }
    // With 500 found and a limit of 200, for example, 200 rows are read and listed while the label
    // goes on showing 500.
    const int16_t limit = SearchListLimit();
    if (limit < numSearchResults) {
        numSearchResults = limit; // lblCount keeps the number found
    }
    appshell::ShowProgressBar();
    SetMousePointer(MousePointer::Hourglass);
    const int32_t wanted = numSearchResults;
    int32_t read = 0;
    try {
        // The callback turns the row number into a whole percentage: row 50 of 200 gives 50 * 100
        // / 200 = 25.
        read = ReadSearchResults(wanted, arrSearchResults,
                                 [wanted](int32_t i) { appshell::SetProgressBarValue(i * 100 / wanted); });
    } catch (const platform::jet::JetError& error) {
        // Everything is put back before the error is judged, so that neither the progress bar nor
        // the hourglass stays behind when it is thrown on. The vector may be partly filled by then
        // and is cut back to its placeholder.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        arrSearchResults.assign(1, SearchResultRecord{});
        appshell::HideProgressBar();
        SetMousePointer(MousePointer::Default);
        numSearchResults = 0;
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
        return;
    }
    // Rows another program removed since the count are not listed.
    numSearchResults = read;
    // Room for the title row, the results and one blank row at the end. Three results make five
    // rows: 0 for titles, 1 to 3 for items and 4 blank, which the commands refuse because it is
    // greater than numSearchResults.
    grdJewelrys->setRows(numSearchResults + 2);
    for (int32_t i = 1; i <= numSearchResults; ++i) {
        const SearchResultRecord& entry = arrSearchResults[static_cast<std::size_t>(i)];
        // The two cell methods below read the current records and not the entry, so both must be
        // set before they are called. After the loop they hold the last listed row.
        curClient = entry.client;
        curJewelry = entry.item;
        grdJewelrys->setRow(i);
        SetSearchCell(0, platform::basic::Str(int64_t{i}), -1);
        grdJewelrys_Click();
        ShowSearchJewelryCells();
        ShowSearchClientCells();
    }
    appshell::HideProgressBar();
    SetMousePointer(MousePointer::Default);
}

// Takes its values from curJewelry and its row from the grid; both must be set by the caller.
// Column 17, the appraiser, is filled here with the item although it stands after the client's
// columns.
void frmListSearch::ShowSearchJewelryCells()
{
    SetSearchCell(1, curJewelry.txtWorkflow, 0);
    SetSearchCell(2, curJewelry.txtJewelry, -1);
    SetSearchCell(3, curJewelry.txtDesc, 0);
    SetSearchCell(4, curJewelry.txtAppraisal_Type, 0);
    SetSearchCell(5, curJewelry.txtCertNo, -1);
    SetSearchCell(6, appshell::FormatMoney(curJewelry.numGrand_Total_Value), -1);
    SetSearchCell(7, curJewelry.txtU_Date, 0);
    SetSearchCell(8, curJewelry.txtJewelry_Code, -1);
    SetSearchCell(17, curJewelry.txtU_Appraiser_Name, 0);
}

void frmListSearch::ShowSearchClientCells()
{
    SetSearchCell(9, curClient.txtLast, 0);
    SetSearchCell(10, curClient.txtFirst, 0);
    SetSearchCell(11, curClient.txtMI, -1);
    SetSearchCell(12, curClient.txtStreet, 0);
    SetSearchCell(13, curClient.txtCity, -1);
    SetSearchCell(14, curClient.txtState, -1);
    SetSearchCell(15, curClient.txtZip, -1);
    SetSearchCell(16, curClient.txtTelephone, 0);
}

void frmListSearch::grdJewelrys_Click()
{
    platform::ui::MoveListPointer(grdJewelrys, numPointerRow);
}

// Makes the chosen row's client and item current, loads the appraisal and goes on to frmCertype.
// The row test turns away the titles, the blank last row and an empty list.
void frmListSearch::cmdUpdate_Click()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numSearchResults) {
        return;
    }
    const SearchResultRecord& entry = arrSearchResults[static_cast<std::size_t>(row)];
    if (!entry.clientFound) {
        // The item would go on under whichever client is current.
        appshell::ShowWarning(QStringLiteral("Cln1"), QString());
        return;
    }
    SetMousePointer(MousePointer::Hourglass);
    // LoadAppraisal is given only the photos path, so the chosen client and item are made current
    // before the call.
    curClient = entry.client;
    curJewelry = entry.item;
    QString failure;
    bool loaded = false;
    try {
        loaded = appraisaldb::LoadAppraisal(appshell::txtPhotosPath);
    } catch (const platform::jet::JetError& error) {
        // Held by another program, the item is still there: the user need only try again. A damaged page
        // is no row another user changed: the repair is offered.
        if (appshell::IsReportableFileState(error)) {
            SetMousePointer(MousePointer::Default);
            appshell::ReportEngineError(error);
            return;
        }
        // Kept for the message at the end, as number and text. It stays empty when LoadAppraisal
        // returns false without throwing, and the message then appears without a detail.
        failure = QStringLiteral("%1 %2").arg(error.number()).arg(error.text());
    }
    if (loaded) {
        appshell::GoToForm(QStringLiteral("frmCertype"), -1);
        return;
    }
    // Another program removed the item since the list was read, or the engine cannot read it.
    SetMousePointer(MousePointer::Default);
    appshell::ShowInfo(QStringLiteral("DB40"), failure);
}

// Unlike Select, this does not ask whether the client was found, because the write goes by the
// item's id alone.
void frmListSearch::cmdResetWorkflow_Click()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numSearchResults) {
        return;
    }
    SetMousePointer(MousePointer::Hourglass);
    SearchResultRecord& entry = arrSearchResults[static_cast<std::size_t>(row)];
    curClient = entry.client;
    curJewelry = entry.item;
    // A write that failed was reported and undone: the row keeps its mark.
    if (appraisaldb::SetAppraisalWorkflow(curJewelry.numJewelry_ID, -1, QString())) {
        // The current record, the list entry and the grid cell are changed together, and only
        // after the write succeeded. Without the copy back into entry, a later Select would bring
        // the old mark back into curJewelry.
        curJewelry.numWorkflow = -1;
        curJewelry.txtWorkflow.clear();
        entry.item = curJewelry;
        SetSearchCell(1, QString(), 0);
    }
    SetMousePointer(MousePointer::Default);
}

// The flag must be set before the close starts, because QueryUnload passes it to AllowWindowClose.
void frmListSearch::cmdCancel_Click()
{
    numClosing = true;
    appshell::CloseFormCancel();
}

// Only ever sets cancel to true, so a refusal already made by the caller stands.
void frmListSearch::QueryUnload(bool& cancel)
{
    if (!AllowWindowClose(this, numClosing)) {
        cancel = true;
    }
}

void frmListSearch::CloseBox()
{
    AllowWindowClose(this, numClosing);
}

// Drops the records and clears the flag set by Cancel, so neither carries over if the same form is
// loaded again. numPointerRow is reset by InitSearchResults instead.
void frmListSearch::Unload()
{
    numClosing = false;
    numSearchResults = 0;
    arrSearchResults.assign(1, SearchResultRecord{});
}

// Gives the list all the space left between the top band and the commands. An inner area of 8895
// by 4625 makes a panel of 8655 by 2930, and 600 + 2930 + 1095 fills the height exactly. The list
// panel does not go below 600 high, so in a very low window the commands run past the bottom edge.
void frmListSearch::Form_Resize()
{
    if (resizing_ || windowStateValue() == platform::ui::WindowState::Minimized) {
        return;
    }
    // KeepMinimumSize can change the window's size, which would come back here through
    // resizeEvent; the flag stops that second pass. The width and height are read only afterwards,
    // so they are the corrected ones.
    resizing_ = true;
    KeepMinimumSize(this, numMinWidth, numMinHeight);
    const int innerWidth = PixelsToTwips(width());
    const int innerHeight = PixelsToTwips(height());
    const int panelWidth = std::max(0, innerWidth - 2 * kMargin);
    const int panelHeight = std::max(600, innerHeight - kListTop - kCommandsHeight);
    PlaceAt(fraJewelrys, kMargin, kListTop, panelWidth, panelHeight);
    PlaceAt(grdJewelrys, 0, 0, std::max(0, panelWidth - kMargin), std::max(0, panelHeight - kMargin));
    PlaceAt(pnlCommands, kMargin, kListTop + panelHeight, panelWidth, kCommandsHeight);
    // The right-hand controls are measured from the panel's right edge. At a panel width of 8655
    // the label runs from 5055 to 7455 and the count starts at 7575; below, Cancel runs from 6720
    // to 8055 and the picture ends flush at 8655.
    PlaceAt(Label0[0], panelWidth - 1200 - 2400, 60, 2400, 255);
    PlaceAt(lblCount, panelWidth - 1200 + 120, 60, 1200, 255);
    PlaceAt(cmdCancel, panelWidth - 1335 - 480 - kMargin, 600, 1335, kButtonHeight);
    PlaceAt(imgCancel, panelWidth - 375, 600, 375, 375);
    resizing_ = false;
}

void frmListSearch::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

} // namespace workflow
