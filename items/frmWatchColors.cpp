/*
 * Builds and runs the page for a watch's dial colour, numbering, band and strap colour, which
 * edits the shared record curWatch. LoadData copies the record into the controls, and SaveData
 * writes it back when the step helpers call it through Editor. In between, the chosen colours live
 * in numCurDialColor and numCurStrapColor, while the ticks live in the checkboxes themselves.
 * Ticking the strap band shows the strap colour frame, and whether that frame is hidden later
 * decides if a strap colour is demanded and stored. Next goes on to the features page once the
 * step is accepted.
 */
#include "items/frmWatchColors.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "items/WatchFormParts.h"
#include "items/WatchRules.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/OptionGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curWatch;
using platform::ui::IsBlank;
using platform::ui::OptionGroup;

// Fills a frame with one radio button and one coloured label per entry of the array, whose length
// N is deduced from the argument. The entry's position serves as option index and label index,
// while rowOf alone decides the grid row, so a column can be laid out differently without changing
// the stored numbers. The index pointer and the label array are kept by the group's handlers and
// must live as long as the group does; both are members of the form.
template <std::size_t N>
OptionGroup* SwatchColumn(QWidget* form, QGroupBox* frame, const QString& name,
                          const std::array<stones::ColorOption, N>& colors, int16_t other, QLineEdit* otherBox,
                          platform::ui::ControlArray<QLabel>& labels, int (*rowOf)(int16_t), int16_t* index)
{
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(3);
    auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Ignore, form);
    for (int16_t i = 0; i < static_cast<int16_t>(N); ++i) {
        const stones::ColorOption& color = colors[static_cast<std::size_t>(i)];
        auto* option = new QRadioButton(frame);
        group->add(option, i);
        auto* label = labels.add(i, new QLabel(QString::fromLatin1(color.caption), frame));
        label->setMinimumWidth(90);
        // A colour without a valid background, such as a default QColor, leaves the label plain.
        // The others need autoFillBackground, because a label does not paint its palette's Window
        // colour without it.
        if (color.back.isValid()) {
            label->setFrameShape(QFrame::Box);
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, color.back);
            palette.setColor(QPalette::WindowText, color.whiteText ? Qt::white : Qt::black);
            label->setPalette(palette);
        }
        const int row = rowOf(i);
        grid->addWidget(option, row, 0);
        if (i == other) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            // The typed colour lies over the "other..." label while it is shown.
            auto* place = new QHBoxLayout;
            place->addWidget(label);
            place->addWidget(otherBox);
            grid->addLayout(place, row, 1);
        } else {
            grid->addWidget(label, row, 1);
        }
    }
    // The dial's row count is used for the strap column too, so the rows of both frames share one
    // minimum height and rows without a swatch keep their space.
    for (int row = 0; row < kDialColorCount; ++row)
        grid->setRowMinimumHeight(row, 20);
    group->useToggleWithOther(index, otherBox);
    // The handler reads whether the text box is hidden, so it must run after the toggle has shown
    // or hidden it; Qt calls slots in the order they were connected. It asks isHidden and not
    // isVisible, because isVisible is also false while the form itself is not on screen yet.
    QObject::connect(group, &OptionGroup::Click, form,
                     [&labels, other, otherBox](int16_t) { labels[other]->setVisible(otherBox->isHidden()); });
    QObject::connect(group, &OptionGroup::DblClick, form,
                     [&labels, other, otherBox](int16_t) { labels[other]->setVisible(otherBox->isHidden()); });
    return group;
}

// Dial colours go in index order, one per row; the function exists to match the rowOf parameter,
// as StrapColorRow does for the strap.
int DialRow(int16_t index)
{
    return index;
}

// A click on a colour's label acts as a click on its option: it chooses an option not chosen yet, and
// clears the one that is; a double click clears.
void ClickColorLabel(OptionGroup* group, int16_t index, bool twice, QLineEdit* otherBox, int16_t& chosen,
                     QLabel* otherLabel)
{
    QAbstractButton* option = group->option(index);
    if (!option || !option->isEnabled())
        return;
    // With option 3 chosen, a click on label 5 takes this branch and leaves the rest to the
    // handlers of the option's own click. A second click on label 5 finds it already chosen and
    // falls through to the toggle below, since clicking a checked radio button does not uncheck
    // it.
    if (!twice && chosen != index) {
        option->click();
        return;
    }
    // This path sends no click through the option, so the steps that normally follow one are done
    // by hand: the radio buttons are cleared when the toggle leaves no choice, and the "other"
    // label comes back if its text box is gone.
    platform::ui::ToggleOptionWithOther(option, index, !twice, otherBox, chosen);
    if (chosen < 0)
        group->clear();
    otherLabel->setVisible(otherBox->isHidden());
}

