/*
 * Shows the appraisals found by a search in pages of 100 rows, lets the user toggle a mark on each
 * row, and runs print, save, export, delete or status commands on the marked or the unmarked rows.
 * Load builds the work table and opens it as the shared rsReportList; paging then moves through it
 * by the bookmarks in arrSetBookmarks. Marks live in grid column 2 until SaveReportMarks writes
 * them to the table, so paging, the commands and Cancel call it first. The commands start with
 * StartCommand, which needs a chosen scope with at least one row in it. Unload closes the
 * recordset.
 */
#include "reportprogram/frmListSearch.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "printing/ListPrinting.h"
#include "printing/PageEngine.h"
#include "reportprogram/ReportCommands.h"
#include "reportprogram/ReportTable.h"
#include "workflow/ListForms.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace reportprogram {

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using appraisaldb::rsReportList;
using platform::ui::HeightOf;
using platform::ui::LeftOf;
using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;
using platform::ui::TopOf;
using platform::ui::TwipsToPixels;
using printing::numReportRows;

// Design layout, twips.
constexpr int kMargin = 120;
// The form opens 9015 wide; less a margin of 120 on each side this leaves 8775.
constexpr int kPanelWidth = 8775;
// kListTop counts from the top of the form, but kGridTop from the top of fraJewelrys, the grid's
// parent.
constexpr int kListTop = 660;
constexpr int kGridTop = 780;
constexpr int kCommandsHeight = 1800;
constexpr int kPagingWidth = 1965;
constexpr int kCommandWidth = 2010;
constexpr int kButtonHeight = 375;
constexpr int kScopeWidth = 4245;
constexpr int32_t kMaxListRows = INT16_MAX;

// The caption of the search form's workflow option 1, the state the command sets.
const QString kToBeExported = QStringLiteral("To be Exported");

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default on, Qt lets a button in a dialog answer Enter just because it has the
    // focus.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeStepLabel(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* label = MakeLabel(parent, name, text);
    // The font is changed on a copy, so the label turns bold only when setFont hands it back.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The set number the user sees for the last row shown (sets count from 1).
int32_t SetNumber(int32_t lastRow)
{
    // With sets of 100 rows, 200 gives 2, 201 gives 3 and an empty list gives 0.
    return lastRow / frmListSearch::kSetRows + (lastRow % frmListSearch::kSetRows > 0 ? 1 : 0);
}

} // namespace

