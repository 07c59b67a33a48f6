/*
 * Edits the attributes of the stone held in curGem and moves on to the next step once the entries
 * pass the checks. The constructor builds the widgets and hands each option group the address of
 * its index field; LoadData then resets those fields and fills them from curGem. From there the
 * user works on the form's own fields: clicks on colour captions are forwarded to option buttons,
 * clicks on clarity cells repaint the scale and set numClarityCell. curGem keeps its old values
 * until cmdOK_Click has run ValidateData and IsDataChanged and then calls SaveData. Loading,
 * comparing, checking and storing all walk the one table kGroups.
 */
#include "stones/frmColored.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"
#include "stones/ClickLabel.h"
#include "stones/StoneCatalogue.h"
#include "stones/StoneCodeTests.h"
#include "stones/frmGemPic.h"

#include <QCoreApplication>
#include <QFrame>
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

#include <array>
#include <vector>

namespace stones {

namespace {

using appraisaldb::GemRecord;
using platform::ui::OptionGroup;

// One choice group: its options, its "other..." box, the form's chosen index and the record's pair.
struct GroupBinding {
    // The first three members are applied to the form with this->*, the next two to the record
    // with curGem.*, so a single loop can serve all groups. A row that pairs a group with another
    // group's field would still compile, as the types are the same.
    OptionGroup* frmColored::*options;
    QLineEdit* frmColored::*other;
    int16_t frmColored::*chosen;
    int16_t GemRecord::*num;
    QString GemRecord::*txt;
    // Needed because the colour radio buttons are created without a text of their own; ChosenText
    // would otherwise store an empty string for them.
    bool colorRows; // the stored text comes from the colour captions
    // Key of the warning shown when "other..." is chosen but its box is blank. Both colour groups
    // share one key.
    const char* otherKey;
};

// In the order of loading, of the change test and of the checks.
const std::array<GroupBinding, 8> kGroups{{
    {&frmColored::btnNature, &frmColored::txtNature, &frmColored::numNatureIndex, &GemRecord::numNature,
     &GemRecord::txtNature, false, "Nat2"},
    {&frmColored::btnSymmetry, &frmColored::txtSymmetry, &frmColored::numSymmetryIndex, &GemRecord::numSymmetry,
     &GemRecord::txtSymmetry, false, "Sym2"},
    {&frmColored::btnColor, &frmColored::txtColor, &frmColored::numColorIndex, &GemRecord::numColor,
     &GemRecord::txtColor, true, "Clr2"},
    {&frmColored::btnColor2, &frmColored::txtColor2, &frmColored::numColor2Index, &GemRecord::numColor2,
     &GemRecord::txtColor2, true, "Clr2"},
    {&frmColored::btnIntensity, &frmColored::txtIntensity, &frmColored::numIntensityIndex, &GemRecord::numIntensity,
     &GemRecord::txtIntensity, false, "Int2"},
    {&frmColored::btnTransparency, &frmColored::txtTransparency, &frmColored::numTransparencyIndex,
     &GemRecord::numTransparency, &GemRecord::txtTransparency, false, "Tra2"},
    {&frmColored::btnTone, &frmColored::txtTone, &frmColored::numToneIndex, &GemRecord::numTone, &GemRecord::txtTone,
     false, "Ton2"},
    {&frmColored::btnClarityType, &frmColored::txtClarityType, &frmColored::numClarityTypeIndex,
     &GemRecord::numClarityType, &GemRecord::txtClarityType, false, "Ctp2"},
}};

// The position of a caption in these lists is the number stored in the record, so the order is
// part of the data: in kTones, 2 means "Medium". Inserting or moving an entry changes what stored
// numbers select. The last entry must stay "other...", since MakeChoiceFrame gives the last option
// the tag and the text box.
const std::vector<const char*> kNatures{"Natural", "Synthetic", "Imitation", "Assembled", "other..."};
const std::vector<const char*> kSymmetries{"Excellent", "Very Good", "Good", "Fair", "Poor", "other..."};
const std::vector<const char*> kIntensities{"Pale",    "Pale to Medium", "Medium", "Medium to Intense",
                                            "Intense", "other..."};
const std::vector<const char*> kTransparencies{"Transparent", "Semi-Transparent", "Translucent", "Semi-Translucent",
                                               "Semi-Opaque", "Opaque",           "other..."};
const std::vector<const char*> kTones{"Very Light", "Light", "Medium", "Medium to Dark", "Dark", "other..."};
const std::vector<const char*> kClarityTypes{"Type 1", "Type 2", "Type 3", "other..."};

// The box starts hidden, because it only has a meaning while "other..." is the chosen option of
// its group. The length limit is applied here, so every such box has the same one.
QLineEdit* MakeOtherBox(QWidget* parent, const QString& name, bool selectOnFocus)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, frmColored::kOtherTextLength);
    if (selectOnFocus)
        platform::ui::SetSelectAllOnFocus(box);
    box->hide();
    return box;
}

