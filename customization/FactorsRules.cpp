/*
 * Carries the factors between the shared settings values and a FactorsEntries, which holds them as
 * the editor's boxes and option groups show them. FactorsFromSettings fills the entries,
 * FactorsDiffer tells whether they depart from the settings, CheckFactors gives the first problem
 * and StoreFactorsEntries writes them back. Reading, comparing and storing must use the same
 * offsets, code pairs and box order, or an untouched form would count as changed.
 * StoreFactorsEntries does no checking of its own, so CheckFactors has to pass first.
 */
#include "customization/FactorsRules.h"

#include "appshell/modService.h"
#include "platform/basic/DateFormat.h"
#include "platform/basic/Numbers.h"
#include "platform/profile/Locale.h"
#include "platform/ui/Blanks.h"
#include "settings/LayoutSets.h"
#include "settings/values/SettingsValues.h"

#include <QLocale>

#include <limits>

namespace customization {

namespace s = settings;
using appshell::ParseLocaleNumber;

namespace {

// Turns a stored code into the index of its option, and CodeOf turns it back: with an offset of 1,
// code 2 shows as index 3 and index 3 is stored as 2.
int16_t Offset(int16_t code, int16_t offset)
{
    return static_cast<int16_t>(code + offset);
}

// Index -1 (no choice) stays -1 through the offset, so a group left empty stores nothing new.
int16_t CodeOf(int16_t index, int16_t offset)
{
    return index < 0 ? index : static_cast<int16_t>(index - offset);
}

// A preset percentage is formatted and parsed again, so it takes the same way through locale text
// as a typed one. No choice, or an index past the presets, gives 0.
float DepthPercent(const FactorsEntries& e)
{
    if (e.depthIndex == kDepthOther)
        return ParseLocaleNumber(e.depthText);
    if (e.depthIndex >= 0 && e.depthIndex < static_cast<int16_t>(kDepthPercents.size()))
        return ParseLocaleNumber(
            appshell::FormatByPrecision(kDepthPercents[static_cast<std::size_t>(e.depthIndex)], -1));
    return 0;
}

float DepthFactor(const FactorsEntries& e)
{
    // 61.5 percent becomes 0.615. The division is done in double and narrowed once, which matters
    // because FactorsDiffer compares the result with the stored float exactly.
    return static_cast<float>(static_cast<double>(DepthPercent(e)) / 100.0);
}

// The order must follow the kPlot box numbers and the names in HeightBoxName, since one box number
// picks both the field and the control. Member pointers let the same list serve the certificate's
// limits, the mini certificate's and the current ones.
std::array<int16_t s::PlotLimits::*, kPlotBoxCount> PlotFields()
{
    return {&s::PlotLimits::Min_Artwork_Plot, &s::PlotLimits::Min_Jewelry_Plot, &s::PlotLimits::Min_Summary_Plot,
            &s::PlotLimits::Max_Jewelry_Plot, &s::PlotLimits::Min_Diagram_Plot, &s::PlotLimits::Min_Signature_Plot};
}

// The settings the entries' plain codes go to, side by side.
template <typename E, typename F> void ForEachCode(E& e, F&& f)
{
    // One list of pairs serves reading, comparing and storing; the callback sets the direction by
    // which of its two arguments it takes by reference. A pair added here is covered in all three.
    f(e.lineBeforeDesc, s::numLineBeforeDesc);
    f(e.lineBeforeTotal, s::numLineBeforeTotal);
    f(e.frameAroundPhotos, s::numFrameAroundPhotos);
    f(e.miSeparator, s::numMISeparator);
    f(e.prtClientEveryPage, s::numPrtClientEveryPage);
    f(e.prtPhotosAtEnd, s::numPrtPhotosAtEnd);
    f(e.prtSignatureAtBottom, s::numPrtSignatureAtBottom);
    f(e.printPageNumber, s::numPrintPageNumber);
    f(e.printGrandTotalOnly, s::numPrintGrandTotalOnly);
    f(e.spaciousPrint, s::numSpaciousPrint);
    f(e.prtPrintingDate, s::numPrtPrintingDate);
    f(e.prtLastUpdatedDate, s::numPrtLastUpdatedDate);
    f(e.prtExpirationDate, s::numPrtExpirationDate);
    f(e.twoPhotosInline, s::numTwoPhotosInline);
    f(e.photosAppdxNewPage, s::numPhotosAppdxNewPage);
    f(e.photosPerLine, s::numPhotosPerLine);
    f(e.photosPerSummary, s::numPhotosPerSummary);
}

// The lowest number of lines a height box accepts, with the words shown when it is outside the
// range. The words repeat low and kHeightHigh, so they must be changed together.
struct HeightRange {
    int box;
    int low;
    const char* extra;
};
// Only the boxes listed here are range-checked by CheckFactors; the certificate's summary height
// and the mini certificate's boxes are not among them.
constexpr std::array<HeightRange, 5> kHeightRanges = {{{kPlotArtwork, 1, "1 to 15 lines"},
                                                       {kPlotJewelry, 4, "4 to 15 lines"},
                                                       {kPlotMaxJewelry, 4, "4 to 15 lines"},
                                                       {kPlotDiagram, 4, "4 to 15 lines"},
                                                       {kPlotSignature, 2, "2 to 15 lines"}}};
constexpr int kHeightHigh = 15;

} // namespace

// The name CheckFactors reports for the box at fault. The mini certificate's boxes carry the same
// names with an M at the end, as in txtMinDiagramPlotM. The box number is not checked against the
// list, so it must be below kPlotBoxCount.
QString HeightBoxName(int box, bool mini)
{
    static const std::array<const char*, kPlotBoxCount> names = {"txtMinArtworkPlot", "txtMinJewelryPlot",
                                                                 "txtMinSummaryPlot", "txtMaxJewelryPlot",
                                                                 "txtMinDiagramPlot", "txtMinSignaturePlot"};
    QString name = QString::fromLatin1(names[static_cast<std::size_t>(box)]);
    return mini ? name + QStringLiteral("M") : name;
}

QString DateOptionCaption(const QDate& date, const QString& tag)
{
    const QLocale locale = QLocale::system();
    if (tag == QLatin1String("Long Date"))
        return locale.toString(date, QLocale::LongFormat);
    if (tag == QLatin1String("Medium Date"))
        return platform::basic::FormatDatePicture(date, QStringLiteral("dd-mmm-yy"), locale);
    if (tag == QLatin1String("Short Date"))
        return platform::profile::FormatShortDate(date);
    // Any other tag is itself the date picture, so a new picture needs no branch here.
    return platform::basic::FormatDatePicture(date, tag, locale);
}

QString SingleText(float value)
{
    // The zero is added while the decimal mark is still a point, so this must come before the
    // separator is replaced: ".5" becomes "0.5" and "-.5" becomes "-0.5", then "0,5" and "-0,5"
    // where the separator is a comma. The result is text that ParseLocaleNumber is later given
    // back.
    QString text = platform::basic::StrSingle(value).trimmed();
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, u'0');
    return text.replace(u'.', appshell::DecimalSeparator());
}

