#include "printing/StoneDiagrams.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/PrintTypes.h"
#include "platform/printer/Printer.h"
#include "platform/printer/TextMetrics.h"
#include "platform/system/ProgramFolder.h"
#include "printing/CertificatePhotos.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"
#include "stones/CutRatings.h"
#include "stones/StoneCodeTests.h"
#include "stones/WeightEstimate.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace printing {

namespace {

using appraisaldb::curGem;
using platform::printer::FontSpec;

constexpr int16_t kChartTop = 0;
constexpr int16_t kChartBottom = 1;
constexpr int16_t kProfile = 2;
constexpr int16_t kPrintChart = 0;
constexpr int16_t kPrintPlot = 2;
constexpr int16_t kProfileYes = 0;

constexpr int kCyan = 3;
constexpr int kGreen = 2;
constexpr int kLightRed = 12;
constexpr int kWhite = 15;

// Where the profile's labels stand, in twips of the screen chart: table, crown angle, pavilion angle,
// star, lower half, thinnest girdle, thickest girdle, culet, crown height, pavilion depth, total depth,
// and the girdle thickness between the two girdle names.
constexpr std::array<std::array<int16_t, 2>, 12> kLabelPositions{{
    {2460, 180},
    {4320, 660},
    {4320, 1680},
    {1320, 180},
    {1260, 2640},
    {60, 860},
    {60, 1300},
    {2580, 3300},
    {3180, 780},
    {3180, 1920},
    {2700, 1440},
    {60, 1080},
}};
constexpr int16_t kGirdleMinimum = 5;
constexpr int16_t kGirdleMaximum = 6;
constexpr int16_t kGirdleThickness = 11;

// What is written into the held pictures: the preview window's face, bold.
const QString kHolderFontName = QStringLiteral("MS Sans Serif");

platform::printer::PrintSurface& Target()
{
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

int16_t Whole(double value)
{
    return static_cast<int16_t>(platform::basic::RoundHalfEven(value));
}

// The screen chart the marks were placed on, and the points of their labels there.
float ChartHeight()
{
    return curGem.numChart_Height < 1 ? 3600.0F : static_cast<float>(curGem.numChart_Height);
}

float MarkPoints()
{
    return curGem.numIncl_Blem_Height < 1 ? 8.0F : static_cast<float>(curGem.numIncl_Blem_Height);
}

// From the screen chart's twips to the held picture's.
float HolderScale()
{
    return static_cast<float>(pic2BPrinted.ScaleHeight()) / ChartHeight();
}

platform::printer::TextMetrics& HolderMetrics()
{
    static platform::printer::QtTextMetrics metrics;
    return metrics;
}

// Writes a text into the held picture with its top left at (x, y) twips of the picture, on a white box
// of its own size, so that it stays readable over the drawing.
void WriteIntoHolder(const QString& text, double x, double y, double points, int colour)
{
    QImage& picture = pic2BPrinted.Picture;
    if (picture.isNull() || text.isEmpty()) {
        return;
    }
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = picture.convertToFormat(QImage::Format_RGB32); // a palette picture cannot be painted on
    }
    const FontSpec font{kHolderFontName, points, true};
    platform::printer::TextMetrics& metrics = HolderMetrics();
    const double width = Whole(metrics.LineWidth(font, text));
    const double height = Whole(metrics.LineHeight(font));

    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double pixelsPerTwip = 1.0 / platform::printer::kTwipsPerPicturePixel;
    painter.scale(pixelsPerTwip, pixelsPerTwip);
    painter.fillRect(QRectF(x, y, width, height),
                     QColor(platform::printer::WindowsColorToRgb(platform::printer::QBColor(kWhite))));
    painter.setFont(platform::printer::LayoutFont(font));
    painter.setPen(QColor(platform::printer::WindowsColorToRgb(platform::printer::QBColor(colour))));
    painter.drawText(QPointF(x, y + metrics.Ascent(font)), text);
}

// Loads a picture file into the holder (asking, as every picture load does, when it is missing or
// unreadable); the holder keeps what it held when the load is given up. Every diamond of a shape prints
// the same charts: a file the job has read and kept is not read again.
bool LoadIntoHolder(const QString& path)
{
    if (QImage kept = KeptJobPicture(path); !kept.isNull()) {
        pic2BPrinted.Picture = std::move(kept);
        return true;
    }
    QImage picture;
    if (!appshell::LoadPictureFile(path, picture)) {
        return false;
    }
    KeepJobPicture(path, picture);
    pic2BPrinted.Picture = std::move(picture);
    return true;
}

// Whether a picture file would load, found out without asking; a picture read for it is kept for its load.
bool WouldLoad(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (!KeptJobPicture(path).isNull()) {
        return true;
    }
    const QImage picture = appshell::ReadPicture(path);
    if (picture.isNull()) {
        return false;
    }
    KeepJobPicture(path, picture);
    return true;
}

const QString& PlotPicture(int entry)
{
    return curGem.arrGemPhotos[static_cast<size_t>(entry)].txtPicture;
}

void PaintDiagram(int16_t mode, double scale)
{
    int16_t y = Whole(Target().CurrentY);
    PaintPictureAligned(pic2BPrinted, mode, y, settings::CurrentPlotLimits.Min_Diagram_Plot, settings::lyoLabel, 0,
                        false, scale);
}

// How far the row of the diagrams in the files shrinks to fit between the margins, right of the texts on
// its line (1: not at all). Files that would not load take no room.
double DiagramScale(const std::vector<QString>& files)
{
    ApplyPrintFont(settings::lyoLabel);
    const double texts = EndOfLineTexts();
    const double left = texts < 0 ? numLeftX : std::max<double>(numLeftX, texts + 2.0 * numGapX);
    double widths = 0;
    int count = 0;
    for (const QString& file : files) {
        if (!WouldLoad(file)) {
            continue;
        }
        PictureHolder holder;
        holder.Picture = KeptJobPicture(file);
        widths += PictureSizeOnPaper(holder, 1, settings::CurrentPlotLimits.Min_Diagram_Plot, settings::lyoLabel).width();
        ++count;
    }
    // A twip a picture for the rounding of its size.
    const double room = numRightX - left - std::max(0, count - 1) * static_cast<double>(numGapX) - count;
    return widths > room && widths > 0 ? std::max(room, 0.0) / widths : 1.0;
}

QString Percent(int16_t value)
{
    return appshell::FormatCount(value) + QStringLiteral("%");
}

QString Tenths(float value, const QString& unit)
{
    return appshell::FormatByPrecision(value, -1) + unit;
}

} // namespace

