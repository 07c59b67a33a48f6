#pragma once

// The records through which the appraisal workflow, the step forms and the appraisal database exchange
// one client, one appraisal and its components. Every stored field carries the name of its table column,
// so the table readers and writers copy field to column by name. Integer fields are int16_t, Long fields
// int32_t, Single fields float; flags hold -1 (True) and 0 (False).
//
// A default-constructed record holds zeros and empty texts, as the records do from program start until
// their first reset or load; the reset routines (CurrentRecords.h) give the values of a new entry.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace appraisaldb {

// One entry of a multiple choice: ticked (-1) or not (0), with the check box's caption or the text typed
// for its "other..." box. Stored as one detail row per ticked entry; the entry's index is the row's number.
struct ChoiceFlag {
    int16_t num = 0;
    QString txt;
};

inline bool operator==(const ChoiceFlag& a, const ChoiceFlag& b)
{
    return a.num == b.num && a.txt == b.txt;
}

// Sizes of the fixed lists inside the records.
inline constexpr int kPrintedComponentCount = 5;
inline constexpr int kInstrumentCount = 22;
inline constexpr int kGemEnhancementCount = 18;
inline constexpr int kInclBlemCount = 40;
inline constexpr int kGirdleCount = 9;
inline constexpr int kGemPhotoCount = 2;
inline constexpr int kPreciousMetalCount = 13;
inline constexpr int kPearlEnhancementCount = 3;
inline constexpr int kWatchDisplayCount = 3;
inline constexpr int kWatchNumberingCount = 5;
inline constexpr int kWatchBandCount = 4;
inline constexpr int kWatchFeatureCount = 18;
inline constexpr int kWatchDiamondCount = 5;
inline constexpr int kWatchGemstoneCount = 5;

// One client, a row of 1Clients.
struct ClientRecord {
    int32_t numClient_ID = 0; // -1: no stored client
    int16_t numYear = 0;
    int16_t numMonth = 0;
    int16_t numDay = 0;
    QString txtDate; // system short date
    int16_t numU_Year = 0;
    int16_t numU_Month = 0;
    int16_t numU_Day = 0;
    QString txtU_Date;
    QString txtCustomer_Id;
    QString txtEmail;
    QString txtMobile;
    QString txtComm;
    QString txtSalut;
    QString txtFirst;
    QString txtMI;
    QString txtLast;
    QString txtStreet;
    QString txtCity;
    QString txtState;
    QString txtZip;
    QString txtTelephone;
    int16_t numPicture = 0; // flag: the client has a picture
    QString txtPicture;     // full path in memory; the row keeps the file name only
    QString txtComments;
    QString txtHiddenNotes;
    // Not stored: the name and the address line as printed, filled by the report-row reader.
    QString txtFullName;
    QString txtAddressLine;
};

// One photo of an appraisal (3Photos) or of a stone (3GemPhotos).
struct PhotoRecord {
    int32_t numDiamond_Rec = 0; // stone photos: True for a diamond
    int32_t numGem_Id = 0;      // stone photos: the stone's key
    int32_t numPhoto_Id = 0;    // 1..n for an appraisal, 0 or 1 for a stone
    int16_t numPicture = 0;     // image dialog exchange: positive on entry, -1 after Cancel
    QString txtPicture;         // full path of the picture file
    QString txtDesc;
    QString txtHiddenNotes;
    // Not stored: working fields of certificate printing.
    int16_t numCaptionDone = 0; // characters of the caption already printed
    int16_t numCaptionTop = 0;  // vertical position of the caption's next line
    int16_t numPrintWidth = 0;
    int16_t numPrintHeight = 0;
    int16_t numColumnWidth = 0;
};

