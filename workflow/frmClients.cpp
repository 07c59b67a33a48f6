/*
 * Finds clients by typed criteria and lets the user select, add or delete one. Find Now turns the
 * search boxes into a filter, opens rsClientList with it and copies the records into both the grid
 * and arrFoundClients. Grid row i and array slot i hold the same client, so the two must change
 * together; slot 0 is unused, as row 0 is the header. numFoundClients is the last valid row, and
 * Select and Delete check against it. curClient is the working record: filling the grid passes
 * through it, and Select leaves the chosen client there for frmClient. ShowClientsList and
 * Form_Resize share resizing_ to keep their own size changes from starting another layout.
 */
#include "workflow/frmClients.h"

#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "workflow/ListForms.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace workflow {

namespace {

using appraisaldb::curClient;
using platform::ui::HeightOf;
using platform::ui::LeftOf;
using platform::ui::MousePointer;
using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;
using platform::ui::SetMousePointer;
using platform::ui::TopOf;
using platform::ui::TwipsToPixels;
using platform::ui::WithoutLeadingBlanks;

// Design layout, twips.
constexpr int kMargin = 120;
constexpr int kPanelWidth = 8775;
constexpr int kSpaceTop = 360;
constexpr int kSpaceHeight = 2235;
// Leaves 105 twips below the search group, which ends at 360 + 2235 = 2595.
constexpr int kClientsTop = 2700;
constexpr int kClientsHeight = 2880;
// Measured inside pnlClients, below its title and buttons, not from the top of the form.
constexpr int kGridTop = 480;
constexpr int kCommandsHeight = 615;
constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 375;

// A "[" that no "]" closes: the malformed pattern "Quo2" describes.
bool HasOpenRange(const QString& text)
{
    // Looking at the last "[" is enough, because a "]" behind it also stands behind the earlier
    // ones. "[a-c]x" is closed, while "[a-c]x[" and "Sm[i" are open.
    const int open = text.lastIndexOf(QLatin1Char('['));
    return open >= 0 && text.indexOf(QLatin1Char(']'), open + 1) < 0;
}

QLineEdit* MakeSearchBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    return box;
}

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
    return button;
}

} // namespace

