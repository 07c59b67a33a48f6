/*
 * Lists the photos of the current jewelry item as a column of bands and lets the user add, update,
 * delete and undelete them. LoadPhotoList copies the shared arrJewelryPhotos into arrPhotoRows,
 * and edits stay in that copy. Add and Update put a record in curPhoto and go to frmIconDial; when
 * this form is active again, Activate takes curPhoto back into the row that its numPhoto_Id names.
 * Delete just sets numPicture to 0, so UnDel. can bring the row back. Next writes the remaining
 * rows to the shared array if something differs, while Cancel leaves that array alone.
 */
#include "workflow/frmJPhotos.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "workflow/ListForms.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace workflow {

namespace {

using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;

// Position and size are in twips. The label belongs to its Qt parent, which deletes it.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    PlaceAt(label, left, top, width, height);
    return label;
}

} // namespace

// Height in twips that shows bands 1 to n with a button's height and two margins below. Zero
// counts as one band, so an empty list gets the same height as a single photo.
int frmJPhotos::WindowHeightFor(int n)
{
    return BandOffset(std::max(n, 1)) + kBandTop + kBandHeight + kDisclaimerTop + kButtonHeight + kDisclaimerTop;
}

frmJPhotos::frmJPhotos() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Jewelry Photos"));
    setMinButton(false);
    setMaxButton(true);

    lblHeading = MakeLabel(this, QStringLiteral("Select jewelry photo and function:"), 120, kDisclaimerTop, 3900, 255);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    lblDisclaimer =
        MakeLabel(this, QStringLiteral("Click ADD to add photo and description,"), 4200, kDisclaimerTop, 4200, 255);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    Label1.add(0,
               MakeLabel(this, QStringLiteral("UPDATE, DELETE, UnDELETE operate on an item,"), 4200, 375, 4200, 255));
    Label1.add(1, MakeLabel(this, QStringLiteral("CANCEL, NEXT when done."), 4200, 630, 4200, 255));
    lblClient = MakeLabel(this, QString(), 120, 420, 3900, 255);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    // Both mode labels share one spot; LoadPhotoList shows one and hides the other.
    lblProcess_Mode.add(0, MakeLabel(this, QStringLiteral("NEW JEWELRY"), 120, 720, 2400, 255));
    lblProcess_Mode.add(1, MakeLabel(this, QStringLiteral("JEWELRY UPDATE"), 120, 720, 2400, 255));
    MakeLabel(this, QStringLiteral("Number of photos: "), 4200, 930, 1500, 255);
    txtTotalPhotos = new QLineEdit(this);
    txtTotalPhotos->setObjectName(QStringLiteral("txtTotalPhotos"));
    txtTotalPhotos->setReadOnly(true);
    PlaceAt(txtTotalPhotos, 5760, 900, 720, 315);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceAt(cmdCancel, 7800, 780, 1140, kButtonHeight);
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    PlaceAt(cmdOK, 9060, 780, 1140, kButtonHeight);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJPhotos::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmJPhotos::cmdOK_Click);

    // Band 0 holds no photo. Its hidden number label also serves SetIdColour as the source of the
    // normal colour.
    MakeBand(0);
    fraPicture.forEach([](int, QFrame* w) { w->hide(); });
    // cmdAdd[0] is left out of this list on purpose of use: it stays visible, so a photo can be
    // added while the list is empty.
    for (QWidget* w : std::initializer_list<QWidget*>{lblId[0], ImageMan1[0], imgStretched[0], lblPicture[0],
                                                      txtPicture[0], lblDesc[0], txtDesc[0], lblHiddenNotes[0],
                                                      txtHiddenNotes[0], cmdSelect[0], cmdDelete[0], cmdUnDel[0]}) {
        w->hide();
    }

    imgPointL = new QLabel(this);
    imgPointL->setObjectName(QStringLiteral("imgPointL"));
    imgPointL->setPixmap(platform::ui::PointerArrow(TwipsToPixels(240), Qt::RightArrow));
    PlaceAt(imgPointL, 0, kBandTop + 120, 240, 240);
    imgPointL->hide();

    resize(TwipsToPixels(kBandWidth + 360), TwipsToPixels(WindowHeightFor(1)));
}

