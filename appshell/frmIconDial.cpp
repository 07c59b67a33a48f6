/*
 * Lets the user choose the picture file of the current photo and edit its description and hidden
 * notes. Load fills the controls from appraisaldb::curPhoto, and the record is not written until
 * Next or Cancel. On Next the path is checked, then Changed decides whether Validate has questions
 * to ask, and the three texts go back into the record. The chosen path is kept as the text of
 * lblPicture; a new one goes in through setPictureCaption, which renews the tool tip and the
 * preview with it.
 */
#include "appshell/frmIconDial.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace appshell {
namespace {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const QString& name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of being typed into the text.
    box->setTabChangesFocus(true);
    box->setFixedHeight(platform::ui::TwipsToPixels(1000));
    platform::ui::SetMaxLength(box, frmIconDial::kMaxTextLength);
    return box;
}

// The chosen file's path: it wraps at its blanks, and one too wide for the box is shortened in its middle
// (the whole path is the tool tip), so a long file name never widens the window. text() keeps the path.
class PathLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QRect room = contentsRect();
        // The height the wrapped text needs at this width, against the height there is.
        bool fits = heightForWidth(width()) <= height();
        for (const QString& word : text().split(QLatin1Char(' '))) {
            // Wrapping cannot help a single word wider than the label: with 200 pixels of room,
            // one word of 260 means the shortened form, even when the height would do.
            fits = fits && fontMetrics().horizontalAdvance(word) <= room.width();
        }
        if (fits) {
            QLabel::paintEvent(event);
            return;
        }
        // QLabel's own painting is passed over, since it would draw the full text; QFrame's draws
        // just the sunken border.
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.drawText(room, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }
};

} // namespace

frmIconDial::frmIconDial() : Form(kFormName, Placement::MdiChild)
{
    using platform::ui::TwipsToPixels;
    setObjectName(kFormName);
    setCaption(QStringLiteral("VELOR - Image Selection"));
    setFixedBorder(true);
    setControlBox(false);

    Label0.add(0, MakeLabel(this, QString(), QStringLiteral("Currently selected image:")));
    lblPicture = new PathLabel(this);
    lblPicture->setObjectName(QStringLiteral("lblPicture"));
    lblPicture->setProperty("elidesText", true);
    // With the width ignored, the length of the path has no say in the form's width, which the
    // layout takes from the other controls.
    lblPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblPicture->setAlignment(Qt::AlignCenter);
    lblPicture->setWordWrap(true);
    lblPicture->setMinimumHeight(TwipsToPixels(300));
    Label0.add(1, MakeLabel(this, QString(), QStringLiteral("Select file containing the image:")));
    cmdPicture = new QPushButton(QStringLiteral("&Select File"), this);
    cmdPicture->setObjectName(QStringLiteral("cmdPicture"));

    ImageMan1 = new QWidget(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    ImageMan1->setFixedSize(TwipsToPixels(kPreviewWidth), TwipsToPixels(kPreviewHeight));
    // The label lies in ImageMan1 without a layout, so nothing overrules the position and size it
    // is given.
    imgStretched = new QLabel(ImageMan1);
    imgStretched->setObjectName(QStringLiteral("imgStretched"));
    // The pixmap is stretched to the label, so resizing the label is enough to scale the picture.
    imgStretched->setScaledContents(true);
    // Half the preview margin from the box's corner; only its size follows the picture.
    imgStretched->move(TwipsToPixels(kPreviewMargin / 2), TwipsToPixels(kPreviewMargin / 2));
    imgStretched->resize(0, 0);

    lblDesc = MakeLabel(this, QStringLiteral("lblDesc"), QStringLiteral("Description:"));
    txtDesc = MakeTextBox(this, QStringLiteral("txtDesc"));
    lblHiddenNotes =
        MakeLabel(this, QStringLiteral("lblHiddenNotes"), QStringLiteral("Hidden Notes (will not print):"));
    txtHiddenNotes = MakeTextBox(this, QStringLiteral("txtHiddenNotes"));

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(Label0[1]);
    chooser->addStretch();
    chooser->addWidget(cmdPicture);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label0[0]);
    layout->addWidget(lblPicture);
    layout->addLayout(chooser);
    layout->addWidget(ImageMan1, 0, Qt::AlignHCenter);
    layout->addWidget(lblDesc);
    layout->addWidget(txtDesc);
    layout->addWidget(lblHiddenNotes);
    layout->addWidget(txtHiddenNotes);
    layout->addLayout(buttons);
    // Holds the form at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdPicture, &QPushButton::clicked, this, [this] { cmdPicture_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // In the text boxes Enter starts a new line, so Next is not the default there.
    for (QPlainTextEdit* box : {txtDesc, txtHiddenNotes}) {
        platform::ui::SuspendDefaultWhileFocused(this, box);
    }
}

