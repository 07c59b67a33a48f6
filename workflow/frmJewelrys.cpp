/*
 * Shows a client's jewelry items in a grid and sends the chosen ones on to be opened, added,
 * copied, deleted or printed. Loading reads the already open rsJewelryList into arrClientJewelrys
 * and the grid, then closes the list, so later clicks work from the array; row numbers in the grid
 * and the array must stay equal. The form starts in browsing mode, where a click moves a pointer,
 * and cmdMulti_Click switches it to marking mode, where a click marks items for one certificate. A
 * chosen item travels through the shared curJewelry, which has to be filled before LoadListedItem
 * or ShowJewelryRow is called.
 */
#include "workflow/frmJewelrys.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "workflow/ListForms.h"
#include "workflow/MainSteps.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace workflow {

namespace {

using appraisaldb::arrClientJewelrys;
using appraisaldb::curJewelry;
using appraisaldb::numClientJewelrys;
using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;
using platform::ui::MousePointer;
using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;
using platform::ui::SetMousePointer;
using platform::ui::TwipsToPixels;

// The listed item with all its parts. False, with the user told, when another program has removed it
// since the list was read or the engine cannot read it ("DB40"), or when the file itself is the cause
// (another program holds it: "DB60"; a page of it is damaged: the repair is offered).
bool LoadListedItem()
{
    try {
        if (appraisaldb::LoadAppraisal(appshell::txtPhotosPath)) {
            return true;
        }
        appshell::ShowInfo(QStringLiteral("DB40"), QString());
    } catch (const platform::jet::JetError& error) {
        // Held by another program, the item is still there: the user need only try again. A damaged page
        // is no row another user changed.
        if (!appshell::ReportIfFileState(error))
            appshell::ShowInfo(QStringLiteral("DB40"), QStringLiteral("%1 %2").arg(error.number()).arg(error.text()));
    }
    // The exceptions handled above and an item not found both end here. cmdUpdate_Click sets the
    // hourglass before calling, so it has to be undone on failure; after a success the pointer is
    // left as the caller set it.
    SetMousePointer(MousePointer::Default);
    return false;
}

// The parent widget owns the button and deletes it with itself, so the form keeps plain pointers.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Design layout, twips.
constexpr int kMargin = 120;
// The width reaches the right edge of the command row: cmdMulti starts at 6600 and is 2175 wide,
// which gives 8775. These sizes serve the first layout; Form_Resize replaces the panel sizes with
// ones taken from the window.
constexpr int kPanelWidth = 8775;
constexpr int kListTop = 360;
constexpr int kListHeight = 2640;
constexpr int kCommandsHeight = 1095;
constexpr int kButtonHeight = 375;

// The stored record for a grid row. Index 0 stands for the header row and holds no item, so items
// run from 1 to numClientJewelrys. The index is not checked here; callers must test the row first,
// because the current row can also be the header or the blank last row.
appraisaldb::JewelryRecord& Entry(int row)
{
    return arrClientJewelrys[static_cast<std::size_t>(row)];
}

} // namespace

