/*
 * Builds and fills the upper, summary part of the price step for stones, metals, pearls, other
 * items and watches. Each constructor hands its global current record to RecordPriceForm, which
 * reads and writes the price block there, and then adds empty labels to the heading and summary
 * rows laid out by PriceForm. FillSummary later copies the record's texts into those labels, so it
 * can run again whenever the record has changed. Stones and metals also override Basis to supply a
 * total weight; the other kinds keep the inherited one, which passes -1 in its place.
 */
#include "items/PriceForms.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/ui/Controls.h"
#include "settings/values/SettingsValues.h"
#include "stones/frmGemPic.h"
#include "workflow/navigation/StepChains.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace items {

namespace {

using appraisaldb::curGem;
using appraisaldb::curMetal;
using appraisaldb::curMisc;
using appraisaldb::curPearl;
using appraisaldb::curWatch;

// Returns the same label it names, so creating, naming and storing a control fit in one
// assignment.
QLabel* Named(QLabel* label, const QString& name)
{
    label->setObjectName(name);
    return label;
}

// The catalogue's picture of entry index of one of its arrays; none when the catalogue is not loaded.
QPixmap CataloguePicture(const platform::ui::ControlArray<QLabel> stones::frmGemPic::*array, int index)
{
    // With no catalogue or a negative index the array is not touched, and the null pixmap returned
    // makes ShowPicture hide its label.
    const stones::frmGemPic* catalogue = stones::GemPicForm();
    if (!catalogue || index < 0) {
        return {};
    }
    // The pointer to member picks the array, so one function serves stones, shapes and cutting
    // methods alike. An index without a label also gives a null pixmap.
    const QLabel* picture = (catalogue->*array)[index];
    return picture ? picture->pixmap() : QPixmap();
}

// Hiding an empty picture label frees its place in the heading row, so the text beside it moves
// up. Setting the pixmap even when null drops the picture of the record shown before.
void ShowPicture(QLabel* target, const QPixmap& picture)
{
    target->setPixmap(picture);
    target->setVisible(!picture.isNull());
}

} // namespace

// ---- frmGemPrice ----

frmGemPrice::frmGemPrice()
    : RecordPriceForm(kFormName, PriceKind::Stone, QStringLiteral("VELOR - Stone Price/Value"), curGem)
{
    picStone = Named(new QLabel(this), QStringLiteral("picStone"));
    lblStone = Named(new QLabel(this), QStringLiteral("lblStone"));
    picShape = Named(new QLabel(this), QStringLiteral("picShape"));
    lblShape = Named(new QLabel(this), QStringLiteral("lblShape"));
    picCutMethod = Named(new QLabel(this), QStringLiteral("picCutMethod"));
    lblCutMethod = Named(new QLabel(this), QStringLiteral("lblCutMethod"));
    headingRow->addWidget(picStone);
    headingRow->addWidget(lblStone);
    headingRow->addSpacing(8);
    headingRow->addWidget(picShape);
    headingRow->addWidget(lblShape);
    headingRow->addSpacing(8);
    headingRow->addWidget(picCutMethod);
    headingRow->addWidget(lblCutMethod);
    // The stretch comes last, so it takes the spare width and keeps the three picture and text
    // pairs together at the left.
    headingRow->addStretch(1);

    lblQuantity = AddSummaryRow(QStringLiteral("lblQuantity"), QStringLiteral("Number of stones of this type"));
    // The caption starts empty because it depends on the record: FillSummary sets it to the
    // stone's type of weight.
    lblWeight = AddSummaryRow(QStringLiteral("lblWeight"), QString());
    // AddSummaryRow returns just the value label, so the caption label is looked up by object
    // name: the value's name followed by "Caption". Renaming the row would leave this pointer
    // null.
    lblWeightCaption = findChild<QLabel*>(QStringLiteral("lblWeightCaption"));
    // Must be read before the next AddSummaryRow call, while the weight row is still the last one.
    // The total then shares that row, in columns 2 and 3.
    const int weightRow = summaryRows->rowCount() - 1;
    lblTotalWeight = Named(new QLabel(QStringLiteral("Total"), this), QStringLiteral("lblTotalWeight"));
    pnlTotalWeight = Named(new QLabel(this), QStringLiteral("pnlTotalWeight"));
    summaryRows->addWidget(lblTotalWeight, weightRow, 2);
    summaryRows->addWidget(pnlTotalWeight, weightRow, 3);
    lblClarity = AddSummaryRow(QStringLiteral("lblClarity"), QStringLiteral("Clarity"));
    lblColor = AddSummaryRow(QStringLiteral("lblColor"), QStringLiteral("Color"));
    lblGrade = AddSummaryRow(QStringLiteral("lblGrade"), QStringLiteral("Cut"));
    lblGradeCaption = findChild<QLabel*>(QStringLiteral("lblGradeCaption"));
}

