/*
 * Shows the stored logins in a grid, checks the typed password against the chosen one and passes
 * control to the start form or the login editor. Load and Activate reach the settings database
 * through LoadList, ReadList and FillGrid, which copy the records into logins_. Grid row i and
 * logins_[i] describe the same login, and the row after the last login is empty and starts an add.
 * The shared curLogin carries one record at a time between the database calls, the grid and the
 * next form, so it must be set before the calls that work on it.
 */
#include "settings/frmLogins.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/Logins.h"
#include "settings/SettingsDb.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace settings {

using appraisaldb::curLogin;
using platform::ui::FlexGrid;

frmLogins::frmLogins() : Form(QStringLiteral("frmLogins"))
{
    setCaption(QStringLiteral("VELOR - Appraiser Login"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    pnlLogins = new QFrame(this);
    pnlLogins->setObjectName(QStringLiteral("pnlLogins"));
    pnlLogins->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(pnlLogins);

    auto* grid = new QGridLayout(pnlLogins);
    Label0_1 = new QLabel(QStringLiteral("Select appraiser and function:"), pnlLogins);
    Label0_1->setObjectName(platform::ui::ControlName(QStringLiteral("Label0"), 1));
    grid->addWidget(Label0_1, 0, 0, 1, 2);

    grdLogins = new FlexGrid(pnlLogins);
    grdLogins->setObjectName(QStringLiteral("grdLogins"));
    grdLogins->setMinimumSize(platform::ui::TwipsToPixels(5200), platform::ui::TwipsToPixels(2600));
    grid->addWidget(grdLogins, 1, 0, 4, 1);

    // With autoDefault on, a focused button in a Qt dialog takes over the Enter key. It is off so
    // that Enter stays with the default button that ReadList and LoadList choose.
    auto makeButton = [this](const QString& name, const QString& caption) {
        auto* button = new QPushButton(caption, pnlLogins);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    cmdAdd = makeButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdUpdate = makeButton(QStringLiteral("cmdUpdate"), QStringLiteral("&Select"));
    grid->addWidget(cmdAdd, 1, 1);
    grid->addWidget(cmdDelete, 2, 1);
    grid->addWidget(cmdUpdate, 3, 1);
    grid->setRowStretch(4, 1);

    auto* passwordRow = new QHBoxLayout;
    Label0_6 = new QLabel(QStringLiteral("Password:"), pnlLogins);
    Label0_6->setObjectName(platform::ui::ControlName(QStringLiteral("Label0"), 6));
    txtcheckPass = new QLineEdit(pnlLogins);
    txtcheckPass->setObjectName(QStringLiteral("txtcheckPass"));
    platform::ui::SetMaxLength(txtcheckPass, 80);
    platform::ui::SetPasswordChar(txtcheckPass, QLatin1Char('*'));
    platform::ui::SetSelectAllOnFocus(txtcheckPass);
    passwordRow->addWidget(Label0_6);
    passwordRow->addWidget(txtcheckPass, 1);
    grid->addLayout(passwordRow, 5, 0);

    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel/Exit"));
    grid->addWidget(cmdCancel, 5, 1);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmLogins::cmdUpdate_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmLogins::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLogins::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogins::cmdCancel_Click);
    connect(grdLogins, &QTableWidget::cellClicked, this, [this](int row, int) { grdLogins_Click(row); });
    // The cell is not passed on, because cmdUpdate_Click reads the grid's current row itself.
    connect(grdLogins, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdLogins_DblClick(); });

    platform::ui::SetCancelButton(this, cmdCancel);

    resize(platform::ui::TwipsToPixels(7400), platform::ui::TwipsToPixels(4200));
}

void frmLogins::Load()
{
    // Needed before LoadList, since filling the grid already draws this picture beside the rows.
    pointerPicture_ = platform::ui::ListPointerPicture();
    LoadList(true);
    firstActivation_ = true;
}

void frmLogins::Activate()
{
    // The first activation comes right after Load, which has just read the list.
    if (firstActivation_) {
        firstActivation_ = false;
        return;
    }
    // Later activations read the list again, so a login added in the meantime appears.
    LoadList(false);
}

// The grid's columns and heading are set up on the first load alone; later calls just refresh the
// rows. A data-in-use error is absorbed here and remembered in listRead_, while other Jet errors
// go on to the caller.
void frmLogins::LoadList(bool firstLoad)
{
    if (firstLoad) {
        appshell::InitFlexGrid(grdLogins, 2);
        grdLogins->setCellPicture(0, 0, platform::ui::ListHeaderIcon());
        SetGridText(0, 1, QStringLiteral("Appraiser Name and Title"));
        grdLogins->setRow(1);
    }
    try {
        ReadList();
        listRead_ = true;
    } catch (const platform::jet::JetError& error) {
        // Another program holds the settings: the list stays as it was ("DB60"); Select reads it again.
        // The login window is the program's first, so it stays up whatever the list.
        rsLogins.Close();
        rsLogins = platform::jet::Recordset();
        // A false result means the error was not the data-in-use case, so it is thrown on.
        if (!appshell::ReportIfDataInUse(error))
            throw;
        listRead_ = false;
        // Enter now presses Select, which reads the list again while listRead_ is false.
        platform::ui::SetDefaultButton(this, cmdUpdate);
    }
}

void frmLogins::ReadList()
{
    OpenSettingsDb(appshell::txtSettingsDbFile);
    selectedRow_ = -1;
    OpenLoginList(QString());
    // Must be known before FillGrid, which sizes both the grid and logins_ from it and steps
    // through the open recordset that many times.
    numLogins_ = rsLogins.RecordCount();
    // An empty list offers Add on Enter, because there is no login to select yet.
    platform::ui::SetDefaultButton(this, numLogins_ > 0 ? cmdUpdate : cmdAdd);
    FillGrid();
    rsLogins.Close();
    rsLogins = platform::jet::Recordset();
    CloseSettingsDb();
    // The login editor turns on the hourglass in cmdOK_Click and does not reset it there after a
    // successful save; this reading puts the normal pointer back.
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void frmLogins::FillGrid()
{
    // Fresh data rows: the logins, then the empty row that starts an add.
    grdLogins->setRows(1);
    // Three logins give five rows: heading 0, logins 1 to 3 and the empty row 4. logins_ then gets
    // four elements, with element 0 unused, so that a grid row can index it directly.
    grdLogins->setRows(numLogins_ + 2);
    // The old rows are gone, so grdLogins_Click must not try to clear a picture in one of them.
    selectedRow_ = -1;
    logins_.assign(static_cast<std::size_t>(numLogins_) + 1, appraisaldb::LoginRecord{});
    for (int i = 1; i <= numLogins_; ++i) {
        // The record arrives in curLogin. It is copied to logins_ and shown before the next pass
        // overwrites it.
        ReadLoginRecord(appshell::txtPhotosPath);
        logins_[static_cast<std::size_t>(i)] = curLogin;
        ShowRow(i);
        try {
            rsLogins.MoveNext();
        } catch (const platform::jet::JetError& error) {
            ReportSettingsDbFailure(error);
        }
    }
    // Without logins the loop sets no row. Row 1 is then the empty one, and since 1 is greater
    // than numLogins_ (0), Select starts an add.
    if (numLogins_ == 0)
        grdLogins->setRow(1);
}

// Expects curLogin to hold the login of this row. It also moves the current row and the pointer
// here, so after a loop over the rows the last login is the selected one: with three logins, row
// 3.
void frmLogins::ShowRow(int row)
{
    grdLogins->setRow(row);
    SetGridText(row, 0, QStringLiteral(" ") + QString::number(row));
    grdLogins_Click(row);
    SetGridText(row, 1, curLogin.txtName);
}

void frmLogins::SetGridText(int row, int col, const QString& text)
{
    platform::ui::SetListCell(grdLogins, this, row, col, text, -1);
}

// qobject_cast gives null when the default button is not a QPushButton.
QPushButton* frmLogins::DefaultButton() const
{
    return qobject_cast<QPushButton*>(platform::ui::DefaultButton(this));
}

void frmLogins::grdLogins_Click(int row)
{
    // The heading row and rows past the end are ignored; the empty add row is accepted.
    if (row < 1 || row >= grdLogins->Rows())
        return;
    // The old pointer is removed before the new one is drawn, so a single row shows it. A
    // selectedRow_ of -1 means there is none to remove.
    if (selectedRow_ >= 0)
        grdLogins->setCellPicture(selectedRow_, 0, QPixmap());
    selectedRow_ = row;
    grdLogins->setRow(row);
    grdLogins->setCellPicture(row, 0, pointerPicture_);
}

void frmLogins::Unload()
{
    ClearPasswordBox(txtcheckPass);
}

void frmLogins::grdLogins_DblClick()
{
    cmdUpdate_Click();
}

void frmLogins::cmdUpdate_Click()
{
    // After a failed reading this press just repeats it; the appraiser presses Select again to log
    // in.
    if (!listRead_) {
        LoadList(false);
        return;
    }
    const int row = grdLogins->Row();
    if (row > numLogins_) {
        cmdAdd_Click();
        return;
    }
    if (row < 1)
        return;
    curLogin = logins_[static_cast<std::size_t>(row)];
    // The checksum is computed from name and password together, the same way SaveLogin in the
    // editor does it. A login saved without a password therefore matches an empty box.
    if (LoginChecksum(curLogin.txtName, txtcheckPass->text()) == curLogin.numPassword) {
        ClearPasswordBox(txtcheckPass);
        appshell::GoToForm(QStringLiteral("frmIntro"), 0);
        return;
    }
    appshell::ShowWarning(QStringLiteral("Log3"), curLogin.txtName);
    txtcheckPass->setFocus();
    // Typing replaces the wrong password.
    platform::ui::SelectAllText(txtcheckPass);
}

void frmLogins::cmdAdd_Click()
{
    // The editor's Load fills its boxes from curLogin, so without this they would show the login
    // handled last.
    appraisaldb::ClearCurrentLogin();
    appshell::GoToForm(QStringLiteral("frmLogin"), 0);
}

void frmLogins::cmdDelete_Click()
{
    const int row = grdLogins->Row();
    if (row > numLogins_ || row < 1)
        return;
    // For row 2 the question reads: label 16, then "2:" and the name from the grid, then label 7.
    const QString question = appshell::GetLabelText(QStringLiteral("16")) + QStringLiteral(" ") + QString::number(row) +
                             QStringLiteral(": ") + grdLogins->TextMatrix(row, 1) + QStringLiteral(" ") +
                             appshell::GetLabelText(QStringLiteral("7"));
    if (!appshell::ConfirmYesNo(question))
        return;
    // DeleteLogin takes no argument, so the chosen login is put into curLogin first. The database
    // goes before the grid: if a call here throws, the rows and logins_ stay as they were.
    curLogin = logins_[static_cast<std::size_t>(row)];
    OpenSettingsDb(appshell::txtSettingsDbFile);
    DeleteLogin();
    CloseSettingsDb();

    grdLogins->RemoveItem(row);
    // The pointer's row moves with the rows below the one removed.
    if (selectedRow_ == row)
        selectedRow_ = -1;
    else if (selectedRow_ > row)
        --selectedRow_;
    // The entries behind the erased one move up, as the grid rows did. Deleting row 2 of four
    // turns logins 3 and 4 into 2 and 3, and the empty row 5 into row 4.
    logins_.erase(logins_.begin() + row);
    --numLogins_;
    // Column 0 holds the row number as text, so the rows are written again to close the gap. This
    // leaves the pointer on the last login.
    for (int l = 1; l <= numLogins_; ++l) {
        curLogin = logins_[static_cast<std::size_t>(l)];
        ShowRow(l);
    }
}

void frmLogins::cmdCancel_Click()
{
    if (appshell::frmMDIMain* main = appshell::MDIMain())
        main->UnloadForm();
}

} // namespace settings
