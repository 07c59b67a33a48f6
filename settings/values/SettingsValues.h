#pragma once

// The settings as the program holds them in memory while appraising. The settings loaders fill them from
// the settings database each time appraising starts; forms and printing only read them (printing may
// change the print options for the jobs that follow). Before the first load every value is zero or
// empty and every list has no slots.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace settings {

// One printed element of a certificate layout; the stored fields are the 3Layout columns of their names.
struct PrintItem {
    QString Value;
    int16_t Printme = 0; // flag
    QString FontName;
    float FontSize = 0;        // points; a stored size below 1 loads as 12
    int16_t FontBold = 0;      // flag
    int16_t FontItalic = 0;    // flag
    int16_t Align = 0;         // 0 left margin, 1 ending at the right margin, 2 centred, 3 at the print position
    int16_t FontUnderline = 0; // flag; not stored, printing switches it
    int32_t FontColor = 0;
};

// The page setup of one certificate kind; margins and indents in the unit of Print_Units.
struct PageSetup {
    int16_t Num_Copies = 0;
    int16_t Print_Orientation = 0; // 0 portrait, 1 landscape
    int16_t Frame_All_Around = 0;
    int16_t Print_Units = 0; // 0 inches, otherwise centimetres
    float Top_Margin = 0;
    float Bottom_Margin = 0;
    float Left_Margin = 0;
    float Right_Margin = 0;
    float SubTitle_Indent = 0;
    int16_t SubTitle_New_Line = 0; // flag
    float Summary_Indent = 0;
    int16_t Line_Under_Header = 0;
    int16_t Signature_Line = 0;
    int16_t Business_Position = 0;
};

// The picture size limits of one certificate kind, in text lines.
struct PlotLimits {
    int16_t Min_Artwork_Plot = 0;
    int16_t Min_Jewelry_Plot = 0;
    int16_t Max_Jewelry_Plot = 0;
    int16_t Min_Diagram_Plot = 0;
    int16_t Min_Signature_Plot = 0;
    int16_t Min_Summary_Plot = 0;
};

inline constexpr int16_t kCertificateKind = 3;
inline constexpr int16_t kMiniCertificateKind = 4;

// One value per certificate kind, indexed by the kind 3 or 4; any other index throws std::out_of_range.
template <typename T> struct PerKind {
    std::array<T, 2> sets{}; // kind 3, kind 4

    T& operator[](int kind) { return sets[Slot(kind)]; }
    const T& operator[](int kind) const { return sets[Slot(kind)]; }

private:
    static std::size_t Slot(int kind)
    {
        if (kind != kCertificateKind && kind != kMiniCertificateKind)
            throw std::out_of_range("certificate kind must be 3 or 4");
        return static_cast<std::size_t>(kind - kCertificateKind);
    }
};

// The ten layout elements in element order; the names are the 3Layout row names after the kind's digit.
inline constexpr int kLayoutElementCount = 10;
inline constexpr std::array<QStringView, kLayoutElementCount> kLayoutElementNames = {
    u"Company", u"Address", u"Picture", u"Title", u"CertNo", u"Signature", u"Disclaimer", u"Text", u"Label", u"Footer"};
using LayoutElements = std::array<PrintItem, kLayoutElementCount>;

// lyoExtras: 0 cover letter, 1 limiting conditions, 2 appendix (loaded from these rows), 3 certificate,
// 4 mini certificate.
inline constexpr int kLayoutExtraCount = 5;
inline constexpr std::array<QStringView, 3> kLayoutExtraNames = {u"Cover_Letter", u"Limit_Conditions", u"Appendix"};

// Current layout elements, the kind in force.
extern PrintItem lyoCompany;
extern PrintItem lyoAddress;
extern PrintItem lyoPicture;
extern PrintItem lyoTitle;
extern PrintItem lyoCertNo;
extern PrintItem lyoSignature;
extern PrintItem lyoDisclaimer;
extern PrintItem lyoText;
extern PrintItem lyoLabel;
extern PrintItem lyoFooter;
// The current element of index 0..9 in element order; any other index throws std::out_of_range.
PrintItem& CurrentLayoutElement(int index);

extern std::array<PrintItem, kLayoutExtraCount> lyoExtras; // one set for both kinds