// Each control gets a Qt parent that deletes it, so the raw pointer members own nothing. Positions
// are relative to that parent. The sizes of the two frames are only a start: the paging buttons,
// the step 1 text and the grid get their places in Form_Resize, called at the end.
frmListSearch::frmListSearch() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Reports List"));
    setTag(kDesignTag);

    lblHeading =
        MakeStepLabel(this, QStringLiteral("lblHeading"), QStringLiteral("Select appraisals(s) and invoke Operation"));
    PlaceAt(lblHeading, kMargin, 60, 4200, 255);
    lblCountCaption = MakeLabel(this, QStringLiteral("lblCountCaption"), QStringLiteral("Appraisals found:"));
    PlaceAt(lblCountCaption, kMargin, 360, 1500, 255);
    lblCount = MakeLabel(this, QStringLiteral("lblCount"), QStringLiteral("0"));
    PlaceAt(lblCount, 1650, 360, 900, 255);
    lblSetCaption = MakeLabel(this, QStringLiteral("lblSetCaption"), QStringLiteral("Current set:"));
    PlaceAt(lblSetCaption, 4440, 360, 1050, 255);
    lblSet = MakeLabel(this, QStringLiteral("lblSet"), QStringLiteral("0"));
    lblSet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceAt(lblSet, 5520, 360, 600, 255);
    lblOf = MakeLabel(this, QStringLiteral("lblOf"), QStringLiteral("of "));
    lblOf->setAlignment(Qt::AlignCenter);
    PlaceAt(lblOf, 6150, 360, 360, 255);
    lblSets = MakeLabel(this, QStringLiteral("lblSets"), QStringLiteral("0"));
    PlaceAt(lblSets, 6540, 360, 600, 255);
    lblSetsCaption = MakeLabel(this, QStringLiteral("lblSetsCaption"), QStringLiteral("record sets"));
    PlaceAt(lblSetsCaption, 7170, 360, 1200, 255);

    fraJewelrys = new QFrame(this);
    fraJewelrys->setObjectName(QStringLiteral("fraJewelrys"));
    fraJewelrys->setFrameShape(QFrame::StyledPanel);
    PlaceAt(fraJewelrys, kMargin, kListTop, kPanelWidth, 4200);
    lblStep1 = MakeStepLabel(fraJewelrys, QStringLiteral("lblStep1"), QStringLiteral("Step 1:"));
    PlaceAt(lblStep1, kMargin, 90, 660, 255);
    lblStep1Text = MakeLabel(fraJewelrys, QStringLiteral("lblStep1Text"),
                             QStringLiteral("Click on a line item below to Mark (select); Click again to unMark. "
                                            "Navigate through all records in a set and all sets."));
    lblStep1Text->setWordWrap(true);
    lblStep1Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdPrevious = MakeButton(fraJewelrys, QStringLiteral("cmdPrevious"), QStringLiteral("Pre&vious Records Set"));
    cmdNext = MakeButton(fraJewelrys, QStringLiteral("cmdNext"), QStringLiteral("&Next Records Set"));
    grdReports = new platform::ui::FlexGrid(fraJewelrys);
    grdReports->setObjectName(QStringLiteral("grdReports"));

    pnlCommands = new QFrame(this);
    pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
    PlaceAt(pnlCommands, kMargin, kListTop + 4200, kPanelWidth, kCommandsHeight);
    lblStep2 = MakeStepLabel(pnlCommands, QStringLiteral("lblStep2"), QStringLiteral("Step 2:"));
    PlaceAt(lblStep2, kMargin, 60, 660, 255);
    lblStep2Text = MakeLabel(pnlCommands, QStringLiteral("lblStep2Text"),
                             QStringLiteral("Click to select which records will be operated on."));
    PlaceAt(lblStep2Text, 780, 60, kScopeWidth + kMargin - 780, 255);
    fraPopulation = new QGroupBox(QStringLiteral("Inclusion:"), pnlCommands);
    fraPopulation->setObjectName(QStringLiteral("fraPopulation"));
    PlaceAt(fraPopulation, kMargin, 360, kScopeWidth, 915);
    btnScope = new platform::ui::OptionGroup(QStringLiteral("btnScope"),
                                             platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    const char* const scopes[] = {"Marked (selected) rows only will be processed",
                                  "Un-Marked rows only will be processed"};
    // The ids are what CheckReportScope reads: 0 takes the marked rows, 1 the unmarked ones.
    // Reordering the captions alone would swap the two scopes.
    for (int16_t i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(scopes[i]), fraPopulation);
        PlaceAt(option, 120, 270 + 300 * i, kScopeWidth - 180, 270);
        btnScope->add(option, i);
    }
    txtScope = new QLineEdit(pnlCommands);
    txtScope->setObjectName(QStringLiteral("txtScope"));
    platform::ui::SetMaxLength(txtScope, 50);
    // Stays hidden; btnScope_DblClick passes it to ToggleOptionWithOther, which takes a text box
    // beside the option.
    txtScope->setVisible(false);

    // 120 + 4245 + 120 = 4485, so the commands begin one margin to the right of the Inclusion box.
    const int commandsLeft = kMargin + kScopeWidth + kMargin;
    lblStep3 = MakeStepLabel(pnlCommands, QStringLiteral("lblStep3"), QStringLiteral("Step 3:"));
    PlaceAt(lblStep3, commandsLeft, 60, 660, 255);
    lblStep3Text = MakeLabel(pnlCommands, QStringLiteral("lblStep3Text"),
                             QStringLiteral("Click to invoke the desired operation. "));
    PlaceAt(lblStep3Text, commandsLeft + 660, 60, kPanelWidth - commandsLeft - 660, 255);
    cmdPrint = MakeButton(pnlCommands, QStringLiteral("cmdPrint"), QStringLiteral("&Print List"));
    cmdSave = MakeButton(pnlCommands, QStringLiteral("cmdSave"), QStringLiteral("&Save List to CSV file"));
    cmdExport = MakeButton(pnlCommands, QStringLiteral("cmdExport"), QStringLiteral("&Export Database Ids"));
    // The position here is the index cmdUpdate_Click receives: 0 deletes, 1 sets the workflow
    // state, 2 resets it.
    const char* const updates[] = {"&Delete from Database", "&Mark 'To Be Exported'", "&Reset Worklow Status"};
    for (int i = 0; i < 3; ++i) {
        cmdUpdate.add(i, MakeButton(pnlCommands, QString(), QString::fromLatin1(updates[i])));
    }
    QPushButton* firstColumn[] = {cmdPrint, cmdSave, cmdExport};
    // The rows lie at 360, 810 and 1260. The second column starts at 4485 + 2010 + 75 = 6570 and
    // ends at 8580, inside the 8775 of the panel.
    for (int i = 0; i < 3; ++i) {
        PlaceAt(firstColumn[i], commandsLeft, 360 + 450 * i, kCommandWidth, kButtonHeight);
        PlaceAt(cmdUpdate[i], commandsLeft + kCommandWidth + 75, 360 + 450 * i, kCommandWidth, kButtonHeight);
    }
    cmdCancel = MakeButton(pnlCommands, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    PlaceAt(cmdCancel, kMargin, 1350, 1335, kButtonHeight);
    platform::ui::SetCancelButton(this, cmdCancel);
    imgCancel = new QLabel(pnlCommands);
    imgCancel->setObjectName(QStringLiteral("imgCancel"));
    imgCancel->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(24, 24));
    imgCancel->setScaledContents(true);
    PlaceAt(imgCancel, kMargin + 1335 + 90, 1350, 375, 375);
    imgCancel->installEventFilter(this);

    connect(cmdPrevious, &QPushButton::clicked, this, &frmListSearch::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmListSearch::cmdNext_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmListSearch::cmdPrint_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmListSearch::cmdSave_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmListSearch::cmdExport_Click);
    // The clicked signal does not tell which button of the array sent it, so each connection keeps
    // its own copy of i; a reference would outlive the loop variable.
    for (int i = 0; i < 3; ++i) {
        connect(cmdUpdate[i], &QPushButton::clicked, this, [this, i] { cmdUpdate_Click(i); });
    }
    connect(cmdCancel, &QPushButton::clicked, this, &frmListSearch::cmdCancel_Click);
    // The cell carried by the signal is dropped: the handlers take the row from the grid's current
    // row or from numLastClickedRow.
    connect(grdReports, &QTableWidget::cellClicked, this, [this] { grdReports_Click(); });
    connect(grdReports, &QTableWidget::cellDoubleClicked, this, [this] { grdReports_DblClick(); });
    connect(btnScope, &platform::ui::OptionGroup::Click, this, &frmListSearch::btnScope_Click);
    connect(btnScope, &platform::ui::OptionGroup::DblClick, this, &frmListSearch::btnScope_DblClick);

    resize(TwipsToPixels(9015), TwipsToPixels(6600));
    // Qt holds back the resize event of a widget that is not yet shown, so the first layout is
    // done by a direct call.
    Form_Resize();
}

