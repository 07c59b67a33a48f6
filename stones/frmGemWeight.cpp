/*
 * Builds and runs the wizard step that records how many stones there are, how they were weighed
 * and how they measure, for the stone held in appraisaldb::curGem. The constructor makes the
 * widgets for diamonds and coloured stones alike, and LoadData then hides what the current stone
 * does not use and fills in the rest from the record. Choices live in numCur... fields, where -1
 * means nothing chosen, and typed values stay in their boxes until Input gathers both into a plain
 * WeightStepInput for the calculation and checking functions. The Next button validates, compares
 * the form with curGem, saves on a difference and closes; Cancel leaves the record as it was.
 */
#include "stones/frmGemWeight.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCatalogue.h"
#include "stones/StoneCodeTests.h"
#include "stones/frmGemPic.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace stones {

namespace {

using appshell::ParseLocaleNumber;
using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;

// Load greys out the option without a weight for this stone code.
constexpr int16_t kDiamondStone = 76;
// LoadData disables the computed weight for this stone code, whatever its shape or cutting method.
constexpr int16_t kCustomStone = 75;

const QString kDisclaimer = QStringLiteral(
    "VELOR applies published metrics and algorithms to estimate certain values based on the data you provide. "
    "The results are only an estimation and are provided with no guarantee of any kind nor should be regarded as "
    "a valuation or appraisal. Most will approximate well for a perfect, round-brilliant diamond but will differ "
    "for other shapes and cuts. For additional information consult with appropriate publications.");

// A caption's position is at once the option's index in btnWeight, its row in weightGrid_ and the
// number SaveData puts in numType_Of_Weight. Reordering the list would therefore change the
// meaning of stored records as well as the display. The caption itself is stored too, as
// txtType_Of_Weight.
const std::array<const char*, 4> kWeightCaptions = {
    "Given weight of a single stone", "Given weight of all stones combined",
    "Computed weight of a single stone (VELOR est.)", "No specified weight"};
// Indexed by the stored girdle code, not by the order on screen, which the constructor sets
// separately. Code 4 must stay the entry with free text and code 0 stays "Rough"; a new caption
// belongs at the end so that stored codes keep their meaning.
const std::array<const char*, 7> kGirdleCaptions = {"Rough",    "Polished", "Faceted",  "Wavy",
                                                    "other...", "Waxy",     "Inscribed"};
// The position is shared by the check box in chkGirdle and the entry in the record's arrGirdles.
// The caption of a ticked box is copied into the record, so a changed wording shows up in what is
// saved from then on.
const std::array<const char*, kGirdleThicknessCount> kThicknessCaptions = {
    "Extremely Thin", "Very Thin", "Slightly Thin", "Thin",           "Medium",
    "Slightly Thick", "Thick",     "Very Thick",    "Extremely Thick"};

// Digits and Decimal both install a key filter in MakeBox and differ in whether a decimal
// separator may pass; Any installs none and is meant for free text.
enum class Keys { Digits, Decimal, Any };

// Makes the entry boxes of the form. The object name matters beyond styling, because SetFocusTo
// finds a control by it. With widthChars left at 0 the box keeps its default alignment and takes
// its width from the layout, as the free text boxes do.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, Keys keys, int widthChars = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    if (keys != Keys::Any) {
        const bool decimals = keys == Keys::Decimal;
        // IsNumericKey is given the text already in the box along with the key, so its answer can
        // depend on what has been typed before. A refused key is answered with 0 instead of its
        // own code.
        platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
            return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals) ? keyAscii : 0;
        });
    }
    if (widthChars > 0) {
        box->setAlignment(Qt::AlignRight);
        // Room for the wanted digits plus two more and 8 pixels: with a digit 7 pixels wide,
        // widthChars 6 gives (6 + 2) * 7 + 8 = 64 pixels. The measure follows the font the box has
        // at this moment, so the form's font has to be set before boxes are made.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (widthChars + 2) + 8);
    }
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    // A label that no other code has to look up stays nameless.
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The unit labels and slider headings: a smaller face of the form's font.
QLabel* SmallLabel(QWidget* parent, const QString& text)
{
    QLabel* label = MakeLabel(parent, text);
    QFont font = label->font();
    // The form's font is bold and a new label inherits it, so the weight is taken off here as well
    // as the size: a 10 point form font gives 8.5 points.
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// Shows a result that the user cannot type into, framed to look like a box. The width uses the
// same sum as MakeBox but as a minimum, so a longer number widens the label instead of being cut
// off.
QLabel* SunkenLabel(QWidget* parent, const QString& name, int widthChars)
{
    QLabel* label = MakeLabel(parent, QString(), name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (widthChars + 2) + 8);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // In a dialog, an auto-default button takes over the Enter key while it has the focus.
    // Switching that off leaves Enter to cmdOk, which the constructor names as the default button.
    button->setAutoDefault(false);
    return button;
}

// A panel without border that holds a row of options.
QWidget* OptionPanel(QWidget* parent, const QString& name, platform::ui::OptionGroup* group,
                     const std::vector<std::pair<int16_t, const char*>>& options, bool regularFace)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The number in a pair is the index the group reports and the form stores, while the order of
    // the pairs is the order on screen. {{1, "Visible"}, {0, "Not Visible"}} thus shows "Visible"
    // first and still gives it the code 1.
    for (const auto& [index, caption] : options) {
        auto* option = new QRadioButton(QString::fromLatin1(caption), panel);
        if (regularFace) {
            QFont font = option->font();
            font.setBold(false);
            option->setFont(font);
        }
        group->add(option, index);
        row->addWidget(option);
    }
    // The stretch takes the spare width, which keeps the options together at the left.
    row->addStretch(1);
    return panel;
}

// Paints the icon in code, so the button needs no picture file. The keys start at x = 5, 12 and 19
// and at y = 14, 19 and 24; the last column ends at 19 + 4 = 23, level with the right edge of the
// display drawn at 5 with width 18.
QPixmap CalculatorPicture()
{
    QPixmap picture(28, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(210, 210, 200));
    painter.drawRoundedRect(1, 1, 26, 30, 3, 3);
    painter.setBrush(QColor(170, 200, 170));
    painter.drawRect(5, 4, 18, 7);
    painter.setBrush(QColor(90, 90, 90));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter.drawRect(5 + col * 7, 14 + row * 5, 4, 3);
    return picture;
}

// Turns a slider position into its caption: 3 reads "(+3%)" and 0 reads "(+0%)".
QString SliderPercent(int value)
{
    return QStringLiteral("(+%1%)").arg(value);
}

// An entry beyond the end of the label list gives an empty text, so a short list leaves a blank
// caption instead of reading out of range.
QString ScreenLabel(int entry)
{
    return entry < settings::arrScrLabels.size() ? settings::arrScrLabels.at(entry) : QString();
}

// The picture form's picture; when it has none although the catalogue names a file (a file that is
// missing or cannot be read), the file is loaded here with the questions every picture asks, so the
// appraiser is told rather than shown an empty picture.
void ShowPicture(QLabel* target, const platform::ui::ControlArray<QLabel>& pictures, int16_t index,
                 const QString& fileName)
{
    const QLabel* source = pictures.at(index);
    // There may be no label for this index; that case is treated like a label without a picture,
    // and the file is tried below.
    const QPixmap picture = source ? source->pixmap() : QPixmap();
    // Set even when the picture is null, which clears whatever the target showed before the file
    // is loaded into it.
    target->setPixmap(picture);
    if (picture.isNull() && !fileName.isEmpty())
        appshell::LoadPictureFile(platform::system::ProgramFile(QStringLiteral("BMPS/") + fileName), target);
}

} // namespace