// One appraisal of one jewellery item, a row of 2Jewelry.
struct JewelryRecord {
    int32_t numClient_Id = 0;
    int32_t numJewelry_ID = 0; // -1: no stored appraisal
    int16_t numYear = 0;
    int16_t numMonth = 0;
    int16_t numDay = 0;
    QString txtDate;
    int16_t numU_Year = 0;
    int16_t numU_Month = 0;
    int16_t numU_Day = 0;
    QString txtU_Date;
    QString txtU_Appraiser_Name;
    int16_t numAppraisal_Type = 0;
    QString txtAppraisal_Type;
    int16_t numWorkflow = 0;
    QString txtWorkflow;
    // 0 cover letter, 1 limiting conditions, 2 appendix, 3 certificate, 4 mini certificate.
    std::array<int16_t, kPrintedComponentCount> arrPrintedComponents{};
    QString txtExpiration;
    QString txtAppraisal_Reference;
    QString txtToday_Gold;
    QString txtToday_Platinum;
    QString txtToday_Silver;
    QString txtExecutor;
    QString txtDeceased;
    QString txtDOD;
    QString txtJewelry_Code;
    QString txtCertNo;
    QString txtDesc;
    QString txthiddennotes;
    QString txtChangeLog;
    int16_t numJewelry = 0;
    QString txtJewelry;
    int16_t numGrading_System = 0;
    QString txtGrading_System;
    float numDiamonds_Total_Value = 0;
    float numGemStones_Total_Value = 0;
    float numMetals_Total_Value = 0;
    float numPearls_Total_Value = 0;
    float numWatches_Total_Value = 0;
    float numMiscs_Total_Value = 0;
    float numJewelry_Manual_Value = 0;
    QString txtJewelry_Manual_Value;
    float numAdditional_Costs = 0;
    QString txtAdditional_Costs;
    float numAdditional_Costs_Percent = 0;
    QString txtAdditional_Costs_Percent;
    float numDevaluation = 0;
    QString txtDevaluation;
    float numDevaluation_Percent = 0;
    QString txtDevaluation_Percent;
    int16_t numType_Of_Tax = 0;
    float numTax_Percent = 0;
    QString txtTax_Percent;
    float numTax = 0;
    int16_t numType_Of_Tax2 = 0;
    float numTax_Percent2 = 0;
    QString txtTax_Percent2;
    float numTax2 = 0;
    int16_t numType_Of_Sale = 0;
    float numSale_Price = 0;
    QString txtSale_Price;
    float numBefore_Tax_Value = 0;
    float numGrand_Total_Value = 0;
    std::array<ChoiceFlag, kInstrumentCount> arrInstruments{}; // stored as 3Instruments rows
    // Not stored: values of the current print job, set by the print options and carried by every copy.
    int16_t numCopies = 0;
    int16_t numJobGrandTotalOnly = 0; // flag
    int16_t numJobPageNumber = 0;     // flag
    int16_t numMultiMark = 0;         // flag: marked for a multi-item certificate in the client's items
    QString txtGrandTotal;            // numGrand_Total_Value as money, filled by the report-row reader
    QString txtPrintDate;
};

// One inclusion or blemish mark of a stone's plot, a row of 4Incl_Blems.
struct InclBlemEntry {
    int16_t numIncl_Blem = 0; // 0..15 inclusions, 16..23 blemishes; -1 ends a list
    QString txtIncl_Blem_Code;
    QString txtIncl_Blem;
    int16_t numChart_Type = 0; // 0 top chart, 1 bottom chart
    int16_t numIncl_Blem_Top = 0;
    int16_t numIncl_Blem_Left = 0;
};

