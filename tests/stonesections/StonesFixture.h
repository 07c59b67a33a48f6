/*
 * Gives the stone tests a common starting point: a computed page layout, known labels, chart
 * pictures in a temporary program folder and ready-made stones. SetUp runs before each test and
 * leaves the current stone blank; the test then takes RoundDiamond, alters it, and either assigns
 * it to curGem or passes it to SetDiamonds or SetGemstones. Settings, current stone and stone
 * lists are globals shared with the code being tested, so the setters act on them directly. The
 * positions and texts expected in the tests depend on the numbers chosen here.
 */
#pragma once

#include "appraisaldb/records/CurrentRecords.h"
#include "tests/printing/EngineFixture.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QImage>
#include <QStringList>

namespace stonestest {

using appraisaldb::GemRecord;

// The engine on the recording printer (printingtest::EngineTest) at 60 twips a character of 12 points,
// with the printed labels of the shipped settings and a program folder holding stand-in chart pictures of
// the round brilliant, the oval and the pear: charts 480 pixels square, the profile 654 x 480 (both 7200
// twips high, twice the screen chart).
class StonesTest : public printingtest::EngineTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below adjust the printer and settings it prepares.
        EngineTest::SetUp();
        // 5 twips for each point makes a 12-point character 5 * 12 = 60 twips wide.
        stub.charWidthPerPoint = 5;
        printing::ComputePageLayout(); // text 1440 to 10080, values from 3600, gap 30
        // numTopY is read after the layout has been computed, so printing starts at the top
        // margin, 1440.
        printer.CurrentY = printing::numTopY;
        printing::numColumnX = -1;
        // The value counts text lines: 8 lines of 240 twips make 1920.
        settings::CurrentPlotLimits.Min_Diagram_Plot = 8; // 1920 twips high
        settings::numCaratDisplayFactor = -2;
        settings::numValueDisplayFactor = -2;
        appraisaldb::curJewelry.numGrand_Total_Value = 6500;
        appraisaldb::curJewelry.numJobGrandTotalOnly = 0; // a job value, not cleared with the appraisal
        SetLabels();
        // curGem outlives a test, so it is blanked here; otherwise a stone left by an earlier test
        // would show in tests that fill in only some fields.
        appraisaldb::ClearCurrentStone();
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        // Shapes without files here, such as 19, have no chart to load.
        for (int shape : {0, 12, 13}) {
            WriteCharts(shape);
        }
    }

    static void SetLabels()
    {
        // Each number is the label's index in arrPrtLabels. Expected texts in the tests are built
        // from these words, so a change here changes them too.
        const std::pair<int, const char*> labels[] = {
            {5, "Quantity:"},
            {8, "Weight:"},
            {12, "GemStone:"},
            {13, "Color:"},
            {14, "Shape:"},
            {15, "Clarity:"},
            {16, "Dimensions:"},
            {17, "Diameter-"},
            {18, "Length-"},
            {19, "Width-"},
            {20, "Depth-"},
            {21, "Girdle:"},
            {22, "Bulge:"},
            {23, "GemStone(s):"},
            {25, "Max."},
            {26, "Min."},
            {27, "Internal Inclusions:"},
            {28, "Average"},
            {29, "Table Percentage:"},
            {30, "Depth Percentage:"},
            {34, "Enhancements:"},
            {35, "External Inclusions:"},
            {36, "Culet:"},
            {37, "Polish:"},
            {38, "Symmetry:"},
            {39, "Fluorescence:"},
            {40, "Color Intensity:"},
            {41, "Transparency:"},
            {42, "Tone:"},
            {43, "Additional Description:"},
            {45, "Nature:"},
            {48, "Diamond(s):"},
            {63, "Reference:"},
            {66, "Pavilion Depth Percentage:"},
            {67, "Crown Angle (in degrees):"},
            {68, "Bow-Tie Effect:"},
            {76, "Primary"},
            {77, "Secondary"},
            {109, "Phenomena:"},
            {110, "Cut:"},
            {111, "Pavilion Angle (in degrees):"},
            {112, "Star Percentage:"},
            {113, "Lower Half Percentage:"},
            {114, "Crown Height Percentage:"},
            {115, "Girdle Thickness Percentage:"},
            {119, "Fancy"},
        };
        for (const auto& [number, text] : labels) {
            // The space that separates a label from its value is added here, which is why the
            // expected texts read "Shape: " and not "Shape:".
            settings::arrPrtLabels[number] = QString::fromLatin1(text) + QStringLiteral(" ");
        }
        // The list needs its length first, because the entries set below must already exist. These
        // two are the units that follow measurements and weights.
        settings::arrScrLabels = QStringList(20, QString());
        settings::arrScrLabels[6] = QStringLiteral("mm ");
        settings::arrScrLabels[13] = QStringLiteral("carats ");
    }

    // A picture of a colour, saved as the chart file of a shape and view.
    void WriteChart(int shape, int view, QColor colour = Qt::white) const
    {
        // Views 0 and 1 are the square top and bottom charts, view 2 is the wider profile.
        QImage picture(view == 2 ? 654 : 480, 480, QImage::Format_RGB32);
        picture.fill(colour);
        // Shape and view are joined without padding: shape 0, view 2 gives 02.bmp and shape 12,
        // view 0 gives 120.bmp. An existing file is overwritten, which lets a test change a chart
        // while it runs.
        picture.save(home.filePath(QStringLiteral("BMPS/%1%2.bmp").arg(shape).arg(view)), "BMP");
    }
    void WriteCharts(int shape) const
    {
        for (int view = 0; view < 3; ++view) {
            WriteChart(shape, view);
        }
    }

    // A single round brilliant with all that the certificate shows of it, two feathers and a crystal
    // plotted on it and a natural on the bottom.
    static GemRecord RoundDiamond()
    {
        // Clearing curGem gives a blank record to copy, but it also wipes whatever stone was
        // current. A test must therefore call this before it sets fields of curGem, not after.
        appraisaldb::ClearCurrentStone();
        GemRecord g = appraisaldb::curGem;
        g.numStone = 76;
        g.txtStone = QStringLiteral("Diamond");
        g.numShape = 0;
        g.txtShape = QStringLiteral("Round Brilliant");
        g.numQuantity = 1;
        g.txtMounted_Unmounted = QStringLiteral("Mounted");
        g.txtActual_Estimated = QStringLiteral("Estimated");
        g.numTotal_Weight = 1.02F;
        g.txtLength = QStringLiteral("6.52");
        g.txtWidth = QStringLiteral("6.48");
        g.txtDepth = QStringLiteral("4.01");
        g.numLength = 6.52F;
        g.numWidth = 6.48F;
        g.numDepth = 4.01F;
        g.numTable_Percent = 57;
        g.txtTable_Percent = QStringLiteral("57");
        g.numCrown_Angle = 34.5F;
        g.txtCrown_Angle = QStringLiteral("34.5");
        g.numPavilion_Angle = 40.8F;
        g.txtPavilion_Angle = QStringLiteral("40.8");
        g.numGirdleVisible = 1;
        // The index is the thickness grade, so entries 3 and 5 mark a range from thin to slightly
        // thick; -1 means chosen.
        g.arrGirdles[3] = {-1, QStringLiteral("Thin")};
        g.arrGirdles[5] = {-1, QStringLiteral("Slightly Thick")};
        g.txtGirdle2 = QStringLiteral("Faceted");
        g.txtCulet = QStringLiteral("None");
        g.txtClarity = QStringLiteral("VS2");
        g.txtColor = QStringLiteral("G");
        g.txtCut = QStringLiteral("Excellent");
        g.txtSymmetry = QStringLiteral("Very Good");
        g.txtPolish = QStringLiteral("Excellent");
        g.txtFluorescence = QStringLiteral("None");
        // The last three values of a mark are its chart (0 top, 1 bottom), then its distance from
        // the top and from the left, in twips of the screen chart. The first feather is thus 600
        // down and 900 across on the top chart.
        g.arrInclusions[0] = {1, QStringLiteral("[2]"), QStringLiteral("Feather"), 0, 600, 900};
        g.arrInclusions[1] = {1, QStringLiteral("[2]"), QStringLiteral("Feather"), 1, 1500, 1200};
        g.arrInclusions[2] = {3, QStringLiteral("[4]"), QStringLiteral("Crystal"), 0, 2000, 1800};
        g.arrBlemishes[0] = {16, QStringLiteral("[A]"), QStringLiteral("Natural"), 1, 300, 1700};
        g.txtDesc = QStringLiteral("Bright and lively.");
        g.numRetail_Price = 6500;
        g.numPrint = 0;           // the charts with the marks
        g.numPrint_Cut_Chart = 0; // and the profile
        return g;
    }

    static void SetDiamonds(const std::vector<GemRecord>& stones)
    {
        // Stones are counted from 1: entry 0 is a blank filler and the count leaves it out. Two
        // stones give a list of three and a count of 2, and an empty argument gives the filler
        // alone with a count of 0.
        appraisaldb::arrDiamonds = {GemRecord{}};
        appraisaldb::arrDiamonds.insert(appraisaldb::arrDiamonds.end(), stones.begin(), stones.end());
        appraisaldb::numDiamondCount = static_cast<int16_t>(stones.size());
    }
    static void SetGemstones(const std::vector<GemRecord>& stones)
    {
        // Keeps the same layout as the diamonds, with the blank entry 0 in front.
        appraisaldb::arrGemstones = {GemRecord{}};
        appraisaldb::arrGemstones.insert(appraisaldb::arrGemstones.end(), stones.begin(), stones.end());
        appraisaldb::numGemstoneCount = static_cast<int16_t>(stones.size());
    }

    // Built together with the fixture object, so the folder's path is available when SetUp writes
    // the charts. GoogleTest makes a new fixture object for each test.
    testsupport::TempProgramFolder home;
    testsupport::ScriptedUi ui;
};

} // namespace stonestest