// Builds the form for every stone kind at once, without looking at the current record. The signals
// are connected at the very end, so nothing done to the widgets while they are being built reaches
// a handler.
frmGemWeight::frmGemWeight() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Stone Weight"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    // The bold font is set before the first child is made, so labels, boxes and buttons inherit it
    // and measure their widths with it. Small labels and options turn the weight off again for
    // themselves.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    // Rows lie close together, so that the whole step fits a small screen.
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);

    // Heading: the stone, its shape and cutting method.
    auto* heading = new QHBoxLayout;
    // The label arrays are keyed by number and need not be filled in sequence: 6 is added here and
    // 0 further down.
    Label0.add(6, MakeLabel(this, QStringLiteral("Enter detailed information for")));
    picStone = MakeLabel(this, QString(), QStringLiteral("picStone"));
    lblStone = MakeLabel(this, QString(), QStringLiteral("lblStone"));
    picShape = MakeLabel(this, QString(), QStringLiteral("picShape"));
    lblShape = MakeLabel(this, QString(), QStringLiteral("lblShape"));
    picCutMethod = MakeLabel(this, QString(), QStringLiteral("picCutMethod"));
    lblCutMethod = MakeLabel(this, QString(), QStringLiteral("lblCutMethod"));
    heading->addWidget(Label0[6]);
    heading->addSpacing(8);
    for (QLabel* label : {picStone, lblStone, picShape, lblShape, picCutMethod, lblCutMethod})
        heading->addWidget(label);
    heading->addStretch(1);
    root->addLayout(heading);

    // Quantity and mounted.
    auto* quantityRow = new QHBoxLayout;
    Label0.add(0, MakeLabel(this, QStringLiteral("Number of stones of this type:")));
    // Four digits limit the quantity to 9999, which fits the int16_t that SaveData stores it in.
    txtQuantity = MakeBox(this, QStringLiteral("txtQuantity"), 4, Keys::Digits, 4);
    btnMountedUnmounted = new platform::ui::OptionGroup(QStringLiteral("btnMountedUnmounted"),
                                                        platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    fraMountedUnmounted = OptionPanel(this, QStringLiteral("fraMountedUnmounted"), btnMountedUnmounted,
                                      {{0, "Mounted"}, {1, "Unmounted"}}, true);
    quantityRow->addWidget(Label0[0]);
    quantityRow->addWidget(txtQuantity);
    quantityRow->addSpacing(24);
    quantityRow->addWidget(fraMountedUnmounted, 1);
    root->addLayout(quantityRow);

    // Weighing method.
    fraTypeOfWeight = new QGroupBox(QStringLiteral("Select Weighing Method:"), this);
    fraTypeOfWeight->setObjectName(QStringLiteral("fraTypeOfWeight"));
    weightGrid_ = new QGridLayout(fraTypeOfWeight);
    weightGrid_->setVerticalSpacing(2);
    btnWeight = new platform::ui::OptionGroup(QStringLiteral("btnWeight"),
                                              platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    // The loop counter serves as caption position, option index and grid row. PlaceWeightLabels
    // relies on the rows when it sets the unit beside the chosen method.
    for (int i = 0; i < 4; ++i) {
        auto* option =
            new QRadioButton(QString::fromLatin1(kWeightCaptions[static_cast<std::size_t>(i)]), fraTypeOfWeight);
        btnWeight->add(option, static_cast<int16_t>(i));
        weightGrid_->addWidget(option, i, 0);
    }
    txtGivenStoneWeight = MakeBox(fraTypeOfWeight, QStringLiteral("txtGivenStoneWeight"), 6, Keys::Decimal, 6);
    txtGivenTotalWeight = MakeBox(fraTypeOfWeight, QStringLiteral("txtGivenTotalWeight"), 6, Keys::Decimal, 6);
    // A label in spite of its prefix: the estimate is produced by cmdCompute_Click and cannot be
    // edited. That is also why the computed method puts the focus on the length instead.
    txtComputedWeight = SunkenLabel(fraTypeOfWeight, QStringLiteral("txtComputedWeight"), 6);
    cmdCompute = MakeButton(fraTypeOfWeight, QStringLiteral("cmdCompute"), QStringLiteral("<< Est."));
    lblWeight = MakeLabel(fraTypeOfWeight, QStringLiteral("carats"), QStringLiteral("lblWeight"));
    btnActualEstimated = new platform::ui::OptionGroup(QStringLiteral("btnActualEstimated"),
                                                       platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    fraActualEstimated = OptionPanel(fraTypeOfWeight, QStringLiteral("fraActualEstimated"), btnActualEstimated,
                                     {{0, "Actual"}, {1, "Estimated"}}, true);
    weightGrid_->addWidget(txtGivenStoneWeight, 0, 1);
    weightGrid_->addWidget(txtGivenTotalWeight, 1, 1);
    weightGrid_->addWidget(txtComputedWeight, 2, 1);
    weightGrid_->addWidget(cmdCompute, 2, 3);
    // The unit and the choice between actual and estimated exist once and are shared by the
    // weighing methods. They start in row 0 and PlaceWeightLabels moves them to the row of the
    // method chosen.
    weightGrid_->addWidget(lblWeight, 0, 2);
    weightGrid_->addWidget(fraActualEstimated, 0, 4);
    lblTotalWeight = MakeLabel(fraTypeOfWeight, QStringLiteral("Total weight:"), QStringLiteral("lblTotalWeight"));
    txtTotalWeight = SunkenLabel(fraTypeOfWeight, QStringLiteral("txtTotalWeight"), 8);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(lblTotalWeight);
    totalRow->addWidget(txtTotalWeight);
    // The total shares row 3 with the last option and spans columns 1 to 5, pushed to the right by
    // the stretch in front of it.
    weightGrid_->addLayout(totalRow, 3, 1, 1, 5);
    weightGrid_->setColumnStretch(5, 1);
    // No method is chosen yet, so none of the fields that depend on one is shown. btnWeight_Click
    // brings back those that belong to the choice.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{txtGivenStoneWeight, txtGivenTotalWeight, txtComputedWeight, cmdCompute,
                                         fraActualEstimated, lblWeight, lblTotalWeight, txtTotalWeight})
        hidden->hide();
    root->addWidget(fraTypeOfWeight);

    // Stone specifications.
    fraDimensions = new QGroupBox(QStringLiteral("Stone Specifications:"), this);
    fraDimensions->setObjectName(QStringLiteral("fraDimensions"));
    auto* specifications = new QVBoxLayout(fraDimensions);
    specifications->setSpacing(4);
    auto* columns = new QHBoxLayout;
    specifications->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    auto* measures = new QGridLayout;
    measures->setVerticalSpacing(2);
    lblLength = MakeLabel(fraDimensions, QStringLiteral("L"), QStringLiteral("lblLength"));
    txtLength = MakeBox(fraDimensions, QStringLiteral("txtLength"), 5, Keys::Decimal, 5);
    lblWidth = MakeLabel(fraDimensions, QStringLiteral("W"), QStringLiteral("lblWidth"));
    txtWidth = MakeBox(fraDimensions, QStringLiteral("txtWidth"), 5, Keys::Decimal, 5);
    lblWidth2 = MakeLabel(fraDimensions, QStringLiteral("W2"), QStringLiteral("lblWidth2"));
    txtWidth2 = MakeBox(fraDimensions, QStringLiteral("txtWidth2"), 5, Keys::Decimal, 5);
    lblMm2 = SmallLabel(fraDimensions, QStringLiteral("mm."));
    lblMm2->setObjectName(QStringLiteral("lblMm2"));
    lblDepth = MakeLabel(fraDimensions, QStringLiteral("D"), QStringLiteral("lblDepth"));
    cmdDepth = MakeButton(fraDimensions, QStringLiteral("cmdDepth"), QStringLiteral("Est. >>"));
    txtDepth = MakeBox(fraDimensions, QStringLiteral("txtDepth"), 5, Keys::Decimal, 5);
    // Column 1 is kept for the estimate button of the depth row; the boxes stand in column 2 so
    // that they line up whether or not that button is shown.
    measures->addWidget(lblLength, 0, 0);
    measures->addWidget(txtLength, 0, 2);
    measures->addWidget(SmallLabel(fraDimensions, QStringLiteral("mm.")), 0, 3);
    measures->addWidget(lblWidth, 1, 0);
    measures->addWidget(txtWidth, 1, 2);
    measures->addWidget(SmallLabel(fraDimensions, QStringLiteral("mm.")), 1, 3);
    measures->addWidget(lblWidth2, 2, 0);
    measures->addWidget(txtWidth2, 2, 2);
    measures->addWidget(lblMm2, 2, 3);
    measures->addWidget(lblDepth, 3, 0);
    measures->addWidget(cmdDepth, 3, 1);
    measures->addWidget(txtDepth, 3, 2);
    measures->addWidget(SmallLabel(fraDimensions, QStringLiteral("mm.")), 3, 3);
    // These start hidden and LoadData shows them by shape: the depth button for round shapes, the
    // second width with its caption and unit where IsShape7 holds.
    for (QWidget* hidden : std::initializer_list<QWidget*>{lblWidth2, txtWidth2, lblMm2, cmdDepth})
        hidden->hide();
    left->addLayout(measures);

    // Proportions of a diamond: caption, millimetres, button, result and unit.
    fraTablePercent = new QWidget(fraDimensions);
    fraTablePercent->setObjectName(QStringLiteral("fraTablePercent"));
    auto* proportions = new QGridLayout(fraTablePercent);
    proportions->setContentsMargins(0, 8, 0, 0);
    proportions->setVerticalSpacing(2);
    // Lays out one line of the proportions. A null millimetre box or button leaves its columns
    // empty, so the results still line up in column 4. The star length, for example, passes null
    // for both and has just caption, result and unit.
    const auto row = [&](int r, const char* caption, QLineEdit* mm, QPushButton* button, QLineEdit* result,
                         const char* unit) {
        proportions->addWidget(MakeLabel(fraTablePercent, QString::fromLatin1(caption)), r, 0);
        if (mm) {
            proportions->addWidget(mm, r, 1);
            proportions->addWidget(SmallLabel(fraTablePercent, QStringLiteral("mm.")), r, 2);
        }
        if (button)
            proportions->addWidget(button, r, 3);
        proportions->addWidget(result, r, 4);
        proportions->addWidget(SmallLabel(fraTablePercent, QString::fromLatin1(unit)), r, 5);
    };
    txtTable = MakeBox(fraTablePercent, QStringLiteral("txtTable"), 5, Keys::Decimal, 5);
    cmdTable = MakeButton(fraTablePercent, QStringLiteral("cmdTable"), QStringLiteral("Est. >>"));
    txtTablePercent = MakeBox(fraTablePercent, QStringLiteral("txtTablePercent"), 2, Keys::Digits, 5);
    txtCrownHeight = MakeBox(fraTablePercent, QStringLiteral("txtCrownHeight"), 5, Keys::Decimal, 5);
    cmdCrownHeight = MakeButton(fraTablePercent, QStringLiteral("cmdCrownHeight"), QStringLiteral("Est. >>"));
    txtCrownHeightPercent = MakeBox(fraTablePercent, QStringLiteral("txtCrownHeightPercent"), 5, Keys::Decimal, 5);
    cmdCrownAngle = MakeButton(fraTablePercent, QStringLiteral("cmdCrownAngle"), QStringLiteral("Est. >>"));
    txtCrownAngle = MakeBox(fraTablePercent, QStringLiteral("txtCrownAngle"), 5, Keys::Decimal, 5);
    txtPavilionDepth = MakeBox(fraTablePercent, QStringLiteral("txtPavilionDepth"), 5, Keys::Decimal, 5);
    cmdPavilionDepth = MakeButton(fraTablePercent, QStringLiteral("cmdPavilionDepth"), QStringLiteral("Est. >>"));
    txtPavilionDepthPercent = MakeBox(fraTablePercent, QStringLiteral("txtPavilionDepthPercent"), 5, Keys::Decimal, 5);
    cmdPavilionAngle = MakeButton(fraTablePercent, QStringLiteral("cmdPavilionAngle"), QStringLiteral("Est. >>"));
    txtPavilionAngle = MakeBox(fraTablePercent, QStringLiteral("txtPavilionAngle"), 5, Keys::Decimal, 5);
    txtStarPercent = MakeBox(fraTablePercent, QStringLiteral("txtStarPercent"), 2, Keys::Digits, 5);
    txtLowerHalfPercent = MakeBox(fraTablePercent, QStringLiteral("txtLowerHalfPercent"), 2, Keys::Digits, 5);
    row(0, "Table:", txtTable, cmdTable, txtTablePercent, "%");
    row(1, "Crown Height:", txtCrownHeight, cmdCrownHeight, txtCrownHeightPercent, "%");
    row(2, "Crown Angle:", nullptr, cmdCrownAngle, txtCrownAngle, "deg.");
    row(3, "Pavilion Depth:", txtPavilionDepth, cmdPavilionDepth, txtPavilionDepthPercent, "%");
    row(4, "Pavilion Angle:", nullptr, cmdPavilionAngle, txtPavilionAngle, "deg.");
    row(5, "Star Length:", nullptr, nullptr, txtStarPercent, "%");
    row(6, "Lower Half:", nullptr, nullptr, txtLowerHalfPercent, "%");
    left->addWidget(fraTablePercent);
    left->addStretch(1);

    // Girdle of a diamond.
    fraGirdle = new QGroupBox(QStringLiteral("Girdle:"), fraDimensions);
    fraGirdle->setObjectName(QStringLiteral("fraGirdle"));
    auto* girdle = new QGridLayout(fraGirdle);
    girdle->setVerticalSpacing(2);
    btnGirdleVisible = new platform::ui::OptionGroup(QStringLiteral("btnGirdleVisible"),
                                                     platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    // The codes matter to the handlers: btnGirdleVisible_Click shows the description for an index
    // above 0, and SaveData keeps a description for a code of 1 or more.
    girdle->addWidget(OptionPanel(fraGirdle, QStringLiteral("fraGirdleVisible"), btnGirdleVisible,
                                  {{1, "Visible"}, {0, "Not Visible"}}, true),
                      0, 0, 1, 3);
    auto* sliderColumn = new QVBoxLayout;
    sliderColumn->addWidget(SmallLabel(fraGirdle, QStringLiteral("Weight")), 0, Qt::AlignHCenter);
    sliderColumn->addWidget(SmallLabel(fraGirdle, QStringLiteral("Adjustment")), 0, Qt::AlignHCenter);
    // The slider stands upright although its name suggests otherwise. Its value is a weight
    // adjustment in whole percent, from 0 to 10.
    HScrollGirdle = new QSlider(Qt::Vertical, fraGirdle);
    HScrollGirdle->setObjectName(QStringLiteral("HScrollGirdle"));
    HScrollGirdle->setRange(0, 10);
    // 0 at the top; Up moves the handle up.
    HScrollGirdle->setInvertedAppearance(true);
    HScrollGirdle->setInvertedControls(true);
    HScrollGirdle->setMinimumHeight(120);
    lblGirdle = SmallLabel(fraGirdle, QString());
    lblGirdle->setObjectName(QStringLiteral("lblGirdle"));
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(HScrollGirdle, 0, Qt::AlignHCenter);
    sliderRow->addWidget(lblGirdle);
    sliderColumn->addLayout(sliderRow, 1);
    girdle->addLayout(sliderColumn, 1, 0);

    fraGirdleText = new QWidget(fraGirdle);
    fraGirdleText->setObjectName(QStringLiteral("fraGirdleText"));
    auto* girdleText = new QGridLayout(fraGirdleText);
    girdleText->setContentsMargins(0, 0, 0, 0);
    girdleText->setVerticalSpacing(0);
    girdleText->addWidget(SmallLabel(fraGirdleText, QStringLiteral("Description")), 0, 0);
    girdleText->addWidget(SmallLabel(fraGirdleText, QStringLiteral("Thickness")), 0, 1);
    btnGirdle2 = new platform::ui::OptionGroup(QStringLiteral("btnGirdle2"),
                                               platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    txtGirdle2 = MakeBox(fraGirdleText, QStringLiteral("txtGirdle2"), 50, Keys::Any);
    txtGirdle2->hide();
    int line = 1;
    // The order on screen, given as codes: Faceted, Inscribed, Polished, Rough, Wavy, Waxy and
    // last "other...". Because the code and not the row is handed to the group, this list can be
    // rearranged without touching stored records. Rows start at 1, below the two headings.
    for (int16_t code : {2, 6, 1, 0, 3, 5, 4}) {
        auto* option =
            new QRadioButton(QString::fromLatin1(kGirdleCaptions[static_cast<std::size_t>(code)]), fraGirdleText);
        QFont regular = option->font();
        regular.setBold(false);
        option->setFont(regular);
        btnGirdle2->add(option, code);
        if (code == kGirdleOther) {
            // LoadData, IsDataChanged and SaveData look at this tag, not at the code, to decide
            // whether the girdle text comes from txtGirdle2 or from the option's caption.
            platform::ui::SetTag(option, QStringLiteral("other"));
            // The text box lies over the caption while "other..." is chosen.
            auto* otherRow = new QHBoxLayout;
            otherRow->setSpacing(0);
            otherRow->addWidget(option);
            otherRow->addWidget(txtGirdle2, 1);
            girdleText->addLayout(otherRow, line++, 0);
        } else {
            if (code == kGirdleInscribed)
                platform::ui::SetTag(option, QStringLiteral("ins"));
            girdleText->addWidget(option, line++, 0);
        }
    }
    // The group is given the address of numCurGirdle2 and the text box, and keeps both in step
    // with the choice itself. This is why btnGirdle2_Click has no assignment, unlike the other
    // option handlers.
    btnGirdle2->useToggleWithOther(&numCurGirdle2, txtGirdle2);
    // Check boxes, not options, since a girdle can vary along its edge and several thicknesses may
    // apply to one stone. Box i sits in row i + 1, under the heading.
    for (int i = 0; i < kGirdleThicknessCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kThicknessCaptions[static_cast<std::size_t>(i)]), fraGirdleText);
        QFont regular = box->font();
        regular.setBold(false);
        box->setFont(regular);
        chkGirdle.add(i, box);
        girdleText->addWidget(box, i + 1, 1);
    }
    // Keeps the description column at 150 pixels or more, which leaves the "other..." row room for
    // its text box.
    girdleText->setColumnMinimumWidth(0, 150);
    fraGirdleText->hide();
    girdle->addWidget(fraGirdleText, 1, 1, 1, 2);
    // The percentage stands outside fraGirdleText, so it can still be entered when the girdle is
    // marked as not visible and the description is hidden.
    auto* thicknessRow = new QHBoxLayout;
    thicknessRow->addWidget(MakeLabel(fraGirdle, QStringLiteral("Girdle Thickness:")));
    txtGirdleThicknessPercent = MakeBox(fraGirdle, QStringLiteral("txtGirdleThicknessPercent"), 5, Keys::Decimal, 5);
    thicknessRow->addWidget(txtGirdleThicknessPercent);
    thicknessRow->addWidget(SmallLabel(fraGirdle, QStringLiteral("%")));
    thicknessRow->addStretch(1);
    girdle->addLayout(thicknessRow, 2, 0, 1, 3);
    girdle->setColumnStretch(2, 1);
    right->addWidget(fraGirdle);

    // Bulge and curvature of a coloured stone.
    fraBulge = new QGroupBox(QStringLiteral("Bulge:"), fraDimensions);
    fraBulge->setObjectName(QStringLiteral("fraBulge"));
    auto* bulge = new QVBoxLayout(fraBulge);
    btnPresent = new platform::ui::OptionGroup(QStringLiteral("btnPresent"),
                                               platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    bulge->addWidget(OptionPanel(fraBulge, QStringLiteral("fraBulgeVisible"), btnPresent,
                                 {{1, "Visible"}, {0, "Not Visible"}}, true));
    fraBulgePresent = new QWidget(fraBulge);
    fraBulgePresent->setObjectName(QStringLiteral("fraBulgePresent"));
    auto* bulgePresent = new QGridLayout(fraBulgePresent);
    bulgePresent->setContentsMargins(0, 0, 0, 0);
    HScrollBulge = new QSlider(Qt::Horizontal, fraBulgePresent);
    HScrollBulge->setObjectName(QStringLiteral("HScrollBulge"));
    HScrollBulge->setRange(0, 6);
    lblBulge = SmallLabel(fraBulgePresent, QString());
    lblBulge->setObjectName(QStringLiteral("lblBulge"));
    bulgePresent->addWidget(SmallLabel(fraBulgePresent, QStringLiteral("Weight Adjustment")), 0, 0);
    bulgePresent->addWidget(HScrollBulge, 1, 0);
    bulgePresent->addWidget(lblBulge, 1, 1);
    // Stays hidden until a choice in btnPresent reports an index other than 0.
    fraBulgePresent->hide();
    bulge->addWidget(fraBulgePresent);
    right->addWidget(fraBulge);

    fraCurvature = new QGroupBox(QStringLiteral("Curvature:"), fraDimensions);
    fraCurvature->setObjectName(QStringLiteral("fraCurvature"));
    auto* curvature = new QGridLayout(fraCurvature);
    HScrollCurvature = new QSlider(Qt::Horizontal, fraCurvature);
    HScrollCurvature->setObjectName(QStringLiteral("HScrollCurvature"));
    // The positions stand for ten-thousandths: 23 to 30 mean .0023 to .0030. Setting this range
    // lifts the slider from 0 to 23, a change of value that no handler sees because the signals
    // are connected later.
    HScrollCurvature->setRange(23, 30);
    HScrollCurvature->setPageStep(2);
    lblCurvature = SmallLabel(fraCurvature, QString());
    lblCurvature->setObjectName(QStringLiteral("lblCurvature"));
    curvature->addWidget(SmallLabel(fraCurvature, QStringLiteral("Coefficient")), 0, 0);
    curvature->addWidget(HScrollCurvature, 1, 0);
    curvature->addWidget(lblCurvature, 1, 1);
    right->addWidget(fraCurvature);
    right->addStretch(1);

    auto* referenceRow = new QHBoxLayout;
    lblReference =
        MakeLabel(fraDimensions, QStringLiteral("Inscription/Reference/Id:"), QStringLiteral("lblReference"));
    txtReference = MakeBox(fraDimensions, QStringLiteral("txtReference"), 50, Keys::Any);
    referenceRow->addWidget(lblReference);
    referenceRow->addWidget(txtReference, 1);
    specifications->addLayout(referenceRow);
    // Placed inside fraDimensions, so the disclaimer appears and disappears together with the
    // measurements it is about.
    lblDisclaimer.add(1, SmallLabel(fraDimensions, kDisclaimer));
    lblDisclaimer[1]->setWordWrap(true);
    specifications->addWidget(lblDisclaimer[1]);
    root->addWidget(fraDimensions);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdOk = MakeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Next >>"));
    picCalculator = new QToolButton(this);
    picCalculator->setObjectName(QStringLiteral("picCalculator"));
    picCalculator->setIcon(QIcon(CalculatorPicture()));
    picCalculator->setIconSize(QSize(28, 32));
    picCalculator->setAutoRaise(true);
    picCalculator->setToolTip(QStringLiteral("Calculator"));
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    buttons->addSpacing(16);
    buttons->addWidget(picCalculator);
    root->addLayout(buttons);
    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);

    // What a choice shows or hides keeps its room, so the form does not jump.
    for (QWidget* toggled : std::initializer_list<QWidget*>{
             txtGivenStoneWeight, txtGivenTotalWeight, txtComputedWeight, cmdCompute, fraActualEstimated, lblWeight,
             lblTotalWeight, txtTotalWeight, fraGirdleText, txtGirdle2, fraBulgePresent}) {
        // fraDimensions is left out of this list on purpose of layout: it must give up its room
        // when hidden, or FitToContents could not shrink the form.
        QSizePolicy policy = toggled->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        toggled->setSizePolicy(policy);
    }

    // From here on a change made by code reaches the handlers just as one made by the user does.
    // LoadData depends on this when it fills in the choices, and works around it where an
    // unchanged value sends no signal.
    connect(btnWeight, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnWeight_Click);
    connect(btnMountedUnmounted, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnMountedUnmounted_Click);
    connect(btnActualEstimated, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnActualEstimated_Click);
    connect(btnPresent, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnPresent_Click);
    connect(btnGirdleVisible, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnGirdleVisible_Click);
    connect(btnGirdleVisible, &platform::ui::OptionGroup::DblClick, this, &frmGemWeight::btnGirdleVisible_DblClick);
    connect(btnGirdle2, &platform::ui::OptionGroup::Click, this, &frmGemWeight::btnGirdle2_Click);
    connect(btnGirdle2, &platform::ui::OptionGroup::DblClick, this, &frmGemWeight::btnGirdle2_DblClick);
    // The slider handlers take no argument; Qt drops the new value for such a slot, and the
    // handler reads the slider itself. That lets LoadData call the same handlers directly.
    connect(HScrollGirdle, &QSlider::valueChanged, this, &frmGemWeight::HScrollGirdle_Change);
    connect(HScrollBulge, &QSlider::valueChanged, this, &frmGemWeight::HScrollBulge_Change);
    connect(HScrollCurvature, &QSlider::valueChanged, this, &frmGemWeight::HScrollCurvature_Change);
    connect(txtQuantity, &QLineEdit::textChanged, this, &frmGemWeight::txtQuantity_Change);
    connect(txtGivenStoneWeight, &QLineEdit::textChanged, this, &frmGemWeight::txtGivenStoneWeight_Change);
    connect(cmdCompute, &QPushButton::clicked, this, &frmGemWeight::cmdCompute_Click);
    connect(cmdDepth, &QPushButton::clicked, this, &frmGemWeight::cmdDepth_Click);
    connect(cmdTable, &QPushButton::clicked, this, &frmGemWeight::cmdTable_Click);
    connect(cmdCrownHeight, &QPushButton::clicked, this, &frmGemWeight::cmdCrownHeight_Click);
    connect(cmdCrownAngle, &QPushButton::clicked, this, &frmGemWeight::cmdCrownAngle_Click);
    connect(cmdPavilionDepth, &QPushButton::clicked, this, &frmGemWeight::cmdPavilionDepth_Click);
    connect(cmdPavilionAngle, &QPushButton::clicked, this, &frmGemWeight::cmdPavilionAngle_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmGemWeight::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGemWeight::cmdCancel_Click);
    connect(picCalculator, &QToolButton::clicked, this, &frmGemWeight::picCalculator_Click);
}

