/*
 * Holds the single shared set of current records, component arrays, counts and program-wide flags,
 * and resets them to the values of a new entry. Small helpers clear a number together with its
 * text, and the larger resets combine them and finish with the lists inside the record. An unset
 * choice is -1, while a flag or list entry that is off is 0, because -1 means True there. The
 * resets write straight into the globals, so whatever a caller still needs must be copied out
 * first.
 */
#include "appraisaldb/records/CurrentRecords.h"

#include "platform/basic/Numbers.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"

#include <QDate>

namespace appraisaldb {

// Until its first reset or load a record holds zeros, not the values of a new entry. numClient_ID
// and numLogin_Id therefore start at 0, and the first call of ClearCurrentClient or
// ClearCurrentLogin does its full work instead of returning early.
ClientRecord curClient;
JewelryRecord curJewelry;
PhotoRecord curPhoto;
GemRecord curGem;
InclBlemEntry curInclBlem;
MetalRecord curMetal;
PearlRecord curPearl;
MiscRecord curMisc;
WatchRecord curWatch;
LoginRecord curLogin;

// One spare element each, so an array with count 0 is never indexed out of range.
std::vector<PhotoRecord> arrJewelryPhotos(1);
std::vector<GemRecord> arrDiamonds(1);
std::vector<GemRecord> arrGemstones(1);
std::vector<MetalRecord> arrMetals(1);
std::vector<PearlRecord> arrPearls(1);
std::vector<MiscRecord> arrMiscs(1);
std::vector<WatchRecord> arrWatches(1);
std::vector<JewelryRecord> arrClientJewelrys(1);
// Its items are counted from element 0, so it starts empty and has no spare.
std::vector<JewelryRecord> arrMultiJewelrys;

// The counts are kept apart from the vectors and must change together with them. For the lists
// counted from 1, a vector with three entries has four elements and a count of 3.
int16_t numJewelryCount = 0;
int16_t numPhotoCount = 0;
int16_t numDiamondCount = 0;
int16_t numGemstoneCount = 0;
int16_t numPearlCount = 0;
int16_t numMetalCount = 0;
int16_t numMiscCount = 0;
int16_t numWatchCount = 0;
int32_t numClientJewelrys = 0;

int16_t numActiveDb = 0;
int16_t numBulkMode = 0;
int16_t numResetUpdateDate = 0;
int16_t numDataChanged = 0;
int16_t numProcessMode = 0;

namespace {

using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;

// A choice pair, or an Integer with the text it was typed as.
void ClearChoice(int16_t& num, QString& txt)
{
    // Zero would not do as the empty value because it can be a real choice: numStone, for
    // instance, runs from 0 to 77.
    num = -1;
    txt.clear();
}

// The default of -1 tells a measure that was not entered from a real 0. ClearCurrentJewelry passes
// 0 instead for its costs, percentages and prices, where -1 would read as an amount.
void ClearMeasure(float& num, QString& txt, float empty = -1.0f)
{
    num = empty;
    txt.clear();
}

// The size is deduced from the array, so one function serves lists of 3 to 22 entries and follows
// any change of the size constants.
template <std::size_t N> void ClearFlags(std::array<ChoiceFlag, N>& list)
{
    // A fresh ChoiceFlag has num 0 and no text, which means not ticked. Filling in -1, as
    // ClearChoice does, would tick the whole list.
    for (ChoiceFlag& entry : list)
        entry = ChoiceFlag{};
}

// Today's date as the system short date, with its parts: a new client's or appraisal's entry date.
void SetToday(int16_t& year, int16_t& month, int16_t& day, QString& text)
{
    // The date is read once, so the text and the three numbers belong to the same day even if
    // midnight passes during the call.
    const QDate today = platform::system::Today();
    text = platform::profile::FormatShortDate(today);
    year = static_cast<int16_t>(today.year());
    month = static_cast<int16_t>(today.month());
    day = static_cast<int16_t>(today.day());
}

// Works for any record that has these nine price fields under the same names; stones, metals,
// pearls, other items and watches use it. A renamed price field in one of them stops the
// compilation here.
template <typename Record> void ClearPriceBlock(Record& r)
{
    r.numType_Of_Price = -1;
    ClearMeasure(r.numCost_Price, r.txtCost_Price);
    ClearMeasure(r.numDiscount, r.txtDiscount);
    ClearMeasure(r.numMarkup, r.txtMarkup);
    ClearMeasure(r.numRetail_Price, r.txtRetail_Price);
}

} // namespace

void ClearCurrentClient()
{
    ClientRecord& c = curClient;
    // An id of -1 counts as already cleared. What has been entered for a client without a stored
    // row therefore survives a second call, and the entry date is not renewed either. To force a
    // reset, the id must differ from -1.
    if (c.numClient_ID == -1)
        return;
    c.numClient_ID = -1;
    SetToday(c.numYear, c.numMonth, c.numDay, c.txtDate);
    // A new client has no update date, so its parts are -1 and its text is empty, while the entry
    // date above is today.
    c.numU_Year = -1;
    c.numU_Month = -1;
    c.numU_Day = -1;
    c.txtU_Date.clear();
    c.txtCustomer_Id.clear();
    c.txtEmail.clear();
    c.txtMobile.clear();
    c.txtComm.clear();
    c.txtSalut.clear();
    c.txtFirst.clear();
    c.txtMI.clear();
    c.txtLast.clear();
    c.txtStreet.clear();
    c.txtCity.clear();
    c.txtState.clear();
    c.txtZip.clear();
    c.txtTelephone.clear();
    // This is a flag, so off is 0; -1 would say that the client has a picture.
    c.numPicture = kFlagFalse;
    c.txtPicture.clear();
    c.txtComments.clear();
    c.txtHiddenNotes.clear();
}

// Unlike the client reset, this one has no early return: it runs in full even when numJewelry_ID
// is already -1. numClient_Id and the unstored print job values at the end of the record keep
// their contents.
void ClearCurrentJewelry()
{
    JewelryRecord& j = curJewelry;
    j.numJewelry_ID = -1;
    SetToday(j.numYear, j.numMonth, j.numDay, j.txtDate);
    j.numU_Year = -1;
    j.numU_Month = -1;
    j.numU_Day = -1;
    j.txtU_Date.clear();
    j.txtU_Appraiser_Name.clear();
    ClearChoice(j.numAppraisal_Type, j.txtAppraisal_Type);
    ClearChoice(j.numWorkflow, j.txtWorkflow);
    j.txtExpiration.clear();
    j.txtAppraisal_Reference.clear();
    j.txtToday_Gold.clear();
    j.txtToday_Platinum.clear();
    j.txtToday_Silver.clear();
    j.txtExecutor.clear();
    j.txtDeceased.clear();
    j.txtDOD.clear();
    j.txtJewelry_Code.clear();
    j.txtCertNo.clear();
    j.txtDesc.clear();
    j.txthiddennotes.clear();
    j.txtChangeLog.clear();
    ClearChoice(j.numJewelry, j.txtJewelry);
    ClearChoice(j.numGrading_System, j.txtGrading_System);
    // The totals start at 0 so that an appraisal without components is worth nothing rather than
    // -1.
    j.numDiamonds_Total_Value = 0;
    j.numGemStones_Total_Value = 0;
    j.numMetals_Total_Value = 0;
    j.numPearls_Total_Value = 0;
    j.numWatches_Total_Value = 0;
    j.numMiscs_Total_Value = 0;
    ClearMeasure(j.numJewelry_Manual_Value, j.txtJewelry_Manual_Value, 0);
    ClearMeasure(j.numAdditional_Costs, j.txtAdditional_Costs, 0);
    ClearMeasure(j.numAdditional_Costs_Percent, j.txtAdditional_Costs_Percent, 0);
    ClearMeasure(j.numDevaluation, j.txtDevaluation, 0);
    ClearMeasure(j.numDevaluation_Percent, j.txtDevaluation_Percent, 0);
    // The kind of tax is a choice and becomes -1, but its percentage and amount become 0. The
    // second tax follows the same pattern.
    j.numType_Of_Tax = -1;
    ClearMeasure(j.numTax_Percent, j.txtTax_Percent, 0);
    j.numTax = 0;
    j.numType_Of_Tax2 = -1;
    ClearMeasure(j.numTax_Percent2, j.txtTax_Percent2, 0);
    j.numTax2 = 0;
    j.numType_Of_Sale = -1;
    ClearMeasure(j.numSale_Price, j.txtSale_Price, 0);
    j.numBefore_Tax_Value = 0;
    j.numGrand_Total_Value = 0;
    ClearPrintedComponents();
    ClearInstrumentList();

    // Counts and arrays are emptied together; a count left above 0 would point at entries that no
    // longer exist. curGem, curMetal, curPearl, curMisc and curWatch are not reset here.
    numPhotoCount = 0;
    numDiamondCount = 0;
    numGemstoneCount = 0;
    numPearlCount = 0;
    numMetalCount = 0;
    numMiscCount = 0;
    numWatchCount = 0;
    // Each vector shrinks to its spare element 0, so its size is again count plus one. References
    // or spans into the old entries are invalid after this.
    arrJewelryPhotos.assign(1, PhotoRecord{});
    arrDiamonds.assign(1, GemRecord{});
    arrGemstones.assign(1, GemRecord{});
    arrPearls.assign(1, PearlRecord{});
    arrMetals.assign(1, MetalRecord{});
    arrMiscs.assign(1, MiscRecord{});
    arrWatches.assign(1, WatchRecord{});
}

void ClearPrintedComponents()
{
    // All five flags go off, so LoadPrintedComponents can afterwards set just those that have a
    // row.
    curJewelry.arrPrintedComponents.fill(kFlagFalse);
}

void ClearInstrumentList()
{
    ClearFlags(curJewelry.arrInstruments);
}

void ClearPictureSelection()
{
    curPhoto.numDiamond_Rec = -1;
    curPhoto.numGem_Id = -1;
    curPhoto.numPicture = -1;
    curPhoto.txtPicture.clear();
    curPhoto.txtDesc.clear();
    curPhoto.txtHiddenNotes.clear();
}

void ClearCurrentLogin()
{
    LoginRecord& l = curLogin;
    // Same rule as for the client: -1 means there is nothing to clear, and the other fields are
    // left as they are.
    if (l.numLogin_Id == -1)
        return;
    l.numLogin_Id = -1;
    l.numPassword = -1;
    l.numPicture = 0;
    l.txtName.clear();
    l.txtPassword.clear();
    l.txtPicture.clear();
    l.txtComments.clear();
    l.txtHiddenNotes.clear();
}

void ClearCurrentStone()
{
    // The stone is built in a fresh local record, so fields that are not named below end up empty
    // instead of keeping values of the previous stone. The metal, pearl, misc and watch resets
    // work in place instead and keep their keys.
    GemRecord g;
    g.numDiamond_Rec = kFlagTrue;
    // Unlike the other component resets, this one drops the key: -1 marks a stone that is not yet
    // saved.
    g.numGem_Id = -1;
    ClearChoice(g.numStone, g.txtStone);
    ClearChoice(g.numShape, g.txtShape);
    ClearChoice(g.numCutMethod, g.txtCutMethod);
    // Number and text describe the same quantity and are set as a pair, here 1 and "1".
    g.numQuantity = 1;
    g.txtQuantity = QStringLiteral("1");
    ClearChoice(g.numMounted_Unmounted, g.txtMounted_Unmounted);
    ClearChoice(g.numType_Of_Weight, g.txtType_Of_Weight);
    ClearChoice(g.numActual_Estimated, g.txtActual_Estimated);
    ClearChoice(g.numWeight_Units, g.txtWeight_Units);
    ClearMeasure(g.numStone_Weight, g.txtStone_Weight);
    ClearMeasure(g.numTotal_Weight, g.txtTotal_Weight);
    ClearMeasure(g.numLength, g.txtLength);
    ClearMeasure(g.numWidth, g.txtWidth);
    ClearMeasure(g.numWidth2, g.txtWidth2);
    ClearMeasure(g.numDepth, g.txtDepth);
    // A measure by meaning but stored as an integer, so it takes ClearChoice; ClearMeasure accepts
    // only float fields. The table, star and lower half percentages are treated the same way.
    ClearChoice(g.numTable, g.txtTable);
    ClearChoice(g.numTable_Percent, g.txtTable_Percent);
    ClearMeasure(g.numPavilion_Depth, g.txtPavilion_Depth);
    ClearMeasure(g.numPavilion_Depth_Percent, g.txtPavilion_Depth_Percent);
    ClearMeasure(g.numPavilion_Angle, g.txtPavilion_Angle);
    ClearMeasure(g.numCrown_Height, g.txtCrown_Height);
    ClearMeasure(g.numCrown_Height_Percent, g.txtCrown_Height_Percent);
    ClearMeasure(g.numCrown_Angle, g.txtCrown_Angle);
    ClearChoice(g.numStar_Percent, g.txtStar_Percent);
    ClearMeasure(g.numGirdle_Thickness_Percent, g.txtGirdle_Thickness_Percent);
    ClearChoice(g.numLowerHalf_Percent, g.txtLowerHalf_Percent);
    ClearChoice(g.numGirdleVisible, g.txtGirdleVisible);
    // No text belongs to this field, so it is set directly, as are numBulge and numCurvature.
    g.numGirdle = -1;
    ClearChoice(g.numGirdle2, g.txtGirdle2);
    ClearChoice(g.numBowTie, g.txtBowTie);
    ClearChoice(g.numPhenomena, g.txtPhenomena);
    ClearChoice(g.numToneSat, g.txtToneSat);
    ClearChoice(g.numBulgePresent, g.txtBulgePresent);
    g.numBulge = -1;
    g.numCurvature = -1;
    ClearChoice(g.numCulet, g.txtCulet);
    ClearChoice(g.numPolish, g.txtPolish);
    ClearChoice(g.numSymmetry, g.txtSymmetry);
    ClearChoice(g.numFluorescence, g.txtFluorescence);
    ClearChoice(g.numClarity, g.txtClarity);
    ClearChoice(g.numColor, g.txtColor);
    ClearChoice(g.numColor2, g.txtColor2);
    ClearChoice(g.numCut, g.txtCut);
    // Neither 0 (print) nor 1 (do not print), so the question is still open. numPrint below uses
    // -1 in the same way, as its choices start at 0.
    g.numPrint_Cut_Chart = -1;
    g.numColor_Enhancible = kFlagTrue;
    ClearChoice(g.numIntensity, g.txtIntensity);
    ClearChoice(g.numTransparency, g.txtTransparency);
    ClearChoice(g.numTone, g.txtTone);
    ClearChoice(g.numClarityType, g.txtClarityType);
    ClearChoice(g.numNature, g.txtNature);
    ClearPriceBlock(g);
    ClearChoice(g.numColor_Enhance, g.txtColor_Enhance);
    g.numPrint = -1;
    // Heights in twips, 1440 to the inch, so 3600 is 2.5 inches. The label height after it is in
    // points.
    g.numChart_Height = 3600;
    g.numIncl_Blem_Height = 8;
    curGem = g; // txtReference, txtDesc and the lists start empty; the list resets follow

    // These calls write into curGem, so they must come after the assignment above. In the other
    // order the zeros of the fresh record would replace their -1 values, and a zero numIncl_Blem
    // is a real inclusion instead of the end of the list.
    ClearEnhancementList();
    ClearInclusionList();
    ClearBlemishList();
    ClearGirdleList();
    ClearStonePhotos();
}

void ClearEnhancementList()
{
    ClearFlags(curGem.arrGemEnhancements);
}

void ClearGirdleList()
{
    ClearFlags(curGem.arrGirdles);
}

// The cleared entry also serves as the pattern that ClearInclusionList and ClearBlemishList copy
// into their arrays.
void ClearCurrentInclBlem()
{
    curInclBlem.numIncl_Blem = -1;
    curInclBlem.txtIncl_Blem_Code.clear();
    curInclBlem.txtIncl_Blem.clear();
    curInclBlem.numChart_Type = -1;
    curInclBlem.numIncl_Blem_Top = -1;
    curInclBlem.numIncl_Blem_Left = -1;
}

void ClearInclusionList()
{
    ClearCurrentInclBlem();
    // All 40 entries get -1 as their number. Since -1 ends a list, the first entry already makes
    // it empty.
    curGem.arrInclusions.fill(curInclBlem);
}

void ClearBlemishList()
{
    // Overwrites curInclBlem as a side effect, so a mark being edited there must be stored before
    // this call.
    ClearCurrentInclBlem();
    curGem.arrBlemishes.fill(curInclBlem);
}

void ClearStonePhotos()
{
    // curPhoto is used as the pattern for both photo entries, so a picture chosen in it is lost.
    ClearPictureSelection();
    curGem.arrGemPhotos.fill(curPhoto);
}

void ClearCurrentMetal()
{
    // The record is changed in place and numMetal_Id is not assigned, so the cleared metal still
    // belongs to the same key.
    MetalRecord& m = curMetal;
    m.numQuantity = 1;
    m.txtQuantity = QStringLiteral("1");
    ClearChoice(m.numColor, m.txtColor);
    ClearChoice(m.numPurity, m.txtPurity);
    ClearChoice(m.numTested_Stamped, m.txtTested_Stamped);
    // An index into arrPreciousMetals, where 0 is the first kind, gold; only a negative value can
    // mean none.
    m.numPrimary_Metal = -1;
    ClearMeasure(m.numGiven_Weight, m.txtGiven_Weight);
    ClearChoice(m.numWeight_Units, m.txtWeight_Units);
    ClearChoice(m.numWeight_Incl_Gems, m.txtWeight_Incl_Gems);
    // Has no text of its own, so only the number is reset.
    m.numTotal_Weight = -1;
    ClearChoice(m.numLength_Units, m.txtLength_Units);
    ClearMeasure(m.numLength, m.txtLength);
    ClearChoice(m.numWidth_Units, m.txtWidth_Units);
    ClearMeasure(m.numWidth, m.txtWidth);
    ClearMeasure(m.numDiameter, m.txtDiameter);
    ClearChoice(m.numCondition, m.txtCondition);
    ClearChoice(m.numFinish, m.txtFinish);
    ClearChoice(m.numMethod, m.txtMethod);
    m.txtStyle.clear();
    m.txtTrade_Marks.clear();
    // Here 0 rather than -1 stands for no size.
    m.numFinger_Size = 0;
    ClearPriceBlock(m);
    m.txtDesc.clear();
    ClearFlags(m.arrPreciousMetals);
}

void ClearPearlEnhancements()
{
    ClearFlags(curPearl.arrPearlEnhancements);
}

void ClearCurrentPearl()
{
    // numPearl_Id is left alone, and the enhancement list is cleared last by its own routine,
    // which can also be called alone.
    PearlRecord& p = curPearl;
    p.txtQuantity = QStringLiteral("1");
    p.numQuantity = 1;
    ClearMeasure(p.numSize, p.txtSize);
    // Strand and circled are flags: 0 switches them off, whereas the -1 used for the neighbouring
    // choices would switch them on.
    p.numStrand = kFlagFalse;
    ClearMeasure(p.numMax_Size, p.txtMax_Size);
    ClearChoice(p.numLength_Units, p.txtLength_Units);
    ClearMeasure(p.numLength, p.txtLength);
    ClearMeasure(p.numLength1, p.txtLength1);
    ClearMeasure(p.numLength2, p.txtLength2);
    ClearChoice(p.numComposition, p.txtComposition);
    ClearChoice(p.numStyle, p.txtStyle);
    ClearChoice(p.numNature, p.txtNature);
    ClearChoice(p.numSurface, p.txtSurface);
    ClearChoice(p.numColor, p.txtColor);
    ClearChoice(p.numShape, p.txtShape);
    p.numCircled = kFlagFalse;
    ClearChoice(p.numNacre, p.txtNacre);
    ClearChoice(p.numLuster, p.txtLuster);
    ClearChoice(p.numOrient, p.txtOrient);
    ClearChoice(p.numMatching, p.txtMatching);
    ClearPriceBlock(p);
    p.txtDesc.clear();
    ClearPearlEnhancements();
}

void ClearCurrentMisc()
{
    // Only quantity, prices and description are reset; numMisc_Id stays.
    MiscRecord& m = curMisc;
    m.txtQuantity = QStringLiteral("1");
    m.numQuantity = 1;
    ClearPriceBlock(m);
    m.txtDesc.clear();
}

void ClearWatchLists()
{
    // Affects curWatch only, not the copies in arrWatches. The watch loaders rely on it to remove
    // old ticks, because stored rows can only add ticks. A new list in WatchRecord must be cleared
    // here too.
    WatchRecord& w = curWatch;
    ClearFlags(w.arrWatchDisplays);
    ClearFlags(w.arrWatchNumbering);
    ClearFlags(w.arrWatchBands);
    ClearFlags(w.arrWatchFeatures);
    ClearFlags(w.arrWatchDiamonds);
    ClearFlags(w.arrWatchGemstones);
}

void ClearCurrentWatch()
{
    // numWatch_Id is not changed, so a later LoadWatchComponents still finds the rows of this
    // watch.
    WatchRecord& w = curWatch;
    w.numQuantity = 1;
    w.txtQuantity = QStringLiteral("1");
    ClearChoice(w.numType, w.txtType);
    ClearChoice(w.numWithCover, w.txtWithCover);
    w.txtBrand.clear();
    w.txtModel.clear();
    w.txtSerial.clear();
    ClearChoice(w.numSizeGender, w.txtSizeGender);
    ClearMeasure(w.numDiameter, w.txtDiameter);
    ClearChoice(w.numShape, w.txtShape);
    ClearChoice(w.numCrystal, w.txtCrystal);
    ClearChoice(w.numDialColor, w.txtDialColor);
    ClearChoice(w.numStrapColor, w.txtStrapColor);
    // A flag, so 0 means without the buckle; -1 would mean the opposite.
    w.numBuckle = kFlagFalse;
    ClearChoice(w.numMechanism, w.txtMechanism);
    // -1 marks the jewel count as not given, which a plain 0 could not express.
    w.numJewels = -1;
    ClearPriceBlock(w);
    w.txtDesc.clear();
    ClearWatchLists();
}

} // namespace appraisaldb