frmJewelrys::frmJewelrys() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Jewelry Items"));
    setMinButton(false);
    setTag(kDesignTag);

    lblTitle = new QLabel(QStringLiteral("Select jewelry item and function"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    PlaceAt(lblTitle, kMargin, 60, 3600, 255);
    lblClient = new QLabel(this);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    lblClient->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    fraJewelrys = new QFrame(this);
    fraJewelrys->setObjectName(QStringLiteral("fraJewelrys"));
    PlaceAt(fraJewelrys, kMargin, kListTop, kPanelWidth, kListHeight);
    grdJewelrys = new platform::ui::FlexGrid(fraJewelrys);
    grdJewelrys->setObjectName(QStringLiteral("grdJewelrys"));

    pnlCommands = new QFrame(this);
    pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
    PlaceAt(pnlCommands, kMargin, kListTop + kListHeight, kPanelWidth, kCommandsHeight);
    fraCommands = new QFrame(pnlCommands);
    fraCommands->setObjectName(QStringLiteral("fraCommands"));
    PlaceAt(fraCommands, 0, 120, 4215, kButtonHeight);
    cmdAdd = MakeButton(fraCommands, QStringLiteral("cmdAdd"), QStringLiteral("&New"));
    PlaceAt(cmdAdd, 0, 0, 1335, kButtonHeight);
    cmdUpdate = MakeButton(fraCommands, QStringLiteral("cmdUpdate"), QStringLiteral("&Select"));
    PlaceAt(cmdUpdate, 1440, 0, 1335, kButtonHeight);
    cmdDelete = MakeButton(fraCommands, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    PlaceAt(cmdDelete, 2880, 0, 1335, kButtonHeight);
    cmdQuickPrint =
        MakeButton(pnlCommands, QStringLiteral("cmdQuickPrint"), QStringLiteral("&Quick Print Certificate"));
    PlaceAt(cmdQuickPrint, 4440, 120, 2040, kButtonHeight);
    cmdMulti = MakeButton(pnlCommands, QStringLiteral("cmdMulti"), QStringLiteral("&Print Multi Item Certificate..."));
    PlaceAt(cmdMulti, 6600, 120, 2175, kButtonHeight);
    cmdCopy.add(1, MakeButton(pnlCommands, QString(), QStringLiteral("Copy Current Item to...")));
    PlaceAt(cmdCopy[1], 0, 600, 2040, kButtonHeight);
    cmdCopy.add(2, MakeButton(pnlCommands, QString(), QStringLiteral("&Copy All Items to...")));
    PlaceAt(cmdCopy[2], 2160, 600, 2040, kButtonHeight);
    // The marking controls share the place of fraCommands and of the two print buttons, so the two
    // sets must not be visible together. They stay hidden until cmdMulti_Click swaps the sets.
    cmdSelectAll = MakeButton(pnlCommands, QStringLiteral("cmdSelectAll"), QStringLiteral("&Select All"));
    PlaceAt(cmdSelectAll, 0, 120, 1335, kButtonHeight);
    cmdPrint = MakeButton(pnlCommands, QStringLiteral("cmdPrint"), QStringLiteral("&Ready to Print"));
    PlaceAt(cmdPrint, 1440, 120, 1575, kButtonHeight);
    lblPrint = new QLabel(QStringLiteral("Click item(s) to select/deselect for inclusion in multiple-item certificate "
                                         "production. Click Ready to Print when done."),
                          pnlCommands);
    lblPrint->setObjectName(QStringLiteral("lblPrint"));
    lblPrint->setWordWrap(true);
    PlaceAt(lblPrint, 3120, 60, 5655, 495);
    for (QWidget* marking :
         {static_cast<QWidget*>(cmdSelectAll), static_cast<QWidget*>(cmdPrint), static_cast<QWidget*>(lblPrint)}) {
        marking->setVisible(false);
    }
    cmdCancel = MakeButton(pnlCommands, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    platform::ui::SetCancelButton(this, cmdCancel);
    imgCancel = platform::ui::MakeCancelPicture(pnlCommands, [this] { cmdCancel_Click(); });

    connect(grdJewelrys, &QTableWidget::cellClicked, this, [this] { grdJewelrys_Click(); });
    connect(grdJewelrys, &QTableWidget::cellDoubleClicked, this, [this] { grdJewelrys_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmJewelrys::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmJewelrys::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmJewelrys::cmdDelete_Click);
    connect(cmdCopy[1], &QPushButton::clicked, this, [this] { cmdCopy_Click(1); });
    connect(cmdCopy[2], &QPushButton::clicked, this, [this] { cmdCopy_Click(2); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, &frmJewelrys::cmdQuickPrint_Click);
    connect(cmdMulti, &QPushButton::clicked, this, &frmJewelrys::cmdMulti_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmJewelrys::cmdSelectAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmJewelrys::PrintMarkedJewelrys);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJewelrys::cmdCancel_Click);

    resize(TwipsToPixels(9015 - 120), TwipsToPixels(4245 - 400));
    // Qt holds back the resize event of a window that is not yet visible, so the layout is run
    // once by hand.
    Form_Resize();
}

void frmJewelrys::Load()
{
    appshell::SizeFormToMDI(this, 95, numMinWidth, numMinHeight);
    InitJewelrysForm();
}

// Brings the form to its starting state: browsing, no pointer drawn, and the grid filled from
// rsJewelryList. A list that is not open counts as empty. Errors other than the file being in use
// are passed on to the caller.
void frmJewelrys::InitJewelrysForm()
{
    numBrowseMode = true;
    // -1 means that no row carries the pointer picture yet; row numbers are zero or more.
    numPointerRow = -1;
    platform::ui::SetElidedText(lblClient, appshell::FormatClientName());
    numClientJewelrys = 0;
    try {
        numClientJewelrys = appraisaldb::rsJewelryList.IsOpen() ? appraisaldb::rsJewelryList.RecordCount() : 0;
    } catch (const platform::jet::JetError& error) {
        // Another program holds the file: the list opens empty.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
    }
    SetJewelrysGridHeaders();
    FillJewelrysGrid();
    appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
    // This has to follow the filling, because FillJewelrysGrid lowers the count when fewer rows
    // could be read than the list announced.
    ShowItemCommands(numClientJewelrys > 0);
}

void frmJewelrys::ShowItemCommands(bool show)
{
    for (QPushButton* button : {cmdQuickPrint, cmdMulti, cmdCopy[1], cmdCopy[2]}) {
        button->setVisible(show);
        button->setEnabled(show);
    }
}

// Prepares the header row and leaves row 1 as the current row.
void frmJewelrys::SetJewelrysGridHeaders()
{
    appshell::InitFlexGrid(grdJewelrys, kGridColumns);
    grdJewelrys->setCellPicture(0, 0, platform::ui::ListHeaderIcon());
    grdJewelrys->setColAlignment(6, platform::ui::GridAlign::RightCenter);
    static const char* const headers[kGridColumns] = {
        "",      "Workflow",         "Jewelry",     "Description", "Type", "Appraisal No.",
        "Value", "Last Update Date", "Manuf. Code", "Appraiser"};
    grdJewelrys->setRow(0);
    for (int col = 1; col < kGridColumns; ++col) {
        // Column 3, the description, gets five times the width of column 2: 1000 there gives 5000
        // here. The loop runs left to right, so column 2 has its header before its width is read.
        SetJewelrysCell(col, QString::fromLatin1(headers[col]), col == 3 ? 5 * grdJewelrys->ColWidth(2) : -1);
    }
    grdJewelrys->setRow(1);
}

// Writes to the grid's current row, so callers must set the row first.
void frmJewelrys::SetJewelrysCell(int col, const QString& text, int width)
{
    platform::ui::SetListCell(grdJewelrys, this, grdJewelrys->Row(), col, text, width);
}

// Copies the open list into the array and the grid, one row at a time. The count taken beforehand
// is only an upper limit: reading also stops at the end of the list or when the file is in use.
void frmJewelrys::FillJewelrysGrid()
{
    if (numClientJewelrys <= 0) {
        // One unused record keeps index 0 in place even when there are no items.
        arrClientJewelrys.assign(1, appraisaldb::JewelryRecord{});
        return;
    }
    arrClientJewelrys.assign(static_cast<std::size_t>(numClientJewelrys) + 1, appraisaldb::JewelryRecord{});
    // Beyond the header and the items there is one blank row at the end, where Select starts a new
    // item. Three items give five grid rows, 0 to 4, and four array entries, 0 to 3.
    grdJewelrys->setRows(numClientJewelrys + 2);
    int32_t read = 0;
    try {
        while (read < numClientJewelrys && !appraisaldb::rsJewelryList.IsEOF()) {
            appraisaldb::ReadAppraisalListRow();
            // Every item starts unmarked; cmdQuickPrint_Click relies on this to print just one
            // row.
            curJewelry.numMultiMark = kFlagFalse;
            Entry(read + 1) = curJewelry;
            ShowJewelryRow(read + 1);
            // The row is counted before the move to the next one, so it is kept even if that move
            // fails.
            ++read;
            appraisaldb::rsJewelryList.MoveNext();
        }
    } catch (const platform::jet::JetError& error) {
        // Another program holds the file: the list keeps the rows read so far.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
    }
    // Rows the list no longer had (or could not read) are not listed.
    if (read < numClientJewelrys) {
        // The array and the grid shrink together. If five were announced and three read, four
        // array entries and five grid rows remain, again with a blank last row.
        numClientJewelrys = read;
        arrClientJewelrys.resize(static_cast<std::size_t>(numClientJewelrys) + 1);
        grdJewelrys->setRows(numClientJewelrys + 2);
    }
}

// Draws curJewelry, not Entry(row), so the caller must copy the wanted record there first. It also
// makes the given row current, which the pointer and the cell writes below depend on.
void frmJewelrys::ShowJewelryRow(int row)
{
    const appraisaldb::JewelryRecord& item = curJewelry;
    grdJewelrys->setRow(row);
    grdJewelrys->setTextMatrix(row, 0, platform::basic::Str(int64_t{row}));
    if (numBrowseMode) {
        MoveJewelrysPointer();
    }
    SetJewelrysCell(1, item.txtWorkflow, -1);
    SetJewelrysCell(2, item.txtJewelry, -1);
    // Only the display is shortened; the record in the array keeps the full description.
    SetJewelrysCell(3, item.txtDesc.left(kDescriptionShown), 0);
    SetJewelrysCell(4, item.txtAppraisal_Type, -1);
    SetJewelrysCell(5, item.txtCertNo, -1);
    SetJewelrysCell(6, appshell::FormatMoney(item.numGrand_Total_Value), -1);
    SetJewelrysCell(7, item.txtU_Date, -1);
    SetJewelrysCell(8, item.txtJewelry_Code, -1);
    SetJewelrysCell(9, item.txtU_Appraiser_Name, -1);
}

void frmJewelrys::MoveJewelrysPointer()
{
    platform::ui::MoveListPointer(grdJewelrys, numPointerRow);
}

// Flips the mark of the current item. The flag in the array is what PrintMarkedJewelrys reads, and
// the picture merely shows it, so both must change together. The header and the blank last row are
// ignored.
void frmJewelrys::ToggleJewelryMark()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numClientJewelrys) {
        return;
    }
    appraisaldb::JewelryRecord& item = Entry(row);
    item.numMultiMark = FlagIsSet(item.numMultiMark) ? kFlagFalse : kFlagTrue;
    grdJewelrys->setCellPicture(row, 0, FlagIsSet(item.numMultiMark) ? platform::ui::ListPointerPicture() : QPixmap());
}

void frmJewelrys::grdJewelrys_Click()
{
    if (numBrowseMode) {
        MoveJewelrysPointer();
    } else {
        ToggleJewelryMark();
    }
}

// Qt reports the second press of a fast pair as a double click. Toggling here as well makes two
// quick clicks in marking mode act like two separate ones.
void frmJewelrys::grdJewelrys_DblClick()
{
    if (numBrowseMode) {
        cmdUpdate_Click();
    } else {
        ToggleJewelryMark();
    }
}

void frmJewelrys::cmdAdd_Click()
{
    // Clears the shared record, so that the next form does not start from the item handled before.
    appraisaldb::ClearCurrentJewelry();
    appshell::GoToForm(QStringLiteral("frmCertype"), -1);
}

// Opens the current item. Outside the item rows it starts a new one instead: with three items, row
// 4 is the blank row and leads to cmdAdd_Click.
void frmJewelrys::cmdUpdate_Click()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numClientJewelrys) {
        cmdAdd_Click();
        return;
    }
    SetMousePointer(MousePointer::Hourglass);
    curJewelry = Entry(row);
    if (!LoadListedItem()) {
        return;
    }
    appshell::GoToForm(QStringLiteral("frmCertype"), -1);
}