// Greys out the choice without a weight for stone code 76 and then fills the form from the record.
// It relies on the constructor having added an option for kNoWeight, since the pointer is used
// unchecked.
void frmGemWeight::Load()
{
    if (appraisaldb::curGem.numStone == kDiamondStone)
        btnWeight->option(kNoWeight)->setEnabled(false);
    LoadData();
}

// Gives the text that SaveData stores next to a numeric choice. An index without an option, such
// as -1 for nothing chosen, gives an empty text.
QString frmGemWeight::OptionCaption(const platform::ui::OptionGroup* group, int16_t index) const
{
    const QAbstractButton* option = group->option(index);
    return option ? option->text() : QString();
}

// Moves the focus to a control by its object name, as ValidateData receives it from the checks. An
// empty name, an unknown one or a control hidden by the present choices does nothing, so a caller
// need not know what is on screen.
void frmGemWeight::SetFocusTo(const QString& controlName)
{
    if (controlName.isEmpty())
        return;
    // isVisibleTo asks whether the control would be visible once the form is, so the test also
    // gives a useful answer before the form itself is shown.
    if (auto* control = findChild<QWidget*>(controlName); control && control->isVisibleTo(this))
        control->setFocus();
}

// Takes a snapshot of the form for the functions that calculate and check, which then need no
// widgets. Stone, shape and cutting method come from curGem because they are not edited here.
// Numbers are passed on as typed text and choices as codes with -1 for none.
WeightStepInput frmGemWeight::Input() const
{
    const appraisaldb::GemRecord& gem = appraisaldb::curGem;
    WeightStepInput input;
    input.stone = gem.numStone;
    input.shape = gem.numShape;
    input.cutMethod = gem.numCutMethod;
    input.quantity = txtQuantity->text();
    input.mounted = numCurMounted;
    input.weightMethod = numCurWeightMethod;
    input.actualEstimated = numCurActualEstimated;
    input.givenStoneWeight = txtGivenStoneWeight->text();
    input.givenTotalWeight = txtGivenTotalWeight->text();
    input.length = txtLength->text();
    input.width = txtWidth->text();
    input.width2 = txtWidth2->text();
    input.depth = txtDepth->text();
    input.table = txtTable->text();
    input.tablePercent = txtTablePercent->text();
    input.crownHeight = txtCrownHeight->text();
    input.crownHeightPercent = txtCrownHeightPercent->text();
    input.crownAngle = txtCrownAngle->text();
    input.pavilionDepth = txtPavilionDepth->text();
    input.pavilionDepthPercent = txtPavilionDepthPercent->text();
    input.pavilionAngle = txtPavilionAngle->text();
    input.starPercent = txtStarPercent->text();
    input.lowerHalfPercent = txtLowerHalfPercent->text();
    input.girdleThicknessPercent = txtGirdleThicknessPercent->text();
    input.girdleVisible = numCurGirdleVisible;
    input.girdle2 = numCurGirdle2;
    input.girdle2Text = txtGirdle2->text();
    for (int i = 0; i < kGirdleThicknessCount; ++i)
        input.girdleThickness[static_cast<std::size_t>(i)] = appshell::IsChecked(chkGirdle[i]);
    input.bulgePresent = numCurBulgePresent;
    // The conversions to int16_t lose nothing, since the slider ranges end at 10, 6 and 30.
    input.girdleSlider = static_cast<int16_t>(HScrollGirdle->value());
    input.bulgeSlider = static_cast<int16_t>(HScrollBulge->value());
    input.curvatureSlider = static_cast<int16_t>(HScrollCurvature->value());
    input.reference = txtReference->text();
    return input;
}