// A framed column of options, the last one "other..." with its box beside it.
QGroupBox* MakeChoiceFrame(QWidget* parent, const QString& frameName, const QString& caption, const QString& groupName,
                           const std::vector<const char*>& captions, OptionGroup*& group, QLineEdit*& other,
                           const QString& otherName)
{
    // The group and the box go back to the caller through the two reference parameters, which the
    // constructor binds to its members. The frame is returned unplaced; the caller puts it in a
    // column.
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(frameName);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(2);
    group = new OptionGroup(groupName, OptionGroup::ClickOnChosen::Raise, parent);
    // Made before the loop because the last pass places it in the same row as the last option.
    other = MakeOtherBox(frame, otherName, true);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        // The loop counter becomes the option's index in the group, and through it the number that
        // SaveData stores.
        group->add(option, static_cast<int16_t>(i));
        if (i + 1 == captions.size()) {
            // OtherChosen recognises the option by this tag, not by its caption or its position.
            platform::ui::SetTag(option, QStringLiteral("other"));
            auto* row = new QHBoxLayout;
            row->addWidget(option);
            row->addWidget(other, 1);
            layout->addLayout(row);
        } else {
            layout->addWidget(option);
        }
    }
    layout->addStretch(1);
    return frame;
}

// Works on a copy of the label's palette so that the other colour roles stay as they are. The
// background shows only on a label with autoFillBackground switched on, which the callers do
// themselves.
void SetCellColours(QLabel* cell, const QColor& background, const QColor& text)
{
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    cell->setPalette(palette);
}

// A catalogue picture: from the hidden picture form when it is loaded, else from its file.
QPixmap CataloguePicture(platform::ui::ControlArray<QLabel> frmGemPic::*array, int index, const QString& file)
{
    if (frmGemPic* pictures = GemPicForm()) {
        // Once the picture form is loaded it alone decides: an index without a control gives an
        // empty picture, and the file is not tried.
        if (QLabel* control = (pictures->*array)[index])
            return control->pixmap();
        return {};
    }
    // An empty name would leave just the folder as the path, so it gives an empty picture at once.
    if (file.isEmpty())
        return {};
    return QPixmap(platform::system::ProgramFile(QStringLiteral("BMPS/") + file));
}

} // namespace

