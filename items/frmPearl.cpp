/*
 * Lets the user describe pearls through groups of options, a set of checkboxes and a description,
 * backed by the shared record curPearl. LoadData turns the record into a PearlEntries value and
 * spreads it over the controls; Entries gathers the controls back into the same kind of value,
 * which the change test, the checks and the save all work from. The chosen indexes live in the
 * numCur fields, whose addresses the constructor gives to the option groups. Next and Cancel reach
 * the check, change and save methods through a StepEditor.
 */
#include "items/frmPearl.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "items/OptionFrames.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curPearl;
using platform::ui::OptionGroup;

constexpr int kTextLength = 50;
constexpr int kDescLength = 2000;

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& title)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

frmPearl::frmPearl() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Pearl Attributes"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("Enter attributes for the Pearl(s)"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    lblHeading->setFont(bold);
    root->addWidget(lblHeading);
    auto* grid = new QGridLayout;
    root->addLayout(grid);

    fraShape = Frame(this, QStringLiteral("fraShape"), QStringLiteral("Shape:"));
    auto* shapeColumn = new QVBoxLayout(fraShape);
    // The options sit in a borderless box of their own inside fraShape, which leaves the outer
    // layout free to put Circled under them.
    auto* shapeOptions = new QGroupBox(fraShape);
    shapeOptions->setFlat(true);
    shapeOptions->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    txtShape = stones::OtherTextBox(shapeOptions, kTextLength, QStringLiteral("txtShape"));
    btnShape = OptionFrame(this, shapeOptions, QStringLiteral("btnShape"), PearlShapeCaptions(),
                           PearlShapeScreenOrder(), kOtherPearlShape, txtShape, &numCurShape);
    shapeColumn->addWidget(shapeOptions);
    chkCircled = new QCheckBox(QStringLiteral("Circled"), fraShape);
    chkCircled->setObjectName(QStringLiteral("chkCircled"));
    shapeColumn->addWidget(chkCircled);
    shapeColumn->addStretch(1);
    grid->addWidget(fraShape, 0, 0);

    fraColor = Frame(this, QStringLiteral("fraColor"), QStringLiteral("Color:"));
    auto* colors = new QGridLayout(fraColor);
    colors->setVerticalSpacing(2);
    btnColor = new OptionGroup(QStringLiteral("btnColor"), OptionGroup::ClickOnChosen::Ignore, this);
    txtColor = stones::OtherTextBox(fraColor, kTextLength, QStringLiteral("txtColor"));
    int row = 0;
    // i is the colour's own index and serves as the button id, the label index and the place in
    // PearlColors, while row only counts screen positions. If the order began with colour 4, that
    // colour would sit in row 0 and still report 4.
    for (const int16_t i : PearlColorScreenOrder()) {
        const PearlColor& color = PearlColors()[static_cast<std::size_t>(i)];
        // The radio button has no text; the colour's name is in the label beside it, which can
        // carry the swatch as its background.
        auto* option = new QRadioButton(fraColor);
        btnColor->add(option, i);
        auto* label = lblColor.add(i, new QLabel(QString::fromLatin1(color.name), fraColor));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(110);
        // A colour's name answers clicks as its option does.
        platform::ui::OnClickAndDblClick(
            label, [this, i] { lblColor_Click(i); }, [this, i] { lblColor_DblClick(i); });
        colors->addWidget(option, row, 0);
        if (color.swatch.isValid()) {
            label->setFrameShape(QFrame::Box);
            // A label does not fill its background by default, so without this the swatch colour
            // would not show.
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, color.swatch);
            if (color.whiteText)
                palette.setColor(QPalette::WindowText, Qt::white);
            label->setPalette(palette);
        }
        colors->addWidget(label, row, 1);
        if (i == kOtherPearlColor) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            colors->addWidget(txtColor, row, 1); // lies over the label while it shows
        }
        ++row;
    }
    // showColorOther reads whether txtColor is hidden, so the toggle that decides this is
    // installed before the two connections below; Qt runs slots in the order they were connected.
    btnColor->useToggleWithOther(&numCurColor, txtColor);
    connect(btnColor, &OptionGroup::Click, this, [this](int16_t) { showColorOther(); });
    connect(btnColor, &OptionGroup::DblClick, this, [this](int16_t) { showColorOther(); });
    grid->addWidget(fraColor, 0, 1);

    auto* third = new QVBoxLayout;
    fraLuster = Frame(this, QStringLiteral("fraLuster"), QStringLiteral("Luster:"));
    txtLuster = stones::OtherTextBox(fraLuster, kTextLength, QStringLiteral("txtLuster"));
    btnLuster = OptionFrame(this, fraLuster, QStringLiteral("btnLuster"), LusterCaptions(), InIndexOrder(6),
                            kOtherLuster, txtLuster, &numCurLuster);
    third->addWidget(fraLuster);
    fraSurface = Frame(this, QStringLiteral("fraSurface"), QStringLiteral("Blemish:"));
    txtSurface = stones::OtherTextBox(fraSurface, kTextLength, QStringLiteral("txtSurface"));
    btnSurface = OptionFrame(this, fraSurface, QStringLiteral("btnSurface"), SurfaceCaptions(), InIndexOrder(5),
                             kOtherSurface, txtSurface, &numCurSurface);
    third->addWidget(fraSurface);
    third->addStretch(1);
    grid->addLayout(third, 0, 2);

    auto* fourth = new QVBoxLayout;
    fraNacre = Frame(this, QStringLiteral("fraNacre"), QStringLiteral("Nacre:"));
    txtNacre = stones::OtherTextBox(fraNacre, kTextLength, QStringLiteral("txtNacre"));
    btnNacre = OptionFrame(this, fraNacre, QStringLiteral("btnNacre"), NacreCaptions(), NacreScreenOrder(), kOtherNacre,
                           txtNacre, &numCurNacre);
    fourth->addWidget(fraNacre);
    fraMatching = Frame(this, QStringLiteral("fraMatching"), QStringLiteral("Matching:"));
    txtMatching = stones::OtherTextBox(fraMatching, kTextLength, QStringLiteral("txtMatching"));
    btnMatching = OptionFrame(this, fraMatching, QStringLiteral("btnMatching"), MatchingCaptions(), InIndexOrder(5),
                              kOtherMatching, txtMatching, &numCurMatching);
    fourth->addWidget(fraMatching);
    fourth->addStretch(1);
    grid->addLayout(fourth, 0, 3);

    fraOrient = Frame(this, QStringLiteral("fraOrient"), QStringLiteral("Orient:"));
    txtOrient = stones::OtherTextBox(fraOrient, kTextLength, QStringLiteral("txtOrient"));
    btnOrient = OptionFrame(this, fraOrient, QStringLiteral("btnOrient"), OrientCaptions(), InIndexOrder(3),
                            kOtherOrient, txtOrient, &numCurOrient);
    grid->addWidget(fraOrient, 1, 0, Qt::AlignTop);

    fraEnhancement = Frame(this, QStringLiteral("fraEnhancement"), QStringLiteral("Enhancements:"));
    auto* enhancements = new QGridLayout(fraEnhancement);
    txtEnhancement = stones::OtherTextBox(fraEnhancement, kTextLength, QStringLiteral("txtEnhancement"));
    platform::ui::SetSelectAllOnFocus(txtEnhancement);
    for (int i = 0; i < kPearlEnhancementCount; ++i) {
        auto* box = chkEnhancement.add(i, new QCheckBox(PearlEnhancementCaptions()[i], fraEnhancement));
        enhancements->addWidget(box, i, 0);
        // The tag is what chkEnhancement_Click looks for, so without it ticking this box would not
        // bring up txtEnhancement.
        if (i == kOtherPearlEnhancement) {
            platform::ui::SetTag(box, QStringLiteral("other"));
            enhancements->addWidget(txtEnhancement, i, 1);
        }
        platform::ui::OnCheckClick(box, [this, i] { chkEnhancement_Click(i); });
    }
    grid->addWidget(fraEnhancement, 1, 1, Qt::AlignTop);

    fraDesc = Frame(this, QStringLiteral("fraDesc"), QStringLiteral("Additional Description:"));
    auto* desc = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDesc->setFixedHeight(80);
    platform::ui::SetMaxLength(txtDesc, kDescLength);
    desc->addWidget(txtDesc);
    grid->addWidget(fraDesc, 1, 2, Qt::AlignTop);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    cmdInstrument = new QPushButton(QStringLiteral("&Instruments used..."), this);
    cmdInstrument->setObjectName(QStringLiteral("cmdInstrument"));
    buttons->addWidget(cmdInstrument);
    auto* pair = new QHBoxLayout;
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    pair->addWidget(cmdCancel);
    pair->addWidget(cmdOK);
    buttons->addLayout(pair);
    grid->addLayout(buttons, 1, 3);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmPearl::cmdInstrument_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPearl::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPearl::cmdCancel_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);
    // Next is the default button, and Enter must be able to add a line in the description without
    // pressing it.
    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);

    // Fixes the size once the whole layout is in place, so showing or hiding a text box later does
    // not resize the window.
    setFixedSize(sizeHint());
}