// Copies curGem into the form. Filling a widget can run its handler, so the order counts: the
// weight method is chosen while the measurement boxes are still empty, and the stored total is
// written near the end, after the handlers that overwrite it.
void frmGemWeight::LoadData()
{
    using appraisaldb::curGem;
    // Keeps btnWeight_Click from moving the focus while the stored method is being chosen.
    loading_ = true;
    numCurWeightMethod = numCurMounted = numCurActualEstimated = -1;
    numCurGirdleVisible = numCurGirdle2 = numCurBulgePresent = -1;
    // The argument means hide. The measurements stay out of sight until a weighing method is
    // chosen, whether from the record just below or by the user.
    ShowSpecifications(true);

    // Heading.
    frmGemPic* pictures = GemPicForm();
    if (pictures)
        ShowPicture(picStone, pictures->GemPic, curGem.numStone, StoneKindPictureFile(curGem.numStone));
    lblStone->setText(curGem.txtStone);
    if (pictures)
        ShowPicture(picShape, pictures->GemShp, curGem.numShape, ShapePictureFile(curGem.numShape));
    lblShape->setText(curGem.txtShape);
    const bool diamond = IsDiamond(curGem.numStone);
    // A coloured stone shows its cutting method in the heading and has no use for the diamond
    // proportions; for a diamond it is the other way round.
    if (!diamond) {
        if (pictures && curGem.numCutMethod >= 0)
            ShowPicture(picCutMethod, pictures->GemCut, curGem.numCutMethod, CutMethodPictureFile(curGem.numCutMethod));
        lblCutMethod->setText(curGem.txtCutMethod);
        fraTablePercent->hide();
    } else {
        picCutMethod->hide();
        lblCutMethod->hide();
    }

    // setText sends no signal when the text stays the same, which happens with an empty quantity
    // in a new form. The handler is then called directly.
    if (txtQuantity->text() == curGem.txtQuantity)
        txtQuantity_Change(); // the girdle frame follows the stone kind all the same
    else
        txtQuantity->setText(curGem.txtQuantity);
    if (curGem.numMounted_Unmounted >= 0)
        btnMountedUnmounted->choose(curGem.numMounted_Unmounted);
    // Taken over before the check for a matching option, so a stored code that no option carries
    // is still equal to the record and does not count as an edit in IsDataChanged.
    numCurWeightMethod = curGem.numType_Of_Weight;
    if (numCurWeightMethod >= 0 && btnWeight->contains(numCurWeightMethod))
        btnWeight->choose(numCurWeightMethod);
    // No estimate is offered for these shapes and cuts or for the custom stone. If the record
    // still holds a computed weight, the choice is withdrawn; numCurWeightMethod then differs from
    // the stored method, and IsDataChanged reports a change.
    if (IsShape18Or19OrCut(curGem.numShape, curGem.numCutMethod) || curGem.numStone == kCustomStone) {
        btnWeight->option(kComputedWeight)->setEnabled(false);
        if (numCurWeightMethod == kComputedWeight) {
            btnWeight->clear();
            numCurWeightMethod = -1;
        }
    }
    txtGivenStoneWeight->setText(curGem.txtStone_Weight);
    txtGivenTotalWeight->setText(curGem.txtTotal_Weight);
    // Shown from the stored number, because SaveData clears txtStone_Weight for a computed weight.
    // The estimate is not worked out again at this point, when the measurement boxes are not yet
    // filled.
    if (curGem.numType_Of_Weight == kComputedWeight)
        txtComputedWeight->setText(
            appshell::FormatByPrecision(curGem.numStone_Weight, settings::numCaratDisplayFactor));
    if (curGem.numActual_Estimated >= 0)
        btnActualEstimated->choose(curGem.numActual_Estimated);

    txtLength->setText(curGem.txtLength);
    txtWidth->setText(curGem.txtWidth);
    txtWidth2->setText(curGem.txtWidth2);
    // The captions depend on the shape: entries 1 and 2 for round stones, 3 and 4 for others, and
    // 3, 7 and 8 where a second width is measured. Entry 5 names the depth for each of them.
    if (IsRoundShape(curGem.numShape)) {
        lblLength->setText(ScreenLabel(1));
        lblWidth->setText(ScreenLabel(2));
        cmdDepth->show();
    } else {
        lblLength->setText(ScreenLabel(3));
        if (IsShape7(curGem.numShape)) {
            lblWidth->setText(ScreenLabel(7));
            lblWidth2->setText(ScreenLabel(8));
            lblWidth2->show();
            txtWidth2->show();
            lblMm2->show();
        } else {
            lblWidth->setText(ScreenLabel(4));
        }
    }
    txtDepth->setText(curGem.txtDepth);
    lblDepth->setText(ScreenLabel(5));

    txtTable->setText(curGem.txtTable);
    txtTablePercent->setText(curGem.txtTable_Percent);
    txtPavilionDepth->setText(curGem.txtPavilion_Depth);
    txtPavilionDepthPercent->setText(curGem.txtPavilion_Depth_Percent);
    txtPavilionAngle->setText(curGem.txtPavilion_Angle);
    txtCrownHeight->setText(curGem.txtCrown_Height);
    txtCrownHeightPercent->setText(curGem.txtCrown_Height_Percent);
    txtCrownAngle->setText(curGem.txtCrown_Angle);
    txtStarPercent->setText(curGem.txtStar_Percent);
    txtGirdleThicknessPercent->setText(curGem.txtGirdle_Thickness_Percent);
    txtLowerHalfPercent->setText(curGem.txtLowerHalf_Percent);

    HScrollGirdle->setMaximum(10);
    // A negative value means that none was stored, and the slider then keeps its position at 0.
    if (curGem.numGirdle >= 0)
        HScrollGirdle->setValue(curGem.numGirdle);
    if (diamond)
        HScrollGirdle_Change(); // the caption shows for 0 too
    if (curGem.numGirdleVisible >= 0 && btnGirdleVisible->contains(curGem.numGirdleVisible))
        btnGirdleVisible->choose(curGem.numGirdleVisible);
    if (curGem.numGirdle2 >= 0 && btnGirdle2->contains(curGem.numGirdle2)) {
        btnGirdle2->choose(curGem.numGirdle2);
        // The stored text goes into the box just for the "other" option. For the remaining options
        // it is the option's own caption and would be out of place there.
        if (platform::ui::Tag(btnGirdle2->option(curGem.numGirdle2)) == QLatin1String("other"))
            txtGirdle2->setText(curGem.txtGirdle2);
    }
    for (int i = 0; i < kGirdleThicknessCount; ++i)
        platform::ui::SetCheckValue(chkGirdle[i],
                                    appshell::IsNonZero(curGem.arrGirdles[static_cast<std::size_t>(i)].num));

    HScrollBulge->setMaximum(6);
    if (curGem.numBulge >= 0)
        HScrollBulge->setValue(curGem.numBulge);
    if (!diamond)
        HScrollBulge_Change();
    // The bulge frame is for coloured stones, while txtQuantity_Change shows the girdle frame for
    // diamonds, so one of the two takes the space on the right.
    fraBulge->setVisible(!diamond);
    if (curGem.numBulgePresent >= 0 && btnPresent->contains(curGem.numBulgePresent))
        btnPresent->choose(curGem.numBulgePresent);
    txtReference->setText(curGem.txtReference);

    // Without a stored curvature the slider starts at 26, which reads .0026.
    HScrollCurvature->setValue(curGem.numCurvature < 0 ? 26 : curGem.numCurvature);
    // Called directly because a stored 23 equals the slider's starting position, in which case
    // setValue sends no signal and the caption would stay empty.
    HScrollCurvature_Change();
    fraCurvature->setVisible(IsCutCode1Or9(curGem.numCutMethod));

    // Replaces what the handlers wrote while the form was being filled, when a computed total
    // could not yet rest on the measurements. Without a positive stored total the text from the
    // handlers stays.
    if (curGem.numTotal_Weight > 0)
        txtTotalWeight->setText(appshell::FormatByPrecision(curGem.numTotal_Weight, settings::numCaratDisplayFactor));
    FitToContents(); // the frames of this stone kind are settled now
    loading_ = false;
}