// One diamond or coloured stone, a row of 3GemStones.
struct GemRecord {
    int16_t numDiamond_Rec = 0; // flag: True for a diamond
    int32_t numGem_Id = 0;      // -1: not yet saved
    int16_t numStone = 0;       // 0..77: 75 described in words, 76 diamond, 77 pearl
    QString txtStone;
    int16_t numShape = 0;
    QString txtShape;
    int16_t numCutMethod = 0;
    QString txtCutMethod;
    int16_t numQuantity = 0;
    QString txtQuantity;
    int16_t numMounted_Unmounted = 0;
    QString txtMounted_Unmounted;
    int16_t numType_Of_Weight = 0;
    QString txtType_Of_Weight;
    int16_t numActual_Estimated = 0;
    QString txtActual_Estimated;
    int16_t numWeight_Units = 0;
    QString txtWeight_Units;
    float numStone_Weight = 0;
    QString txtStone_Weight;
    float numTotal_Weight = 0;
    QString txtTotal_Weight;
    float numLength = 0;
    QString txtLength;
    float numWidth = 0;
    QString txtWidth;
    float numWidth2 = 0;
    QString txtWidth2;
    float numDepth = 0;
    QString txtDepth;
    int16_t numTable = 0; // a whole number, although the column is Single
    QString txtTable;
    int16_t numTable_Percent = 0;
    QString txtTable_Percent;
    float numPavilion_Depth = 0;
    QString txtPavilion_Depth;
    float numPavilion_Depth_Percent = 0;
    QString txtPavilion_Depth_Percent;
    float numPavilion_Angle = 0;
    QString txtPavilion_Angle;
    float numCrown_Height = 0;
    QString txtCrown_Height;
    float numCrown_Height_Percent = 0;
    QString txtCrown_Height_Percent;
    float numCrown_Angle = 0;
    QString txtCrown_Angle;
    int16_t numStar_Percent = 0;
    QString txtStar_Percent;
    float numGirdle_Thickness_Percent = 0;
    QString txtGirdle_Thickness_Percent;
    int16_t numLowerHalf_Percent = 0;
    QString txtLowerHalf_Percent;
    int16_t numGirdleVisible = 0;
    QString txtGirdleVisible;
    int16_t numGirdle = 0; // girdle weight adjustment in percent
    int16_t numGirdle2 = 0;
    QString txtGirdle2;
    int16_t numBowTie = 0;
    QString txtBowTie;
    int16_t numPhenomena = 0;
    QString txtPhenomena;
    int16_t numToneSat = 0;
    QString txtToneSat;
    int16_t numBulgePresent = 0;
    QString txtBulgePresent;
    int16_t numBulge = 0;
    int16_t numCurvature = 0; // coefficient times 10000
    QString txtReference;
    int16_t numCulet = 0;
    QString txtCulet;
    int16_t numPolish = 0;
    QString txtPolish;
    int16_t numSymmetry = 0;
    QString txtSymmetry;
    int16_t numFluorescence = 0;
    QString txtFluorescence;
    int16_t numClarity = 0;
    QString txtClarity;
    int16_t numColor = 0;
    QString txtColor;
    int16_t numColor2 = 0;
    QString txtColor2;
    int16_t numCut = 0;
    QString txtCut;
    int16_t numPrint_Cut_Chart = 0;  // 0 print the cut diagram, 1 do not
    int16_t numColor_Enhancible = 0; // flag
    int16_t numIntensity = 0;
    QString txtIntensity;
    int16_t numTransparency = 0;
    QString txtTransparency;
    int16_t numTone = 0;
    QString txtTone;
    int16_t numClarityType = 0;
    QString txtClarityType;
    int16_t numNature = 0;
    QString txtNature;
    int16_t numType_Of_Price = 0;
    float numCost_Price = 0;
    QString txtCost_Price;
    float numDiscount = 0;
    QString txtDiscount;
    float numMarkup = 0;
    QString txtMarkup;
    float numRetail_Price = 0;
    QString txtRetail_Price;
    QString txtDesc;
    int16_t numColor_Enhance = 0;
    QString txtColor_Enhance;
    int16_t numPrint = 0;            // inclusions on the certificate: 0 chart, 1 none, 2 plot
    int16_t numChart_Height = 0;     // twips of the top chart on screen
    int16_t numIncl_Blem_Height = 0; // points of the mark labels
    std::array<ChoiceFlag, kGemEnhancementCount> arrGemEnhancements{}; // 4Enhancements rows
    std::array<InclBlemEntry, kInclBlemCount> arrInclusions{};         // 4Incl_Blems, numIncl_Rec True
    std::array<InclBlemEntry, kInclBlemCount> arrBlemishes{};          // 4Incl_Blems, numIncl_Rec False
    std::array<ChoiceFlag, kGirdleCount> arrGirdles{};                 // 4Girdles rows
    std::array<PhotoRecord, kGemPhotoCount> arrGemPhotos{};            // 3GemPhotos, entry i photo i
};

// One metal of an item, a row of 3Metals.
struct MetalRecord {
    int32_t numMetal_Id = 0;
    int16_t numQuantity = 0;
    QString txtQuantity;
    int16_t numColor = 0;
    QString txtColor;
    int16_t numPurity = 0;
    QString txtPurity;
    int16_t numTested_Stamped = 0;
    QString txtTested_Stamped;
    int16_t numPrimary_Metal = 0; // index into arrPreciousMetals, -1 none
    float numGiven_Weight = 0;
    QString txtGiven_Weight;
    int16_t numWeight_Units = 0;
    QString txtWeight_Units;
    int16_t numWeight_Incl_Gems = 0;
    QString txtWeight_Incl_Gems;
    float numTotal_Weight = 0;
    int16_t numLength_Units = 0;
    QString txtLength_Units;
    float numLength = 0;
    QString txtLength;
    int16_t numWidth_Units = 0;
    QString txtWidth_Units;
    float numWidth = 0;
    QString txtWidth;
    float numDiameter = 0;
    QString txtDiameter;
    int16_t numCondition = 0;
    QString txtCondition;
    int16_t numFinish = 0;
    QString txtFinish;
    int16_t numMethod = 0;
    QString txtMethod;
    QString txtStyle;
    QString txtTrade_Marks;
    float numFinger_Size = 0; // 0: none
    int16_t numType_Of_Price = 0;
    float numCost_Price = 0;
    QString txtCost_Price;
    float numDiscount = 0;
    QString txtDiscount;
    float numMarkup = 0;
    QString txtMarkup;
    float numRetail_Price = 0;
    QString txtRetail_Price;
    QString txtDesc;
    std::array<ChoiceFlag, kPreciousMetalCount> arrPreciousMetals{}; // 4Precious_Metals rows
};