// Writes the choice and its text straight into the record through the two references. The caption
// may be null, which happens when no label belongs to the index, and then counts as empty text.
void StoreColor(const OptionGroup* group, int16_t index, const QLineEdit* otherBox, const QLabel* caption, int16_t& num,
                QString& txt)
{
    num = index;
    txt = ChoiceText(index, IsOtherOption(group, index), caption ? caption->text() : QString(), otherBox->text());
}

} // namespace

frmWatchColors::frmWatchColors() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Dial and Band"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QHBoxLayout(this);

    fraDialColor = new QGroupBox(QStringLiteral("Dial Color:"), this);
    fraDialColor->setObjectName(QStringLiteral("fraDialColor"));
    // The text box has to exist before SwatchColumn runs, which places it next to the "other"
    // label and hands it to the toggle.
    txtDialColor = stones::OtherTextBox(fraDialColor, kWatchTextLength, QStringLiteral("txtDialColor"));
    btnDialColor = SwatchColumn(this, fraDialColor, QStringLiteral("btnDialColor"), DialColors(), kOtherDialColor,
                                txtDialColor, lblDialColor, &DialRow, &numCurDialColor);
    root->addWidget(fraDialColor, 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    root->addLayout(middle);
    fraNumericSystem = new QGroupBox(QStringLiteral("Numbering System:"), this);
    fraNumericSystem->setObjectName(QStringLiteral("fraNumericSystem"));
    auto* numberingGrid = new QGridLayout(fraNumericSystem);
    txtNumericSystem = stones::OtherTextBox(fraNumericSystem, kWatchTextLength, QStringLiteral("txtNumericSystem"));
    AddCheckRows(fraNumericSystem, numberingGrid, chkNumericSystem, CaptionList(appraisaldb::kWatchNumberingCaptions),
                 InIndexOrder(appraisaldb::kWatchNumberingCount), kOtherNumbering, txtNumericSystem);
    middle->addWidget(fraNumericSystem);

    fraBand = new QGroupBox(QStringLiteral("Band:"), this);
    fraBand->setObjectName(QStringLiteral("fraBand"));
    auto* bandLayout = new QGridLayout(fraBand);
    txtBand = stones::OtherTextBox(fraBand, kWatchTextLength, QStringLiteral("txtBand"));
    const QStringList bands = CaptionList(appraisaldb::kWatchBandCaptions);
    const QString note = QStringLiteral("If needed, use VELOR's Metal section to provide further description");
    int row = 0;
    // The loop runs in screen order, but each box is added under its own index i, so captions,
    // ticks and stored values do not depend on where the box appears.
    for (const int i : kBandScreenOrder) {
        auto* box = chkBand.add(i, new QCheckBox(bands[i], fraBand));
        bandLayout->addWidget(box, row++, 0);
        platform::ui::OnCheckClick(box, [this, i] { chkBand_Click(i); });
        if (i == kStrapBand) {
            // The tags set in this loop are what chkBand_Click goes by to decide which extra
            // control belongs to a box.
            platform::ui::SetTag(box, QStringLiteral("buckle"));
            fraBuckle = new QWidget(fraBand);
            fraBuckle->setObjectName(QStringLiteral("fraBuckle"));
            auto* buckleLayout = new QHBoxLayout(fraBuckle);
            buckleLayout->setContentsMargins(20, 0, 0, 0);
            chkBuckle = new QCheckBox(QStringLiteral("With deployment buckle"), fraBuckle);
            chkBuckle->setObjectName(QStringLiteral("chkBuckle"));
            buckleLayout->addWidget(chkBuckle);
            // Reserves the room of the hidden widget, so that ticking the strap does not shift the
            // boxes below it.
            stones::KeepPlaceWhenHidden(fraBuckle);
            fraBuckle->hide();
            bandLayout->addWidget(fraBuckle, row++, 0, 1, 2);
        } else if (i == kOtherBand) {
            platform::ui::SetTag(box, QStringLiteral("other"));
            // The row counter has already moved past the checkbox: for a box placed in row 4 it
            // stands at 5, so row - 1 puts the text beside the box.
            bandLayout->addWidget(txtBand, row - 1, 1);
        } else {
            platform::ui::SetTag(box, QStringLiteral("metal"));
            auto* label = lblMetalNote.add(i, new QLabel(note, fraBand));
            label->setWordWrap(true);
            label->setIndent(20);
            // A wrapped label's height depends on its width, so the height the note needs at 260
            // pixels is reserved in advance.
            label->setMinimumHeight(label->heightForWidth(260));
            stones::KeepPlaceWhenHidden(label);
            label->hide();
            bandLayout->addWidget(label, row++, 0, 1, 2);
        }
    }
    bandLayout->setColumnMinimumWidth(0, 130);
    middle->addWidget(fraBand);
    middle->addStretch(1);
    stones::AddCancelNextRow(this, middle, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmWatchColors::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWatchColors::cmdCancel_Click);

    fraStrapColor = new QGroupBox(QStringLiteral("Strap Color:"), this);
    fraStrapColor->setObjectName(QStringLiteral("fraStrapColor"));
    txtStrapColor = stones::OtherTextBox(fraStrapColor, kWatchTextLength, QStringLiteral("txtStrapColor"));
    btnStrapColor = SwatchColumn(this, fraStrapColor, QStringLiteral("btnStrapColor"), StrapColors(), kOtherStrapColor,
                                 txtStrapColor, lblStrapColor, &StrapColorRow, &numCurStrapColor);
    stones::KeepPlaceWhenHidden(fraStrapColor);
    fraStrapColor->hide();
    root->addWidget(fraStrapColor, 0, Qt::AlignTop);

    for (QLineEdit* other : {txtDialColor, txtStrapColor, txtNumericSystem, txtBand})
        other->setMinimumWidth(110);
    // A colour's label answers clicks as its option does.
    lblDialColor.forEach([this](int index, QLabel* label) {
        platform::ui::OnClickAndDblClick(
            label, [this, index] { lblDialColor_Click(index, false); },
            [this, index] { lblDialColor_Click(index, true); });
    });
    lblStrapColor.forEach([this](int index, QLabel* label) {
        platform::ui::OnClickAndDblClick(
            label, [this, index] { lblStrapColor_Click(index, false); },
            [this, index] { lblStrapColor_Click(index, true); });
    });
    // Comes last because the size is taken from the finished layout and then stays fixed. A Qt
    // layout ignores hidden widgets unless they are told to keep their place, so the strap frame
    // and the notes need that setting before this line.
    setFixedSize(sizeHint());
}