// Moves the shared unit label and the actual or estimated panel to the row of the chosen method.
// Both are taken out of the grid before being added again, so that neither is listed in two cells.
// The unit is shown here, while the panel's visibility is left to the caller, because the computed
// method hides it.
void frmGemWeight::PlaceWeightLabels(int row)
{
    weightGrid_->removeWidget(lblWeight);
    weightGrid_->addWidget(lblWeight, row, 2);
    lblWeight->show();
    weightGrid_->removeWidget(fraActualEstimated);
    weightGrid_->addWidget(fraActualEstimated, row, 4);
}

// Shows the fields of the chosen method and hides those of the others. Hidden boxes keep their
// contents, so switching back brings the earlier entry into view; IsDataChanged and SaveData
// therefore look at the method first and ignore weight boxes that do not belong to it.
void frmGemWeight::btnWeight_Click(int16_t index)
{
    numCurWeightMethod = index;
    QWidget* focus = nullptr;
    switch (index) {
    case kGivenStoneWeight:
        txtGivenStoneWeight->show();
        fraActualEstimated->show();
        lblTotalWeight->show();
        txtTotalWeight->show();
        txtGivenTotalWeight->hide();
        txtComputedWeight->hide();
        cmdCompute->hide();
        ShowSpecifications(false);
        PlaceWeightLabels(0);
        focus = txtGivenStoneWeight;
        break;
    case kGivenTotalWeight:
        txtGivenTotalWeight->show();
        fraActualEstimated->show();
        lblTotalWeight->hide();
        txtTotalWeight->hide();
        txtGivenStoneWeight->hide();
        txtComputedWeight->hide();
        cmdCompute->hide();
        // A total for several stones says nothing about a single one, so the measurements are
        // hidden; SaveData clears them in the record for this method.
        ShowSpecifications(true);
        PlaceWeightLabels(1);
        focus = txtGivenTotalWeight;
        break;
    case kComputedWeight:
        txtComputedWeight->show();
        cmdCompute->show();
        lblTotalWeight->show();
        txtTotalWeight->show();
        // A computed weight is an estimate by nature, so there is no choice between actual and
        // estimated to make.
        fraActualEstimated->hide();
        txtGivenStoneWeight->hide();
        txtGivenTotalWeight->hide();
        ShowSpecifications(false);
        PlaceWeightLabels(2);
        focus = txtLength;
        break;
    default:
        for (QWidget* hidden :
             std::initializer_list<QWidget*>{txtGivenStoneWeight, txtGivenTotalWeight, txtComputedWeight, cmdCompute,
                                             fraActualEstimated, lblTotalWeight, txtTotalWeight, lblWeight})
            hidden->hide();
        // Measurements may be recorded without a weight. SaveData likewise zeroes the weights for
        // this method and keeps the measurements.
        ShowSpecifications(false);
        break;
    }
    // While loading the window is not shown yet: the focus is left alone.
    if (!loading_ && focus && focus->isVisibleTo(this))
        focus->setFocus();
    // The total depends on the method, so it is worked out again once numCurWeightMethod holds the
    // new one. For the computed method this can also fill in an empty depth.
    txtTotalWeight->setText(FormatTotalWeight());
}