// Builds the static part of the form only. Whatever depends on the stone or on the clarity scale,
// such as header positions, cell captions and the chosen options, is left to LoadData, so the
// widgets made here can be filled again for another stone.
frmColored::frmColored() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Colored GemStone Attributes"));
    auto* root = new QVBoxLayout(this);

    // Header: the stone, its shape and its cutting method, placed after one another at load.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("picHeader"));
    // Matches PlaceHeader: a picture starts at 30 and is 480 high, so it ends at 510 and leaves 30
    // twips below it.
    header->setMinimumHeight(platform::ui::TwipsToPixels(540));
    auto makeHeaderLabel = [header](const QString& name) {
        auto* label = new QLabel(header);
        label->setObjectName(name);
        return label;
    };
    lblHeading = makeHeaderLabel(QStringLiteral("lblHeading"));
    lblHeading->setText(QStringLiteral("Enter attributes for"));
    // Set before PlaceHeader runs, which measures the texts with each label's own font; a later
    // change to bold would make the widths too small.
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    lblHeading->setFont(bold);
    picStone = makeHeaderLabel(QStringLiteral("picStone"));
    lblStone = makeHeaderLabel(QStringLiteral("lblStone"));
    picShape = makeHeaderLabel(QStringLiteral("picShape"));
    lblShape = makeHeaderLabel(QStringLiteral("lblShape"));
    picCutMethod = makeHeaderLabel(QStringLiteral("picCutMethod"));
    lblCutMethod = makeHeaderLabel(QStringLiteral("lblCutMethod"));
    for (QLabel* label : {lblStone, lblShape, lblCutMethod})
        label->setFont(bold);
    root->addWidget(header);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    // Four columns rather than three: three would make the step taller than a small screen.
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    auto* farRight = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    columns->addLayout(farRight);

    // These calls also set the btn... and txt... members, so they have to come before the loop
    // that connects each group with its index field and box.
    fraNature =
        MakeChoiceFrame(this, QStringLiteral("fraNature"), QStringLiteral("Nature:"), QStringLiteral("btnNature"),
                        kNatures, btnNature, txtNature, QStringLiteral("txtNature"));
    fraSymmetry =
        MakeChoiceFrame(this, QStringLiteral("fraSymmetry"), QStringLiteral("Symmetry:"), QStringLiteral("btnSymmetry"),
                        kSymmetries, btnSymmetry, txtSymmetry, QStringLiteral("txtSymmetry"));
    fraIntensity = MakeChoiceFrame(this, QStringLiteral("fraIntensity"), QStringLiteral("Color Intensity:"),
                                   QStringLiteral("btnIntensity"), kIntensities, btnIntensity, txtIntensity,
                                   QStringLiteral("txtIntensity"));
    fraTransparency = MakeChoiceFrame(this, QStringLiteral("fraTransparency"), QStringLiteral("Transparency:"),
                                      QStringLiteral("btnTransparency"), kTransparencies, btnTransparency,
                                      txtTransparency, QStringLiteral("txtTransparency"));
    fraTone = MakeChoiceFrame(this, QStringLiteral("fraTone"), QStringLiteral("Tone:"), QStringLiteral("btnTone"),
                              kTones, btnTone, txtTone, QStringLiteral("txtTone"));
    fraClarityType = MakeChoiceFrame(this, QStringLiteral("fraClarityType"), QStringLiteral("Clarity Type:"),
                                     QStringLiteral("btnClarityType"), kClarityTypes, btnClarityType, txtClarityType,
                                     QStringLiteral("txtClarityType"));
    left->addWidget(fraNature);
    left->addWidget(fraSymmetry);
    right->addWidget(fraIntensity);
    right->addWidget(fraTone);

    // Colours: primary options left of the swatches, secondary ones right of them.
    fraColor = new QGroupBox(QStringLiteral("Color:"), this);
    fraColor->setObjectName(QStringLiteral("fraColor"));
    auto* colors = new QGridLayout(fraColor);
    colors->setVerticalSpacing(1);
    // The colours have two groups but one set of captions, so they are built by hand here instead
    // of by MakeChoiceFrame.
    btnColor = new OptionGroup(QStringLiteral("btnColor"), OptionGroup::ClickOnChosen::Raise, this);
    btnColor2 = new OptionGroup(QStringLiteral("btnColor2"), OptionGroup::ClickOnChosen::Raise, this);
    txtColor = MakeOtherBox(fraColor, QStringLiteral("txtColor"), true);
    txtColor2 = MakeOtherBox(fraColor, QStringLiteral("txtColor2"), false);
    colors->addWidget(new QLabel(QStringLiteral("Primary"), fraColor), 0, 0, 1, 2);
    colors->addWidget(new QLabel(QStringLiteral("Secondary"), fraColor), 0, 2, 1, 2);
    // The index i is the colour code in both groups and in lblColor. Grid row 0 holds the
    // headings, hence i + 1: colour 0 sits in row 1. Columns are primary option, caption,
    // secondary option and text box. The last index belongs to the secondary group alone, which is
    // why the primary option and the caption are skipped for it.
    for (int i = 0; i <= kOtherSecondaryColor; ++i) {
        const int row = i + 1;
        if (i < kOtherSecondaryColor) {
            auto* primary = new QRadioButton(fraColor);
            btnColor->add(primary, static_cast<int16_t>(i));
            colors->addWidget(primary, row, 0);
            auto* swatch = lblColor.add(i, new ClickLabel(ColorCaption(i), fraColor));
            swatch->setMargin(1);
            // Captions below kOtherPrimaryColor stand for real colours and are painted in them;
            // the primary "other..." caption keeps the plain look.
            if (i < kOtherPrimaryColor) {
                const ColorSwatch look = ColorSwatchOf(i);
                swatch->setAutoFillBackground(true);
                swatch->setFrameShape(QFrame::Box);
                SetCellColours(swatch, QColor(look.red, look.green, look.blue),
                               look.whiteText ? QColor(Qt::white) : QColor(Qt::black));
            }
            colors->addWidget(swatch, row, 1);
            // The index is captured by value, so each caption reports its own row after the loop
            // has ended.
            connect(swatch, &ClickLabel::Click, this, [this, i] { lblColor_Click(static_cast<int16_t>(i)); });
            connect(swatch, &ClickLabel::DblClick, this, [this, i] { lblColor_DblClick(static_cast<int16_t>(i)); });
        }
        // Added to the group for every i, even where it is hidden below, so that the same number
        // means the same colour in both groups.
        auto* secondary = new QRadioButton(fraColor);
        btnColor2->add(secondary, static_cast<int16_t>(i));
        colors->addWidget(secondary, row, 2);
        if (i == kOtherPrimaryColor)
            secondary->hide(); // the secondary colour's "other..." has a row of its own
    }
    // Each colour group has its own "other..." index, so the tags are set one by one. Without them
    // OtherChosen would be false and the typed text would be neither checked nor stored.
    platform::ui::SetTag(btnColor->option(kOtherPrimaryColor), QStringLiteral("other"));
    platform::ui::SetTag(btnColor2->option(kOtherSecondaryColor), QStringLiteral("other"));
    colors->addWidget(txtColor, kOtherPrimaryColor + 1, 3);
    // This array has a single element, stored under the option's index and not under 0.
    auto* other2 = lblColor2.add(kOtherSecondaryColor, new ClickLabel(ColorCaption(kOtherSecondaryColor), fraColor));
    colors->addWidget(other2, kOtherSecondaryColor + 1, 1);
    colors->addWidget(txtColor2, kOtherSecondaryColor + 1, 3);
    connect(other2, &ClickLabel::Click, this, [this] { btnColor2->option(kOtherSecondaryColor)->click(); });
    connect(other2, &ClickLabel::DblClick, this, [this] {
        // Passes the double click on to the option button, as lblColor_DblClick does for the other
        // captions. sendEvent delivers the event before it returns and does not take ownership, so
        // an event on the stack is enough.
        QAbstractButton* option = btnColor2->option(kOtherSecondaryColor);
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(option, &event);
    });
    colors->setColumnStretch(3, 1);
    // Keeps room for the text boxes while they are hidden, so the frame need not widen when one
    // appears.
    colors->setColumnMinimumWidth(3, platform::ui::TwipsToPixels(1200));
    middle->addWidget(fraColor);
    middle->addStretch(1);

    auto* lower = new QVBoxLayout;
    left->addStretch(1);
    right->addStretch(1);
    farRight->addWidget(fraTransparency);
    farRight->addWidget(fraClarityType);
    farRight->addStretch(1);

    // Runs after all eight groups and boxes exist, as it dereferences both. From here a group
    // keeps the address of the form's index field; the form itself only ever writes -1 to these
    // fields, in LoadData, and otherwise just reads them.
    for (const GroupBinding& g : kGroups) {
        OptionGroup* group = this->*g.options;
        group->useToggleWithOther(&(this->*g.chosen), this->*g.other);
    }

    // The clarity scale: cell 0 and the bands are laid out at load.
    fraClarity = new QGroupBox(QStringLiteral("Clarity:"), this);
    fraClarity->setObjectName(QStringLiteral("fraClarity"));
    // Fixed, because the cells inside are placed at computed twip positions for exactly this width
    // and not by a layout.
    fraClarity->setFixedSize(platform::ui::TwipsToPixels(kClarityFrameWidth), platform::ui::TwipsToPixels(1380));
    // Cell 0 is the pattern for the scale: BuildClarityScale reads its left edge, top and height
    // and gives the other cells the same top and height. It must therefore be placed before the
    // first load.
    auto* cell0 = lblClarity.add(0, new ClickLabel(fraClarity));
    platform::ui::PlaceAt(cell0, kClarityFirstLeft, 330, 720, 285);
    lnClarityTop = new QFrame(fraClarity);
    lnClarityTop->setObjectName(QStringLiteral("lnClarityTop"));
    lnClarityBottom = new QFrame(fraClarity);
    lnClarityBottom->setObjectName(QStringLiteral("lnClarityBottom"));
    for (QFrame* line : {lnClarityTop, lnClarityBottom}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
    }
    QFont small = platform::ui::ApplicationFont();
    // pixelSize() is -1 for a font whose size was set in points, in which case 10 is used. A 13
    // pixel font gives 12.
    small.setPixelSize(small.pixelSize() > 0 ? small.pixelSize() - 1 : 10);
    for (int k = 0; k < kClarityBandCount; ++k) {
        auto* band = lblClarityDesc.add(k, new QLabel(ClarityBandCaption(k), fraClarity));
        band->setFont(small);
        band->setWordWrap(true);
        band->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Lines stand between bands, so there is one fewer than there are bands. BuildClarityScale
        // uses the same limit when it places them.
        if (k < kClarityBandCount - 1) {
            auto* line = lnClarityVertical.add(k, new QFrame(fraClarity));
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Plain);
        }
    }
    lower->addWidget(fraClarity);

    fraDesc = new QGroupBox(QStringLiteral("Additional Description:"), this);
    fraDesc->setObjectName(QStringLiteral("fraDesc"));
    auto* descLayout = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    platform::ui::SetMaxLength(txtDesc, kDescLength);
    txtDesc->setMaximumHeight(platform::ui::TwipsToPixels(kDescHeight)); // a longer text scrolls
    descLayout->addWidget(txtDesc);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addLayout(lower);
    lowerRow->addWidget(fraDesc, 1);
    root->addLayout(lowerRow);

    auto* buttons = new QHBoxLayout;
    cmdInstrument = new QPushButton(QStringLiteral("&Instruments used..."), this);
    cmdInstrument->setObjectName(QStringLiteral("cmdInstrument"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    buttons->addWidget(cmdInstrument);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    root->addLayout(buttons);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmColored::cmdInstrument_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmColored::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmColored::cmdOK_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);
    // Enter has to be able to start a new line in the description, so the default button is
    // suspended while that box has the focus.
    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);
    resize(sizeHint());
}