void frmWatchColors::lblDialColor_Click(int index, bool twice)
{
    ClickColorLabel(btnDialColor, static_cast<int16_t>(index), twice, txtDialColor, numCurDialColor,
                    lblDialColor[kOtherDialColor]);
}

void frmWatchColors::lblStrapColor_Click(int index, bool twice)
{
    ClickColorLabel(btnStrapColor, static_cast<int16_t>(index), twice, txtStrapColor, numCurStrapColor,
                    lblStrapColor[kOtherStrapColor]);
}

// Shows or hides whatever the box's tag calls for. Unticking the strap only hides its frames: the
// buckle tick and the strap colour stay as they were, so ticking it again brings them back, and
// SaveData is what drops them.
void frmWatchColors::chkBand_Click(int index)
{
    QCheckBox* box = chkBand[index];
    const bool ticked = platform::ui::CheckValue(box) == 1;
    const QString tag = platform::ui::Tag(box);
    if (tag == QLatin1String("other")) {
        txtBand->setVisible(ticked);
        if (ticked)
            txtBand->setFocus();
    } else if (tag == QLatin1String("buckle")) {
        fraBuckle->setVisible(ticked);
        fraStrapColor->setVisible(ticked);
    } else if (tag == QLatin1String("metal")) {
        lblMetalNote[index]->setVisible(ticked);
    }
}

void frmWatchColors::Load()
{
    LoadData();
}

void frmWatchColors::LoadData()
{
    // Starts from no choice, so that an index left from an earlier load is not taken for the
    // current one while the stored colours are restored.
    numCurDialColor = numCurStrapColor = -1;
    ChooseStored(btnDialColor, curWatch.numDialColor, txtDialColor, curWatch.txtDialColor);
    TickStoredList(chkNumericSystem, txtNumericSystem, kOtherNumbering, curWatch.arrWatchNumbering);
    TickStoredList(chkBand, txtBand, kOtherBand, curWatch.arrWatchBands);
    platform::ui::SetCheckValue(chkBuckle, curWatch.numBuckle != 0 ? 1 : 0);
    ChooseStored(btnStrapColor, curWatch.numStrapColor, txtStrapColor, curWatch.txtStrapColor);
}