// Removes the current item after a confirmation that names its row number and jewelry text. The
// grid and the array change only once DeleteListedItem has reported success.
void frmJewelrys::cmdDelete_Click()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numClientJewelrys) {
        return;
    }
    const QString question = appshell::GetLabelText(QStringLiteral("16")) + QLatin1Char(' ') + QString::number(row) +
                             QStringLiteral(": ") + grdJewelrys->TextMatrix(row, 2) + QLatin1Char(' ') +
                             appshell::GetLabelText(QStringLiteral("7"));
    if (!appshell::ConfirmYesNo(question)) {
        return;
    }
    curJewelry = Entry(row);
    // A delete that failed was reported and undone, or the user kept an item saved again elsewhere: the
    // item stays listed.
    if (!DeleteListedItem(curJewelry)) {
        return;
    }
    grdJewelrys->RemoveItem(row);
    // Erasing the same index as the grid row keeps the two aligned: with row 2 of 4 deleted, the
    // former item 3 is item 2 in both.
    arrClientJewelrys.erase(arrClientJewelrys.begin() + row);
    --numClientJewelrys;
    if (numClientJewelrys <= 0) {
        numClientJewelrys = 0;
        arrClientJewelrys.assign(1, appraisaldb::JewelryRecord{});
    }
    // Pictures may have moved up with their rows, so all are wiped before the pointer is drawn
    // again. The loop starts at 1 to spare the header icon.
    for (int r = 1; r < grdJewelrys->Rows(); ++r) {
        grdJewelrys->setCellPicture(r, 0, QPixmap());
    }
    numPointerRow = -1;
    // Redrawing every item renews the row numbers in column 0. It passes each record through
    // curJewelry, which is why that is cleared afterwards.
    for (int32_t i = 1; i <= numClientJewelrys; ++i) {
        curJewelry = Entry(i);
        ShowJewelryRow(i);
    }
    appraisaldb::ClearCurrentJewelry();
    if (numClientJewelrys == 0) {
        ShowItemCommands(false);
        // With no items left, row 1 is the blank row, so Select now starts a new item.
        grdJewelrys->setRow(1);
    }
}