void frmColored::Load()
{
    LoadData();
}

// Places the header from left to right in twips, with x as the running left edge. Texts differ
// from stone to stone, so this has to run again on each load. If the heading is 1500 wide, x
// starts at 120 + 1500 + 120 = 1740; the stone picture goes there and its name at 1740 + 480 + 60
// = 2280.
void frmColored::PlaceHeader()
{
    using appraisaldb::curGem;
    const int top = 30;
    const int picture = 480;
    // The extra 60 twips keep the last letter from being cut when the width is converted to
    // pixels.
    auto textWidth = [](const QLabel* label) {
        return platform::ui::PixelsToTwips(label->fontMetrics().horizontalAdvance(label->text())) + 60;
    };
    platform::ui::PlaceAt(lblHeading, 120, top + 120, textWidth(lblHeading), 285);
    int x = 120 + platform::ui::WidthOf(lblHeading) + 120;
    auto place = [&](QLabel* pic, QLabel* name, const QPixmap& pixmap, const QString& text) {
        pic->setPixmap(pixmap);
        platform::ui::PlaceAt(pic, x, top, picture, picture);
        x += picture + 60;
        // The text must be set before the width is measured, since textWidth reads it back from
        // the label.
        name->setText(text);
        platform::ui::PlaceAt(name, x, top + 120, textWidth(name), 285);
        x += platform::ui::WidthOf(name) + 120;
    };
    place(picStone, lblStone,
          CataloguePicture(&frmGemPic::GemPic, curGem.numStone, StoneKindPictureFile(curGem.numStone)),
          curGem.txtStone);
    place(picShape, lblShape, CataloguePicture(&frmGemPic::GemShp, curGem.numShape, ShapePictureFile(curGem.numShape)),
          curGem.txtShape);
    // Diamonds show no cutting method. For other stones a negative code means none was given; the
    // picture is then empty and the code is not used as an index.
    const bool showCut = !IsDiamond(curGem.numStone);
    if (showCut) {
        place(picCutMethod, lblCutMethod,
              curGem.numCutMethod >= 0
                  ? CataloguePicture(&frmGemPic::GemCut, curGem.numCutMethod, CutMethodPictureFile(curGem.numCutMethod))
                  : QPixmap(),
              curGem.txtCutMethod);
    }
    picCutMethod->setVisible(showCut);
    lblCutMethod->setVisible(showCut);
    if (QWidget* header = lblHeading->parentWidget())
        header->setMinimumWidth(platform::ui::TwipsToPixels(x));
}