// Builds the controls of band n but fills in no data. They are children of the form, not of the
// frame, so hiding, showing or raising the frame does not carry the others along.
void frmJPhotos::MakeBand(int n)
{
    const int top = kBandTop + (n == 0 ? 0 : BandOffset(n));
    auto* frame = fraPicture.add(n, new QFrame(this));
    frame->setFrameShape(QFrame::Box);
    PlaceAt(frame, 120, top, kBandWidth, kBandHeight);

    auto* id = lblId.add(n, new QLabel(QString::number(n), this));
    QFont idFont = id->font();
    idFont.setPointSize(18);
    idFont.setBold(true);
    id->setFont(idFont);
    id->setAlignment(Qt::AlignCenter);
    PlaceAt(id, 240, top + 120, 600, 495);

    auto* box = ImageMan1.add(n, new QFrame(this));
    box->setFrameShape(QFrame::Box);
    PlaceAt(box, 960, top + 120, 2400, 2040);
    auto* image = imgStretched.add(n, new QLabel(this));
    image->setScaledContents(true);
    PlaceAt(image, 960, top + 120, 2400, 2040);

    lblPicture.add(n, MakeLabel(this, QStringLiteral("File Path:"), 3480, top + 150, 1140, 255));
    auto* path = txtPicture.add(n, new QLineEdit(this));
    path->setReadOnly(true);
    PlaceAt(path, 4680, top + 120, 4200, 315);
    lblDesc.add(n, MakeLabel(this, QStringLiteral("Description:"), 3480, top + 540, 1140, 255));
    auto* desc = txtDesc.add(n, new QPlainTextEdit(this));
    // Description and notes are display only here; a change goes through the Update button and
    // frmIconDial.
    desc->setEnabled(false);
    PlaceAt(desc, 4680, top + 510, 4200, 780);
    lblHiddenNotes.add(n, MakeLabel(this, QStringLiteral("Hidden Notes:"), 3480, top + 1380, 1140, 255));
    auto* notes = txtHiddenNotes.add(n, new QPlainTextEdit(this));
    notes->setEnabled(false);
    PlaceAt(notes, 4680, top + 1350, 4200, 780);

    auto* add = cmdAdd.add(n, new QPushButton(QStringLiteral("Add"), this));
    PlaceAt(add, 9000, top + 120, 1200, kButtonHeight);
    auto* select = cmdSelect.add(n, new QPushButton(QStringLiteral("Update"), this));
    PlaceAt(select, 9000, top + 660, 1200, kButtonHeight);
    auto* del = cmdDelete.add(n, new QPushButton(QStringLiteral("Delete"), this));
    PlaceAt(del, 9000, top + 1200, 1200, kButtonHeight);
    // Shares its place with Delete, so one of the two has to be hidden at any time.
    auto* undel = cmdUnDel.add(n, new QPushButton(QStringLiteral("UnDel."), this));
    PlaceAt(undel, 9000, top + 1200, 1200, kButtonHeight);
    // n is captured by value, so each button keeps reporting its own band after MakeBand returns.
    connect(add, &QPushButton::clicked, this, [this, n] { cmdAdd_Click(n); });
    connect(select, &QPushButton::clicked, this, [this, n] { cmdSelect_Click(n); });
    connect(del, &QPushButton::clicked, this, [this, n] { cmdDelete_Click(n); });
    connect(undel, &QPushButton::clicked, this, [this, n] { cmdUnDel_Click(n); });
}

void frmJPhotos::Load()
{
    LoadPhotoList();
    // Must follow LoadPhotoList, which leaves the last photo in curPhoto; Activate would take that
    // for a record coming back from editing.
    appraisaldb::ClearPictureSelection();
    Move(0, 0);
}

void frmJPhotos::LoadPhotoList()
{
    platform::ui::SetElidedText(lblClient, appshell::FormatClientName());
    // An ID of -1 marks an item that is still new.
    const bool isNew = appraisaldb::curJewelry.numJewelry_ID == -1;
    lblProcess_Mode[0]->setVisible(isNew);
    lblProcess_Mode[1]->setVisible(!isNew);
    txtTotalPhotos->setText(QString::number(appraisaldb::numPhotoCount));
    numRowCount = appraisaldb::numPhotoCount;
    // Element 0 is a spare, so row numbers match band numbers: three photos need four elements.
    arrPhotoRows.assign(1, appraisaldb::PhotoRecord{});
    if (numRowCount <= 0) {
        numRowCount = 0;
        return;
    }
    arrPhotoRows.resize(static_cast<std::size_t>(numRowCount) + 1);
    for (int d = 1; d <= numRowCount; ++d) {
        // ShowPhotoRow reads curPhoto rather than the array, so the record has to be put there
        // first.
        appraisaldb::curPhoto = appraisaldb::arrJewelryPhotos.at(static_cast<std::size_t>(d));
        arrPhotoRows[static_cast<std::size_t>(d)] = appraisaldb::curPhoto;
        CreatePhotoRow(d);
        ShowPhotoRow(d);
    }
}

