/*
 * Puts the program's global settings and appraisal records into one known state and lets a test
 * ask what a rendering drew. SetUp fills that state, the test picks components with Choose and
 * adds records with the Add helpers, renders, and then reads the recorded drawing through Texts,
 * TextAfter, Count and PagesOf. The record arrays keep slot 0 as an empty placeholder, with the
 * real records from index 1 and a separate count beside each array that must be kept in step. The
 * globals outlive a test, so TearDown empties the records and lets go of the scripted boxes and
 * the preview's recorder.
 */
#pragma once

// Whole print jobs on the recording printer: both layout kinds, page setups and labels in memory, the
// program set up as Velor's main sets it up (its frame, section printers and preview pages), scripted
// boxes. Each section's heading has
// a label of its own, so the order of the recorded texts shows the order of the sections.

#include "../printing/EngineFixture.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/printer/PreviewPicture.h"
#include "printing/PreviewPages.h"
#include "printing/PrintJob.h"
#include "programs/Velor/VelorProgram.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

namespace printjobtest {

using printingtest::Element;
using printingtest::Kind;
using printingtest::RecordingTarget;

// A round stone of 1.25 in total weight with each grading text filled in; the caller chooses only
// the name and the quantity, and may change the returned record before passing it to AddDiamond or
// AddGemstone.
inline appraisaldb::GemRecord Stone(const QString& name, int16_t quantity)
{
    appraisaldb::GemRecord stone;
    stone.txtStone = name;
    stone.numQuantity = quantity;
    stone.txtShape = QStringLiteral("Round Brilliant");
    stone.numTotal_Weight = 1.25F;
    stone.txtActual_Estimated = QStringLiteral("Actual");
    stone.txtColor = QStringLiteral("G");
    stone.txtClarity = QStringLiteral("VS1");
    stone.txtCut = QStringLiteral("Excellent");
    stone.txtTable_Percent = QStringLiteral("57");
    // The table percent is held both as text and as a number, so a test that changes one has to
    // change the other to keep the stone consistent.
    stone.numTable_Percent = 57;
    stone.numPrint = 1; // no charts and no profile beside it
    stone.numPrint_Cut_Chart = 1;
    return stone;
}

// Derived fixtures extend SetUp and TearDown, calling SetUp here first and TearDown here last,
// because SetUp overwrites the settings and records that a derived class adjusts.
class JobTest : public printingtest::EngineTest {
protected:
    // Runs from the outside in: the program folder, the engine fixture, the scripted boxes, the
    // program's tables, then the settings and the appraisal. A test changes values after this has
    // run, since whatever it covers is written over.
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once. GoogleTest then skips the test body but
        // still runs TearDown, which therefore has to cope with ui being null.
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        EngineTest::SetUp();
        ui = std::make_unique<testsupport::ScriptedUi>();
        printing::ResetPrintJob();
        velor::InstallVelorTables();
        printing::ResetPreviewPages();
        printing::ClearPreviewPages();
        printing::SetPrinterCheck([] { return int16_t{0}; });