// One pearl or strand of an item, a row of 3Pearls.
struct PearlRecord {
    int32_t numPearl_Id = 0;
    QString txtQuantity;
    int16_t numQuantity = 0;
    float numSize = 0;
    QString txtSize;
    int16_t numStrand = 0; // flag
    float numMax_Size = 0;
    QString txtMax_Size;
    int16_t numLength_Units = 0;
    QString txtLength_Units;
    float numLength = 0;
    QString txtLength;
    float numLength1 = 0;
    QString txtLength1;
    float numLength2 = 0;
    QString txtLength2;
    int16_t numComposition = 0;
    QString txtComposition;
    int16_t numStyle = 0;
    QString txtStyle;
    int16_t numNature = 0;
    QString txtNature;
    int16_t numSurface = 0;
    QString txtSurface;
    int16_t numColor = 0;
    QString txtColor;
    int16_t numShape = 0;
    QString txtShape;
    int16_t numCircled = 0; // flag
    int16_t numNacre = 0;
    QString txtNacre;
    int16_t numLuster = 0;
    QString txtLuster;
    int16_t numOrient = 0;
    QString txtOrient;
    int16_t numMatching = 0;
    QString txtMatching;
    int16_t numType_Of_Price = 0;
    float numCost_Price = 0;
    QString txtCost_Price;
    float numDiscount = 0;
    QString txtDiscount;
    float numMarkup = 0;
    QString txtMarkup;
    float numRetail_Price = 0;
    QString txtRetail_Price;
    QString txtDesc;
    std::array<ChoiceFlag, kPearlEnhancementCount> arrPearlEnhancements{}; // 4Pearl_Enhancements rows
};

// One other item, a row of 3Miscs.
struct MiscRecord {
    int32_t numMisc_Id = 0;
    QString txtQuantity;
    int16_t numQuantity = 0;
    int16_t numType_Of_Price = 0;
    float numCost_Price = 0;
    QString txtCost_Price;
    float numDiscount = 0;
    QString txtDiscount;
    float numMarkup = 0;
    QString txtMarkup;
    float numRetail_Price = 0;
    QString txtRetail_Price;
    QString txtDesc;
};

// One watch of an item, a row of 3Watches; its six lists are 4Watch_Components rows of types 1 to 6.
struct WatchRecord {
    int32_t numWatch_Id = 0;
    int16_t numQuantity = 0;
    QString txtQuantity;
    int16_t numType = 0;
    QString txtType;
    int16_t numWithCover = 0;
    QString txtWithCover;
    QString txtBrand;
    QString txtModel;
    QString txtSerial;
    int16_t numSizeGender = 0;
    QString txtSizeGender;
    float numDiameter = 0;
    QString txtDiameter;
    int16_t numShape = 0;
    QString txtShape;
    int16_t numCrystal = 0;
    QString txtCrystal;
    int16_t numDialColor = 0;
    QString txtDialColor;
    int16_t numStrapColor = 0;
    QString txtStrapColor;
    int16_t numBuckle = 0; // flag: with deployment buckle
    int16_t numMechanism = 0;
    QString txtMechanism;
    int16_t numJewels = 0;
    int16_t numType_Of_Price = 0;
    float numCost_Price = 0;
    QString txtCost_Price;
    float numDiscount = 0;
    QString txtDiscount;
    float numMarkup = 0;
    QString txtMarkup;
    float numRetail_Price = 0;
    QString txtRetail_Price;
    QString txtDesc;
    std::array<ChoiceFlag, kWatchDisplayCount> arrWatchDisplays{};    // type 1
    std::array<ChoiceFlag, kWatchNumberingCount> arrWatchNumbering{}; // type 2
    std::array<ChoiceFlag, kWatchBandCount> arrWatchBands{};          // type 3
    std::array<ChoiceFlag, kWatchFeatureCount> arrWatchFeatures{};    // type 4
    std::array<ChoiceFlag, kWatchDiamondCount> arrWatchDiamonds{};    // type 5
    std::array<ChoiceFlag, kWatchGemstoneCount> arrWatchGemstones{};  // type 6
};