// Caption and value are switched by the same flag, so "Cut" cannot end up beside a nature text. It
// reads curGem directly, so the record must be filled before the call.
void frmGemPrice::ShowGradeRow(bool diamond)
{
    lblGradeCaption->setText(diamond ? QStringLiteral("Cut") : QStringLiteral("Nature"));
    lblGrade->setText(diamond ? curGem.txtCut : curGem.txtNature);
}

// Gives the total weight of all the stones, where the inherited version would give -1, so that the
// price can be worked out by weight as well as by quantity.
PriceBasis frmGemPrice::Basis() const
{
    return {curGem.numTotal_Weight, curGem.numQuantity};
}

void frmGemPrice::FillSummary()
{
    const bool diamond = curGem.numStone == workflow::kDiamondStone;
    ShowGradeRow(diamond);
    ShowPicture(picStone, CataloguePicture(&stones::frmGemPic::GemPic, curGem.numStone));
    lblStone->setText(curGem.txtStone);
    ShowPicture(picShape, CataloguePicture(&stones::frmGemPic::GemShp, curGem.numShape));
    lblShape->setText(curGem.txtShape);
    // A diamond shows no cutting method: the null pixmap hides the picture, and the text beside it
    // is emptied and hidden too.
    ShowPicture(picCutMethod, diamond ? QPixmap() : CataloguePicture(&stones::frmGemPic::GemCut, curGem.numCutMethod));
    lblCutMethod->setText(diamond ? QString() : curGem.txtCutMethod);
    lblCutMethod->setVisible(!diamond);

    lblQuantity->setText(curGem.txtQuantity);
    lblWeightCaption->setText(curGem.txtType_Of_Weight);
    bool showTotal = true;
    // Types 0 and 2 show the weight of one stone, with the total beside it; type 0 takes the
    // stored text, type 2 formats the number. Any other type, such as 1, puts the total itself in
    // the main place and hides the separate total, so the same figure doesn't appear twice.
    switch (curGem.numType_Of_Weight) {
    case 0:
        lblWeight->setText(curGem.txtStone_Weight);
        break;
    case 2:
        lblWeight->setText(appshell::FormatByPrecision(curGem.numStone_Weight, settings::numCaratDisplayFactor));
        break;
    default:
        lblWeight->setText(curGem.txtTotal_Weight);
        showTotal = false;
        break;
    }
    lblTotalWeight->setVisible(showTotal);
    pnlTotalWeight->setVisible(showTotal);
    pnlTotalWeight->setText(appshell::FormatByPrecision(curGem.numTotal_Weight, settings::numCaratDisplayFactor));
    lblClarity->setText(curGem.txtClarity);
    lblColor->setText(curGem.txtColor);
}

// ---- frmMetalPrc ----

QString TickedMetalNames()
{
    // With two metals ticked, "Gold" and "Platinum", the result is "Gold; Platinum"; one gives its
    // bare name, and none gives an empty string.
    QStringList names;
    for (const appraisaldb::ChoiceFlag& metal : curMetal.arrPreciousMetals) {
        if (metal.num != 0) {
            names << metal.txt;
        }
    }
    return names.join(QStringLiteral("; "));
}

frmMetalPrc::frmMetalPrc() : RecordPriceForm(kFormName, PriceKind::Metal, QStringLiteral("Metal Price/Value"), curMetal)
{
    lblMetalNam = Named(new QLabel(this), QStringLiteral("lblMetalNam"));
    headingRow->addWidget(lblMetalNam);
    headingRow->addStretch(1);
    lblQuantity = AddSummaryRow(QStringLiteral("lblQuantity"), QStringLiteral("Number of items of this type"));
    lblWeight = AddSummaryRow(QStringLiteral("lblWeight"), QStringLiteral("Known weight (of each item)"));
    lblStyle = AddSummaryRow(QStringLiteral("lblStyle"), QStringLiteral("Style"));
}