// Note the sense of the argument: true hides the measurements. The form is resized afterwards
// because their frame does not keep its room while hidden.
void frmGemWeight::ShowSpecifications(bool hide)
{
    fraDimensions->setVisible(!hide);
    FitToContents();
}

void frmGemWeight::FitToContents()
{
    // Fixed size: the form ends below its buttons, with or without the specifications.
    FixSizeToLayout();
    // Centring follows the new size, and is left out when the form has no sub window or that
    // window is not in its normal state.
    if (subWindow() && windowStateValue() == platform::ui::WindowState::Normal)
        appshell::CenterChildForm(this);
}

void frmGemWeight::btnMountedUnmounted_Click(int16_t index)
{
    numCurMounted = index;
}

void frmGemWeight::btnActualEstimated_Click(int16_t index)
{
    numCurActualEstimated = index;
}

// The adjustment slider shows for any index but 0, so it appears as soon as the bulge is marked as
// visible.
void frmGemWeight::btnPresent_Click(int16_t index)
{
    numCurBulgePresent = index;
    fraBulgePresent->setVisible(index != 0);
}

void frmGemWeight::btnGirdleVisible_Click(int16_t index)
{
    numCurGirdleVisible = index;
    fraGirdleText->setVisible(index > 0);
}

// A double click on the option already held takes the choice back to -1, something a single click
// on an option cannot do. The description is then hidden as for "Not Visible", but the record
// keeps -1 and 0 apart.
void frmGemWeight::btnGirdleVisible_DblClick(int16_t index)
{
    if (index == numCurGirdleVisible) {
        numCurGirdleVisible = -1;
        btnGirdleVisible->clear();
    } else {
        numCurGirdleVisible = index;
    }
    fraGirdleText->setVisible(numCurGirdleVisible > 0);
}

void frmGemWeight::btnGirdle2_Click(int16_t index)
{
    // The group's toggle routine has chosen or cleared the option and shown or hidden txtGirdle2.
    (void)index;
}

void frmGemWeight::btnGirdle2_DblClick(int16_t index)
{
    (void)index;
}

void frmGemWeight::HScrollGirdle_Change()
{
    lblGirdle->setText(SliderPercent(HScrollGirdle->value()));
}

void frmGemWeight::HScrollBulge_Change()
{
    lblBulge->setText(SliderPercent(HScrollBulge->value()));
}

void frmGemWeight::HScrollCurvature_Change()
{
    // "#.0000": 26 reads .0026.
    QString text = QString::number(HScrollCurvature->value() / 10000.0, 'f', 4);
    // QString::number writes a point and a leading zero whatever the locale. 26 gives "0.0026",
    // the zero is cut to leave ".0026", and with a decimal comma the caption becomes ",0026".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    lblCurvature->setText(text.replace(QLatin1Char('.'), appshell::DecimalSeparator()));
}

// Besides the total, this sets whether the girdle frame shows. LoadData has no other statement for
// that, so it makes sure this handler runs once even when the quantity is unchanged.
void frmGemWeight::txtQuantity_Change()
{
    fraGirdle->setVisible(IsDiamond(appraisaldb::curGem.numStone));
    txtTotalWeight->setText(FormatTotalWeight());
}

void frmGemWeight::txtGivenStoneWeight_Change()
{
    txtTotalWeight->setText(FormatTotalWeight());
}

// Works out the weight of one stone from the form and may write an estimated depth into txtDepth
// on the way. The estimate comes before Input is called, so that the snapshot already holds it.
float frmGemWeight::ComputeStoneWeight()
{
    if (ParseLocaleNumber(txtDepth->text()) == 0.0f)
        cmdDepth_Click();
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // arguments, and not the function of the namespace.
    return stones::ComputeStoneWeight(Input(), settings::numDepthFactor);
}

QString frmGemWeight::FormatTotalWeight()
{
    // The computed weight estimates an empty depth into its box first.
    if (numCurWeightMethod == kComputedWeight && ParseLocaleNumber(txtDepth->text()) == 0.0f)
        cmdDepth_Click();
    return stones::FormatTotalWeight(Input(), settings::numDepthFactor);
}