extern QString txtCertNoPrefix; // CertNo value before its first backslash
extern QString txtCertNoSuffix; // after its second backslash
extern QString txtFooterLeft;   // Footer value before its first backslash
extern QString txtFooterRight;  // after it

extern PageSetup CurrentPageSetup;
extern PlotLimits CurrentPlotLimits;
extern PerKind<LayoutElements> LayoutSets;
extern PerKind<PageSetup> PageSetups;
extern PerKind<PlotLimits> PlotLimitSets;

// Factors (2Factors, row "Factors").
extern int16_t numGradingIndex; // 0 GIA, 1 AGS, 2 CIBJO, 3 HRD, 4 the 5x7 scale
extern QString txtGradingSystem;
extern int16_t numNoSI3;
extern int16_t numCaratRoundingFactor; // precision codes
extern int16_t numGramRoundingFactor;
extern int16_t numValueRoundingFactor;
extern int16_t numCaratDisplayFactor;
extern int16_t numGramDisplayFactor;
extern int16_t numValueDisplayFactor;
extern int16_t numDepthIndex;
extern float numDepthFactor;
extern int16_t numWeightUnits;
extern int16_t numLengthUnits;
extern int16_t numWidthUnits;
extern float numTaxPercent;
extern float numTaxPercent2;

// Print options, numbering and dates (1Margin, row "Margin").
extern int16_t numPrintGrandTotalOnly;
extern int16_t numPrintPageNumber;
extern int16_t numMISeparator;
extern int16_t numPrtPrintingDate;
extern int16_t numPrtLastUpdatedDate;
extern int16_t numPrtExpirationDate;
extern int16_t numPrtClientEveryPage;
extern int16_t numPrtPhotosAtEnd;
extern int16_t numPrtSignatureAtBottom;
extern int16_t numSpaciousPrint;
extern int16_t numFrameAroundPhotos;
extern int16_t numLineBeforeDesc;
extern int16_t numLineBeforeTotal;
extern int16_t numTwoPhotosInline;
extern int16_t numPhotosAppdxNewPage;
extern int16_t numPhotosPerLine;
extern int16_t numPhotosPerSummary;
extern int16_t numStretchPhotos;
extern int16_t numDateIndex;
extern QString txtDateFormat; // dates as shown and printed
extern int16_t numSortIndex;
extern int16_t numNumberingIndex; // 0: components are not numbered
extern QString txtNumberingPrefix;
extern QString txtNumberingSuffix;

// Print options that exist only in memory: the print options form keeps the last choice for the next job.
extern int16_t numMultiItemSummary;
extern int16_t numMISingleLine;
extern int16_t numStockPaper; // 1: the paper carries a printed logo

// Lists: n entries are slots 0..n-1 and the empty slot n; no slots before the first load.
extern QStringList arrPrtLabels;    // 4Prt, a blank appended to each non-empty entry
extern QStringList arrScrLabels;    // 5Scr, a blank appended
extern QStringList arrJewelryTypes; // 6Jewelrys
extern QStringList arrShapeNames;   // 7Shapes
extern QStringList arrStoneNames;   // 8Stones
extern QStringList arrInsertTexts;  // 9Insert
extern QStringList arrWatchBrands;  // 12Watches, a blank appended

// The number of entries of a list: its upper index, 0 for a list without slots.
inline int ListEntryCount(const QStringList& list)
{
    return list.isEmpty() ? 0 : static_cast<int>(list.size()) - 1;
}

// Texts (14Text).
inline constexpr int kAppraisalTypeCount = 12;
inline constexpr int kPhraseCount = 12;
extern QString txtCoverLetter;
extern QString txtAppendix;
extern std::array<QString, kAppraisalTypeCount> arrLimitConditions; // by appraisal type
extern std::array<QString, kAppraisalTypeCount> arrPurposeLabel;
extern std::array<QString, kAppraisalTypeCount> arrPurposeExp;
extern std::array<QString, kAppraisalTypeCount> arrPurposeTitle;
extern std::array<QString, kPhraseCount> arrPhrases;

// Puts every value above back to the state of a fresh program, before any load.
void ClearSettingsValues();

} // namespace settings