QString StoneChartFile(int16_t view)
{
    return platform::system::ProgramFile(QStringLiteral("BMPS/") + QString::number(curGem.numShape) +
                                         QString::number(view) + QStringLiteral(".bmp"));
}

int16_t PrintStoneDiagrams()
{
    if (!stones::PassesStoneCodeTests()) {
        return 0;
    }
    // The bottom chart decides whether the row of diagrams must start on a new page; it is loaded once,
    // and only when a diagram is to be painted (a stone without any breaks no page).
    const bool anyAsked = curGem.numPrint == kPrintChart || curGem.numPrint_Cut_Chart == kProfileYes ||
                          (curGem.numPrint == kPrintPlot && (!PlotPicture(0).isEmpty() || !PlotPicture(1).isEmpty()));
    QImage bottomChart;
    if (anyAsked && LoadIntoHolder(StoneChartFile(kChartBottom))) {
        bottomChart = pic2BPrinted.Picture;
        BreakPageForPicture(Whole(Target().CurrentY), settings::CurrentPlotLimits.Min_Diagram_Plot);
    }
    numColumnX = -1;

    // The row shrinks to the room between the margins.
    std::vector<QString> files;
    if (curGem.numPrint == kPrintChart) {
        files = {StoneChartFile(kChartBottom), StoneChartFile(kChartTop)};
    } else if (curGem.numPrint == kPrintPlot) {
        files = {PlotPicture(0), PlotPicture(1)};
    }
    if (curGem.numPrint_Cut_Chart == kProfileYes) {
        files.push_back(StoneChartFile(kProfile));
    }
    const double scale = anyAsked ? DiagramScale(files) : 1.0;

    int16_t count = 0;
    if (curGem.numPrint == kPrintChart) {
        if (!bottomChart.isNull()) {
            pic2BPrinted.Picture = bottomChart;
            PrintPlotSymbols(kChartBottom);
            PaintDiagram(1, scale);
            count = 1;
        }
        if (LoadIntoHolder(StoneChartFile(kChartTop))) {
            PrintPlotSymbols(kChartTop);
            PaintDiagram(4, scale);
            ++count;
        }
    } else if (curGem.numPrint == kPrintPlot) {
        if (!PlotPicture(0).isEmpty() && LoadIntoHolder(PlotPicture(0))) {
            PaintDiagram(1, scale);
            count = 1;
        }
        if (!PlotPicture(1).isEmpty() && LoadIntoHolder(PlotPicture(1))) {
            PaintDiagram(4, scale);
            ++count;
        }
    }
    if (curGem.numPrint_Cut_Chart == kProfileYes && LoadIntoHolder(StoneChartFile(kProfile))) {
        PrintProportionDiagramLabels();
        PaintDiagram(4, scale);
        ++count;
    }
    return count;
}

