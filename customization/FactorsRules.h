#pragma once

// The factors editor without its window: what the window holds, filled from the settings in memory,
// compared with them, checked and stored back.

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace customization {

// The tabs of the factors window.
enum FactorsTab : int {
    kTabGrading = 0,
    kTabUnits = 1,
    kTabRounding = 2,
    kTabDisplay = 3,
    kTabFactorsTax = 4,
    kTabFormatSort = 5,
    kTabPrint = 6,
};

// Option index minus offset is the precision code.
inline constexpr int16_t kCaratPrecisionOffset = 3;
inline constexpr int16_t kGramPrecisionOffset = 2;
inline constexpr int16_t kValuePrecisionOffset = 2;

inline constexpr int16_t kDepthOther = 2;
inline constexpr std::array<float, 2> kDepthPercents = {59.3f, 57.7f};

inline constexpr std::array<const char*, 5> kGradingSystems = {"VELOR-GIA", "VELOR-AGS", "VELOR-CIBJO", "VELOR-HRD",
                                                               "VELOR-5x7"};

// The tags of the date options, in index order.
inline constexpr std::array<const char*, 5> kDateFormatTags = {"Long Date", "Medium Date", "Short Date", "mmmm d, yyyy",
                                                               "d mmmm yyyy"};
// Today's date (or any date) as the date option with that tag shows it: the three named formats by
// the system's conventions, the others as date pictures.
QString DateOptionCaption(const QDate& date, const QString& tag);

// The certificate height boxes in window order; the mini certificate has boxes for the first, second,
// fourth and fifth field only (artwork, in-line photos, diagrams, signature).
enum PlotBox : int {
    kPlotArtwork = 0,
    kPlotJewelry = 1,
    kPlotSummary = 2,
    kPlotMaxJewelry = 3,
    kPlotDiagram = 4,
    kPlotSignature = 5,
};
inline constexpr int kPlotBoxCount = 6;
inline constexpr int kMiniPlotBoxCount = 4;
inline constexpr std::array<int, kMiniPlotBoxCount> kMiniPlotBoxes = {kPlotArtwork, kPlotJewelry, kPlotDiagram,
                                                                      kPlotSignature};

// The objectName of a height box (mini: the mini certificate's box).
QString HeightBoxName(int box, bool mini);

// Everything the window holds: the chosen index of each option group (-1 none) and the box texts.
struct FactorsEntries {
    int16_t grading = -1;
    bool noSI3 = false;
    int16_t weightUnits = -1;
    int16_t lengthUnits = -1;
    int16_t widthUnits = -1;
    int16_t roundCarat = -1; // option indexes, not precision codes
    int16_t roundGram = -1;
    int16_t roundMoney = -1;
    int16_t displayCarat = -1;
    int16_t displayGram = -1;
    int16_t displayMoney = -1;
    int16_t depthIndex = -1;
    QString depthText; // the typed percentage of "other..."
    int16_t dateIndex = -1;
    int16_t sortIndex = -1;
    int16_t numberingIndex = -1;
    QString prefix; // as typed
    QString suffix;
    QString taxPercent;
    QString taxPercent2;
    int16_t lineBeforeDesc = -1;
    int16_t lineBeforeTotal = -1;
    int16_t frameAroundPhotos = -1;
    int16_t miSeparator = -1;
    int16_t prtClientEveryPage = -1;
    int16_t prtPhotosAtEnd = -1;
    int16_t prtSignatureAtBottom = -1;
    int16_t printPageNumber = -1;
    int16_t printGrandTotalOnly = -1;
    int16_t spaciousPrint = -1;
    int16_t prtPrintingDate = -1;
    int16_t prtLastUpdatedDate = -1;
    int16_t prtExpirationDate = -1;
    int16_t twoPhotosInline = -1;
    int16_t photosAppdxNewPage = -1;
    int16_t photosPerLine = -1;
    int16_t photosPerSummary = -1;
    std::array<QString, kPlotBoxCount> heights;         // certificate, by PlotBox
    std::array<QString, kMiniPlotBoxCount> miniHeights; // mini certificate, by kMiniPlotBoxes
};

// The window as the settings in memory fill it. The date, grading and depth captions are the window's
// own; the depth text is filled only when "other..." is the stored choice.
FactorsEntries FactorsFromSettings();

// True when storing the entries would change a setting.
bool FactorsDiffer(const FactorsEntries& entries);

// The first check that fails: its message key and extra line, the tab to show and the box to focus ("" for
// none). question: the depth question was answered No (nothing more is shown).
struct FactorsProblem {
    QString key;
    QString extra;
    int tab = 0;
    QString box;
    bool question = false;
};
// keepUnusualDepth asks whether a depth percentage outside 40 to 80 is kept (true: go on).
std::optional<FactorsProblem> CheckFactors(const FactorsEntries& entries,
                                           const std::function<bool()>& keepUnusualDepth);

// Copies the entries into the settings in memory (factors, print options, both kinds' plot limits).
void StoreFactorsEntries(const FactorsEntries& entries);

// "(1),(2)" for prefix "(" and suffix ")": the sample of the numbering scheme.
QString NumberingSample(const QString& prefix, const QString& suffix);

// A single as a text box shows it: up to seven significant digits, the locale's decimal separator.
QString SingleText(float value);

// The 16-bit whole number a box gives: its leading number rounded (halves to even), held to the 16-bit range.
int16_t BoxWholeNumber(const QString& text);

} // namespace customization