// Can be called again for another stone, so it first brings the form to "nothing chosen" and only
// then applies the record. The order matters: the clarity scale has to be rebuilt before a grade
// is marked on it.
void frmColored::LoadData()
{
    using appraisaldb::curGem;
    for (const GroupBinding& g : kGroups) {
        this->*g.chosen = -1;
        (this->*g.options)->clear();
        (this->*g.other)->hide();
    }
    numClarityCell = -1;
    PlaceHeader();
    BuildClarityScale();
    for (const GroupBinding& g : kGroups) {
        // A negative number means no choice was stored, and the group stays cleared.
        const int16_t stored = curGem.*g.num;
        if (stored < 0)
            continue;
        OptionGroup* group = this->*g.options;
        // Choosing the option lets the group update the index field through the address it was
        // given, which is why the next line reads the field and not the stored number.
        group->choose(stored);
        if (OtherChosen(group, this->*g.chosen))
            (this->*g.other)->setText(curGem.*g.txt);
    }
    // A grade number only makes sense within its grading system, so the cell is marked only if the
    // system on curJewelry is the one now set. When the grade is dropped, numClarityCell differs
    // from curGem.numClarity; IsDataChanged then reports a change, and going on stores "no grade".
    numClarityCell = curGem.numClarity;
    if (numClarityCell >= 0) {
        if (appraisaldb::curJewelry.numGrading_System == settings::numGradingIndex &&
            lblClarity.contains(numClarityCell))
            ToggleClarityCell(numClarityCell);
        else
            numClarityCell = -1; // a grade given under another grading system is not shown
    }
    txtDesc->setPlainText(curGem.txtDesc);
}