void frmGemWeight::cmdCompute_Click()
{
    // The result is for display. SaveData calculates again when the step is left, so a measurement
    // changed after this click still counts.
    const float weight = ComputeStoneWeight();
    if (weight > 0.0f) {
        txtComputedWeight->setText(appshell::FormatByPrecision(weight, settings::numCaratDisplayFactor));
        txtTotalWeight->setText(FormatTotalWeight());
    } else {
        // A weight of 0 or less means that the measurements do not suffice. The earlier estimate
        // is left on screen and the user is sent to the first measurement.
        appshell::ShowWarning(QStringLiteral("Cmp1"), QString());
        SetFocusTo(QStringLiteral("txtLength"));
    }
}

// Estimates the depth from length, width and the depth factor of the settings. It gives no message
// on failure because it also runs unasked, from ComputeStoneWeight and FormatTotalWeight; a result
// that is not positive leaves the box as it was.
void frmGemWeight::cmdDepth_Click()
{
    const float depth = EstimateDepth(txtLength->text(), txtWidth->text(), settings::numDepthFactor);
    if (depth > 0.0f)
        txtDepth->setText(appshell::FormatTenths(depth));
}

// Common ending of the proportion buttons: a value goes into the box in tenths, while an empty
// optional leaves the box alone and shows the warning that belongs to the key.
void frmGemWeight::ShowEstimate(QLineEdit* box, const std::optional<float>& value, const QString& key)
{
    if (value)
        box->setText(appshell::FormatTenths(*value));
    else
        appshell::ShowWarning(key, QString());
}

void frmGemWeight::cmdTable_Click()
{
    // The table estimate is given the shape as well, unlike the crown height and the pavilion
    // depth, which share EstimateHeightPercent.
    ShowEstimate(
        txtTablePercent,
        EstimateTablePercent(appraisaldb::curGem.numShape, txtLength->text(), txtWidth->text(), txtTable->text()),
        QStringLiteral("Tbl1"));
}

void frmGemWeight::cmdCrownHeight_Click()
{
    ShowEstimate(txtCrownHeightPercent,
                 EstimateHeightPercent(txtLength->text(), txtWidth->text(), txtCrownHeight->text()),
                 QStringLiteral("Crn1"));
}

void frmGemWeight::cmdPavilionDepth_Click()
{
    ShowEstimate(txtPavilionDepthPercent,
                 EstimateHeightPercent(txtLength->text(), txtWidth->text(), txtPavilionDepth->text()),
                 QStringLiteral("Pav1"));
}

// The angle functions take parsed numbers instead of texts and answer in radians. AngleDegrees
// turns that into the optional value that ShowEstimate expects, and an empty one leads to the
// warning.
void frmGemWeight::cmdCrownAngle_Click()
{
    const float radians =
        EstimateCrownAngle(ParseLocaleNumber(txtLength->text()), ParseLocaleNumber(txtWidth->text()),
                           ParseLocaleNumber(txtTable->text()), ParseLocaleNumber(txtCrownHeight->text()));
    ShowEstimate(txtCrownAngle, AngleDegrees(radians), QStringLiteral("AngC"));
}

// Works like the crown angle but without the table, which this estimate does not take.
void frmGemWeight::cmdPavilionAngle_Click()
{
    const float radians =
        EstimatePavilionAngle(ParseLocaleNumber(txtLength->text()), ParseLocaleNumber(txtWidth->text()),
                              ParseLocaleNumber(txtPavilionDepth->text()));
    ShowEstimate(txtPavilionAngle, AngleDegrees(radians), QStringLiteral("AngP"));
}

// Runs the checks on a snapshot that they may alter, then copies the altered values back to the
// form. Next must call this before SaveData, which reads the boxes and not the snapshot. On
// failure the focus goes to the control the checks name.
bool frmGemWeight::ValidateData()
{
    WeightStepInput input = Input();
    const CheckResult result = stones::ValidateData(input);
    // The widths put in order and the estimate mark stay, whether or not the checks passed.
    txtLength->setText(input.length);
    txtWidth->setText(input.width);
    txtWidth2->setText(input.width2);
    // SaveData stores this code together with the caption of the option that carries it.
    numCurActualEstimated = input.actualEstimated;
    if (!result.passed)
        SetFocusTo(result.focus);
    return result.passed;
}

// Tells whether the form differs from curGem and stops at the first difference. Texts are compared
// as typed, so 1.5 against 1.50 counts as a change. What the chosen method or stone kind hides is
// mostly passed over. Next uses the answer to decide about saving, Cancel to decide about asking.
bool frmGemWeight::IsDataChanged() const
{
    const appraisaldb::GemRecord& gem = appraisaldb::curGem;
    if (txtQuantity->text() != gem.txtQuantity || numCurMounted != gem.numMounted_Unmounted ||
        numCurWeightMethod != gem.numType_Of_Weight)
        return true;
    // Just the weight box of the chosen method is compared; the other may still hold an entry from
    // before a switch.
    if (numCurWeightMethod == kGivenStoneWeight && txtGivenStoneWeight->text() != gem.txtStone_Weight)
        return true;
    if (numCurWeightMethod == kGivenTotalWeight && txtGivenTotalWeight->text() != gem.txtTotal_Weight)
        return true;
    // A corrected kind, shape or measurement must not keep the old estimate.
    if (numCurWeightMethod == kComputedWeight &&
        stones::ComputeStoneWeight(Input(), settings::numDepthFactor) != gem.numStone_Weight)
        return true;
    if (numCurActualEstimated != gem.numActual_Estimated)
        return true;
    // With a total weight alone the measurements are hidden and cleared on saving, so leftovers in
    // their boxes are not a change.
    if (numCurWeightMethod == kGivenTotalWeight)
        return false;

    const std::pair<const QLineEdit*, const QString*> texts[] = {
        {txtLength, &gem.txtLength},
        {txtWidth, &gem.txtWidth},
        {txtWidth2, &gem.txtWidth2},
        {txtDepth, &gem.txtDepth},
        {txtTable, &gem.txtTable},
        {txtTablePercent, &gem.txtTable_Percent},
        {txtPavilionAngle, &gem.txtPavilion_Angle},
        {txtPavilionDepth, &gem.txtPavilion_Depth},
        {txtPavilionDepthPercent, &gem.txtPavilion_Depth_Percent},
        {txtCrownAngle, &gem.txtCrown_Angle},
        {txtCrownHeight, &gem.txtCrown_Height},
        {txtCrownHeightPercent, &gem.txtCrown_Height_Percent},
        {txtStarPercent, &gem.txtStar_Percent},
        {txtGirdleThicknessPercent, &gem.txtGirdle_Thickness_Percent},
        {txtLowerHalfPercent, &gem.txtLowerHalf_Percent},
    };
    for (const auto& [box, stored] : texts) {
        if (box->text() != *stored)
            return true;
    }
    // With -1 stored there is nothing to compare; the slider has no such position, and its place
    // at 0 would otherwise look like an edit.
    if (gem.numGirdle >= 0 && HScrollGirdle->value() != gem.numGirdle)
        return true;
    if (IsDiamond(gem.numStone)) {
        if (numCurGirdleVisible != gem.numGirdleVisible || numCurGirdle2 != gem.numGirdle2)
            return true;
        // The free text counts just while "other" is chosen. For a named option the record holds
        // the caption, which txtGirdle2 does not contain.
        if (numCurGirdle2 >= 0 && platform::ui::Tag(btnGirdle2->option(numCurGirdle2)) == QLatin1String("other") &&
            txtGirdle2->text() != gem.txtGirdle2)
            return true;
        for (int i = 0; i < kGirdleThicknessCount; ++i) {
            if (appshell::IsChecked(chkGirdle[i]) != FlagIsSet(gem.arrGirdles[static_cast<std::size_t>(i)].num))
                return true;
        }
    }
    if (gem.numBulge >= 0 && HScrollBulge->value() != gem.numBulge)
        return true;
    // Compared for coloured stones alone, since a diamond does not show the bulge frame.
    if (!IsDiamond(gem.numStone) && numCurBulgePresent != gem.numBulgePresent)
        return true;
    if (gem.numCurvature >= 0 && HScrollCurvature->value() != gem.numCurvature)
        return true;
    return txtReference->text() != gem.txtReference;
}