frmListSearch::~frmListSearch() = default;

// The order matters: the work table is built before OpenReportsSet reads it, and the grid gets its
// columns before rows are written to it. A numReportMode other than 1 builds the list by client.
void frmListSearch::Load()
{
    numScope = -1;
    appshell::SizeFormToMDI(this, 90, numMinWidth, numMinHeight);
    numMargin = LeftOf(fraJewelrys);
    if (appraisaldb::numReportMode == 1) {
        BuildReportsByJewelry();
    } else {
        BuildReportsByClient();
    }
    InitReportsGrid();
    OpenReportsSet();
}

// The heading takes the same path as the data: SetListHeadingFields supplies the texts through the
// current records, and ShowReportRow(0) copies them to grid row 0. A column moved in ShowReportRow
// therefore moves its heading too.
void frmListSearch::InitReportsGrid()
{
    appshell::InitFlexGrid(grdReports, kGridColumns);
    grdReports->setColAlignment(19, platform::ui::GridAlign::RightCenter);
    grdReports->setColAlignment(20, platform::ui::GridAlign::RightCenter);
    printing::SetListHeadingFields();
    ShowReportRow(0);
    grdReports->setCellPicture(0, 0, platform::ui::ListHeaderIcon());
    // ShowReportRow(0) has written the row number 0 into this corner cell.
    grdReports->setTextMatrix(0, 0, QString());
}

// Writes to the grid's current row, so setRow must have been called first, as ShowReportRow does.
void frmListSearch::SetReportCell(int col, const QString& text)
{
    platform::ui::SetListCell(grdReports, this, grdReports->Row(), col, text, -1);
}