// Lays the scale out from cell 0 and paints all cells unmarked. The first call creates the missing
// cells, later calls reuse them. Any mark is lost here, so the caller has to set it again with
// ToggleClarityCell, as LoadData does.
void frmColored::BuildClarityScale()
{
    const ClarityScaleLayout layout =
        LayOutClarityScale(kClarityFrameWidth, platform::ui::LeftOf(lblClarity[0]), platform::ui::TwipsPerPixel);
    const int top = platform::ui::TopOf(lblClarity[0]);
    const int height = platform::ui::HeightOf(lblClarity[0]);
    QFont cellFont = platform::ui::ApplicationFont();
    cellFont.setBold(true);
    for (int i = 0; i < kClarityCellCount; ++i) {
        ClickLabel* cell = lblClarity[i];
        if (!cell) {
            cell = lblClarity.add(i, new ClickLabel(fraClarity));
        }
        // Keeps a reload from connecting a cell twice, which would run its handlers twice per
        // click. The test for a new cell is not enough, because cell 0 already comes from the
        // constructor, where it is not connected.
        if (!cell->property("wired").toBool()) {
            cell->setProperty("wired", true);
            connect(cell, &ClickLabel::Click, this, [this, i] { lblClarity_Click(static_cast<int16_t>(i)); });
            connect(cell, &ClickLabel::DblClick, this, [this, i] { lblClarity_DblClick(static_cast<int16_t>(i)); });
        }
        const auto k = static_cast<std::size_t>(i);
        platform::ui::PlaceAt(cell, layout.left[k], top, layout.width[k], height);
        cell->setText(ClarityCellCaption(i));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFont(cellFont);
        cell->setAutoFillBackground(true);
        // The start state that ToggleClarityCell relies on: it only exchanges the two colours, so
        // a cell left marked from the previous stone would come out inverted.
        SetCellColours(cell, palette().color(QPalette::Window), palette().color(QPalette::WindowText));
        cell->show();
    }
    const int first = layout.left[0];
    // With cell 0 at top 330 and height 285, the upper line lies at 300, the lower one at 630 and
    // the bands begin at 675. They are 600 high and end at 1275, inside the frame's 1380.
    platform::ui::PlaceAt(lnClarityTop, first, top - 30, layout.end - first, 15);
    platform::ui::PlaceAt(lnClarityBottom, first, top + height + 15, layout.end - first, 15);
    const int bandTop = top + height + 60;
    for (int k = 0; k < kClarityBandCount; ++k) {
        const auto b = static_cast<std::size_t>(k);
        platform::ui::PlaceAt(lblClarityDesc[k], layout.bandLeft[b], bandTop, layout.bandWidth[b], 600);
        if (k < kClarityBandCount - 1)
            platform::ui::PlaceAt(lnClarityVertical[k], layout.boundary[b], bandTop, 15, 600);
    }
}