// Writes the form into curGem, mostly as pairs of the typed text and its number, and has each
// branch reset what does not apply so that nothing of an earlier choice survives. ValidateData is
// expected to have passed before.
void frmGemWeight::SaveData()
{
    appraisaldb::GemRecord& gem = appraisaldb::curGem;
    // Rounds to a whole number with halves going to the even neighbour, so 2.5 becomes 2 and 3.5
    // becomes 4. Where CInt has no int16_t to give, -1 is stored.
    const auto whole = [](float value) {
        return platform::basic::CInt(platform::basic::RoundHalfEven(value)).value_or(int16_t{-1});
    };
    // Set ahead of the weights, because the totals below multiply by it.
    gem.numQuantity = whole(QuantityValue(txtQuantity->text()));
    gem.txtQuantity = txtQuantity->text();
    gem.numMounted_Unmounted = numCurMounted;
    gem.txtMounted_Unmounted = OptionCaption(btnMountedUnmounted, numCurMounted);
    gem.numType_Of_Weight = numCurWeightMethod;
    gem.txtType_Of_Weight = OptionCaption(btnWeight, numCurWeightMethod);

    switch (numCurWeightMethod) {
    case kGivenStoneWeight:
        gem.txtStone_Weight = txtGivenStoneWeight->text();
        gem.numStone_Weight = ParseLocaleNumber(gem.txtStone_Weight);
        // The weight texts hold what was typed. A total that was calculated is kept as a number
        // and its text is emptied: 3 stones of 0.25 carats give a total of 0.75.
        gem.txtTotal_Weight.clear();
        gem.numTotal_Weight = appshell::RoundToPrecision(static_cast<float>(gem.numQuantity) * gem.numStone_Weight,
                                                         settings::numCaratRoundingFactor);
        break;
    case kGivenTotalWeight:
        gem.txtStone_Weight.clear();
        // The weight of one stone is unknown here, and 0 stands for that.
        gem.numStone_Weight = 0;
        gem.txtTotal_Weight = txtGivenTotalWeight->text();
        gem.numTotal_Weight = ParseLocaleNumber(gem.txtTotal_Weight);
        break;
    case kComputedWeight:
        gem.txtStone_Weight.clear();
        // Has to come before the measurements are copied further down, since it may put an
        // estimated depth into txtDepth; the record then gets the depth that the weight was
        // calculated with.
        gem.numStone_Weight = ComputeStoneWeight();
        gem.txtTotal_Weight.clear();
        gem.numTotal_Weight = appshell::RoundToPrecision(static_cast<float>(gem.numQuantity) * gem.numStone_Weight,
                                                         settings::numCaratRoundingFactor);
        break;
    default:
        gem.txtStone_Weight.clear();
        gem.numStone_Weight = 0;
        gem.txtTotal_Weight.clear();
        gem.numTotal_Weight = 0;
        break;
    }
    gem.numActual_Estimated = numCurActualEstimated;
    gem.txtActual_Estimated = OptionCaption(btnActualEstimated, numCurActualEstimated);

    // Ties a box to its text and number in the record. Exactly one of single and whole is set: the
    // loops below test single and otherwise write through whole unchecked, so an entry with
    // neither would write through a null pointer.
    struct Measure {
        const QLineEdit* box;
        QString* text;
        float* single;
        int16_t* whole;
    };
    const Measure measures[] = {
        {txtLength, &gem.txtLength, &gem.numLength, nullptr},
        {txtWidth, &gem.txtWidth, &gem.numWidth, nullptr},
        {txtWidth2, &gem.txtWidth2, &gem.numWidth2, nullptr},
        {txtDepth, &gem.txtDepth, &gem.numDepth, nullptr},
        {txtTable, &gem.txtTable, nullptr, &gem.numTable},
        {txtTablePercent, &gem.txtTable_Percent, nullptr, &gem.numTable_Percent},
        {txtPavilionDepth, &gem.txtPavilion_Depth, &gem.numPavilion_Depth, nullptr},
        {txtPavilionDepthPercent, &gem.txtPavilion_Depth_Percent, &gem.numPavilion_Depth_Percent, nullptr},
        {txtPavilionAngle, &gem.txtPavilion_Angle, &gem.numPavilion_Angle, nullptr},
        {txtCrownHeight, &gem.txtCrown_Height, &gem.numCrown_Height, nullptr},
        {txtCrownHeightPercent, &gem.txtCrown_Height_Percent, &gem.numCrown_Height_Percent, nullptr},
        {txtCrownAngle, &gem.txtCrown_Angle, &gem.numCrown_Angle, nullptr},
        {txtStarPercent, &gem.txtStar_Percent, nullptr, &gem.numStar_Percent},
        {txtGirdleThicknessPercent, &gem.txtGirdle_Thickness_Percent, &gem.numGirdle_Thickness_Percent, nullptr},
        {txtLowerHalfPercent, &gem.txtLowerHalf_Percent, nullptr, &gem.numLowerHalf_Percent},
    };

    if (numCurWeightMethod == kGivenTotalWeight) {
        // A total weight alone: nothing measured is kept.
        for (const Measure& m : measures) {
            // Here -1 marks a measurement as not recorded, in contrast to the number parsed from a
            // box in the other methods.
            m.text->clear();
            if (m.single)
                *m.single = -1.0f;
            else
                *m.whole = -1;
        }
        gem.numGirdleVisible = -1;
        gem.txtGirdleVisible.clear();
        gem.numGirdle = -1;
        gem.numGirdle2 = -1;
        gem.txtGirdle2.clear();
        for (auto& entry : gem.arrGirdles)
            entry = {kFlagFalse, QString()};
        gem.numBulgePresent = -1;
        gem.txtBulgePresent.clear();
        gem.numBulge = -1;
        gem.numCurvature = -1;
        gem.txtReference.clear();
        // Returning here matters: the code below would copy the hidden boxes and sliders back into
        // the fields just cleared.
        return;
    }

    // The text is stored exactly as typed and the number is parsed from it. For the whole-number
    // targets the text keeps decimals that rounding takes off the number.
    for (const Measure& m : measures) {
        *m.text = m.box->text();
        const float value = ParseLocaleNumber(*m.text);
        if (m.single)
            *m.single = value;
        else
            *m.whole = whole(value);
    }
    gem.numGirdle = static_cast<int16_t>(HScrollGirdle->value());

    if (IsDiamond(gem.numStone)) {
        gem.numGirdleVisible = numCurGirdleVisible;
        gem.txtGirdleVisible = OptionCaption(btnGirdleVisible, numCurGirdleVisible);
        // Covers both "Not Visible" (0) and no choice (-1). The description is dropped in either
        // case, even if options and boxes are still set in the hidden panel.
        if (gem.numGirdleVisible < 1) {
            gem.numGirdle2 = -1;
            gem.txtGirdle2.clear();
            for (auto& entry : gem.arrGirdles)
                entry = {kFlagFalse, QString()};
        } else {
            gem.numGirdle2 = numCurGirdle2;
            // The test for no choice comes first, because there is no option at -1 whose tag could
            // be read.
            if (numCurGirdle2 < 0)
                gem.txtGirdle2.clear();
            else if (platform::ui::Tag(btnGirdle2->option(numCurGirdle2)) == QLatin1String("other"))
                gem.txtGirdle2 = txtGirdle2->text();
            else
                gem.txtGirdle2 = OptionCaption(btnGirdle2, numCurGirdle2);
            // Every entry is written, ticked or not, so a thickness unticked since the last save
            // loses its flag and its caption.
            for (int i = 0; i < kGirdleThicknessCount; ++i) {
                const bool ticked = appshell::IsChecked(chkGirdle[i]);
                gem.arrGirdles[static_cast<std::size_t>(i)] = {ticked ? kFlagTrue : kFlagFalse,
                                                               ticked ? chkGirdle[i]->text() : QString()};
            }
        }
    } else {
        // Clears what a diamond may have left behind, in case the stone kind of this record was
        // changed.
        gem.numGirdleVisible = -1;
        gem.txtGirdleVisible.clear();
        gem.numGirdle2 = -1;
        gem.txtGirdle2.clear();
        for (auto& entry : gem.arrGirdles)
            entry = {kFlagFalse, QString()};
    }

    gem.numBulge = static_cast<int16_t>(HScrollBulge->value());
    // A bulge is recorded just when it is marked as visible on a coloured stone; otherwise the
    // code is -1 and the text empty.
    if (!IsDiamond(gem.numStone) && numCurBulgePresent > 0) {
        gem.numBulgePresent = numCurBulgePresent;
        gem.txtBulgePresent = OptionCaption(btnPresent, numCurBulgePresent);
    } else {
        gem.numBulgePresent = -1;
        gem.txtBulgePresent.clear();
    }
    // Stored for the cutting methods whose curvature frame LoadData shows. For the rest the slider
    // was out of sight and its position means nothing.
    gem.numCurvature = IsCutCode1Or9(gem.numCutMethod) ? static_cast<int16_t>(HScrollCurvature->value()) : int16_t{-1};
    gem.txtReference = txtReference->text();
}

// Leaves the step forwards. The checks come first and keep the form open on failure, before the
// pointer changes. The comparison has to precede SaveData, which makes record and form agree; the
// form closes whether or not there was something to save.
void frmGemWeight::cmdOk_Click()
{
    if (!ValidateData())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (IsDataChanged()) {
        // Raised just for a real difference, so paging through an unchanged stone does not mark
        // the data as changed.
        appraisaldb::numDataChanged = kFlagTrue;
        SaveData();
    }
    appshell::CloseFormOK();
}

void frmGemWeight::cmdCancel_Click()
{
    // The question is asked just when something differs; with no change the form closes at once,
    // and a refusal leaves it open.
    if (!IsDataChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

void frmGemWeight::picCalculator_Click()
{
    appshell::StartCalculator();
}

} // namespace stones