// Takes its values from curClient and curJewelry, so the caller must fill these first, with
// ReportListReader for a list row or SetListHeadingFields for the heading.
void frmListSearch::ShowReportRow(int32_t i)
{
    // List row 1 goes to grid row 1, 100 to 100, 101 to 1 again and 250 to 50; 0 stands for the
    // heading.
    const int row = i == 0 ? 0 : (i - 1) % kSetRows + 1;
    grdReports->setRow(row);
    // Column 0 shows the place in the whole list, so the second set starts at 101, not 1.
    grdReports->setTextMatrix(row, 0, platform::basic::Str(int64_t{i}));
    SetReportCell(1, curJewelry.txtCertNo);
    // This column carries the mark: grdReports_Click changes it in the grid and SaveReportMarks
    // stores it in txtExecutor.
    SetReportCell(2, curJewelry.txtExecutor);
    SetReportCell(3, curClient.txtSalut);
    SetReportCell(5, curClient.txtFirst);
    SetReportCell(6, curClient.txtMI);
    SetReportCell(4, curClient.txtLast);
    SetReportCell(7, curClient.txtStreet);
    SetReportCell(8, curClient.txtCity);
    SetReportCell(9, curClient.txtState);
    SetReportCell(10, curClient.txtZip);
    SetReportCell(11, curClient.txtTelephone);
    SetReportCell(12, curClient.txtCustomer_Id);
    SetReportCell(13, curClient.txtEmail);
    SetReportCell(14, curClient.txtMobile);
    SetReportCell(15, curClient.txtComm);
    SetReportCell(16, curJewelry.txtJewelry);
    SetReportCell(17, curJewelry.txtDesc.left(20));
    SetReportCell(18, curJewelry.txtAppraisal_Type);
    SetReportCell(19, curJewelry.txtGrandTotal);
    SetReportCell(20, curJewelry.txtU_Date);
    SetReportCell(21, curJewelry.txtJewelry_Code);
    SetReportCell(22, curJewelry.txtU_Appraiser_Name);
}

void frmListSearch::OpenReportsSet()
{
    OpenReportsList(QString());
    // Row numbers and counts are 16-bit: a longer list shows, and is worked on, to that many rows.
    const int32_t rows = rsReportList.RecordCount();
    if (rows > kMaxListRows) {
        appshell::ShowWarning(QStringLiteral("DB5"), platform::basic::Str(int64_t{rows}) + QLatin1Char(':') +
                                                         platform::basic::Str(int64_t{kMaxListRows}));
    }
    numReportRows = static_cast<int16_t>(std::min<int32_t>(rows, kMaxListRows));
    // One slot for each set, found by numFirstRow / kSetRows: 250 rows give three slots, for the
    // sets starting at 1, 101 and 201. With exactly 200 rows the third slot stays unused, and an
    // empty list still gets one.
    arrSetBookmarks.assign(static_cast<std::size_t>(numReportRows / kSetRows) + 1, platform::jet::Bookmark{});
    lblCount->setText(QString::number(numReportRows));
    lblSets->setText(QString::number(SetNumber(numReportRows)));
    numFirstRow = 1;
    // An empty list has no first row to move to; ShowReportPage then leaves just the heading.
    if (numReportRows > 0) {
        rsReportList.MoveFirst();
    }
    ShowReportPage();
}