// Both copy buttons load the current item first and pass their index, 1 for this item or 2 for all
// items, to the client form.
void frmJewelrys::cmdCopy_Click(int index)
{
    const int row = grdJewelrys->Row();
    if (numClientJewelrys <= 0 || row < 1 || row > numClientJewelrys) {
        return;
    }
    curJewelry = Entry(row);
    if (!LoadListedItem()) {
        return;
    }
    // Set only after the item has loaded, so a failed load leaves the mode as it was.
    appraisaldb::numProcessMode = 1;
    appshell::GoToForm(QStringLiteral("frmClients"), static_cast<int16_t>(index));
}

// Prints the current item by marking it and taking the same path as a multiple-item print. Clicks
// set no marks while browsing, so this row is the only one marked and PrintMarkedJewelrys takes
// its single-item branch.
void frmJewelrys::cmdQuickPrint_Click()
{
    const int row = grdJewelrys->Row();
    if (row < 1 || row > numClientJewelrys) {
        appshell::ShowWarning(QStringLiteral("Mul2"), QString());
        return;
    }
    numBrowseMode = false;
    ToggleJewelryMark();
    PrintMarkedJewelrys();
    // numClosing is set only when the item was loaded and the form is closing. Otherwise the
    // temporary mark is removed, so that a later print does not include this row.
    if (isLoaded() && !numClosing) {
        // The item was not taken (it could not be read): the list goes back to browsing.
        Entry(row).numMultiMark = kFlagFalse;
        numBrowseMode = true;
        grdJewelrys->setRow(row);
        MoveJewelrysPointer();
    }
}