void frmPearl::Load()
{
    LoadData();
}

void frmPearl::LoadData()
{
    // Ticking the other enhancement below can run chkEnhancement_Click; the flag stops that from
    // moving the focus while the form is being filled.
    loading_ = true;
    // Clears choices left from an earlier load; -1 stands for no option chosen.
    numCurShape = numCurColor = numCurLuster = numCurSurface = numCurNacre = numCurMatching = numCurOrient = -1;
    const PearlEntries stored = LoadPearlEntries(curPearl);
    ChooseStored(btnMatching, stored.matching.index, txtMatching, kOtherMatching, stored.matching.other);
    ChooseStored(btnSurface, stored.surface.index, txtSurface, kOtherSurface, stored.surface.other);
    ChooseStored(btnColor, stored.color.index, txtColor, kOtherPearlColor, stored.color.other);
    ChooseStored(btnShape, stored.shape.index, txtShape, kOtherPearlShape, stored.shape.other);
    platform::ui::SetCheckValue(chkCircled, stored.circled ? 1 : 0);
    ChooseStored(btnNacre, stored.nacre.index, txtNacre, kOtherNacre, stored.nacre.other);
    ChooseStored(btnLuster, stored.luster.index, txtLuster, kOtherLuster, stored.luster.other);
    ChooseStored(btnOrient, stored.orient.index, txtOrient, kOtherOrient, stored.orient.other);
    txtEnhancement->setText(stored.txtEnhancement);
    for (int i = 0; i < kPearlEnhancementCount; ++i)
        platform::ui::SetCheckValue(chkEnhancement[i], stored.enhancements[static_cast<std::size_t>(i)] ? 1 : 0);
    txtDesc->setPlainText(stored.description);
    // Brings the name label in line with txtColor, which may have been shown or hidden for the
    // stored colour.
    showColorOther();
    loading_ = false;
}