        // Both certificate kinds get the same elements and margins and differ in three settings:
        // the full certificate has a subtitle indent of 1.5, two copies and frame value 0, the
        // mini one no indent, one copy and frame value 2.
        for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
            settings::LayoutElements& set = settings::LayoutSets[kind];
            // Gives each element the same plain start, so nothing set by an earlier test shows
            // through. It has to come before the single elements below, which it would otherwise
            // overwrite.
            for (auto& element : set) {
                element = Element(12, 0);
            }
            set[0] = Element(16, 2); // Company
            set[0].Value = QStringLiteral("Harbour Gem Laboratory");
            set[1] = Element(10, 2);
            set[1].Value = QStringLiteral("12 Quay Street, Portsmouth");
            // Only the print flag is changed here; the rest of the element stays as the loop above
            // left it, as it does for elements 5 and 9.
            set[2].Printme = 0; // no logo
            set[3] = Element(14, 2);
            set[4] = Element(12, 1);
            set[5].Value = QStringLiteral("Anna Appraiser, G.G.");
            set[6] = Element(8, 2);
            set[6].Value = QStringLiteral("An appraisal is an opinion of value.");
            set[7] = Element(12, 3);
            set[8] = Element(12, 3);
            set[9].Printme = 0; // no footer
            settings::PageSetup& setup = settings::PageSetups[kind];
            // Starting from a fresh setup puts the fields not named below back to their defaults.
            setup = settings::PageSetup{};
            setup.Top_Margin = 0.5F;
            setup.Bottom_Margin = 0.25F;
            setup.Left_Margin = 0.75F;
            setup.Right_Margin = 0.25F;
            setup.SubTitle_Indent = kind == settings::kCertificateKind ? 1.5F : 0;
            setup.Num_Copies = kind == settings::kCertificateKind ? 2 : 1;
            setup.Frame_All_Around = kind == settings::kCertificateKind ? 0 : 2;
            settings::PlotLimitSets[kind].Min_Jewelry_Plot = 6;
            settings::PlotLimitSets[kind].Min_Diagram_Plot = 8;
        }
        for (auto& extra : settings::lyoExtras) {
            extra = Element(12, 0);
        }
        // Pairs of label number and text, in no particular order, since the number is the index.
        // The trailing blank belongs to the label, so a lookup by exact text has to include it:
        // "Color: ", not "Color:".
        const std::pair<int, const char*> labels[] = {{1, "Customer: "},
                                                      {2, "Address: "},
                                                      {3, "Description: "},
                                                      {8, "Weight: "},
                                                      {9, "Value: "},
                                                      {12, "GemStone: "},
                                                      {13, "Color: "},
                                                      {14, "Shape: "},
                                                      {15, "Clarity: "},
                                                      {28, "Average "},
                                                      {31, "Page "},
                                                      {38, "Symmetry: "},
                                                      {43, "Additional Description: "},
                                                      {63, "Reference: "},
                                                      {81, "Summary "},
                                                      {110, "Cut: "},
                                                      {118, "Mini-Certificate"},
                                                      {5, "Quantity: "},
                                                      {10, "METALS"},
                                                      {11, "PEARLS"},
                                                      {23, "GEMSTONES"},
                                                      {24, "Total Value: "},
                                                      {29, "Table: "},
                                                      {48, "DIAMONDS"},
                                                      {57, "Instruments Used: "},
                                                      {62, "Additional Costs: "},
                                                      {73, "Today's Prices: "},
                                                      {75, "an ounce"},
                                                      {79, "Number of Items: "},
                                                      {80, "Total of All Items: "},
                                                      {82, "Sale Price: "},
                                                      {83, "OTHER ITEMS"},
                                                      {84, "Gold "},
                                                      {88, "WATCHES"},
                                                      {117, "Review Date: "}};
        for (const auto& [number, text] : labels) {
            settings::arrPrtLabels[number] = QString::fromLatin1(text);
        }
        // The list must get its 20 entries first, because indexing a QStringList does not make it
        // grow and the next line writes entry 13.
        settings::arrScrLabels = QStringList(20, QString());
        settings::arrScrLabels[13] = QStringLiteral("ct. ");
        settings::numCaratDisplayFactor = -2;
        settings::txtCoverLetter = QStringLiteral("Dear client, here is your appraisal.");
        settings::txtAppendix = QStringLiteral("About our methods.");
        // Each appraisal type gets a text carrying its own number, so the output shows which entry
        // was used: the job below has type 3, whose entry reads "Conditions of type 3."
        for (int i = 0; i < settings::kAppraisalTypeCount; ++i) {
            settings::arrLimitConditions[static_cast<std::size_t>(i)] = QStringLiteral("Conditions of type %1.").arg(i);
        }