// Switches from browsing to marking. Select, New and Delete go away with fraCommands, and a click
// on the grid now toggles a mark.
void frmJewelrys::cmdMulti_Click()
{
    numBrowseMode = false;
    cmdPrint->setVisible(true);
    lblPrint->setVisible(true);
    cmdSelectAll->setVisible(true);
    cmdQuickPrint->setVisible(false);
    cmdMulti->setVisible(false);
    cmdCopy[1]->setVisible(false);
    cmdCopy[2]->setVisible(false);
    fraCommands->setVisible(false);
    if (numPointerRow >= 0) {
        // Marks use the same picture as the pointer, so a pointer left behind would look like a
        // marked item.
        grdJewelrys->setCellPicture(numPointerRow, 0, QPixmap());
    }
    // Marks already set keep their picture.
    for (int r = 1; r <= numClientJewelrys; ++r) {
        if (FlagIsSet(Entry(r).numMultiMark)) {
            grdJewelrys->setCellPicture(r, 0, platform::ui::ListPointerPicture());
        }
    }
    // Takes away the blank last row, which cannot be marked. Three items have five rows, more than
    // four, so row 4 goes; once it is gone the test fails and no item is removed.
    if (grdJewelrys->Rows() > numClientJewelrys + 1) {
        grdJewelrys->RemoveItem(grdJewelrys->Rows() - 1);
    }
}

// Sets the marks rather than flipping them, so items already marked stay marked.
void frmJewelrys::cmdSelectAll_Click()
{
    for (int r = 1; r <= numClientJewelrys; ++r) {
        Entry(r).numMultiMark = kFlagTrue;
        grdJewelrys->setCellPicture(r, 0, platform::ui::ListPointerPicture());
    }
}