frmClients::frmClients() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Clients"));
    setMinButton(false);
    setTag(kDesignTag);

    for (int i = 0; i <= 1; ++i) {
        auto* label = lblProcess_Mode.add(i, new QLabel(this));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceAt(label, kMargin, 60, kPanelWidth, 255);
        label->setVisible(false);
    }
    lblProcess_Mode[1]->setText(QStringLiteral("- destination for COPY ITEM operation"));

    fraSpace = new QGroupBox(QStringLiteral("Enter client search criteria"), this);
    fraSpace->setObjectName(QStringLiteral("fraSpace"));
    PlaceAt(fraSpace, kMargin, kSpaceTop, kPanelWidth, kSpaceHeight);

    // Holds references to the member pointers, so the loop below creates the controls straight
    // into the form's members.
    struct Field {
        QLabel*& label;
        QLineEdit*& box;
        const char* name;
        const char* caption;
        int maxLength;
        int left;
        int top;
    };
    const Field fields[] = {
        {lblLast, txtLast, "txtLast", "Last Name:", 80, 120, 300},
        {lblFirst, txtFirst, "txtFirst", "First Name:", 80, 120, 690},
        {lblTelephone, txtTelephone, "txtTelephone", "Telephone:", 30, 120, 1080},
        {lblCustomer_Id, txtCustomer_Id, "txtCustomer_Id", "Customer Id.:", 20, 3720, 300},
        {lblEmail, txtEmail, "txtEmail", "eMail:", 50, 3720, 690},
        {lblMobile, txtMobile, "txtMobile", "Mobile:", 30, 3720, 1080},
    };
    for (const Field& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        f.label = MakeLabel(fraSpace, QStringLiteral("lbl") + name.mid(3), QString::fromLatin1(f.caption));
        PlaceAt(f.label, f.left, f.top + 30, 1260, 255);
        f.box = MakeSearchBox(fraSpace, name, f.maxLength);
        // A box in the first column ends at 120 + 1290 + 2160 = 3570, before the second column at
        // 3720; one in the second ends at 7170, before the buttons at 7260.
        PlaceAt(f.box, f.left + 1290, f.top, 2160, 315);
    }

    cmdFind = MakeButton(fraSpace, QStringLiteral("cmdFind"), QStringLiteral("&Find Now"));
    // Enter in a search box starts the search.
    platform::ui::SetDefaultButton(this, cmdFind);
    PlaceAt(cmdFind, 7260, 300, kButtonWidth, kButtonHeight);
    cmdAdd = MakeButton(fraSpace, QStringLiteral("cmdAdd"), QStringLiteral("&New"));
    PlaceAt(cmdAdd, 7260, 1080, kButtonWidth, kButtonHeight);
    lblFindHint = MakeLabel(fraSpace, QStringLiteral("lblFindHint"),
                            QStringLiteral("To find a client enter minimum unique search criteria (e.g. the beginning "
                                           "of the last name), multiple criteria can be used, then click Find Now "
                                           "command."));
    lblFindHint->setWordWrap(true);
    PlaceAt(lblFindHint, 120, 1440, 5400, 735);
    lblAddHint = MakeLabel(fraSpace, QStringLiteral("lblAddHint"),
                           QStringLiteral("To add a new client click on the New command."));
    lblAddHint->setWordWrap(true);
    PlaceAt(lblAddHint, 5640, 1440, 3015, 735);

    pnlClients = new QFrame(this);
    pnlClients->setObjectName(QStringLiteral("pnlClients"));
    PlaceAt(pnlClients, kMargin, kClientsTop, kPanelWidth, kClientsHeight);
    lblClientsTitle = MakeLabel(pnlClients, QStringLiteral("lblClientsTitle"),
                                QStringLiteral("Select client and function. Clients found:"));
    PlaceAt(lblClientsTitle, kMargin, 90, 3960, 255);
    lblFound = MakeLabel(pnlClients, QStringLiteral("lblFound"), QStringLiteral("0"));
    PlaceAt(lblFound, 4140, 90, 1200, 255);
    cmdUpdate = MakeButton(pnlClients, QStringLiteral("cmdUpdate"), QStringLiteral("&Select"));
    cmdDelete = MakeButton(pnlClients, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    grdClients = new platform::ui::FlexGrid(pnlClients);
    grdClients->setObjectName(QStringLiteral("grdClients"));

    pnlCommands = new QFrame(this);
    pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
    PlaceAt(pnlCommands, kMargin, kClientsTop + kClientsHeight, kPanelWidth, kCommandsHeight);
    cmdCancel = MakeButton(pnlCommands, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    platform::ui::SetCancelButton(this, cmdCancel);
    imgCancel = platform::ui::MakeCancelPicture(pnlCommands);

    connect(cmdFind, &QPushButton::clicked, this, &frmClients::cmdFind_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmClients::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmClients::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClients::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClients::cmdCancel_Click);
    connect(grdClients, &QTableWidget::cellClicked, this, [this] { grdClients_Click(); });
    // A double click does the same as Select on the grid's current row.
    connect(grdClients, &QTableWidget::cellDoubleClicked, this, [this] { cmdUpdate_Click(); });

    resize(TwipsToPixels(9035), TwipsToPixels(5900));
    // The grid, Select, Delete, Cancel and its picture have been given no place so far; this call
    // positions them. It is made directly because Qt holds back the resize event of a widget that
    // is not yet shown.
    Form_Resize();
}

std::vector<frmClients::SearchField> frmClients::SearchFields() const
{
    // The order decides which field is reported first when several are at fault. The column goes
    // into the filter, and the plain name into the warnings.
    return {{txtLast, "txtLast", "Last Name"},
            {txtFirst, "txtFirst", "First Name"},
            {txtTelephone, "txtTelephone", "Telephone"},
            {txtCustomer_Id, "txtCustomer_Id", "Customer Id."},
            {txtEmail, "txtEmail", "eMail"},
            {txtMobile, "txtMobile", "Mobile"}};
}

void frmClients::Load()
{
    // The form gets its size first, so that the layout done through InitClientsForm works with the
    // final width.
    appshell::SizeFormToMDI(this, 90, numMinWidth, numMinHeight);
    InitClientsForm();
}

void frmClients::InitClientsForm()
{
    // -1 means that no row carries the pointer picture.
    numPointerRow = -1;
    lblProcess_Mode.forEach([](int index, QLabel* label) { label->setVisible(index == appraisaldb::numProcessMode); });
    ShowClientsList(false);
    SetClientsGridHeaders();
    // With no clients found, Select falls through to New and Delete does nothing.
    numFoundClients = 0;
}

void frmClients::SetClientsGridHeaders()
{
    appshell::InitFlexGrid(grdClients, kGridColumns);
    grdClients->setCellPicture(0, 0, platform::ui::ListHeaderIcon());
    static const char* const headers[kGridColumns] = {"",      "Last Name", "First Name", "MI",        "Street",
                                                      "City",  "State",     "Zip Code",   "Telephone", "Id.",
                                                      "eMail", "Mobile",    "Comm",       "Date"};
    // SetClientsCell writes to the grid's current row, so the header row is made current first and
    // row 1 again at the end.
    grdClients->setRow(0);
    for (int col = 1; col < kGridColumns; ++col) {
        const QString header = QString::fromLatin1(headers[col]);
        // Street is made three times as wide as First Name. This relies on the loop going upwards,
        // so that column 2 has its width before column 4 asks for it.
        SetClientsCell(col, header, col == 4 ? 3 * grdClients->ColWidth(2) : -1);
    }
    grdClients->setRow(1);
}

void frmClients::SetClientsCell(int col, const QString& text, int width)
{
    // Callers must set the current row first; just the column is passed in.
    platform::ui::SetListCell(grdClients, this, grdClients->Row(), col, text, width);
}

int16_t frmClients::ListLimitFromText(const QString& text)
{
    const double value = platform::basic::Val(WithoutLeadingBlanks(text));
    // Written as a negated test so that a value that is not a number also ends up with the
    // default. The setting can raise the limit but not lower it below the default.
    if (!(value >= kDefaultListLimit)) {
        return kDefaultListLimit;
    }
    // The largest value an int16_t holds: a setting of 40000 becomes 32767 instead of overflowing.
    if (value >= 32767) {
        return 32767;
    }
    return platform::basic::CInt(value).value_or(kDefaultListLimit);
}

int16_t frmClients::ClientListLimit()
{
    // Asked for again at each search rather than kept in the form.
    return ListLimitFromText(appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("MEM")));
}