bool frmWatchColors::IsDataChanged() const
{
    // The buckle is compared in its stored form, -1 for yes and 0 for no. A record holding 1 is
    // therefore read as -1 and does not count as a change by itself. A buckle ticked without a
    // strap is passed with strap false, just as SaveData does.
    const bool strap = platform::ui::CheckValue(chkBand[kStrapBand]) == 1;
    const bool buckle = platform::ui::CheckValue(chkBuckle) == 1;
    // Either colour index may be -1 here, so IsOtherOption has to accept an index without an
    // option.
    return ChoiceDiffers(numCurDialColor, IsOtherOption(btnDialColor, numCurDialColor), txtDialColor->text(),
                         curWatch.numDialColor, curWatch.txtDialColor) ||
           TickedListDiffers(Ticks<appraisaldb::kWatchNumberingCount>(chkNumericSystem), kOtherNumbering,
                             txtNumericSystem->text(), curWatch.arrWatchNumbering) ||
           TickedListDiffers(Ticks<appraisaldb::kWatchBandCount>(chkBand), kOtherBand, txtBand->text(),
                             curWatch.arrWatchBands) ||
           StoredBuckle(strap, buckle) != (curWatch.numBuckle != 0 ? -1 : 0) ||
           ChoiceDiffers(numCurStrapColor, IsOtherOption(btnStrapColor, numCurStrapColor), txtStrapColor->text(),
                         curWatch.numStrapColor, curWatch.txtStrapColor);
}

// Checks the groups in a fixed order and stops at the first problem. Refuse gets a message code
// and the control concerned, or nullptr where the problem is a missing choice in an option group.
bool frmWatchColors::ValidateData()
{
    if (numCurDialColor < 0)
        return Refuse(QStringLiteral("Dcl1"), nullptr);
    if (IsOtherOption(btnDialColor, numCurDialColor) && IsBlank(txtDialColor->text()))
        return Refuse(QStringLiteral("Dcl2"), txtDialColor);
    if (!AnyTicked(chkNumericSystem))
        return Refuse(QStringLiteral("Nmb1"), chkNumericSystem[0]);
    if (platform::ui::CheckValue(chkNumericSystem[kOtherNumbering]) == 1 && IsBlank(txtNumericSystem->text()))
        return Refuse(QStringLiteral("Nmb2"), txtNumericSystem);
    // Having no band is allowed, but only after the user confirms it; the question is asked just
    // when no box is ticked. On a no, the focus goes to the strap box and the step is refused.
    if (!AnyTicked(chkBand) && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Bnd1")))) {
        chkBand[kStrapBand]->setFocus();
        return false;
    }
    if (platform::ui::CheckValue(chkBand[kOtherBand]) == 1 && IsBlank(txtBand->text()))
        return Refuse(QStringLiteral("Bnd2"), txtBand);
    // The frame is shown by chkBand_Click while the strap is ticked, so a colour is required only
    // for a strap.
    if (!fraStrapColor->isHidden()) {
        if (numCurStrapColor < 0)
            return Refuse(QStringLiteral("Scl1"), nullptr);
        if (IsOtherOption(btnStrapColor, numCurStrapColor) && IsBlank(txtStrapColor->text()))
            return Refuse(QStringLiteral("Scl2"), txtStrapColor);
    }
    return true;
}

void frmWatchColors::SaveData()
{
    StoreColor(btnDialColor, numCurDialColor, txtDialColor, lblDialColor[numCurDialColor], curWatch.numDialColor,
               curWatch.txtDialColor);
    curWatch.arrWatchNumbering =
        TickedList(Ticks<appraisaldb::kWatchNumberingCount>(chkNumericSystem), appraisaldb::kWatchNumberingCaptions,
                   kOtherNumbering, txtNumericSystem->text());
    // The ticks are read once and serve both the band list and the buckle, so the two cannot
    // disagree.
    const std::array<bool, appraisaldb::kWatchBandCount> bands = Ticks<appraisaldb::kWatchBandCount>(chkBand);
    curWatch.arrWatchBands = TickedList(bands, appraisaldb::kWatchBandCaptions, kOtherBand, txtBand->text());
    // A watch without a strap has no buckle to print.
    curWatch.numBuckle = StoredBuckle(bands[kStrapBand], platform::ui::CheckValue(chkBuckle) == 1);
    // Must come before StoreColor: a colour picked before the strap was unticked is still in
    // numCurStrapColor, and would otherwise be stored for a watch without a strap. The form's own
    // index is reset too, so it matches the record afterwards.
    if (fraStrapColor->isHidden())
        numCurStrapColor = -1;
    StoreColor(btnStrapColor, numCurStrapColor, txtStrapColor, lblStrapColor[numCurStrapColor], curWatch.numStrapColor,
               curWatch.txtStrapColor);
}

stones::StepEditor frmWatchColors::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

// The page changes only if AcceptStep returns true; otherwise the form stays open with its
// entries.
void frmWatchColors::cmdOk_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::GoToForm(QStringLiteral("frmWatchFeatures"), -1);
}

void frmWatchColors::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