// Counts the marked items, asks before mixing appraisal types, and then hands on either one loaded
// item or a list of several. When nothing is marked or the user declines, the form stays open with
// its marks unchanged.
void frmJewelrys::PrintMarkedJewelrys()
{
    appraisaldb::numJewelryCount = 0;
    bool differ = false;
    int first = 0;
    // Zero means that no marked item has been met yet, which is unambiguous because items start at
    // 1.
    int previous = 0;
    for (int r = 1; r <= numClientJewelrys; ++r) {
        if (!FlagIsSet(Entry(r).numMultiMark)) {
            continue;
        }
        ++appraisaldb::numJewelryCount;
        if (previous == 0) {
            // Comparing each marked item with the marked one before it is enough, since a mixed
            // set must change type somewhere: types 1, 1, 2 are caught at the third item.
            first = r;
        } else if (Entry(r).numAppraisal_Type != Entry(previous).numAppraisal_Type) {
            differ = true;
        }
        previous = r;
    }
    if (appraisaldb::numJewelryCount == 0) {
        appshell::ShowWarning(QStringLiteral("Mul1"), QString());
        return;
    }
    if (differ && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Mul1")))) {
        return;
    }
    // A single item is loaded in full and the form closes with OK, instead of going on to
    // frmCertype through the list of several.
    if (appraisaldb::numJewelryCount == 1) {
        curJewelry = Entry(first);
        if (!LoadListedItem()) {
            return;
        }
        // Must be set before closing, because QueryUnload passes this flag to AllowWindowClose to
        // decide whether the close may proceed.
        numClosing = true;
        appshell::CloseFormOK();
        return;
    }
    auto& multi = appraisaldb::arrMultiJewelrys;
    // The marked records are packed from index 0 in list order, and two blank entries stay at the
    // end. Three marked items give five entries, with 3 and 4 blank.
    multi.assign(static_cast<std::size_t>(appraisaldb::numJewelryCount) + 2, appraisaldb::JewelryRecord{});
    std::size_t next = 0;
    for (int r = 1; r <= numClientJewelrys; ++r) {
        if (FlagIsSet(Entry(r).numMultiMark)) {
            multi[next++] = Entry(r);
        }
    }
    appshell::GoToForm(QStringLiteral("frmCertype"), -1);
}

void frmJewelrys::cmdCancel_Click()
{
    numClosing = true;
    appshell::CloseFormCancel();
}

// Runs before the form closes and can stop it by setting cancel.
void frmJewelrys::QueryUnload(bool& cancel)
{
    if (!AllowWindowClose(this, numClosing)) {
        cancel = true;
    }
}

void frmJewelrys::CloseBox()
{
    AllowWindowClose(this, numClosing);
}

// Lays out the form for its current size, working in twips. The list takes the height left over,
// and the commands keep theirs below it.
void frmJewelrys::Form_Resize()
{
    if (resizing_ || windowStateValue() == platform::ui::WindowState::Minimized) {
        return;
    }
    // KeepMinimumSize may resize the form, which would come back here through resizeEvent; the
    // flag stops that nested call.
    resizing_ = true;
    KeepMinimumSize(this, numMinWidth, numMinHeight);
    const int offset = kMargin;
    const int innerWidth = PixelsToTwips(width());
    const int innerHeight = PixelsToTwips(height());
    const int panelWidth = std::max(0, innerWidth - 2 * offset);
    // The list keeps at least 600 twips however low the window is. A height of 8000 gives 8000 -
    // 360 - 1095 = 6545.
    const int panelHeight = std::max(600, innerHeight - kListTop - kCommandsHeight);
    PlaceAt(fraJewelrys, offset, kListTop, panelWidth, panelHeight);
    PlaceAt(grdJewelrys, 0, 0, std::max(0, panelWidth - offset), std::max(0, panelHeight - offset));
    PlaceAt(pnlCommands, offset, kListTop + panelHeight, panelWidth, kCommandsHeight);
    // The label ends level with the panel's right edge: a panel 9760 wide ends at 9880, and the
    // label starts at 3840 with a width of 6040.
    PlaceAt(lblClient, 3840, 60, std::max(0, panelWidth - 3720), 255);
    // Cancel and its picture follow the right edge. In a panel 9760 wide the button covers 7825 to
    // 9160 and the picture 9385 to 9760.
    PlaceAt(cmdCancel, panelWidth - 1335 - 480 - kMargin, 600, 1335, kButtonHeight);
    PlaceAt(imgCancel, panelWidth - 375, 600, 375, 375);
    resizing_ = false;
}

void frmJewelrys::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

} // namespace workflow