int16_t BoxWholeNumber(const QString& text)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The limits are applied
    // before the cast, because casting a double outside the int16_t range is undefined; 40000
    // gives 32767.
    const double rounded = platform::basic::RoundHalfEven(platform::basic::Val(text));
    if (rounded > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (rounded < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(rounded);
}

QString NumberingSample(const QString& prefix, const QString& suffix)
{
    // Trimmed as StoreFactorsEntries trims them, so the sample shows what will be stored: "(" and
    // ")" give "(1),(2)".
    const QString p = platform::ui::TrimBlanks(prefix);
    const QString x = platform::ui::TrimBlanks(suffix);
    return p + QStringLiteral("1") + x + QStringLiteral(",") + p + QStringLiteral("2") + x;
}

FactorsEntries FactorsFromSettings()
{
    FactorsEntries e;
    e.grading = s::numGradingIndex;
    e.noSI3 = s::numNoSI3 != 0;
    e.weightUnits = s::numWeightUnits;
    e.lengthUnits = s::numLengthUnits;
    e.widthUnits = s::numWidthUnits;
    e.roundCarat = Offset(s::numCaratRoundingFactor, kCaratPrecisionOffset);
    e.roundGram = Offset(s::numGramRoundingFactor, kGramPrecisionOffset);
    e.roundMoney = Offset(s::numValueRoundingFactor, kValuePrecisionOffset);
    e.displayCarat = Offset(s::numCaratDisplayFactor, kCaratPrecisionOffset);
    e.displayGram = Offset(s::numGramDisplayFactor, kGramPrecisionOffset);
    e.displayMoney = Offset(s::numValueDisplayFactor, kValuePrecisionOffset);
    e.depthIndex = s::numDepthIndex;
    // The text is filled only for a depth of the user's own, a factor of 0.615 showing as 61.5;
    // for a preset the index says it all and the text stays empty.
    if (e.depthIndex == kDepthOther)
        e.depthText = SingleText(static_cast<float>(s::numDepthFactor * 100.0f));
    e.dateIndex = s::numDateIndex;
    e.sortIndex = s::numSortIndex;
    e.numberingIndex = s::numNumberingIndex;
    e.prefix = s::txtNumberingPrefix;
    e.suffix = s::txtNumberingSuffix;
    e.taxPercent = SingleText(s::numTaxPercent);
    e.taxPercent2 = SingleText(s::numTaxPercent2);
    ForEachCode(e, [](int16_t& entry, int16_t setting) { entry = setting; });
    const auto fields = PlotFields();
    // Read from the stored sets and not from CurrentPlotLimits, which holds one kind at a time.
    const s::PlotLimits& certificate = s::PlotLimitSets[s::kCertificateKind];
    const s::PlotLimits& mini = s::PlotLimitSets[s::kMiniCertificateKind];
    for (int box = 0; box < kPlotBoxCount; ++box)
        e.heights[static_cast<std::size_t>(box)] = QString::number(certificate.*fields[static_cast<std::size_t>(box)]);
    // The mini certificate has boxes for only some of the heights, and kMiniPlotBoxes turns a
    // position among them into the certificate's box number, which is what PlotFields is indexed
    // by.
    for (int i = 0; i < kMiniPlotBoxCount; ++i)
        e.miniHeights[static_cast<std::size_t>(i)] =
            QString::number(mini.*fields[static_cast<std::size_t>(kMiniPlotBoxes[static_cast<std::size_t>(i)])]);
    return e;
}

bool FactorsDiffer(const FactorsEntries& e)
{
    if (e.grading != s::numGradingIndex || e.noSI3 != (s::numNoSI3 != 0))
        return true;
    if (e.weightUnits != s::numWeightUnits || e.lengthUnits != s::numLengthUnits || e.widthUnits != s::numWidthUnits)
        return true;
    // Compared as the codes that would be stored, so a group without a choice compares as -1 and
    // not as -1 less the offset.
    if (CodeOf(e.roundCarat, kCaratPrecisionOffset) != s::numCaratRoundingFactor ||
        CodeOf(e.roundGram, kGramPrecisionOffset) != s::numGramRoundingFactor ||
        CodeOf(e.roundMoney, kValuePrecisionOffset) != s::numValueRoundingFactor ||
        CodeOf(e.displayCarat, kCaratPrecisionOffset) != s::numCaratDisplayFactor ||
        CodeOf(e.displayGram, kGramPrecisionOffset) != s::numGramDisplayFactor ||
        CodeOf(e.displayMoney, kValuePrecisionOffset) != s::numValueDisplayFactor)
        return true;
    if (e.depthIndex != s::numDepthIndex)
        return true;
    // For a preset the index comparison above is enough; only a typed percentage can change while
    // the index stays the same.
    if (e.depthIndex == kDepthOther && DepthFactor(e) != s::numDepthFactor)
        return true;
    if (e.dateIndex != s::numDateIndex || e.sortIndex != s::numSortIndex || e.numberingIndex != s::numNumberingIndex)
        return true;
    if (e.prefix != s::txtNumberingPrefix || e.suffix != s::txtNumberingSuffix)
        return true;
    // Compared as numbers, so typing 8.50 over 8.5 is no change.
    if (ParseLocaleNumber(e.taxPercent) != s::numTaxPercent || ParseLocaleNumber(e.taxPercent2) != s::numTaxPercent2)
        return true;
    // The callback cannot end ForEachCode early, so it gathers the answer here.
    bool differs = false;
    ForEachCode(e, [&differs](int16_t entry, int16_t setting) { differs = differs || entry != setting; });
    if (differs)
        return true;
    const auto fields = PlotFields();
    const s::PlotLimits& certificate = s::PlotLimitSets[s::kCertificateKind];
    for (int box = 0; box < kPlotBoxCount; ++box) {
        // Compared after rounding, as the height would be stored: 5.4 typed over 5 is no change.
        if (BoxWholeNumber(e.heights[static_cast<std::size_t>(box)]) !=
            certificate.*fields[static_cast<std::size_t>(box)])
            return true;
    }
    const s::PlotLimits& mini = s::PlotLimitSets[s::kMiniCertificateKind];
    for (int i = 0; i < kMiniPlotBoxCount; ++i) {
        const auto field = fields[static_cast<std::size_t>(kMiniPlotBoxes[static_cast<std::size_t>(i)])];
        if (BoxWholeNumber(e.miniHeights[static_cast<std::size_t>(i)]) != mini.*field)
            return true;
    }
    return false;
}

// Stops at the first problem, in the order rounding, depth, heights, and names the tab to show
// and, where one box is at fault, that box. Nothing is stored here, so the caller can let the user
// correct the entry and check again.
std::optional<FactorsProblem> CheckFactors(const FactorsEntries& e, const std::function<bool()>& keepUnusualDepth)
{
    // A rounding code below the display code keeps decimals that are never shown.
    const struct {
        int16_t round;
        int16_t display;
        const char* extra;
    } precisions[] = {{e.roundCarat, e.displayCarat, "(Carat)"},
                      {e.roundGram, e.displayGram, "(Gram)"},
                      {e.roundMoney, e.displayMoney, "(Monetary Value)"}};
    for (const auto& p : precisions) {
        // Both indexes carry the same offset, so comparing them compares the codes: rounding 1
        // with display 2 is refused, while equal ones pass.
        if (p.round < p.display)
            return FactorsProblem{QStringLiteral("Rnd1"), QString::fromLatin1(p.extra), kTabRounding, {}, false};
    }
    if (e.depthIndex < 0)
        return FactorsProblem{QStringLiteral("Dep2"), QString(), kTabFactorsTax, {}, false};
    if (e.depthIndex == kDepthOther) {
        const float percent = ParseLocaleNumber(e.depthText);
        // The user is asked only outside 40 to 80 percent; both ends pass without a question. A no
        // gives a problem without a message code, as the question has already told the user what
        // is unusual.
        if ((percent < 40 || percent > 80) && !keepUnusualDepth())
            return FactorsProblem{QString(), QString(), kTabFactorsTax, QStringLiteral("txtDepthFactor"), true};
    }
    for (const HeightRange& range : kHeightRanges) {
        // The number is judged as typed, before BoxWholeNumber rounds it, so 15.4 is refused
        // although it would be stored as 15.
        const float lines = ParseLocaleNumber(e.heights[static_cast<std::size_t>(range.box)]);
        if (lines < range.low || lines > kHeightHigh)
            return FactorsProblem{QStringLiteral("Plt1"), QString::fromLatin1(range.extra), kTabPrint,
                                  HeightBoxName(range.box, false), false};
    }
    return std::nullopt;
}

void StoreFactorsEntries(const FactorsEntries& e)
{
    s::numGradingIndex = e.grading;
    // The name is stored beside its index and must follow it; an index outside the list gives an
    // empty name, while the index itself is kept as it is.
    s::txtGradingSystem = e.grading >= 0 && e.grading < static_cast<int16_t>(kGradingSystems.size())
                              ? QString::fromLatin1(kGradingSystems[static_cast<std::size_t>(e.grading)])
                              : QString();
    s::numNoSI3 = platform::basic::ToFlag(e.noSI3);
    s::numWeightUnits = e.weightUnits;
    s::numLengthUnits = e.lengthUnits;
    s::numWidthUnits = e.widthUnits;
    s::numCaratRoundingFactor = CodeOf(e.roundCarat, kCaratPrecisionOffset);
    s::numGramRoundingFactor = CodeOf(e.roundGram, kGramPrecisionOffset);
    s::numValueRoundingFactor = CodeOf(e.roundMoney, kValuePrecisionOffset);
    s::numCaratDisplayFactor = CodeOf(e.displayCarat, kCaratPrecisionOffset);
    s::numGramDisplayFactor = CodeOf(e.displayGram, kGramPrecisionOffset);
    s::numValueDisplayFactor = CodeOf(e.displayMoney, kValuePrecisionOffset);
    s::numDepthIndex = e.depthIndex;
    // Stored for presets as well, so the factor always matches the index; with no choice it
    // becomes 0.
    s::numDepthFactor = DepthFactor(e);
    s::numDateIndex = e.dateIndex;
    s::txtDateFormat = e.dateIndex >= 0 && e.dateIndex < static_cast<int16_t>(kDateFormatTags.size())
                           ? QString::fromLatin1(kDateFormatTags[static_cast<std::size_t>(e.dateIndex)])
                           : QString();
    s::numSortIndex = e.sortIndex;
    s::numNumberingIndex = e.numberingIndex;
    s::txtNumberingPrefix = platform::ui::TrimBlanks(e.prefix);
    s::txtNumberingSuffix = platform::ui::TrimBlanks(e.suffix);
    s::numTaxPercent = ParseLocaleNumber(e.taxPercent);
    s::numTaxPercent2 = ParseLocaleNumber(e.taxPercent2);
    ForEachCode(e, [](int16_t entry, int16_t& setting) { setting = entry; });

    const auto fields = PlotFields();
    // Loads the certificate's limits into CurrentPlotLimits, the working copy that the boxes then
    // overwrite and StorePlotLimits saves.
    s::SelectPlotLimits(s::kCertificateKind);
    for (int box = 0; box < kPlotBoxCount; ++box)
        s::CurrentPlotLimits.*fields[static_cast<std::size_t>(box)] =
            BoxWholeNumber(e.heights[static_cast<std::size_t>(box)]);
    // Must run before the mini heights go into the same working copy, or the certificate would be
    // saved with them.
    s::StorePlotLimits(s::kCertificateKind);
    // The mini certificate keeps the certificate's summary and appendix photo heights.
    for (int i = 0; i < kMiniPlotBoxCount; ++i) {
        const auto field = fields[static_cast<std::size_t>(kMiniPlotBoxes[static_cast<std::size_t>(i)])];
        s::CurrentPlotLimits.*field = BoxWholeNumber(e.miniHeights[static_cast<std::size_t>(i)]);
    }
    // The mini set is not selected first: that would replace the working copy and lose the
    // certificate heights it is meant to take over. CurrentPlotLimits is left holding the mini
    // certificate's limits.
    s::StorePlotLimits(s::kMiniCertificateKind);
}

} // namespace customization