void frmIconDial::Load()
{
    const auto& photo = appraisaldb::curPhoto;
    // The form may be shown again: nothing of an earlier opening stays.
    lblPicture->clear();
    imgStretched->clear();
    imgStretched->resize(0, 0);
    if (!photo.txtPicture.isEmpty()) {
        // The folder of the present picture is set for the file dialog; without a picture it is
        // the root folder.
        SetPictureFolder(SplitPath(true, photo.txtPicture));
        setPictureCaption(photo.txtPicture);
    } else {
        SetPictureFolder(QDir::rootPath());
    }
    txtDesc->setPlainText(photo.txtDesc);
    txtHiddenNotes->setPlainText(photo.txtHiddenNotes);
}

void frmIconDial::Unload()
{
    // Lets go of the preview's pixmap while the form is closed; Load builds it again from the
    // path.
    imgStretched->clear();
}

bool frmIconDial::Changed() const
{
    const auto& photo = appraisaldb::curPhoto;
    // Compares with the record as it stands, so a text changed and then typed back counts as
    // unchanged.
    return lblPicture->text() != photo.txtPicture || txtDesc->toPlainText() != photo.txtDesc ||
           txtHiddenNotes->toPlainText() != photo.txtHiddenNotes;
}

bool frmIconDial::Validate()
{
    const auto& photo = appraisaldb::curPhoto;
    // The size comes before the spelling, so a No here spares the user both spell checks. It is
    // asked about after a change to the texts alone as well.
    const int32_t size = GetFileLength(lblPicture->text());
    if (size > kLargePictureBytes &&
        !ConfirmYesNo(GetLabelText(QStringLiteral("Spc3")) + QStringLiteral("\r\n\r\n") + QString::number(size))) {
        return false;
    }
    // Just a text that differs from the record is checked. False means the user chose to go back
    // to the box, and the form stays open.
    if (txtDesc->toPlainText() != photo.txtDesc && !SpellCheckTextBox(txtDesc)) {
        return false;
    }
    if (txtHiddenNotes->toPlainText() != photo.txtHiddenNotes && !SpellCheckTextBox(txtHiddenNotes)) {
        return false;
    }
    return true;
}

void frmIconDial::setPictureCaption(const QString& path)
{
    // Choosing the same file again does not load the picture a second time.
    if (lblPicture->text() == path) {
        return;
    }
    lblPicture->setText(path);
    lblPicture->setToolTip(path);
    lblPicture_Change();
}

void frmIconDial::cmdPicture_Click()
{
    const QString chosen = SelectPictureFile();
    // An empty answer means no file was chosen, and the present picture stays.
    if (!chosen.isEmpty()) {
        setPictureCaption(chosen);
    }
}

void frmIconDial::lblPicture_Change()
{
    // Runs from setPictureCaption, after the label has the new path that is read here.
    FitPictureToBox(lblPicture->text(), imgStretched, ImageMan1);
}

void frmIconDial::cmdOk_Click()
{
    // The empty path has its own warning and must be caught first, as the test below lets through
    // a path where nothing exists.
    if (lblPicture->text().isEmpty()) {
        ShowWarning(QStringLiteral("Pic1"), QString());
        return;
    }
    // A FIFO, device or folder would block or fail whoever copies or prints the picture later, and a
    // file larger than any picture would only fill the shared folder.
    if (const QFileInfo chosen(lblPicture->text()); chosen.exists() && !IsPictureSource(lblPicture->text())) {
        ShowWarning(QStringLiteral("Pic4"), lblPicture->text());
        return;
    }
    // An unchanged form is left without questions, even when its picture is a large one.
    if (Changed() && !Validate()) {
        return;
    }
    // The pointer changes after the last question, so the dialogs do not appear under an
    // hourglass.
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    auto& photo = appraisaldb::curPhoto;
    // The record is complete before CloseFormOK; numPicture keeps its value on this path.
    photo.txtPicture = lblPicture->text();
    photo.txtDesc = txtDesc->toPlainText();
    photo.txtHiddenNotes = txtHiddenNotes->toPlainText();
    CloseFormOK();
}

void frmIconDial::cmdCancel_Click()
{
    if (Changed() && !ConfirmCancelChanges()) {
        return;
    }
    auto& photo = appraisaldb::curPhoto;
    // Cancel writes to the record too: numPicture becomes -1 and the path is emptied, so the
    // earlier path is gone from curPhoto, while the description and the notes stay as they were.
    photo.numPicture = -1;
    photo.txtPicture.clear();
    CloseFormCancel();
}

} // namespace appshell