// Shows band n, building it if needed, and fits the window height to it. Delete is visible and
// UnDel. hidden afterwards, as for a photo that is not deleted.
void frmJPhotos::CreatePhotoRow(int n)
{
    if (!fraPicture.contains(n)) {
        MakeBand(n);
    }
    // The order matters: each raise puts a control above the earlier ones, so the frame ends up at
    // the back and the picture above its box. Qt also keeps children added to a visible parent
    // hidden until they are shown.
    for (QWidget* w : std::initializer_list<QWidget*>{
             fraPicture[n], lblId[n], ImageMan1[n], imgStretched[n], lblPicture[n], txtPicture[n], lblDesc[n],
             txtDesc[n], lblHiddenNotes[n], txtHiddenNotes[n], cmdAdd[n], cmdSelect[n], cmdDelete[n]}) {
        w->setVisible(true);
        w->raise();
    }
    cmdUnDel[n]->setVisible(false);
    cmdUnDel[n]->raise();
    // The new band was just raised and would otherwise cover the arrow.
    imgPointL->raise();

    // The height is set in the normal state, and a maximized or minimized window then gets its
    // former state back.
    const platform::ui::WindowState state = windowStateValue();
    if (state != platform::ui::WindowState::Normal) {
        setWindowStateValue(platform::ui::WindowState::Normal);
    }
    const int height = WindowHeightFor(n);
    resize(width(), TwipsToPixels(height));
    if (isLoaded()) {
        setHeight(height);
    }
    if (state != platform::ui::WindowState::Normal) {
        setWindowStateValue(state);
    }
}

// Fills band n from curPhoto, so callers set curPhoto first and make sure the band exists.
void frmJPhotos::ShowPhotoRow(int n)
{
    const appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    lblId[n]->setText(QString::number(n));
    txtPicture[n]->setText(photo.txtPicture);
    txtDesc[n]->setPlainText(photo.txtDesc);
    txtHiddenNotes[n]->setPlainText(photo.txtHiddenNotes);
    QLabel* image = imgStretched[n];
    QFrame* box = ImageMan1[n];
    if (appshell::FitPictureToBox(photo.txtPicture, image, box)) {
        // Centres the picture by halving the space left over: in a box 200 pixels wide, a picture
        // 150 wide starts 25 pixels in.
        image->move(box->x() + (box->width() - image->width()) / 2, box->y() + (box->height() - image->height()) / 2);
    }
}

void frmJPhotos::Activate()
{
    appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    // A numPicture below 1 means that no photo was handed over, so the rows stay as they are.
    if (photo.numPicture < 1) {
        // The stack centres a form it shows; this one stays at the top, where its Load put it.
        Move(0, 0);
        return;
    }
    const int k = static_cast<int>(photo.numPhoto_Id);
    if (k < 1) {
        return;
    }
    // An id past the last row is a new photo. With three rows Add hands out id 4, so the array
    // grows to five elements, spare included, and band 4 is made.
    if (k > numRowCount) {
        numRowCount = static_cast<int16_t>(k);
        arrPhotoRows.resize(static_cast<std::size_t>(k) + 1);
        CreatePhotoRow(k);
    }
    txtTotalPhotos->setText(QString::number(numRowCount));
    arrPhotoRows[static_cast<std::size_t>(k)] = photo;
    ShowPhotoRow(k);
    Move(0, 0);
}

// Compares the working rows with the shared array. A deleted row differs through its numPicture of
// 0. A photo added and then deleted also counts as a change, because its row is still in
// numRowCount.
bool frmJPhotos::PhotosChanged() const
{
    // Equal counts are settled first, so the loop can use one index for both arrays.
    if (numRowCount != appraisaldb::numPhotoCount) {
        return true;
    }
    if (numRowCount == 0) {
        return false;
    }
    for (int i = 1; i <= numRowCount; ++i) {
        const auto& stored = appraisaldb::arrJewelryPhotos.at(static_cast<std::size_t>(i));
        const auto& row = arrPhotoRows.at(static_cast<std::size_t>(i));
        if (stored.numPicture != row.numPicture || stored.txtPicture != row.txtPicture ||
            stored.txtDesc != row.txtDesc || stored.txtHiddenNotes != row.txtHiddenNotes) {
            return true;
        }
    }
    return false;
}