void frmPearl::showColorOther()
{
    // The label and the text box share one grid cell, so one gives way to the other. isHidden
    // tells whether the box itself was hidden, while isVisible would also be false as long as the
    // form is not on screen; a load before the form is shown would then leave the label showing
    // together with the box.
    lblColor[kOtherPearlColor]->setVisible(txtColor->isHidden());
}

// Makes a click on a colour's name act on its radio button. ToggleOptionWithOther works out the
// new choice in numCurColor, and the button is then set from that field so that the two agree.
// After a click on name 3, button 3 is on if numCurColor is now 3 and off if it is -1.
void frmPearl::lblColor_Click(int16_t index)
{
    appshell::ToggleOptionWithOther(btnColor->option(index), index, true, txtColor, numCurColor);
    platform::ui::SetOptionValue(btnColor->option(index), numCurColor == index);
    showColorOther();
}

// Takes the same steps as a single click, except that false is passed to the toggle in place of
// true.
void frmPearl::lblColor_DblClick(int16_t index)
{
    appshell::ToggleOptionWithOther(btnColor->option(index), index, false, txtColor, numCurColor);
    platform::ui::SetOptionValue(btnColor->option(index), numCurColor == index);
    showColorOther();
}

void frmPearl::chkEnhancement_Click(int index)
{
    if (platform::ui::Tag(chkEnhancement[index]) != QLatin1String("other"))
        return;
    const bool ticked = appshell::IsChecked(chkEnhancement[index]);
    // Unticking hides the box but leaves its text in place, so a new tick brings the same text
    // back.
    txtEnhancement->setVisible(ticked);
    if (ticked && !loading_)
        txtEnhancement->setFocus();
}

PearlEntries frmPearl::Entries() const
{
    // The texts for other answers are taken even when their boxes are hidden; whoever receives the
    // entries gets both the index and the text.
    PearlEntries e;
    e.shape = {numCurShape, txtShape->text()};
    e.circled = appshell::IsChecked(chkCircled);
    e.color = {numCurColor, txtColor->text()};
    e.luster = {numCurLuster, txtLuster->text()};
    e.surface = {numCurSurface, txtSurface->text()};
    e.nacre = {numCurNacre, txtNacre->text()};
    e.matching = {numCurMatching, txtMatching->text()};
    e.orient = {numCurOrient, txtOrient->text()};
    for (int i = 0; i < kPearlEnhancementCount; ++i)
        e.enhancements[static_cast<std::size_t>(i)] = appshell::IsChecked(chkEnhancement[i]);
    e.txtEnhancement = txtEnhancement->text();
    e.description = txtDesc->toPlainText();
    return e;
}

bool frmPearl::IsDataChanged() const
{
    // A fresh snapshot is compared on each call, so no change flag has to be kept in step with the
    // controls.
    return PearlEntriesChanged(Entries(), curPearl);
}

bool frmPearl::ValidateData()
{
    // The rule checks come first, and the spell check runs only if they pass and the description
    // differs from the stored one.
    if (!RunChecks(this, PearlChecks(Entries())))
        return false;
    return txtDesc->toPlainText() == curPearl.txtDesc || appshell::SpellCheckTextBox(txtDesc);
}

void frmPearl::SaveData()
{
    // curPearl is also what the pearl size form loads and saves, so this store goes into a record
    // that both steps share.
    StorePearlEntries(Entries(), curPearl);
}

stones::StepEditor frmPearl::Editor()
{
    // The order is check, change test, save. All three capture this, so the editor must be used
    // while the form exists.
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmPearl::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

void frmPearl::cmdOK_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

void frmPearl::cmdCancel_Click()
{
    // Unlike Next, this handler makes no close call of its own and leaves the outcome to
    // CancelStep.
    stones::CancelStep(Editor());
}

} // namespace items