bool frmClients::CheckClientSearchQuotes()
{
    for (const SearchField& field : SearchFields()) {
        // The typed text becomes a quoted string in the filter, so a double quote is refused
        // before the filter is built. The first field that has one gets the focus, and the search
        // is not started.
        if (field.box->text().contains(QLatin1Char('"'))) {
            appshell::ShowWarning(QStringLiteral("Quo1"), QString::fromLatin1(field.name));
            field.box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

QString frmClients::ClientSearchFilter() const
{
    QStringList terms;
    for (const SearchField& field : SearchFields()) {
        // Blank fields add no term, so the filter is empty when nothing was typed. Typing "Smi" as
        // last name and "A" as first name gives two LIKE terms, for Smi* and A*, and a client has
        // to match both. Blanks at the end are kept and become part of the pattern.
        const QString text = WithoutLeadingBlanks(field.box->text());
        if (!text.isEmpty()) {
            // The typed text is the pattern's prefix: wildcards typed keep their meaning.
            terms << QString::fromLatin1(field.column) + QStringLiteral(" LIKE ") +
                         platform::jet::QuoteText(text + QLatin1Char('*'));
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

void frmClients::cmdFind_Click()
{
    const int16_t limit = ClientListLimit();
    if (!CheckClientSearchQuotes()) {
        return;
    }
    SetMousePointer(MousePointer::Hourglass);
    const QString filter = ClientSearchFilter();
    const appraisaldb::ClientSearch search = appraisaldb::OpenClientSearch(filter);
    // Set back before the warnings below, so the user does not answer them under an hourglass.
    SetMousePointer(MousePointer::Default);
    // Another program holds the file: the finder stays as it was, its list and criteria kept.
    if (search == appraisaldb::ClientSearch::Busy) {
        return;
    }
    if (search == appraisaldb::ClientSearch::BadPattern) {
        // A typed pattern the engine cannot read: say which field, and search nothing.
        const std::vector<SearchField> fields = SearchFields();
        const SearchField* bad = nullptr;
        for (const SearchField& field : fields) {
            const QString text = WithoutLeadingBlanks(field.box->text());
            // An open range wins over the fallback below and ends the loop. With last name "Smi"
            // and first name "J[a", Last Name is noted first as the first filled field, then
            // replaced by First Name. If no field has an open range, the first filled one is
            // reported.
            if (HasOpenRange(text)) {
                bad = &field;
                break;
            }
            if (!text.isEmpty() && bad == nullptr) {
                bad = &field;
            }
        }
        appshell::ShowWarning(QStringLiteral("Quo2"), bad ? QString::fromLatin1(bad->name) : QString());
        if (bad) {
            bad->box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const int32_t found = appraisaldb::rsClientList.RecordCount();

    numFoundClients = found;
    // Shows the full count even when the list is cut: with 40000 found and a limit of 32767 the
    // label says 40000, while numFoundClients becomes 32767.
    lblFound->setText(platform::basic::Str(int64_t{found}));
    if (found > 0 && limit < found) {
        appshell::ShowWarning(QStringLiteral("DB5"), platform::basic::Str(int64_t{found}) + QLatin1Char(':') +
                                                         platform::basic::Str(int64_t{limit}));
        numFoundClients = limit;
    }
    if (found == 0) {
        // Separate messages tell an empty search over all clients from criteria that match nobody.
        appshell::ShowWarning(filter.isEmpty() ? QStringLiteral("DB17") : QStringLiteral("DB3"), QString());
    }

    SetMousePointer(MousePointer::Hourglass);
    // Also runs when nothing was found, to empty and hide the earlier list. The recordset has to
    // stay open until this returns, because the rows are read from it.
    FillClientsGrid();
    appraisaldb::CloseRecordset(appraisaldb::rsClientList);
    SetMousePointer(MousePointer::Default);
}

void frmClients::FillClientsGrid()
{
    // Shrinks the grid to the header and row 1, removing from the end so that the remaining rows
    // keep their numbers.
    while (grdClients->Rows() > 2) {
        grdClients->RemoveItem(grdClients->Rows() - 1);
    }
    // Row 1 stays: nothing of an earlier list may show in it.
    for (int col = 0; col < grdClients->Cols(); ++col) {
        grdClients->setTextMatrix(1, col, QString());
    }
    grdClients->setCellPicture(1, 0, QPixmap());
    numPointerRow = -1;
    // One header row, the clients and a blank row at the end: 3 clients give 5 rows. The blank row
    // lies above numFoundClients, so Select on it means New.
    grdClients->setRows(numFoundClients + 2);

    if (numFoundClients > 0) {
        // One slot more than there are clients, because slot 0 stays empty. Should the recordset
        // end early, the slots left over hold blank records.
        arrFoundClients.assign(static_cast<std::size_t>(numFoundClients) + 1, appraisaldb::ClientRecord{});
        for (int32_t i = 1; i <= numFoundClients && !appraisaldb::rsClientList.IsEOF(); ++i) {
            // Reads the current record into curClient, which is then copied to the array and
            // shown. After the loop curClient holds the last client read, not a choice by the
            // user.
            appraisaldb::ReadClientRecord();
            arrFoundClients[static_cast<std::size_t>(i)] = curClient;
            ShowClientRow(i);
            appraisaldb::rsClientList.MoveNext();
        }
        ShowClientsList(true);
    } else {
        arrFoundClients.assign(1, appraisaldb::ClientRecord{});
        ShowClientsList(false);
    }
}

void frmClients::ShowClientRow(int row)
{
    // The row has to be current before the pointer is moved and before SetClientsCell is used. The
    // values come from curClient, so callers load it first.
    grdClients->setRow(row);
    grdClients->setTextMatrix(row, 0, platform::basic::Str(int64_t{row}));
    grdClients_Click();
    SetClientsCell(2, curClient.txtFirst, -1);
    SetClientsCell(3, curClient.txtMI, -1);
    SetClientsCell(1, curClient.txtLast, -1);
    SetClientsCell(4, curClient.txtStreet, 0);
    SetClientsCell(5, curClient.txtCity, -1);
    SetClientsCell(6, curClient.txtState, -1);
    SetClientsCell(7, curClient.txtZip, -1);
    SetClientsCell(8, curClient.txtTelephone, -1);
    SetClientsCell(9, curClient.txtCustomer_Id, -1);
    SetClientsCell(10, curClient.txtEmail, -1);
    SetClientsCell(11, curClient.txtMobile, -1);
    SetClientsCell(12, curClient.txtComm, -1);
    SetClientsCell(13, curClient.txtU_Date, -1);
}

void frmClients::grdClients_Click()
{
    // numPointerRow stands for the row marked so far, which lets the mark move from there to the
    // current row.
    platform::ui::MoveListPointer(grdClients, numPointerRow);
}

void frmClients::cmdUpdate_Click()
{
    const int row = grdClients->Row();
    // Reached with the blank last row or with an empty list: for 3 clients, row 4 opens a new
    // client.
    if (row < 1 || row > numFoundClients) {
        cmdAdd_Click();
        return;
    }
    // The read below works on curClient, so the old record is kept for the case that the read
    // fails.
    const appraisaldb::ClientRecord previous = curClient;
    curClient = arrFoundClients[static_cast<std::size_t>(row)];
    try {
        // Picture and notes are fetched here for the one chosen client, not for the whole list
        // during the search.
        appraisaldb::ReadClientPictureAndNotes(appshell::txtPhotosPath);
    } catch (const platform::jet::JetError& error) {
        // Another program holds the file: the finder stays, with the client it had.
        curClient = previous;
        // A file in use is reported and ends the action; any other error goes on to the caller,
        // with curClient already restored.
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
        return;
    }
    appshell::GoToForm(QStringLiteral("frmClient"), -1);
}

void frmClients::cmdAdd_Click()
{
    appraisaldb::ClearCurrentClient();
    // In mode 0 a new client starts with an empty item too. In mode 1, the copying of an item, the
    // current item is kept.
    if (appraisaldb::numProcessMode == 0) {
        appraisaldb::ClearCurrentJewelry();
    }
    appshell::GoToForm(QStringLiteral("frmClient"), -1);
}

void frmClients::cmdDelete_Click()
{
    const int row = grdClients->Row();
    // The header and the blank last row hold no client, so there is nothing to delete.
    if (row < 1 || row > numFoundClients) {
        return;
    }
    QString question =
        appshell::GetLabelText(QStringLiteral("16")) + QLatin1Char(' ') + QString::number(row) + QStringLiteral(": ");
    // Columns 2, 3 and 1 give first name, M.I. and last name, in reading order. Row 4 with "Ann",
    // "B" and "Lee" puts "4: Ann B Lee " between the two label texts; empty parts are left out, so
    // no double blanks appear.
    for (int col : {2, 3, 1}) {
        const QString text = grdClients->TextMatrix(row, col);
        if (!text.isEmpty()) {
            question += text + QLatin1Char(' ');
        }
    }
    question += appshell::GetLabelText(QStringLiteral("7"));
    if (!appshell::ConfirmYesNo(question)) {
        return;
    }

    // DeleteClient takes no argument and works on the current client, so the record is put there
    // first.
    curClient = arrFoundClients[static_cast<std::size_t>(row)];
    try {
        appraisaldb::DeleteClient();
    } catch (const platform::jet::JetError& error) {
        // The grid and the array have not been touched yet, so after a failed delete the list
        // still shows the client.
        appraisaldb::CloseRecordset(appraisaldb::rsClients);
        appshell::ReportFailedSave(error);
        return;
    }

    grdClients->RemoveItem(row);
    // Since slot 0 is unused, the grid row serves directly as the offset. Both removals belong
    // together, or later rows would open the wrong client.
    arrFoundClients.erase(arrFoundClients.begin() + row);
    --numFoundClients;
    if (numFoundClients <= 0) {
        numFoundClients = 0;
        // Keeps slot 0 in place, as after a search without results.
        arrFoundClients.assign(1, appraisaldb::ClientRecord{});
        numPointerRow = -1;
        ShowClientsList(false);
        return;
    }
    // The pointer row may be gone or moved: every row is written again.
    for (int r = 1; r < grdClients->Rows(); ++r) {
        grdClients->setCellPicture(r, 0, QPixmap());
    }
    numPointerRow = -1;
    // Rewriting also corrects the numbers in column 0: after row 2 of 3 is deleted, the old row 3
    // becomes row 2 and must say so. The pointer and curClient end up at the last client.
    for (int32_t i = 1; i <= numFoundClients; ++i) {
        curClient = arrFoundClients[static_cast<std::size_t>(i)];
        ShowClientRow(i);
    }
}

void frmClients::cmdCancel_Click()
{
    // Has to be set before closing, because QueryUnload passes it to AllowWindowClose to decide
    // whether the form may go.
    numClosing = true;
    appshell::CloseFormCancel();
}

void frmClients::ShowClientsList(bool show)
{
    pnlClients->setVisible(show);
    const int top = TopOf(pnlClients);
    // Without the list the command panel moves up into its place.
    const int commandsTop = show ? top + HeightOf(pnlClients) : top;
    pnlCommands->move(pnlCommands->x(), TwipsToPixels(commandsTop));
    // A maximized or minimized window keeps its height. At design sizes a normal one becomes 2700
    // + 2880 + 615 = 6195 twips high with the list and 2700 + 2 * 615 = 3930 without it.
    if (windowStateValue() == platform::ui::WindowState::Normal) {
        // Setting the height raises a resize event; the flag holds back its layout, and the call
        // at the end does it once the size is settled.
        resizing_ = true;
        setHeight(show ? top + HeightOf(pnlClients) + HeightOf(pnlCommands) : top + 2 * HeightOf(pnlCommands));
        resizing_ = false;
        appshell::CenterChildForm(this);
    }
    Form_Resize();
}

void frmClients::Form_Resize()
{
    // The flag stops the layout from entering itself when it changes the form's size. A minimized
    // window has no useful size to lay out.
    if (resizing_ || windowStateValue() == platform::ui::WindowState::Minimized) {
        return;
    }
    resizing_ = true;
    // isVisibleTo also answers correctly while the form itself is not shown yet, as during
    // construction and loading.
    const bool listed = pnlClients->isVisibleTo(this);
    if (listed) {
        // The minimum applies with the list shown; the compact form without it may be smaller.
        KeepMinimumSize(this, numMinWidth, numMinHeight);
    }
    const int offset = LeftOf(pnlClients);
    const int innerWidth = PixelsToTwips(width());
    // The panels keep the same margin right and left. The width is held at 0 or more for a very
    // narrow window.
    const int panelWidth = std::max(0, innerWidth - 2 * offset);
    pnlClients->resize(TwipsToPixels(panelWidth), pnlClients->height());
    fraSpace->resize(TwipsToPixels(panelWidth), fraSpace->height());
    pnlCommands->resize(TwipsToPixels(panelWidth), pnlCommands->height());
    if (listed) {
        // Takes the height left between the search group and the commands, but at least 480 + 600
        // = 1080 twips, so some of the grid stays visible.
        const int panelHeight =
            std::max(kGridTop + 600, PixelsToTwips(height()) - TopOf(pnlClients) - HeightOf(pnlCommands));
        pnlClients->resize(pnlClients->width(), TwipsToPixels(panelHeight));
        pnlCommands->move(pnlCommands->x(), TwipsToPixels(TopOf(pnlClients) + panelHeight));
    }
    // Placed after the panel has been resized, because the grid's height is worked out from the
    // panel's new height.
    PlaceAt(grdClients, kMargin, kGridTop, std::max(0, panelWidth - 2 * kMargin),
            std::max(0, HeightOf(pnlClients) - kGridTop - kMargin));
    // Buttons are placed from the right edge. In a panel 8775 wide, Delete starts at 7320 and
    // Select at 5865, ending at 7200 and so leaving a gap of 120.
    PlaceAt(cmdDelete, panelWidth - kMargin - kButtonWidth, 30, kButtonWidth, kButtonHeight);
    PlaceAt(cmdUpdate, panelWidth - 2 * (kMargin + kButtonWidth), 30, kButtonWidth, kButtonHeight);
    PlaceAt(cmdCancel, panelWidth - kMargin - kButtonWidth - 480, 120, kButtonWidth, kButtonHeight);
    PlaceAt(imgCancel, panelWidth - kMargin - 375, 120, 375, 375);
    PlaceAt(lblProcess_Mode[0], kMargin, 60, panelWidth, 255);
    PlaceAt(lblProcess_Mode[1], kMargin, 60, panelWidth, 255);
    resizing_ = false;
}

void frmClients::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

void frmClients::QueryUnload(bool& cancel)
{
    // cancel is set when closing is refused and otherwise left as the caller passed it.
    if (!AllowWindowClose(this, numClosing)) {
        cancel = true;
    }
}

void frmClients::CloseBox()
{
    AllowWindowClose(this, numClosing);
}

void frmClients::Unload()
{
    // Cleared so that a later opening of the form does not start out as already closing. The array
    // goes back to its one unused slot, which drops the records of the last search.
    numClosing = false;
    numFoundClients = 0;
    arrFoundClients.assign(1, appraisaldb::ClientRecord{});
}

} // namespace workflow