        appraisaldb::curClient = {};
        appraisaldb::curClient.txtFirst = QStringLiteral("Mary");
        appraisaldb::curClient.txtLast = QStringLiteral("Hollis");
        appraisaldb::curClient.txtStreet = QStringLiteral("4 Elm Road");
        // The job is filled field by field, not replaced whole as the client is, so a test that
        // depends on a field not named here should set it itself.
        appraisaldb::curJewelry.txtCertNo = QStringLiteral("2026-0417");
        appraisaldb::curJewelry.txtAppraisal_Type = QStringLiteral("Insurance Appraisal");
        appraisaldb::curJewelry.numAppraisal_Type = 3;
        appraisaldb::curJewelry.txtJewelry = QStringLiteral("Ring");
        appraisaldb::curJewelry.txtDesc = QStringLiteral("Lady's solitaire ring");
        appraisaldb::curJewelry.numGrand_Total_Value = 5200;
        appraisaldb::curJewelry.numCopies = 1;
        appraisaldb::curJewelry.numJobGrandTotalOnly = 0; // a job value another test may have left set
        appraisaldb::numJewelryCount = 0;
        // One empty record fills slot 0, so an array of size 1 goes with a count of 0.
        appraisaldb::arrDiamonds.assign(1, {});
        appraisaldb::arrGemstones.assign(1, {});
        appraisaldb::numDiamondCount = 0;
        appraisaldb::numGemstoneCount = 0;
        appraisaldb::numPhotoCount = 0;
        appraisaldb::numMetalCount = 0;
        appraisaldb::arrMultiJewelrys.assign(1, {});
    }
    // Works back from the print job to the engine fixture, whose TearDown comes last because SetUp
    // here was built on top of it.
    void TearDown() override
    {
        printing::ResetPrintJob();
        // The preview picture is shared by the tests, so it must not keep pointing at a recorder
        // that ends with the fixture.
        printing::PreviewPicture().UseRecording(nullptr);
        printing::ClearPreviewPages();
        printing::ResetPreviewPages();
        ui.reset();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        appraisaldb::curClient = {};
        appraisaldb::arrDiamonds.assign(1, {});
        appraisaldb::arrGemstones.assign(1, {});
        appraisaldb::numDiamondCount = 0;
        appraisaldb::numGemstoneCount = 0;
        appraisaldb::numJewelryCount = 0;
        appraisaldb::arrMultiJewelrys.assign(1, {});
        appraisaldb::arrJewelryPhotos.assign(1, {});
        appraisaldb::numPhotoCount = 0;
        // For watches, pearls, metals and other items only the count is cleared. That is enough
        // for AddEveryOtherKind, which assigns those arrays afresh before it fills them.
        appraisaldb::numWatchCount = 0;
        appraisaldb::numPearlCount = 0;
        appraisaldb::numMetalCount = 0;
        appraisaldb::numMiscCount = 0;
        EngineTest::TearDown();
    }

    // Selects exactly the given components: the earlier choice is cleared first, so Choose({3})
    // after Choose({0, 1}) leaves 3 alone, and an empty list leaves none. Chosen entries hold -1,
    // and each number must be a valid index of the array.
    void Choose(std::initializer_list<int> components)
    {
        appraisaldb::curJewelry.arrPrintedComponents.fill(0);
        for (const int c : components) {
            appraisaldb::curJewelry.arrPrintedComponents[static_cast<std::size_t>(c)] = -1;
        }
    }
    // Appends the stone and derives the count from the array less its placeholder: after SetUp the
    // first call makes the size 2 and the count 1, the second 3 and 2.
    void AddDiamond(const appraisaldb::GemRecord& stone)
    {
        appraisaldb::arrDiamonds.push_back(stone);
        appraisaldb::numDiamondCount = static_cast<int16_t>(appraisaldb::arrDiamonds.size() - 1);
    }
    // Works as AddDiamond does, on the gemstones' own array and count, so the two kinds are
    // numbered independently.
    void AddGemstone(const appraisaldb::GemRecord& stone)
    {
        appraisaldb::arrGemstones.push_back(stone);
        appraisaldb::numGemstoneCount = static_cast<int16_t>(appraisaldb::arrGemstones.size() - 1);
    }
    // A watch, a pearl, a metal and another item beside the stones, and the closing lines' values: every
    // section of the certificate prints.
    void AddEveryOtherKind()
    {
        // Each array is replaced by a placeholder and one record, so a second call does not add
        // more. The grand total stays at SetUp's 5200; the prices given here are not added to it.
        appraisaldb::arrWatches.assign(2, {});
        appraisaldb::arrWatches[1].numQuantity = 1;
        appraisaldb::arrWatches[1].numRetail_Price = 900;
        appraisaldb::numWatchCount = 1;
        appraisaldb::arrPearls.assign(2, {});
        appraisaldb::arrPearls[1].txtStyle = QStringLiteral("Strand");
        appraisaldb::arrPearls[1].numRetail_Price = 700;
        appraisaldb::numPearlCount = 1;
        appraisaldb::arrMetals.assign(2, {});
        appraisaldb::arrMetals[1].txtPurity = QStringLiteral("18K");
        appraisaldb::arrMetals[1].numRetail_Price = 600;
        appraisaldb::numMetalCount = 1;
        appraisaldb::arrMiscs.assign(2, {});
        appraisaldb::arrMiscs[1].numQuantity = 1;
        appraisaldb::arrMiscs[1].txtDesc = QStringLiteral("Box");
        appraisaldb::arrMiscs[1].numRetail_Price = 50;
        appraisaldb::numMiscCount = 1;
        auto& job = appraisaldb::curJewelry;
        job.numAdditional_Costs = 100;
        // Unlike the records, the instruments are filled from index 0, each with a flag of -1 and
        // its name.
        job.arrInstruments[0] = {-1, QStringLiteral("Loupe")};
        job.numType_Of_Sale = 1;
        job.numSale_Price = 4800;
        job.txtToday_Gold = QStringLiteral("2000");
        // The date and the expiration together give the review date: MarginsWalkTest sets
        // 2026-12-17 with "12" and expects December 17, 2027, one year later.
        job.txtU_Date = QStringLiteral("2026-12-01");
        job.txtExpiration = QStringLiteral("12");
        settings::numPrtExpirationDate = -1;
    }
    // A photo of the appraisal, its file written into the program folder.
    void AddPhoto()
    {
        const QString file = home.path() + QStringLiteral("/PHOTOS/ring.png");
        // QImage::save does not create folders, so the PHOTOS folder has to exist before the
        // picture is written.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // A failure here leaves only this helper: the photo record is not added, the test is
        // marked as failed, and its body goes on after the call.
        ASSERT_TRUE(picture.save(file));
        appraisaldb::arrJewelryPhotos.assign(2, {});
        appraisaldb::arrJewelryPhotos[1].numPhoto_Id = 1;
        appraisaldb::arrJewelryPhotos[1].numPicture = 1;
        appraisaldb::arrJewelryPhotos[1].txtPicture = file;
        appraisaldb::numPhotoCount = 1;
    }
    // A photo of the appraisal whose file is missing: every rendering asks about it once.
    void AddMissingPhoto()
    {
        appraisaldb::arrJewelryPhotos.assign(2, {});
        appraisaldb::arrJewelryPhotos[1].numPhoto_Id = 1;
        appraisaldb::arrJewelryPhotos[1].numPicture = 1;
        appraisaldb::arrJewelryPhotos[1].txtPicture = home.path() + QStringLiteral("/PHOTOS/gone.jpg");
        appraisaldb::numPhotoCount = 1;
        settings::numTwoPhotosInline = 2;
    }
    // The recorded texts equal to one of the given ones, in the order they were drawn.
    QStringList Texts(const QStringList& wanted) const
    {
        // Compares whole drawn texts, so a label that was drawn together with its value or split
        // over lines is not found. Repeats are kept, and the order of the wanted list has no
        // effect on the result.
        QStringList result;
        for (const auto& d : recording.Of(Kind::Text)) {
            if (wanted.contains(d.text)) {
                result << d.text;
            }
        }
        return result;
    }
    // The recorded text drawn right after the first one equal to text (empty when there is none).
    QString TextAfter(const QString& text) const
    {
        const auto texts = recording.Of(Kind::Text);
        // Writing the bound as i + 1 < size keeps an empty recording from wrapping around, as size
        // - 1 would, and stops before the last text, which has none after it. With "Color: "
        // followed by "G", asking for "Color: " gives "G".
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text == text) {
                return texts[i + 1].text;
            }
        }
        return {};
    }
    int Count(const QString& text) const { return static_cast<int>(Texts({text}).size()); }
    // The pages the recording holds a text on.
    std::vector<int> PagesOf(const QString& text) const
    {
        // Drops only repeats that follow each other, so a text drawn on pages 1, 1 and 2 gives 1,
        // 2. A page returned to later would be listed again.
        std::vector<int> pages;
        for (const auto& d : recording.Of(Kind::Text)) {
            if (d.text == text && (pages.empty() || pages.back() != d.page)) {
                pages.push_back(d.page);
            }
        }
        return pages;
    }
    // The messages shown so far, in order, each cut at its first carriage return (character 13); a
    // message without one is kept whole. It reads through ui, so it works only between SetUp and
    // TearDown.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown()) {
            keys << shown.request.text.section(QChar(13), 0, 0);
        }
        return keys;
    }

    // Declared before ui, so the folder is destroyed after it.
    testsupport::TempProgramFolder home;
    // Held by pointer so that SetUp can create it after the engine fixture is ready and TearDown
    // can drop it before that fixture is taken down.
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace printjobtest