// Expects rsReportList to stand on list row numFirstRow. It leaves the position behind the last
// row shown, so whatever needs a row of this set afterwards has to return by bookmark.
void frmListSearch::ShowReportPage()
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // With 250 rows the third set runs from 201 to 250. For an empty list this gives 0, which is
    // below numFirstRow and marks the page as having no rows.
    numLastRow = std::min<int32_t>(numFirstRow + kSetRows - 1, numReportRows);
    lblSet->setText(QString::number(SetNumber(numLastRow)));
    // The pointer row and the change flag belong to the page being replaced, so the callers that
    // turn pages save its marks before they come here.
    numLastClickedRow = -1;
    numMarksChanged = false;
    // The count includes the heading: a last row of 250 gives 249 % 100 + 2 = 51, a full set
    // ending at 200 gives 101.
    grdReports->setRows(numLastRow >= numFirstRow ? (numLastRow - 1) % kSetRows + 2 : 1);
    if (numLastRow >= numFirstRow) {
        // Taken before the loop moves on, because PositionOnRow, SaveReportMarks and
        // cmdPrevious_Click all return to the set's first row through it.
        arrSetBookmarks[static_cast<std::size_t>(numFirstRow / kSetRows)] = rsReportList.GetBookmark();
        appraisaldb::ReportListReader reader; // what every row needs, taken once a page
        for (int32_t i = numFirstRow; i <= numLastRow && !rsReportList.IsEOF(); ++i) {
            reader.ReadRow();
            ShowReportRow(i);
            // Grid rows are used again from set to set, so a pointer left by the page before must
            // be cleared.
            grdReports->setCellPicture(grdReports->Row(), 0, QPixmap());
            rsReportList.MoveNext();
        }
    }
    // The set opens at its first row, nothing highlighted: the current cell is what the view scrolls
    // to when it is shown, and writing the rows left it on the last one.
    grdReports->setCurrentCell(std::min(1, grdReports->Rows() - 1), 0, QItemSelectionModel::NoUpdate);
    grdReports->clearSelection();
    grdReports->scrollToTop();
    // The paging handlers test no range themselves and rely on these two states.
    cmdPrevious->setEnabled(numFirstRow > kSetRows);
    cmdNext->setEnabled(numLastRow < numReportRows);
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void frmListSearch::PositionOnRow(int32_t row)
{
    // From the shown set's first row, whatever a command did with the position since.
    rsReportList.SetBookmark(arrSetBookmarks[static_cast<std::size_t>(numFirstRow / kSetRows)]);
    for (int32_t i = numFirstRow; i < row && !rsReportList.IsEOF(); ++i) {
        rsReportList.MoveNext();
    }
}

void frmListSearch::cmdNext_Click()
{
    SaveReportMarks();
    // Must come before numFirstRow changes: it starts from the bookmark of the set still shown and
    // steps 100 rows on, as the next set may have no bookmark yet.
    PositionOnRow(numFirstRow + kSetRows);
    numFirstRow += kSetRows;
    ShowReportPage();
}

void frmListSearch::cmdPrevious_Click()
{
    SaveReportMarks();
    // Sets are reached one after another from the first, so the earlier one already has its
    // bookmark: going from 201 back to 101 uses slot 1.
    numFirstRow -= kSetRows;
    rsReportList.SetBookmark(arrSetBookmarks[static_cast<std::size_t>(numFirstRow / kSetRows)]);
    ShowReportPage();
}

// Toggles the mark of the current row in the grid alone; the table learns of it through
// SaveReportMarks.
void frmListSearch::grdReports_Click()
{
    const int r = grdReports->Row();
    if (r < 1 || r >= grdReports->Rows()) {
        return; // the heading row is no list row
    }
    // The pointer picture shows on one row at most, the one marked last, so the former row loses
    // it first.
    if (numLastClickedRow >= 0) {
        grdReports->setCellPicture(numLastClickedRow, 0, QPixmap());
    }
    numLastClickedRow = r;
    if (grdReports->TextMatrix(r, 2) != kSelectedMark) {
        grdReports->setTextMatrix(r, 2, kSelectedMark);
        grdReports->setCellPicture(r, 0, platform::ui::ListPointerPicture());
    } else {
        grdReports->setTextMatrix(r, 2, QString());
        grdReports->setCellPicture(r, 0, QPixmap());
    }
    // A mark set and then taken back counts as a change too, and the page is written once more.
    numMarksChanged = true;
}

// Takes the pointer away and forgets its row; the mark in column 2 is not touched here.
void frmListSearch::grdReports_DblClick()
{
    if (numLastClickedRow >= 0) {
        grdReports->setCellPicture(numLastClickedRow, 0, QPixmap());
    }
    numLastClickedRow = -1;
}