PriceBasis frmMetalPrc::Basis() const
{
    return {curMetal.numTotal_Weight, curMetal.numQuantity};
}

void frmMetalPrc::FillSummary()
{
    lblMetalNam->setText(TickedMetalNames());
    lblQuantity->setText(curMetal.txtQuantity);
    // A given weight of "12.5" with units "grams" reads "12.5 grams".
    lblWeight->setText(curMetal.txtGiven_Weight + QLatin1Char(' ') + curMetal.txtWeight_Units);
    lblStyle->setText(curMetal.txtStyle);
}

// ---- frmPearlPrc ----

frmPearlPrc::frmPearlPrc() : RecordPriceForm(kFormName, PriceKind::Pearl, QStringLiteral("Pearl Price/Value"), curPearl)
{
    lblHeading->setText(QStringLiteral("Enter price/value information for the Pearl(s)"));
    headingRow->addStretch(1);
    lblQuantity = AddSummaryRow(QStringLiteral("lblQuantity"), QStringLiteral("Number of Pearls"));
    lblSize = AddSummaryRow(QStringLiteral("lblSize"), QStringLiteral("Size"));
    // The unit goes into column 2 of the last row, so this line has to stay directly after the one
    // that adds the size row.
    summaryRows->addWidget(new QLabel(QStringLiteral("mm."), this), summaryRows->rowCount() - 1, 2);
    lblShape = AddSummaryRow(QStringLiteral("lblShape"), QStringLiteral("Shape"));
    lblNature = AddSummaryRow(QStringLiteral("lblNature"), QStringLiteral("Nature"));
    lblSurface = AddSummaryRow(QStringLiteral("lblSurface"), QStringLiteral("Surface"));
    lblColor = AddSummaryRow(QStringLiteral("lblColor"), QStringLiteral("Color"));
}

void frmPearlPrc::FillSummary()
{
    lblQuantity->setText(curPearl.txtQuantity);
    // The maximum size takes precedence; the plain size shows only when no maximum is recorded.
    lblSize->setText(curPearl.txtMax_Size.isEmpty() ? curPearl.txtSize : curPearl.txtMax_Size);
    lblShape->setText(curPearl.txtShape);
    lblNature->setText(curPearl.txtNature);
    lblSurface->setText(curPearl.txtSurface);
    lblColor->setText(curPearl.txtColor);
}

// ---- frmMiscPrc ----

frmMiscPrc::frmMiscPrc()
    : RecordPriceForm(kFormName, PriceKind::Misc, QStringLiteral("VELOR - Item Price/Value"), curMisc)
{
    lblHeading->setText(QStringLiteral("Enter price/value information for the item(s)"));
    headingRow->addStretch(1);
    lblQuantity = AddSummaryRow(QStringLiteral("lblQuantity"), QStringLiteral("Number of items"));
    lblDesc = AddSummaryRow(QStringLiteral("lblDesc"), QStringLiteral("Description"));
    // One line however long the description: the pricing frame and the buttons stay in the window.
    lblDesc->setFixedWidth(420);
}

void frmMiscPrc::FillSummary()
{
    lblQuantity->setText(curMisc.txtQuantity);
    // The label has a fixed width of 420, so a longer description is shortened here instead of
    // widening the form.
    platform::ui::SetElidedText(lblDesc, curMisc.txtDesc);
    lblDesc->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred); // its own width, beside whole captions
}

// ---- frmWatchPrc ----

frmWatchPrc::frmWatchPrc() : RecordPriceForm(kFormName, PriceKind::Watch, QStringLiteral("Watch Price/Value"), curWatch)
{
    lblHeading->setText(QStringLiteral("Enter price/value information"));
    headingRow->addStretch(1);
    lblQuantity = AddSummaryRow(QStringLiteral("lblQuantity"), QStringLiteral("Number of items of this type"));
}

// The quantity is the whole summary of a watch, and Basis is inherited, so its price rests on that
// quantity without a weight.
void frmWatchPrc::FillSummary()
{
    lblQuantity->setText(curWatch.txtQuantity);
}

} // namespace items