// One appraiser login, a row of 11Logins of the settings database.
struct LoginRecord {
    int32_t numLogin_Id = 0; // -1: no login is current
    QString txtName;         // name and title as signed on the certificates
    int32_t numPassword = 0; // checksum of name and password
    QString txtPassword;     // as typed in the editor; never stored
    int16_t numPicture = 0;  // flag: has a signature picture
    QString txtPicture;
    QString txtComments;
    QString txtHiddenNotes;
};

// The captions the forms store as the text of a ticked entry, by entry index.
inline constexpr std::array<QStringView, kPrintedComponentCount> kPrintedComponentCaptions = {
    u"Cover Letter", u"Limiting Conditions", u"Appendix", u"Certificate", u"Mini Certificate"};

inline constexpr std::array<QStringView, kInstrumentCount> kInstrumentCaptions = {u"Binocular Microscope",
                                                                                  u"10x Loupe",
                                                                                  u"Color Master Stones",
                                                                                  u"Diamond Lite",
                                                                                  u"Ultraviolet Lite",
                                                                                  u"MM Gauge",
                                                                                  u"Table Gauge",
                                                                                  u"Electronic Scale",
                                                                                  u"Colorimeter",
                                                                                  u"Electronic Diamond Tester",
                                                                                  u"Proportion Scope",
                                                                                  u"Polariscope",
                                                                                  u"Refractometer",
                                                                                  u"Spectroscope",
                                                                                  u"Dichroscope",
                                                                                  u"Specific Gravity Liquids",
                                                                                  u"Chelsea Filter",
                                                                                  u"Gold Tester",
                                                                                  u"All applicable instruments",
                                                                                  u"other...",
                                                                                  u"Specific Gravity Scale",
                                                                                  u"Synthetic Diamond Tester"};

inline constexpr std::array<QStringView, kGemEnhancementCount> kGemEnhancementCaptions = {u"Clarity enhanced",
                                                                                          u"Laser drilled",
                                                                                          u"Irradiated",
                                                                                          u"Color bombarded",
                                                                                          u"Heat treated",
                                                                                          u"Oil treated",
                                                                                          u"Wax treated",
                                                                                          u"Bleached",
                                                                                          u"other...",
                                                                                          u"None",
                                                                                          u"Dyed",
                                                                                          u"Synthetic",
                                                                                          u"CVD",
                                                                                          u"HPHT",
                                                                                          u"Coated",
                                                                                          u"Annealed",
                                                                                          u"Assumed Heated",
                                                                                          u"None Apparent"};

inline constexpr std::array<QStringView, kGirdleCount> kGirdleCaptions = {
    u"Extremely Thin", u"Very Thin", u"Slightly Thin", u"Thin",           u"Medium",
    u"Slightly Thick", u"Thick",     u"Very Thick",    u"Extremely Thick"};

inline constexpr std::array<QStringView, kPreciousMetalCount> kPreciousMetalCaptions = {
    u"Gold",          u"Platinum",         u"Titanium",       u"Stainless Steel", u"Sterling Silver",
    u"Gold Filled",   u"Gold Plated",      u"Rhodium Plated", u"other...",        u"Palladium",
    u"Cobalt Chrome", u"Tungsten Carbide", u"Ceramic"};

inline constexpr std::array<QStringView, kPearlEnhancementCount> kPearlEnhancementCaptions = {u"Dyeing", u"Irradiation",
                                                                                              u"other..."};

inline constexpr std::array<QStringView, kWatchDisplayCount> kWatchDisplayCaptions = {u"Analog", u"Digital",
                                                                                      u"other..."};

inline constexpr std::array<QStringView, kWatchNumberingCount> kWatchNumberingCaptions = {
    u"Arabic", u"Roman Numerals", u"Markers", u"None", u"other..."};

inline constexpr std::array<QStringView, kWatchBandCount> kWatchBandCaptions = {u"Strap", u"Bracelet", u"other...",
                                                                                u"Chain"};

inline constexpr std::array<QStringView, kWatchFeatureCount> kWatchFeatureCaptions = {
    u"Day-of-the-week", u"Date",
    u"Chronograph",     u"Seconds hand",
    u"Month hand",      u"Moon dial",
    u"Timer",           u"Alarm",
    u"2nd Alarm",       u"Repeater",
    u"Braille",         u"Calendar",
    u"other...",        u"Water resistant",
    u"2nd Time zone",   u"Split second Chronograph",
    u"Sub-second hand", u"Chronometer"};

// Where diamonds (type 5) or coloured stones (type 6) are set on a watch.
inline constexpr std::array<QStringView, kWatchDiamondCount> kWatchStonePlaceCaptions = {u"Dial", u"Bezel", u"Bracelet",
                                                                                         u"Buckle", u"other..."};

} // namespace appraisaldb