void frmListSearch::SaveReportMarks()
{
    // An untouched page or an empty list costs no table writes.
    if (!numMarksChanged || numLastRow < numFirstRow) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // ShowReportPage left the recordset behind the rows it displayed, so writing has to begin
    // again at the set's first row.
    rsReportList.SetBookmark(arrSetBookmarks[static_cast<std::size_t>(numFirstRow / kSetRows)]);
    for (int32_t i = numFirstRow;
         i <= std::min<int32_t>(numFirstRow + kSetRows - 1, numReportRows) && !rsReportList.IsEOF(); ++i) {
        appraisaldb::RowWriter row(rsReportList, QStringLiteral("Reports_Set"), {0, 0, 0, 0, 0});
        row.Edit();
        // The reverse of the mapping in ShowReportRow: list row 101 reads grid row 1. Each row of
        // the set is written, whether its own mark changed or not, so table and grid must advance
        // together.
        row.Set(QStringLiteral("txtExecutor"), platform::jet::Value(grdReports->TextMatrix((i - 1) % kSetRows + 1, 2)));
        row.Update();
        rsReportList.MoveNext();
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void frmListSearch::btnScope_Click(int16_t index)
{
    numScope = index;
}

void frmListSearch::btnScope_DblClick(int16_t index)
{
    // The click of the double click has just chosen this option: the toggle clears the choice.
    appshell::ToggleOptionWithOther((*btnScope)[index], index, false, txtScope, numScope);
}

// Turns the chosen option into txtReportScopeMark, the mark value of the rows in scope:
// kSelectedMark for marked rows, empty text for unmarked ones. With no option chosen the old value
// stays and the result is false; silent only leaves out the warning.
bool frmListSearch::CheckReportScope(bool silent)
{
    if (numScope == 0) {
        printing::txtReportScopeMark = kSelectedMark;
        return true;
    }
    if (numScope == 1) {
        printing::txtReportScopeMark.clear();
        return true;
    }
    if (!silent) {
        appshell::ShowWarning(QStringLiteral("Opr1"), QString());
    }
    return false;
}

// The save comes first so that the count includes marks still held in the grid, and the scope
// check comes before the count because it sets txtReportScopeMark.
int32_t frmListSearch::StartCommand()
{
    SaveReportMarks();
    if (!CheckReportScope(false)) {
        return 0;
    }
    return CountReportScopeRows(false);
}

void frmListSearch::cmdPrint_Click()
{
    if (StartCommand() == 0) {
        return;
    }
    // Reading the list rows has overwritten the heading texts in the current records, so they are
    // put back before printing.
    printing::SetListHeadingFields();
    printing::numPrintComponent = 5;
    appshell::CallForm(QStringLiteral("frmPrtStatus"), 0);
}

QString frmListSearch::AskSaveFileName()
{
    platform::ui::FileDialogRequest request;
    request.filter = QStringLiteral("Text Documents (*.txt)|*.txt|All Files (*.*)|*.*");
    request.filterIndex = 1;
    request.startFolder = appshell::ProposalFolder();
    request.fileName = appshell::ProposalFolder() + QStringLiteral("/velor.txt");
    request.flags = platform::ui::DialogFlag::OverwritePrompt | platform::ui::DialogFlag::ShowHelp;
    return platform::ui::Dialogs().saveFile(request);
}

void frmListSearch::cmdSave_Click()
{
    if (StartCommand() == 0) {
        return;
    }
    const QString path = AskSaveFileName();
    // An empty path means the dialog was cancelled; the form stays open with its marks and scope,
    // and the command can be started again.
    if (path.isEmpty()) {
        return;
    }
    if (!WriteReportCsvFile(path)) {
        appshell::ShowWarning(QStringLiteral("Rpt4"), path);
        return;
    }
    appshell::ShowInfo(QStringLiteral("Rpt1"), path);
}

void frmListSearch::cmdExport_Click()
{
    const int32_t count = StartCommand();
    if (count == 0) {
        return;
    }
    const QString path = AskSaveFileName();
    if (path.isEmpty()) {
        return;
    }
    // The count from StartCommand goes along with the path, so nothing may change marks or scope
    // between the two calls.
    if (!WriteReportIdsFile(path, count)) {
        appshell::ShowWarning(QStringLiteral("Rpt4"), path);
        return;
    }
    appshell::ShowInfo(QStringLiteral("Rpt1"), path);
}

// Unlike printing and saving, these commands close the form when they are done. Answering No
// leaves both the list and the form as they are.
void frmListSearch::cmdUpdate_Click(int index)
{
    const int32_t count = StartCommand();
    if (count == 0) {
        return;
    }
    // One appraisal is said in the singular.
    const QString question = appshell::GetLabelText(count == 1 ? QStringLiteral("Rpt6") : QStringLiteral("Rpt3"));
    // The number leads the question, so 12 rows give "12 " followed by the label text.
    if (!appshell::ConfirmYesNo(QString::number(count) + QLatin1Char(' ') + question)) {
        return;
    }
    if (index == 0) {
        ApplyReportOperation(QStringLiteral("D"), 0, QString());
    } else if (index == 1) {
        ApplyReportOperation(QStringLiteral("W"), 1, kToBeExported);
    } else {
        ApplyReportOperation(QStringLiteral("W"), -1, QString());
    }
    if (!isLoaded()) {
        return; // the program ended under the command (a damaged file)
    }
    // Set before the close, since QueryUnload hands this flag to AllowWindowClose to tell a close
    // by code from one by the user.
    numClosingByCode = true;
    appshell::CloseFormCancel();
}

void frmListSearch::cmdCancel_Click()
{
    SaveReportMarks();
    // Asks for confirmation only if a scope is chosen and holds rows; otherwise the form closes at
    // once. The marks are saved above so that this count sees them, and the check is silent
    // because a missing scope is no error when leaving.
    if (CheckReportScope(true) && CountReportScopeRows(true) > 0 && !appshell::ConfirmCancelChanges()) {
        return;
    }
    numClosingByCode = true;
    appshell::CloseFormCancel();
}

// A QLabel has no clicked signal, so the cancel picture gets its click here, on release of the
// left button. Returning true ends the handling of that event; other events go on to Form.
bool frmListSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgCancel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cmdCancel_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmListSearch::QueryUnload(bool& cancel)
{
    if (!workflow::AllowWindowClose(this, numClosingByCode)) {
        cancel = true;
    }
}

void frmListSearch::CloseBox()
{
    workflow::AllowWindowClose(this, numClosingByCode);
}

void frmListSearch::Unload()
{
    CloseReportsSet();
}

// rsReportList is shared and not a member, so destroying the form would not close it.
void frmListSearch::CloseReportsSet()
{
    appraisaldb::CloseRecordset(rsReportList);
}

void frmListSearch::Form_Resize()
{
    // Setting the width or height below can raise another resize event, which leads back here
    // through resizeEvent; resizing_ stops that nested call.
    if (resizing_ || windowStateValue() == platform::ui::WindowState::Minimized || !fraJewelrys->isVisibleTo(this)) {
        return;
    }
    resizing_ = true;
    // The minimum sizes are still 0 when the constructor calls this, so they are applied only once
    // the form is loaded.
    if (isLoaded()) {
        if (Width() < numMinWidth) {
            setWidth(numMinWidth);
        }
        if (Height() < numMinHeight) {
            setHeight(numMinHeight);
        }
    }
    const int innerWidth = PixelsToTwips(width());
    const int innerHeight = PixelsToTwips(height());
    // At the opening size this gives 9015 - 240 = 8775 wide and 6600 - 660 - 1800 - 120 = 4020
    // high. The lower bounds keep at least 900 below kGridTop for the grid and its margin, even if
    // the command panel then runs past the form's edge.
    const int panelWidth = std::max(kPanelWidth / 2, innerWidth - 2 * numMargin);
    const int panelHeight = std::max(kGridTop + 900, innerHeight - TopOf(fraJewelrys) - kCommandsHeight - numMargin);
    PlaceAt(fraJewelrys, numMargin, TopOf(fraJewelrys), panelWidth, panelHeight);
    PlaceAt(pnlCommands, numMargin, TopOf(fraJewelrys) + panelHeight, panelWidth, kCommandsHeight);
    // The paging buttons keep to the right edge: at a width of 8775 they start at 4605 and 6690,
    // and the second ends at 8655, one margin from the edge. The step 1 text gets the space left
    // of them.
    const int pagingLeft = panelWidth - 2 * (kPagingWidth + numMargin);
    PlaceAt(cmdPrevious, pagingLeft, 90, kPagingWidth, kButtonHeight);
    PlaceAt(cmdNext, pagingLeft + kPagingWidth + numMargin, 90, kPagingWidth, kButtonHeight);
    PlaceAt(lblStep1Text, 780, 90, std::max(600, pagingLeft - 780 - numMargin), 660);
    PlaceAt(grdReports, numMargin, kGridTop, std::max(0, panelWidth - 2 * numMargin),
            std::max(0, panelHeight - kGridTop - numMargin));
    resizing_ = false;
}

void frmListSearch::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

} // namespace reportprogram