// Replaces the shared array with the rows not marked as deleted, closing the gaps: of rows 1, 2
// and 3 with 2 deleted, the old row 3 becomes entry 2 and the count is 2. The rows on the form are
// not renumbered, so closing the form comes next.
void frmJPhotos::StorePhotoList()
{
    if (numRowCount == 0) {
        return;
    }
    std::vector<appraisaldb::PhotoRecord> present(1);
    for (int i = 1; i <= numRowCount; ++i) {
        if (arrPhotoRows[static_cast<std::size_t>(i)].numPicture > 0) {
            present.push_back(arrPhotoRows[static_cast<std::size_t>(i)]);
        }
    }
    // The spare element 0 is not a photo, hence the minus one.
    appraisaldb::numPhotoCount = static_cast<int16_t>(present.size() - 1);
    appraisaldb::arrJewelryPhotos = std::move(present);
}

// Moves the arrow vertically to the band's number; its horizontal position stays as the
// constructor set it.
void frmJPhotos::PointAt(int band)
{
    imgPointL->move(imgPointL->x(), lblId[band]->y());
    imgPointL->show();
    imgPointL->raise();
}

void frmJPhotos::SetIdColour(int band, bool deleted)
{
    // Starting from band 0's palette, not the band's own, is what removes the red after an
    // undelete.
    QPalette palette = lblId[0]->palette();
    if (deleted) {
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    lblId[band]->setPalette(palette);
}

// The band number is ignored, since a new photo goes after the last row, deleted rows included.
// numRowCount is not raised here but in Activate, once the record comes back.
void frmJPhotos::cmdAdd_Click(int)
{
    imgPointL->hide();
    appraisaldb::ClearPictureSelection();
    appraisaldb::curPhoto.numPhoto_Id = numRowCount + 1;
    appraisaldb::curPhoto.numPicture = static_cast<int16_t>(numRowCount + 1);
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

void frmJPhotos::cmdSelect_Click(int band)
{
    PointAt(band);
    // A copy is edited, so the row itself changes when Activate writes curPhoto back.
    appraisaldb::curPhoto = arrPhotoRows.at(static_cast<std::size_t>(band));
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

void frmJPhotos::cmdDelete_Click(int band)
{
    PointAt(band);
    const QString question = appshell::GetLabelText(QStringLiteral("16")) + QLatin1Char(' ') + QString::number(band) +
                             QStringLiteral(": ") + appshell::GetLabelText(QStringLiteral("7"));
    if (!appshell::ConfirmYesNo(question)) {
        return;
    }
    // Path, texts and numPhoto_Id stay in the row, which is what lets cmdUnDel_Click restore it.
    arrPhotoRows.at(static_cast<std::size_t>(band)).numPicture = 0;
    SetIdColour(band, true);
    cmdSelect[band]->hide();
    cmdDelete[band]->hide();
    cmdUnDel[band]->show();
}

void frmJPhotos::cmdUnDel_Click(int band)
{
    PointAt(band);
    auto& row = arrPhotoRows.at(static_cast<std::size_t>(band));
    // The delete overwrote numPicture, so the value is taken from numPhoto_Id, which it left
    // alone.
    row.numPicture = static_cast<int16_t>(row.numPhoto_Id);
    SetIdColour(band, false);
    cmdSelect[band]->show();
    cmdDelete[band]->show();
    cmdUnDel[band]->hide();
}

void frmJPhotos::cmdOK_Click()
{
    // A failed check keeps the form open with nothing stored.
    if (!ValidatePhotoList()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison has to come before StorePhotoList, which overwrites the array it compares
    // with. Unchanged photos leave numDataChanged as it was.
    if (PhotosChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        StorePhotoList();
    }
    // Set before the close request because CloseBox passes this flag on to AllowWindowClose.
    numClosing = true;
    appshell::CloseFormOK();
}

void frmJPhotos::cmdCancel_Click()
{
    // The question appears only if there is something to lose; declining it keeps the form open
    // with its edits.
    if (PhotosChanged() && !appshell::ConfirmCancelChanges()) {
        return;
    }
    numClosing = true;
    appshell::CloseFormCancel();
}

void frmJPhotos::CloseBox()
{
    // numClosing tells a close that Next or Cancel began from one started at the window itself.
    AllowWindowClose(this, numClosing);
}

} // namespace workflow