// Exchanges background and text colour, so one call marks a cell and a second call restores it. It
// keeps no record of which state a cell is in; callers must pair the calls by means of
// numClarityCell. An odd cell takes both neighbours with it: cell 3 flips 2, 3 and 4, while cell 4
// flips alone.
void frmColored::ToggleClarityCell(int16_t cell)
{
    auto swap = [](QLabel* label, const QColor& before) {
        if (!label)
            return;
        SetCellColours(label, label->palette().color(QPalette::WindowText), before);
    };
    QLabel* chosen = lblClarity[cell];
    if (!chosen)
        return;
    // Read before the first swap, because that swap replaces the chosen cell's background. The
    // neighbours need the old value too, as it becomes their text colour.
    const QColor before = chosen->palette().color(QPalette::Window);
    swap(chosen, before);
    if (cell % 2) {
        swap(lblClarity[cell - 1], before);
        swap(lblClarity[cell + 1], before);
    }
}

bool frmColored::OtherChosen(const OptionGroup* group, int16_t chosen) const
{
    // The test for a negative index comes first, so the group is not asked for an option when
    // nothing is chosen.
    return chosen >= 0 && platform::ui::Tag(group->option(chosen)) == QLatin1String("other");
}

// Gives the text stored beside the number. "other..." is tested before the colour rows, as
// otherwise a colour typed by the user would be replaced by the caption. Tone 3 gives "Medium to
// Dark"; tone 5 gives whatever is in txtTone.
QString frmColored::ChosenText(const OptionGroup* group, int16_t chosen, const QLineEdit* other, bool colorRows) const
{
    if (chosen < 0)
        return {};
    if (OtherChosen(group, chosen))
        return other->text();
    if (colorRows)
        return ColorCaption(chosen);
    const QAbstractButton* option = group->option(chosen);
    return option ? option->text() : QString();
}

// Compares the numbers first and looks at a text only for "other...", since for a listed option
// the number settles the text. With intensity 5 stored as "Vivid", typing "Vivid blue" leaves the
// number at 5 but still counts as a change.
bool frmColored::IsDataChanged() const
{
    using appraisaldb::curGem;
    for (const GroupBinding& g : kGroups) {
        const int16_t chosen = this->*g.chosen;
        if (chosen != curGem.*g.num)
            return true;
        if (OtherChosen(this->*g.options, chosen) && (this->*g.other)->text() != curGem.*g.txt)
            return true;
    }
    if (numClarityCell != curGem.numClarity)
        return true;
    return txtDesc->toPlainText() != curGem.txtDesc;
}

