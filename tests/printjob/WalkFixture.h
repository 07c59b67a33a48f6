/*
 * Builds a complete certificate job for tests that look at the finished layout. SetUp fills a
 * program folder with settings, an ini file and charts, loads the print setup from there and then
 * writes the appraisal into the appraisaldb globals. A test may change the margins after that and
 * calls Render, which runs both stages and leaves their drawing in preview and in recording. The
 * paths have to be set before the setup is loaded, and margins changed after it, since loading
 * fills the same settings.
 */
#pragma once

// A certificate as a user prints one: the shipped settings (layout, margins, labels), a client, and an
// appraisal with a diamond and its charts, rubies, a pearl strand, gold, a watch and an other item, with
// taxes, measured with the real fonts.

#include "JobFixture.h"

#include "appshell/modSrvMain.h"
#include "platform/printer/TextMetrics.h"
#include "settings/PrintSetup.h"
#include "tests/support/AppraisalItems.h"

#include <QFile>
#include <QFontDatabase>

namespace printjobtest {

class WalkTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        const QString settingsFile = home.filePath(QStringLiteral("marvane.MDB"));
        ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), settingsFile));
        // QFile::copy carries over the permissions of its source. Setting them here makes the copy
        // writable even if the generated file is read-only.
        QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::WriteOwner);
        appshell::txtSettingsDbFile = settingsFile;
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        QFile ini(appshell::txtIniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Registration]\nCompany=Harbour Gem Laboratory\nAddress=12 Quay Street, Portsmouth\n");
        // Closing writes the buffered text to disk before anything reads the file.
        ini.close();
        settings::LoadPrintSetup();
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        // The charts are named by shape and view, here 120, 121 and 122. They match shape 12 of
        // the diamond in FillAppraisal, so a change of that shape needs other charts.
        for (int view = 0; view < 3; ++view) {
            const QString name = QStringLiteral("BMPS/12%1.bmp").arg(view);
            ASSERT_TRUE(QFile::copy(testsupport::binDir() + u'/' + name, home.filePath(name)));
        }
        printer.SetMetrics(&fonts);
        // The sheet is 8.5 by 11 inches in twips. The 360 twips are a quarter of an inch, so
        // unlike a paper with zeros here, this one shows mistakes in handling the printer's
        // offset.
        printer.UseRecording(&recording, platform::printer::PaperGeometry{12240, 15840, 360, 360});
        Choose({3});
        // A single copy keeps the printed pages in step with the preview, page for page.
        appraisaldb::curJewelry.numCopies = 1;
        appraisaldb::curJewelry.numJobPageNumber = -1;
        FillAppraisal();
    }
    void TearDown() override
    {
        // The paths point into this test's own folder, so they are cleared to keep a later test
        // from reading there.
        appshell::txtSettingsDbFile.clear();
        appshell::txtIniFile.clear();
        JobTest::TearDown();
    }

    static bool HaveLayoutFonts()
    {
        // Line breaks and positions follow the widths of the fonts, so a test with exact
        // expectations can ask first whether both families are installed.
        return QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")) &&
               QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    }

    // Both page setups of the certificate kinds with this left margin.
    static void SetLeftMargin(double inches)
    {
        // Call this after SetUp, which loads the margins from the settings file, and before
        // Render, which lays out the pages with them.
        for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
            settings::PageSetups[kind].Left_Margin = static_cast<float>(inches);
        }
    }

    // The job previewed, then printed onto the recording printer, as the print window does it.
    void Render()
    {
        printing::PreviewPicture().UseRecording(&preview);
        printing::RenderPreview();
        // The count is taken from the pages actually drawn on the recording, so that the print
        // that follows works with the same number.
        printing::numPreviewPageCount = static_cast<int16_t>(preview.PageCount());
        // The preview is taken off the recording here, so that preview keeps the first stage alone
        // while recording receives the second.
        printing::PreviewPicture().UseRecording(nullptr);
        recording.Clear();
        ui->messages.pressEnter(); // "Prn2"
        ASSERT_EQ(printing::PrintQualityPages(), printing::PrintResult::Printed);
    }

    static void FillAppraisal()
    {
        using namespace appraisaldb;
        // The client is replaced as a whole, but the job record below is changed field by field. A
        // job field not named here keeps its earlier value, which is why the print date is cleared
        // explicitly.
        curClient = {};
        curClient.txtSalut = QStringLiteral("Mrs.");
        curClient.txtFirst = QStringLiteral("Eleanor");
        curClient.txtLast = QStringLiteral("Whitcombe");
        curClient.txtStreet = QStringLiteral("118 Larkspur Avenue");
        curClient.txtCity = QStringLiteral("Portland");
        curClient.txtState = QStringLiteral("OR");
        curClient.txtZip = QStringLiteral("97205");
        JewelryRecord& job = curJewelry;
        job.txtCertNo = QStringLiteral("2026-0417");
        job.txtJewelry = QStringLiteral("Ring, necklace, watch and keepsakes");
        job.txtDesc = QStringLiteral("A lady's oval diamond ring with ruby shoulders in 18 karat gold, a cultured "
                                     "pearl strand, a gentleman's wrist watch and a presentation box.");
        job.txtU_Date = QStringLiteral("2026-12-01");
        job.txtPrintDate.clear(); // a job value another test may have left set

        GemRecord diamond;
        diamond.numDiamond_Rec = -1;
        diamond.numStone = 76;
        diamond.txtStone = QStringLiteral("Diamond");
        diamond.numShape = 12;
        diamond.txtShape = QStringLiteral("Oval");
        diamond.numQuantity = 1;
        diamond.txtMounted_Unmounted = QStringLiteral("mounted");
        diamond.txtActual_Estimated = QStringLiteral("Estimated");
        diamond.numTotal_Weight = 1.52F;
        // Measurements are held twice, as a number and as text. Nothing here derives one from the
        // other, so both must be changed together: 8.1 goes with "8.10".
        diamond.numLength = 8.1F;
        diamond.txtLength = QStringLiteral("8.10");
        diamond.numWidth = 6.05F;
        diamond.txtWidth = QStringLiteral("6.05");
        diamond.numDepth = 3.75F;
        diamond.txtDepth = QStringLiteral("3.75");
        diamond.numTable_Percent = 58;
        diamond.txtTable_Percent = QStringLiteral("58");
        diamond.numCrown_Angle = 34.5F;
        diamond.txtCrown_Angle = QStringLiteral("34.5");
        diamond.numPavilion_Angle = 40.8F;
        diamond.txtPavilion_Angle = QStringLiteral("40.8");
        diamond.txtColor = QStringLiteral("G");
        diamond.txtClarity = QStringLiteral("VS1");
        diamond.txtCut = QStringLiteral("Very Good");
        diamond.txtPolish = QStringLiteral("Excellent");
        diamond.txtSymmetry = QStringLiteral("Very Good");
        diamond.txtFluorescence = QStringLiteral("None");
        diamond.numPrint = 0; // the charts with their marks
        diamond.numPrint_Cut_Chart = 0;
        diamond.arrInclusions[0] = {1, QStringLiteral("[2]"), QStringLiteral("Feather"), 0, 600, 900};
        diamond.arrInclusions[1] = {-1, {}, {}, 0, 0, 0};
        diamond.arrBlemishes[0] = {16, QStringLiteral("[A]"), QStringLiteral("Natural"), 1, 300, 1700};
        diamond.arrBlemishes[1] = {-1, {}, {}, 0, 0, 0};
        diamond.txtDesc = QStringLiteral("Set in a four-claw cathedral setting.");
        diamond.numRetail_Price = 18865;
        // The item lists count from 1: slot 0 holds an empty record and the count leaves it out,
        // so two entries go with a count of 1. The lists below are built the same way.
        arrDiamonds = {GemRecord{}, diamond};
        numDiamondCount = 1;

        GemRecord rubies;
        rubies.numStone = 54;
        rubies.txtStone = QStringLiteral("Ruby");
        rubies.numShape = 1;
        rubies.txtShape = QStringLiteral("Round");
        rubies.numQuantity = 2;
        rubies.txtMounted_Unmounted = QStringLiteral("mounted");
        rubies.txtActual_Estimated = QStringLiteral("Estimated");
        rubies.numTotal_Weight = 0.64F;
        rubies.txtColor = QStringLiteral("Purplish red");
        rubies.txtClarity = QStringLiteral("Eye clean");
        rubies.txtDesc = QStringLiteral("Heated, no residue observed.");
        // The diamond has 0 in both of these fields to print its charts; the rubies have 1, and no
        // chart files are provided for their shape.
        rubies.numPrint = 1;
        rubies.numPrint_Cut_Chart = 1;
        rubies.numRetail_Price = 3420;
        arrGemstones = {GemRecord{}, rubies};
        numGemstoneCount = 1;

        PearlRecord strand = testsupport::PearlStrand();
        // The strand, like the band and the watch, comes from a shared helper. Only the fields
        // that should differ in this job are cleared or replaced.
        strand.txtComposition.clear();
        arrPearls = {PearlRecord{}, strand};
        numPearlCount = 1;

        MetalRecord gold = testsupport::GoldBand();
        gold.txtFinish.clear();
        gold.txtTrade_Marks = QStringLiteral("750");
        gold.txtStyle = QStringLiteral("Cathedral mounting");
        gold.numRetail_Price = 1480;
        arrMetals = {MetalRecord{}, gold};
        numMetalCount = 1;

        WatchRecord watch = testsupport::WristWatch();
        watch.numRetail_Price = 7650;
        arrWatches = {WatchRecord{}, watch};
        numWatchCount = 1;

        MiscRecord box;
        box.numQuantity = 1;
        box.txtDesc = QStringLiteral("Presentation box, walnut veneer");
        box.numRetail_Price = 75;
        arrMiscs = {MiscRecord{}, box};
        numMiscCount = 1;

        // These amounts are written in, not added up from the items, so a changed price means
        // changing them too. The five prices set above make 31,490, which leaves 2,750 for the
        // strand. The first tax is 8.25 percent of 34,240, or 2,824.80, and the value with both
        // taxes is 38,099.84.
        job.numBefore_Tax_Value = 34240;
        job.numType_Of_Tax = 1;
        job.txtTax_Percent = QStringLiteral("8.25");
        job.numTax = 2824.8F;
        job.numType_Of_Tax2 = 1;
        job.txtTax_Percent2 = QStringLiteral("3.02");
        job.numTax2 = 1035.04F;
        job.numGrand_Total_Value = 38099.84F;
        job.arrInstruments[1] = {-1, QStringLiteral("10x Loupe")};
        job.arrInstruments[7] = {-1, QStringLiteral("Electronic Scale")};
    }

    // The printer is given the address of this object, so it is a member and lives through the
    // whole test.
    platform::printer::QtTextMetrics fonts;
    RecordingTarget preview;
};

} // namespace printjobtest
