/*
 * Rates the proportions and finish of the current stone, predicts a cut grade from them and
 * records the grade the user marks. The constructor builds the controls; Load then fills them from
 * curGem and keeps the measured rows in rows_. Each press of Estimate clears arrCutRatingCount,
 * rates rows_, which refills the counts and gives a table index, and hands both to the chosen
 * method. A prediction is display only and does not touch the marked grade. numCurCut and
 * numCurPrintCut hold the user's answers, which Next compares with curGem and stores there when
 * they differ.
 */
#include "stones/frmDiaCut.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"
#include "stones/GradeScaleRow.h"
#include "stones/frmGemPic.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace stones {

namespace {

using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::HeightOf;
using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;
using platform::ui::WidthOf;

// Design layout, twips.
constexpr int kMargin = 120;
// The upper positions chain from this one: headings at 720, first row at 720 + 270 = 990, and the
// diagram level with that row. Moving the table moves the diagram and notes with it, but the
// assistant, the cut frame and the buttons have fixed tops and must be kept clear by hand.
constexpr int kTableTop = 720;
constexpr int kRowPitch = 270;
constexpr int kRowHeight = 255;
constexpr int kAttributeLeft = kMargin;
constexpr int kAttributeWidth = 2040;
constexpr int kValueLeft = 2220;
constexpr int kValueWidth = 1500;
constexpr int kRatingLeft = 3780;
constexpr int kRatingWidth = 1260;
constexpr int kRowsTop = kTableTop + kRowPitch;
// Grows by 270 with every row. The four stone facts start 300 below and the last one ends 1365
// below (300 + 3 * 270 + 255), so this value must not pass 6240 - 1365 = 4875 or the facts run
// into the assistant.
constexpr int kRowsBottom = kRowsTop + kCutRowCount * kRowPitch;
constexpr int kDiagramLeft = 5400;
constexpr int kDiagramTop = kRowsTop;
constexpr int kDiagramRight = kDiagramLeft + kCutDiagramWidth;
constexpr int kNotesTop = kDiagramTop + kCutDiagramHeight + 90;
constexpr int kAssistantTop = 6240;
constexpr int kCutFrameTop = 8160;
constexpr int kButtonsTop = 9000;
constexpr int kFormWidth = kDiagramRight + kMargin;
constexpr int kFormHeight = kButtonsTop + 375 + kMargin;

// The parent owns the label and deletes it, as Qt does with child widgets, so the pointers kept in
// the form need no delete. An empty name leaves the object name unset, as for the table headings.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The product is taken before the division because this is integer arithmetic: 3 / 4 on its own
// would be 0, while 11 pixels, say, give 33 / 4 = 8.
QFont SmallFont()
{
    QFont font = platform::ui::ApplicationFont();
    font.setPixelSize(platform::ui::ApplicationFontPixels * 3 / 4);
    return font;
}

// Changes a copy of the label's own palette, so its other colours stay. WindowText is the role a
// QLabel draws its text with.
void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// Creates the controls without any stone data; the cut scale has no cells until LoadData passes it
// the stone's scale. The option handlers are connected here, before Load, so that the choices
// LoadData makes reach the members too.
frmDiaCut::frmDiaCut() : Form(QString::fromLatin1(kFormName))
{
    setCaption(QStringLiteral("VELOR - Cut Grade"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    PlaceAt(NewLabel(this, QStringLiteral("lblSelect"), QStringLiteral("Select Cut Grade for")), kMargin, 240, 1860,
            255);
    picStone = NewLabel(this, QStringLiteral("picStone"));
    PlaceAt(picStone, 2040, 120, 480, 480);
    lblStone = NewLabel(this, QStringLiteral("lblStone"));
    PlaceAt(lblStone, 2640, 240, 2640, 255);
    picShape = NewLabel(this, QStringLiteral("picShape"));
    picShape->setEnabled(false);
    PlaceAt(picShape, kDiagramLeft, 120, 480, 480);
    lblShape = NewLabel(this, QStringLiteral("lblShape"));
    PlaceAt(lblShape, kDiagramLeft + 600, 240, 3000, 255);

    // The attribute table.
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    // All three headings get the value column's width of 1500. The last then ends at 3780 + 1500 =
    // 5280, still short of the diagram at 5400.
    const std::array<std::pair<const char*, int>, 3> headings{
        {{"Attribute", kAttributeLeft}, {"Input Value", kValueLeft}, {"Rating", kRatingLeft}}};
    for (const auto& [caption, left] : headings) {
        QLabel* heading = NewLabel(this, QString(), QString::fromLatin1(caption));
        heading->setFont(bold);
        PlaceAt(heading, left, kTableTop, kValueWidth, kRowHeight);
    }
    const QColor highlight = palette().color(QPalette::Highlight);
    // One number serves as the CutRow value and as the index in all three label arrays. setupRows
    // and RateCutAttributes rely on this to write to the right line.
    for (int r = 0; r < kCutRowCount; ++r) {
        const CutRow row = static_cast<CutRow>(r);
        const int top = kRowsTop + r * kRowPitch;
        QLabel* caption = lblAttribute.add(r, NewLabel(this, QString(), CutRowCaption(row)));
        PlaceAt(caption, kAttributeLeft, top, kAttributeWidth, kRowHeight);
        // The first note under the diagram tells the user that highlighted attributes drive the
        // prediction, so this test has to agree with that text.
        if (IsCutTableRow(row))
            SetTextColour(caption, highlight);
        PlaceAt(lblInputValue.add(r, NewLabel(this, QString())), kValueLeft, top, kValueWidth, kRowHeight);
        PlaceAt(lblRating.add(r, NewLabel(this, QString())), kRatingLeft, top, kRatingWidth, kRowHeight);
    }
    lblRequired = NewLabel(this, QStringLiteral("lblRequired"), QStringLiteral("* Required for estimation"));
    lblRequired->setFont(SmallFont());
    SetTextColour(lblRequired, Qt::red);
    PlaceAt(lblRequired, kRatingLeft - 300, kRowsBottom, kRatingWidth + 300, 210);
    lblRequired->setVisible(false);

    // Pairs each caption with the address of the member that shall hold its value label, so the
    // loop below can create the label and fill the member in one go.
    const std::array<std::pair<const char*, QLabel**>, 4> facts{{{"Fluorescence:", &lblFluorescence},
                                                                 {"Weight:", &lblWeight},
                                                                 {"Clarity:", &lblClarity},
                                                                 {"Color:", &lblColor}}};
    int factTop = kRowsBottom + 300;
    for (const auto& [caption, value] : facts) {
        PlaceAt(NewLabel(this, QString(), QString::fromLatin1(caption)), kAttributeLeft, factTop, 1260, kRowHeight);
        // Dropping the colon turns "Weight:" into the object name "lblWeight", the same as the
        // member's name. A caption without a closing colon would lose a letter here.
        const QString name = QStringLiteral("lbl") + QString::fromLatin1(caption).chopped(1);
        *value = NewLabel(this, name);
        // The width works out to 3600, from 1440 to 5040, which is the right edge of the Rating
        // column.
        PlaceAt(*value, kAttributeLeft + 1320, factTop, kRatingLeft + kRatingWidth - kAttributeLeft - 1320, kRowHeight);
        factTop += kRowPitch;
    }

    // The side view with the measurements over it.
    PlaceAt(NewLabel(this, QStringLiteral("lblDiagram"), QStringLiteral("Side View Diagram")), kDiagramLeft, kTableTop,
            2400, kRowHeight);
    imgCutEstimation = NewLabel(this, QStringLiteral("imgCutEstimation"));
    // Stretches the picture to the label's size, so the measurement positions hold whatever the
    // pixel size of the picture file.
    imgCutEstimation->setScaledContents(true);
    imgCutEstimation->setFrameShape(QFrame::Box);
    PlaceAt(imgCutEstimation, kDiagramLeft, kDiagramTop, kCutDiagramWidth, kCutDiagramHeight);
    // These labels are children of the form and not of the picture, which is why setupRows adds
    // the diagram's corner to their positions. The filled background keeps the lines of the
    // drawing from showing through the text. They stay hidden until setupRows has a text for them.
    for (int16_t i = 0; i < kCutDiagramLabelCount; ++i) {
        QLabel* label = lblCutchart.add(i, NewLabel(this, QString()));
        label->setAutoFillBackground(true);
        label->setVisible(false);
    }
    const std::array<const char*, 2> notes{
        "The highlighted attributes above are used to predict the cut grade . Attributes not provided are assumed "
        "compliant. Most individual ratings and predicted Cut Grade are based on tables published by the GIA for use "
        "by the trade.",
        "The predicted result is only an estimation of the cut grade of a particular diamond and it may differ from a "
        "final cut grade as determined by GIA. It is provided with no guarantee of any kind and should not be "
        "regarded as a valuation or appraisal. For additional information consult with GIA and appropriate "
        "publications."};
    int noteTop = kNotesTop;
    for (int n = 0; n < 2; ++n) {
        QLabel* note = NewLabel(this, QStringLiteral("lblNote_%1").arg(n), QString::fromLatin1(notes[n]));
        note->setFont(SmallFont());
        note->setWordWrap(true);
        // Fixed heights for the wrapped texts: the second note starts 660 below the first and ends
        // 1440 below kNotesTop. A longer text needs a larger number here.
        const int height = n == 0 ? 600 : 780;
        PlaceAt(note, kDiagramLeft, noteTop, kCutDiagramWidth, height);
        noteTop += height + 60;
    }

    // The assistant: four methods, each with its result beside it.
    QFont title = platform::ui::ApplicationFont();
    title.setBold(true);
    title.setPixelSize(platform::ui::ApplicationFontPixels + 2);
    QLabel* assistant = NewLabel(this, QStringLiteral("lblAssistant"), QStringLiteral("Cut Grade Assistant"));
    assistant->setFont(title);
    PlaceAt(assistant, kMargin, kAssistantTop, 3000, 300);
    fraEstimation = new QGroupBox(QStringLiteral("Estimation Method:"), this);
    fraEstimation->setObjectName(QStringLiteral("fraEstimation"));
    PlaceAt(fraEstimation, kMargin, kAssistantTop + 330, kRatingLeft + kRatingWidth - kMargin, 1530);
    btnEstimationMethod = new platform::ui::OptionGroup(QStringLiteral("btnEstimationMethod"),
                                                        platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    // The loop number is the method number everywhere: it picks the caption, is what Click
    // reports, and finds the result label in PredictCutGrade. The row for m = 3 starts at 270 + 3
    // * 285 = 1125 and ends at 1380, within the frame's 1530.
    for (int16_t m = 0; m < kEstimationMethodCount; ++m) {
        auto* option = new QRadioButton(EstimationMethodCaption(m), fraEstimation);
        PlaceAt(option, 120, 270 + m * 285, 2640, kRowHeight);
        btnEstimationMethod->add(option, m);
        QLabel* result = pnlCutEstimation.add(m, NewLabel(fraEstimation, QString()));
        result->setFrameShape(QFrame::Panel);
        result->setFrameShadow(QFrame::Sunken);
        result->setAlignment(Qt::AlignCenter);
        // A child label does not paint its Window colour by itself; without this the lighter
        // colour set below would not show.
        result->setAutoFillBackground(true);
        QPalette colours = result->palette();
        colours.setColor(QPalette::Window, palette().color(QPalette::Disabled, QPalette::WindowText).lighter(170));
        result->setPalette(colours);
        PlaceAt(result, 2880, 270 + m * 285 - 15, 1740, kRowHeight + 30);
    }
    connect(btnEstimationMethod, &platform::ui::OptionGroup::Click, this, [this](int16_t m) { numCurMethod = m; });
    cmdCutEstimation = NewButton(this, QStringLiteral("cmdCutEstimation"), QStringLiteral("Estimate"));
    PlaceAt(cmdCutEstimation, kDiagramLeft, kAssistantTop + 450, 1335, 375);
    QLabel* after = NewLabel(this, QStringLiteral("lblAfter"),
                             QStringLiteral("After final determination, make your selection of Cut grade below."));
    after->setWordWrap(true);
    PlaceAt(after, kDiagramLeft + 1455, kAssistantTop + 390, kCutDiagramWidth - 1455, 510);
    connect(cmdCutEstimation, &QPushButton::clicked, this, &frmDiaCut::cmdCutEstimation_Click);

    // The cut scale and the print choice.
    const int cutWidth = 7080;
    fraCut = new QGroupBox(QStringLiteral("Cut:"), this);
    fraCut->setObjectName(QStringLiteral("fraCut"));
    PlaceAt(fraCut, kMargin, kCutFrameTop, cutWidth, 750);
    lblCut = new GradeScaleRow(QStringLiteral("lblCut"), QStringLiteral("lnCut"), fraCut);
    connect(lblCut, &GradeScaleRow::Click, this, &frmDiaCut::lblCut_Click);
    connect(lblCut, &GradeScaleRow::DblClick, this, &frmDiaCut::lblCut_DblClick);
    fraPrint = new QGroupBox(QStringLiteral("Print Diagram:"), this);
    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    // Takes what the cut frame leaves: it starts at 120 + 7080 + 120 = 7320 and ends at the
    // diagram's right edge. A wider cut frame makes this one narrower.
    PlaceAt(fraPrint, kMargin + cutWidth + 120, kCutFrameTop, kDiagramRight - kMargin - cutWidth - 120, 750);
    btnPrint_Cut = new platform::ui::OptionGroup(QStringLiteral("btnPrint_Cut"),
                                                 platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    // 0 is "Yes" and 1 is "No". LoadData passes curGem.numPrint_Cut_Chart straight to this group,
    // so the order of the options is part of the stored data.
    for (int16_t p = 0; p < 2; ++p) {
        auto* option = new QRadioButton(p == 0 ? QStringLiteral("Yes") : QStringLiteral("No"), fraPrint);
        PlaceAt(option, 240 + p * 1200, 330, 900, kRowHeight);
        btnPrint_Cut->add(option, p);
    }
    connect(btnPrint_Cut, &platform::ui::OptionGroup::Click, this, [this](int16_t p) { numCurPrintCut = p; });

    cmdInstrument = NewButton(this, QStringLiteral("cmdInstrument"), QStringLiteral("&Instruments used..."));
    PlaceAt(cmdInstrument, kMargin, kButtonsTop, 2040, 375);
    cmdCancel = NewButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    // Leaves 90 between the two buttons: this one ends 1425 before the right edge and Next starts
    // 1335 before it.
    PlaceAt(cmdCancel, kDiagramRight - 2 * 1335 - 90, kButtonsTop, 1335, 375);
    cmdOK = NewButton(this, QStringLiteral("cmdOK"), QStringLiteral("&Next >>"));
    PlaceAt(cmdOK, kDiagramRight - 1335, kButtonsTop, 1335, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmDiaCut::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDiaCut::cmdCancel_Click);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmDiaCut::cmdInstrument_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);

    resize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
    setFixedSize(size());
}

void frmDiaCut::Load()
{
    LoadData();
}

// Resets the choices, builds the scale, then marks the stored values on it. LoadCutStep has to
// come first because it can fill in the print choice that is read from curGem further down.
void frmDiaCut::LoadData()
{
    const CutStep step = LoadCutStep(curGem, curJewelry); // a stone without a print choice gets "No"
    numCurPrintCut = -1;
    numCurMethod = kSimpleGiaTables;
    // The cells must exist before markStored can mark one of them.
    lblCut->build(step.scale, WidthOf(fraCut));
    btnEstimationMethod->choose(numCurMethod);

    picStone->setPixmap(GemPicPicture(curGem.numStone));
    lblStone->setText(curGem.txtStone);
    picShape->setPixmap(GemShpPicture(curGem.numShape));
    lblShape->setText(curGem.txtShape);

    // Its Click sets numCurPrintCut, which was put to -1 above, so the member and the button agree
    // from the start.
    btnPrint_Cut->choose(curGem.numPrint_Cut_Chart);
    appshell::LoadPictureFile(
        platform::system::ProgramFile(QStringLiteral("BMPS/") + CutDiagramPictureFile(curGem.numShape)),
        imgCutEstimation);

    numCurCut = step.numCurCut;
    lblCut->markStored(numCurCut);

    // Nothing is written for a weight of zero, so the label created blank does not show a zero as
    // if it had been measured.
    if (curGem.numTotal_Weight > 0)
        lblWeight->setText(appshell::FormatByPrecision(curGem.numTotal_Weight, settings::numCaratDisplayFactor));
    lblClarity->setText(curGem.txtClarity);
    lblColor->setText(curGem.txtColor);
    lblFluorescence->setText(curGem.txtFluorescence);
    setupRows();
}

// Takes the measurements from curGem into rows_ and shows them twice, in the Input Value column
// and over the diagram. The ratings work from rows_, so a later change in curGem has no effect on
// them until this runs again.
void frmDiaCut::setupRows()
{
    rows_ = BuildCutRows(curGem);
    for (int r = 0; r < kCutRowCount; ++r) {
        const CutRowValue& value = rows_.rows[static_cast<size_t>(r)];
        QLabel* shown = lblInputValue[r];
        shown->setText(value.shown);
        // The normal colour is set explicitly too, so a label that was red for a missing value
        // does not stay red once the value is there.
        SetTextColour(shown, value.missing ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    }
    const auto texts = CutDiagramTexts(rows_);
    for (int16_t i = 0; i < kCutDiagramLabelCount; ++i) {
        QLabel* label = lblCutchart[i];
        label->setText(texts[static_cast<size_t>(i)].text);
        label->adjustSize();
        const TwipsPoint corner = CutDiagramLabelCorner(i);
        // The corner is relative to the diagram. A corner of (100, 50) lands at 5400 + 100 = 5500
        // and 990 + 50 = 1040 twips on the form.
        label->move(TwipsToPixels(kDiagramLeft + corner.x), TwipsToPixels(kDiagramTop + corner.y));
        label->setVisible(texts[static_cast<size_t>(i)].shown);
        label->raise();
    }
}

// Writes a rating for every row and adds the tallies to arrCutRatingCount. The caller must clear
// that array first, since the counts are added to what is there.
int16_t frmDiaCut::RateCutAttributes()
{
    // The namespace is needed: the member of the same name hides the free function, which does the
    // actual rating.
    const CutRatingResult result = stones::RateCutAttributes(rows_);
    for (int r = 0; r < kCutRowCount; ++r) {
        const CutRow row = static_cast<CutRow>(r);
        lblRating[r]->setText(CutRatingName(result.rating(row)));
        SetTextColour(lblRating[r], result.requiredMissing(row) ? QColor(Qt::red) : QColor(Qt::black));
    }
    for (int i = 0; i < kCutRatingCount; ++i)
        arrCutRatingCount[static_cast<size_t>(i)] += result.counts[static_cast<size_t>(i)];
    if (result.anyRequiredMissing())
        lblRequired->setVisible(true);
    return result.index;
}

// Works from the tallies in arrCutRatingCount as well as from index, so RateCutAttributes has to
// run before it. A problem with the table file brings a warning, and the returned grade is still
// shown.
void frmDiaCut::PredictCutGrade(int16_t method, int16_t index)
{
    const QString path = CutTablePath();
    const CutPrediction prediction = stones::PredictCutGrade(method, index, arrCutRatingCount, path);
    if (prediction.tableProblem())
        WarnCutTableProblem(prediction.table, path);
    // Writes beside the chosen method alone. Results of methods tried earlier stay visible, so the
    // user can compare them.
    if (QLabel* result = pnlCutEstimation[method])
        result->setText(CutRatingName(prediction.grade));
}

// Clearing comes first, or a second press would double the tallies: three ratings of one kind
// would count as six.
void frmDiaCut::cmdCutEstimation_Click()
{
    arrCutRatingCount.fill(0);
    const int16_t index = RateCutAttributes();
    PredictCutGrade(numCurMethod, index);
}

// numCurCut follows the scale only when the row accepts the choice, so the member and the marked
// cell stay in step.
void frmDiaCut::lblCut_Click(int16_t index)
{
    if (lblCut->choose(index))
        numCurCut = lblCut->current();
}

// Takes the grade back. With -1 in numCurCut, Next asks for confirmation as for a stone that was
// not graded.
void frmDiaCut::lblCut_DblClick(int16_t)
{
    lblCut->clearChoice();
    numCurCut = -1;
}

// Fills just the two answers into a fresh CutStep and leaves its scale at the default, as the
// comparison concerns the answers.
bool frmDiaCut::IsDataChanged()
{
    CutStep step;
    step.numCurCut = numCurCut;
    step.numCurPrintCut = numCurPrintCut;
    return IsCutStepChanged(step, curGem);
}

// Cell 0 is a valid grade, hence the test for >= 0. Without a grade the user may still go on by
// answering yes.
bool frmDiaCut::ValidateData()
{
    if (numCurCut >= 0)
        return true;
    return appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Cut1")));
}

// Stores the height and label font size of the diagram along with the answers. The height is
// narrowed to 16 bits, so it must not exceed 32767.
void frmDiaCut::SaveData()
{
    CutStep step;
    step.numCurCut = numCurCut;
    step.numCurPrintCut = numCurPrintCut;
    // The labels are in the window font of 8.25 points, stored as its whole points.
    StoreCutStep(step, curGem, static_cast<int16_t>(HeightOf(imgCutEstimation)), kCutDiagramFontSize);
}

// Validation may open a dialog, so it runs before the pointer turns to an hourglass. A refusal
// leaves the form open with nothing stored.
void frmDiaCut::cmdOK_Click()
{
    if (!ValidateData())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison must precede SaveData, which writes the same values to curGem. Unchanged data
    // leaves numDataChanged as it was.
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        SaveData();
    }
    appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
}

// The question appears only when there is something to lose; answering no keeps the form open.
void frmDiaCut::cmdCancel_Click()
{
    if (!IsDataChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

// Neither validates nor stores: the answers stay in the form's members and curGem is left as it
// was.
void frmDiaCut::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

} // namespace stones