// Stops at the first problem, so the user sees one message at a time. A missing nature, primary
// colour or clarity can be confirmed and left out; a blank "other..." box, a clarity type without
// a grade and a custom stone without a description cannot.
bool frmColored::ValidateData()
{
    using appraisaldb::curGem;
    using platform::ui::IsBlank;
    auto otherBlank = [this](const GroupBinding& g) {
        return OtherChosen(this->*g.options, this->*g.chosen) && IsBlank((this->*g.other)->text());
    };
    // Returns false so that the caller can show the warning, move the focus and leave in one
    // statement.
    auto warn = [](const GroupBinding& g, QWidget* focus) {
        appshell::ShowWarning(QString::fromLatin1(g.otherKey), QString());
        focus->show();
        focus->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The positions 0 and 2 below are the rows of nature and primary colour in kGroups; reordering
    // that table means changing them as well. The question about a missing choice comes in its
    // group's turn, so a blank symmetry box is reported before the missing colour is asked about.
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        const GroupBinding& g = kGroups[i];
        if (i == 0 && numNatureIndex < 0 && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Nat1"))))
            return false;
        if (i == 2 && numColorIndex < 0 && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Clr1"))))
            return false;
        if (otherBlank(g))
            return warn(g, this->*g.other);
    }
    // The question about a missing grade is put only if the cutting method passes IsZeroCode; with
    // other cutting methods the grade may stay empty without a question.
    if (IsZeroCode(curGem.numCutMethod) && numClarityCell < 0 &&
        !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Cla1"))))
        return false;
    if (numClarityTypeIndex >= 0 && numClarityCell < 0) {
        appshell::ShowWarning(QStringLiteral("Ctp3"), QString());
        return false;
    }
    if (curGem.numStone == kCustomStoneKind && IsBlank(txtDesc->toPlainText())) {
        appshell::ShowWarning(QStringLiteral("Des1"), QString());
        txtDesc->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Comes last, so the spelling is checked only when nothing else stands in the way, and only
    // for a description that differs from the stored one. A false result keeps the user on the
    // form.
    if (txtDesc->toPlainText() != curGem.txtDesc && !appshell::SpellCheckTextBox(txtDesc))
        return false;
    return true;
}

void frmColored::SaveData()
{
    using appraisaldb::curGem;
    // The grade number stored below is a cell of the current scale, so the system is stamped along
    // with it. LoadData compares this number before it shows the grade again.
    appraisaldb::curJewelry.numGrading_System = settings::numGradingIndex;
    appraisaldb::curJewelry.txtGrading_System = settings::txtGradingSystem;
    // Number and text are written together, so the pair in the record always describes the same
    // choice. With nothing chosen they become -1 and an empty text.
    for (const GroupBinding& g : kGroups) {
        const int16_t chosen = this->*g.chosen;
        curGem.*g.num = chosen;
        curGem.*g.txt = ChosenText(this->*g.options, chosen, this->*g.other, g.colorRows);
    }
    // A chosen primary colour clears this flag; without one the flag keeps its value.
    if (numColorIndex >= 0)
        curGem.numColor_Enhancible = platform::basic::kFlagFalse;
    curGem.numClarity = numClarityCell;
    curGem.txtClarity = ClarityText(numClarityCell);
    curGem.txtDesc = txtDesc->toPlainText();
}

// Clicks the option button instead of setting the index, so the group reacts just as it does to a
// click on the button itself.
void frmColored::lblColor_Click(int16_t index)
{
    if (QAbstractButton* option = btnColor->option(index))
        option->click();
}

void frmColored::lblColor_DblClick(int16_t index)
{
    QAbstractButton* option = btnColor->option(index);
    if (!option)
        return;
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(option, &event);
}

// The old mark has to be removed while numClarityCell still names it. Going from cell 3 to cell 4,
// the first toggle restores 2, 3 and 4 and the second marks 4; without the first, 4 would flip
// back to plain and 2 and 3 would stay marked. A click on the chosen cell leaves it chosen.
void frmColored::lblClarity_Click(int16_t cell)
{
    if (numClarityCell >= 0)
        ToggleClarityCell(numClarityCell);
    numClarityCell = cell;
    ToggleClarityCell(cell);
}

// Takes the grade back, whichever cell was double-clicked. The index is reset after the
// repainting, which still needs it.
void frmColored::lblClarity_DblClick(int16_t cell)
{
    (void)cell;
    if (numClarityCell >= 0)
        ToggleClarityCell(numClarityCell);
    numClarityCell = -1;
}

// Leaves without checking or storing, so entries made so far exist only in this form's fields at
// that point.
void frmColored::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

// The comparison must come before SaveData, because afterwards form and record agree and the
// change flag would not be set. An unchanged record is not written, but the next form is opened
// all the same. The description is compared and stored after the spelling check, so in the form
// the user left it.
void frmColored::cmdOK_Click()
{
    if (!ValidateData())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        SaveData();
    }
    appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
}

// Asks only if something differs from curGem. Nothing has to be undone, as the entries have not
// been written to the record.
void frmColored::cmdCancel_Click()
{
    if (!IsDataChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

} // namespace stones