bool StoneDiagramsWillPrint()
{
    if (numPictureHeight == 0 || !stones::PassesStoneCodeTests()) {
        return false;
    }
    if (curGem.numPrint == kPrintChart &&
        (WouldLoad(StoneChartFile(kChartBottom)) || WouldLoad(StoneChartFile(kChartTop)))) {
        return true;
    }
    if (curGem.numPrint == kPrintPlot && (WouldLoad(PlotPicture(0)) || WouldLoad(PlotPicture(1)))) {
        return true;
    }
    return curGem.numPrint_Cut_Chart == kProfileYes && WouldLoad(StoneChartFile(kProfile));
}

void PrintProportionDiagramLabels()
{
    const appraisaldb::GemRecord& gem = curGem;
    if (gem.numTable_Percent > 0) {
        PrintDiagramLabel(Percent(gem.numTable_Percent), 0);
    }
    const QString degrees = QStringLiteral("\u00B0");
    if (gem.numCrown_Angle > 0) {
        PrintDiagramLabel(Tenths(gem.numCrown_Angle, degrees), 1);
    }
    if (gem.numPavilion_Angle > 0) {
        PrintDiagramLabel(Tenths(gem.numPavilion_Angle, degrees), 2);
    }
    if (gem.numStar_Percent > 0) {
        PrintDiagramLabel(Percent(gem.numStar_Percent), 3);
    }
    if (gem.numLowerHalf_Percent > 0) {
        PrintDiagramLabel(Percent(gem.numLowerHalf_Percent), 4);
    }
    const stones::GirdleRange girdle = stones::TickedGirdles(gem.arrGirdles);
    if (girdle.minimum != stones::kNoGirdle) {
        PrintDiagramLabel(girdle.minimumName, kGirdleMinimum);
        if (girdle.maximum != girdle.minimum) {
            PrintDiagramLabel(QStringLiteral("-"), kGirdleThickness);
            PrintDiagramLabel(girdle.maximumName, kGirdleMaximum);
        }
    }
    PrintDiagramLabel(gem.txtCulet, 7);
    if (gem.numCrown_Height_Percent > 0) {
        PrintDiagramLabel(Tenths(gem.numCrown_Height_Percent, QStringLiteral("%")), 8);
    }
    if (gem.numPavilion_Depth_Percent > 0) {
        PrintDiagramLabel(Tenths(gem.numPavilion_Depth_Percent, QStringLiteral("%")), 9);
    }
    const float depth =
        stones::ComputeDepthPercent(gem.numShape, gem.numLength, gem.numWidth, gem.numDepth, gem.numWidth2);
    if (depth > 0) {
        PrintDiagramLabel(Tenths(depth, QStringLiteral("%")), 10);
    }
    // Last, so that its white box covers the dash of a girdle range.
    if (gem.numGirdle_Thickness_Percent > 0) {
        PrintDiagramLabel(Tenths(gem.numGirdle_Thickness_Percent, QStringLiteral("%")), kGirdleThickness);
    }
}

void PrintDiagramLabel(const QString& text, int16_t position)
{
    if (position < 0 || position >= static_cast<int16_t>(kLabelPositions.size())) {
        return;
    }
    const float scale = HolderScale();
    const auto& [x, y] = kLabelPositions[static_cast<size_t>(position)];
    WriteIntoHolder(text, x * scale, y * scale, MarkPoints() * scale + 2, kCyan);
}

void PrintPlotSymbols(int16_t chartType)
{
    // Inclusions are written last, over blemishes where they overlap. Empty entries lie on no chart.
    const auto onChart = [chartType](const appraisaldb::InclBlemEntry& entry) {
        return entry.numIncl_Blem >= 0 && entry.numChart_Type == chartType;
    };
    for (const appraisaldb::InclBlemEntry& entry : curGem.arrBlemishes) {
        if (onChart(entry)) {
            DrawPlotSymbol(entry, kGreen);
        }
    }
    for (const appraisaldb::InclBlemEntry& entry : curGem.arrInclusions) {
        if (onChart(entry)) {
            DrawPlotSymbol(entry, kLightRed);
        }
    }
}

void DrawPlotSymbol(const appraisaldb::InclBlemEntry& entry, int16_t colour)
{
    const float scale = HolderScale();
    WriteIntoHolder(entry.txtIncl_Blem_Code, entry.numIncl_Blem_Left * scale, entry.numIncl_Blem_Top * scale,
                    MarkPoints() * scale, colour);
}

} // namespace printing
