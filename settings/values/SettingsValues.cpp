/*
 * Holds the program's settings as global variables, offers the ten current layout elements by
 * index and can put everything back to the starting state. The values of the kind in force stand
 * beside the sets kept per certificate kind; they are separate objects, so a change to one does
 * not reach the other. A value added here also needs its line in ClearSettingsValues, or it would
 * survive a reset.
 */
#include "settings/values/SettingsValues.h"

namespace settings {

// Ten separate objects rather than an array; code that needs to loop over them goes through
// CurrentLayoutElement.
PrintItem lyoCompany;
PrintItem lyoAddress;
PrintItem lyoPicture;
PrintItem lyoTitle;
PrintItem lyoCertNo;
PrintItem lyoSignature;
PrintItem lyoDisclaimer;
PrintItem lyoText;
PrintItem lyoLabel;
PrintItem lyoFooter;

std::array<PrintItem, kLayoutExtraCount> lyoExtras;

QString txtCertNoPrefix;
QString txtCertNoSuffix;
QString txtFooterLeft;
QString txtFooterRight;

PageSetup CurrentPageSetup;
PlotLimits CurrentPlotLimits;
// Indexed by kind 3 or 4, which map to slots 0 and 1; another index throws.
PerKind<LayoutElements> LayoutSets;
PerKind<PageSetup> PageSetups;
PerKind<PlotLimits> PlotLimitSets;

int16_t numGradingIndex = 0;
QString txtGradingSystem;
int16_t numNoSI3 = 0;
int16_t numCaratRoundingFactor = 0;
int16_t numGramRoundingFactor = 0;
int16_t numValueRoundingFactor = 0;
int16_t numCaratDisplayFactor = 0;
int16_t numGramDisplayFactor = 0;
int16_t numValueDisplayFactor = 0;
int16_t numDepthIndex = 0;
float numDepthFactor = 0;
int16_t numWeightUnits = 0;
int16_t numLengthUnits = 0;
int16_t numWidthUnits = 0;
float numTaxPercent = 0;
float numTaxPercent2 = 0;

int16_t numPrintGrandTotalOnly = 0;
int16_t numPrintPageNumber = 0;
int16_t numMISeparator = 0;
int16_t numPrtPrintingDate = 0;
int16_t numPrtLastUpdatedDate = 0;
int16_t numPrtExpirationDate = 0;
int16_t numPrtClientEveryPage = 0;
int16_t numPrtPhotosAtEnd = 0;
int16_t numPrtSignatureAtBottom = 0;
int16_t numSpaciousPrint = 0;
int16_t numFrameAroundPhotos = 0;
int16_t numLineBeforeDesc = 0;
int16_t numLineBeforeTotal = 0;
int16_t numTwoPhotosInline = 0;
int16_t numPhotosAppdxNewPage = 0;
int16_t numPhotosPerLine = 0;
int16_t numPhotosPerSummary = 0;
int16_t numStretchPhotos = 0;
int16_t numDateIndex = 0;
QString txtDateFormat;
int16_t numSortIndex = 0;
int16_t numNumberingIndex = 0;
QString txtNumberingPrefix;
QString txtNumberingSuffix;

int16_t numMultiItemSummary = 0;
int16_t numMISingleLine = 0;
int16_t numStockPaper = 0;

QStringList arrPrtLabels;
QStringList arrScrLabels;
QStringList arrJewelryTypes;
QStringList arrShapeNames;
QStringList arrStoneNames;
QStringList arrInsertTexts;
QStringList arrWatchBrands;

QString txtCoverLetter;
QString txtAppendix;
// Fixed-size arrays: a reset empties the texts but keeps the slots, unlike the string lists above.
std::array<QString, kAppraisalTypeCount> arrLimitConditions;
std::array<QString, kAppraisalTypeCount> arrPurposeLabel;
std::array<QString, kAppraisalTypeCount> arrPurposeExp;
std::array<QString, kAppraisalTypeCount> arrPurposeTitle;
std::array<QString, kPhraseCount> arrPhrases;

PrintItem& CurrentLayoutElement(int index)
{
    // The order must match kLayoutElementNames: 0 is Company, 4 is CertNo, 9 is Footer. The table
    // holds addresses, so callers get the global itself and can change it.
    static const std::array<PrintItem*, kLayoutElementCount> elements = {
        &lyoCompany,   &lyoAddress,    &lyoPicture, &lyoTitle, &lyoCertNo,
        &lyoSignature, &lyoDisclaimer, &lyoText,    &lyoLabel, &lyoFooter};
    // Checked before the cast to an unsigned type, where -1 would turn into a huge index. The
    // first index refused at the top is 10.
    if (index < 0 || index >= kLayoutElementCount)
        throw std::out_of_range("layout element index must be 0 to 9");
    return *elements[static_cast<std::size_t>(index)];
}

void ClearSettingsValues()
{
    // Assigns through the returned reference, so the globals are emptied in place and pointers to
    // them stay valid.
    for (int i = 0; i < kLayoutElementCount; ++i)
        CurrentLayoutElement(i) = PrintItem{};
    lyoExtras.fill(PrintItem{});
    txtCertNoPrefix.clear();
    txtCertNoSuffix.clear();
    txtFooterLeft.clear();
    txtFooterRight.clear();
    CurrentPageSetup = PageSetup{};
    CurrentPlotLimits = PlotLimits{};
    LayoutSets = PerKind<LayoutElements>{};
    PageSetups = PerKind<PageSetup>{};
    PlotLimitSets = PerKind<PlotLimits>{};

    numGradingIndex = 0;
    txtGradingSystem.clear();
    numNoSI3 = 0;
    numCaratRoundingFactor = 0;
    numGramRoundingFactor = 0;
    numValueRoundingFactor = 0;
    numCaratDisplayFactor = 0;
    numGramDisplayFactor = 0;
    numValueDisplayFactor = 0;
    numDepthIndex = 0;
    numDepthFactor = 0;
    numWeightUnits = 0;
    numLengthUnits = 0;
    numWidthUnits = 0;
    numTaxPercent = 0;
    numTaxPercent2 = 0;

    // Listed by address so that one loop can zero them; an option left out of this list would keep
    // its old value.
    for (int16_t* option :
         {&numPrintGrandTotalOnly,  &numPrintPageNumber,   &numMISeparator,        &numPrtPrintingDate,
          &numPrtLastUpdatedDate,   &numPrtExpirationDate, &numPrtClientEveryPage, &numPrtPhotosAtEnd,
          &numPrtSignatureAtBottom, &numSpaciousPrint,     &numFrameAroundPhotos,  &numLineBeforeDesc,
          &numLineBeforeTotal,      &numTwoPhotosInline,   &numPhotosAppdxNewPage, &numPhotosPerLine,
          &numPhotosPerSummary,     &numStretchPhotos,     &numDateIndex,          &numSortIndex,
          &numNumberingIndex,       &numMultiItemSummary,  &numMISingleLine,       &numStockPaper})
        *option = 0;
    txtDateFormat.clear();
    txtNumberingPrefix.clear();
    txtNumberingSuffix.clear();

    // Clearing removes the slots too, including the empty last one. ListEntryCount then gives 0,
    // as before the first load.
    for (QStringList* list : {&arrPrtLabels, &arrScrLabels, &arrJewelryTypes, &arrShapeNames, &arrStoneNames,
                              &arrInsertTexts, &arrWatchBrands})
        list->clear();

    txtCoverLetter.clear();
    txtAppendix.clear();
    // The braces need elements of one type, which holds because the four arrays share
    // kAppraisalTypeCount. arrPhrases is sized by its own constant and is filled separately.
    for (auto* texts : {&arrLimitConditions, &arrPurposeLabel, &arrPurposeExp, &arrPurposeTitle})
        texts->fill(QString());
    arrPhrases.fill(QString());
}

} // namespace settings
