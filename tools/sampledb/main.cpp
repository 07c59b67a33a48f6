// Writes the sample database SAMPLE.MDB that the customization program prints its sample certificate
// from: one client and one complete appraisal (a diamond ring with two sapphires, its metal, and a
// matching pair of pearl earrings set aside as an other item), replacing a file of that name.
//   sampledb <path of the new SAMPLE.MDB>

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FatalExit.h"
#include "workflow/ValuationTotals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace appraisaldb;

// Number and text are two separate literals and nothing derives one from the other, so a changed
// figure has to be changed in both: 34.5f goes with "34.5", 8950.0f with "8950". Number is deduced
// from the field and from the value, so a float field needs the f suffix; a plain 1.02 is a double
// and does not compile.
template <typename Number> void Measure(Number& number, QString& text, Number value, const char* written)
{
    number = value;
    text = QString::fromLatin1(written);
}

// The caption is stored as given, with no check that it belongs to the index. A new index
// therefore needs its matching caption at the call, as in 6 with "G" for the diamond's colour.
void Choice(int16_t& number, QString& text, int16_t index, const char* caption)
{
    number = index;
    text = QString::fromLatin1(caption);
}

// Works on the shared curClient, because AddClient takes no arguments. It has to run before
// AddClient, and FillAppraisal later reads the client ID from the same record.
void FillClient()
{
    curClient.numClient_ID = 0;
    ClearCurrentClient();
    curClient.txtSalut = QStringLiteral("Mrs.");
    curClient.txtFirst = QStringLiteral("Margaret");
    curClient.txtMI = QStringLiteral("A");
    curClient.txtLast = QStringLiteral("Holloway");
    curClient.txtStreet = QStringLiteral("1200 Market Street");
    curClient.txtCity = QStringLiteral("Springfield");
    curClient.txtState = QStringLiteral("IL");
    curClient.txtZip = QStringLiteral("62701");
    curClient.txtTelephone = QStringLiteral("(217) 555-0142");
    curClient.txtEmail = QStringLiteral("m.holloway@example.com");
    curClient.txtCustomer_Id = QStringLiteral("S-0001");
    curClient.numPicture = 0;
}

// Uses the shared curGem only as a blank: it is cleared, copied, and the copy is filled and
// returned. Fields not named here keep their cleared values, and curGem itself never holds the
// sample stone.
GemRecord Diamond()
{
    ClearCurrentStone();
    GemRecord g = curGem;
    // -1 marks the record as a diamond; Sapphires sets 0 in the same field.
    g.numDiamond_Rec = -1;
    Choice(g.numStone, g.txtStone, 76, "Diamond");
    Choice(g.numShape, g.txtShape, 0, "Round Brilliant cut");
    // A diamond has no cutting method.
    g.numCutMethod = -1;
    // The caption is cleared together with the index, so the pair still agrees.
    g.txtCutMethod.clear();
    g.numQuantity = 1;
    g.txtQuantity = QStringLiteral("1");
    Choice(g.numMounted_Unmounted, g.txtMounted_Unmounted, 0, "Mounted");
    Choice(g.numType_Of_Weight, g.txtType_Of_Weight, 2, "Computed weight of a single stone (VELOR est.)");
    Choice(g.numActual_Estimated, g.txtActual_Estimated, 1, "Estimated");
    Measure(g.numStone_Weight, g.txtStone_Weight, 1.02f, "1.02");
    // With a quantity of 1 the total equals the stone weight; another quantity needs a new total
    // here, since nothing multiplies it.
    Measure(g.numTotal_Weight, g.txtTotal_Weight, 1.02f, "1.02");
    // The weight step keeps the larger diameter in the length.
    Measure(g.numLength, g.txtLength, 6.49f, "6.49");
    Measure(g.numWidth, g.txtWidth, 6.45f, "6.45");
    // The measurements fit the stated weight by the usual estimate for a round brilliant: mean
    // diameter 6.47, and 6.47 x 6.47 x 3.99 x 0.0061 is about 1.02 carats. Changing one of them
    // alone makes the sample contradict itself.
    Measure(g.numDepth, g.txtDepth, 3.99f, "3.99");
    // Here the index is the percentage itself, not a position unrelated to the caption.
    Choice(g.numTable_Percent, g.txtTable_Percent, 57, "57");
    Measure(g.numCrown_Angle, g.txtCrown_Angle, 34.5f, "34.5");
    Measure(g.numPavilion_Angle, g.txtPavilion_Angle, 40.8f, "40.8");
    Measure(g.numGirdle_Thickness_Percent, g.txtGirdle_Thickness_Percent, 3.0f, "3.0");
    // Cells of the GIA scales: every grade at an even cell, the split grades between them.
    Choice(g.numColor, g.txtColor, 6, "G");
    // Counting in twos from FL at 0, IF is 2, VVS1 is 4, VVS2 is 6 and VS1 is 8.
    Choice(g.numClarity, g.txtClarity, 8, "VS1");
    Choice(g.numCut, g.txtCut, 0, "Excellent");
    Choice(g.numPolish, g.txtPolish, 0, "Excellent");
    Choice(g.numSymmetry, g.txtSymmetry, 1, "Very Good");
    Choice(g.numFluorescence, g.txtFluorescence, 0, "None");
    Choice(g.numCulet, g.txtCulet, 0, "None");
    g.numPrint = 1; // no inclusion chart
    g.numPrint_Cut_Chart = 1;
    Measure(g.numRetail_Price, g.txtRetail_Price, 8950.0f, "8950");
    g.txtDesc = QStringLiteral("Center stone, set in six prongs.");
    return g;
}

// One record stands for both stones, so the gemstone count in FillAppraisal is 1 although the
// quantity is 2. It starts from a cleared curGem in the same way as Diamond.
GemRecord Sapphires()
{
    ClearCurrentStone();
    GemRecord g = curGem;
    g.numDiamond_Rec = 0;
    Choice(g.numStone, g.txtStone, 56, "Sapphire");
    Choice(g.numShape, g.txtShape, 13, "Pear");
    Choice(g.numCutMethod, g.txtCutMethod, 6, "Mixed cut");
    g.numQuantity = 2;
    g.txtQuantity = QStringLiteral("2");
    Choice(g.numMounted_Unmounted, g.txtMounted_Unmounted, 0, "Mounted");
    // A weight of all stones together comes without measurements.
    Choice(g.numType_Of_Weight, g.txtType_Of_Weight, 1, "Given weight of all stones combined");
    Choice(g.numActual_Estimated, g.txtActual_Estimated, 1, "Estimated");
    // This is the weight of the pair, 0.32 carats a stone on average. The single stone weight is
    // left as the clear set it.
    Measure(g.numTotal_Weight, g.txtTotal_Weight, 0.64f, "0.64");
    Choice(g.numColor, g.txtColor, 9, "Blue");
    Choice(g.numTone, g.txtTone, 3, "Medium to Dark");
    Choice(g.numTransparency, g.txtTransparency, 0, "Transparent");
    Choice(g.numNature, g.txtNature, 0, "Natural");
    Choice(g.numClarityType, g.txtClarityType, 1, "Type 2");
    // Coloured stones do not share the diamond's clarity cells: 4 is SI1 here, while on the scale
    // used in Diamond it would be VVS1. An index cannot be carried from one kind of stone to the
    // other.
    Choice(g.numClarity, g.txtClarity, 4, "SI1");
    g.numPrint = 1;
    g.numPrint_Cut_Chart = 1;
    Measure(g.numRetail_Price, g.txtRetail_Price, 1450.0f, "1450");
    g.txtDesc = QStringLiteral("A matched pair flanking the center stone.");
    return g;
}

// Follows the same pattern as the stones, with curMetal as the blank that is cleared and copied.
MetalRecord Gold()
{
    ClearCurrentMetal();
    MetalRecord m = curMetal;
    // -1 is the value Visual Basic and Jet use for True, so this entry is ticked; the other
    // entries stay as cleared.
    m.arrPreciousMetals[0] = ChoiceFlag{-1, QStringLiteral("Gold")};
    m.numPrimary_Metal = 0;
    m.numQuantity = 1;
    m.txtQuantity = QStringLiteral("1");
    Choice(m.numColor, m.txtColor, 0, "Yellow");
    Choice(m.numPurity, m.txtPurity, 2, "18K");
    Choice(m.numTested_Stamped, m.txtTested_Stamped, 2, "Tested and stamped");
    Measure(m.numGiven_Weight, m.txtGiven_Weight, 4.6f, "4.6");
    // One piece of 4.6 grams, so the total repeats the given weight and has to change with it.
    m.numTotal_Weight = 4.6f;
    Choice(m.numWeight_Units, m.txtWeight_Units, 0, "grams");
    Choice(m.numCondition, m.txtCondition, 0, "Excellent");
    Choice(m.numFinish, m.txtFinish, 0, "High polish");
    Choice(m.numMethod, m.txtMethod, 0, "Cast");
    m.txtStyle = QStringLiteral("Three-stone ring");
    // The fineness mark has to agree with the purity above: 18 of 24 parts is 750 in a thousand.
    m.txtTrade_Marks = QStringLiteral("750");
    m.numFinger_Size = 6.5f;
    Measure(m.numRetail_Price, m.txtRetail_Price, 650.0f, "650");
    m.txtDesc = QStringLiteral("Cathedral mounting with a comfort-fit shank.");
    return m;
}

MiscRecord Box()
{
    ClearCurrentMisc();
    MiscRecord misc = curMisc;
    misc.numQuantity = 1;
    misc.txtQuantity = QStringLiteral("1");
    misc.txtDesc = QStringLiteral("Fitted presentation box with the maker's mark.");
    Measure(misc.numRetail_Price, misc.txtRetail_Price, 50.0f, "50");
    return misc;
}

// Needs the client stored first, because it copies the client's ID. The result is left in
// curJewelry and in the shared component arrays and counts, which have to be complete before
// SaveAppraisal is called.
void FillAppraisal()
{
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.numAppraisal_Type = 3;
    curJewelry.txtAppraisal_Type = QStringLiteral("Insurance Appraisal"); // the caption of type 3
    curJewelry.txtExpiration = QStringLiteral("12");
    curJewelry.numJewelry = 5;
    curJewelry.txtJewelry = QStringLiteral("Ring");
    curJewelry.txtCertNo = QStringLiteral("SAMPLE-1");
    curJewelry.txtJewelry_Code = QStringLiteral("R-1001");
    curJewelry.txtDesc = QStringLiteral(
        "Lady's 18K yellow gold three-stone ring, set with a round brilliant cut diamond between two pear "
        "shaped blue sapphires.");
    curJewelry.numGrading_System = 0;
    curJewelry.txtGrading_System = QStringLiteral("GIA");
    curJewelry.txtU_Appraiser_Name = QStringLiteral("Sample Appraiser, G.G.");
    curJewelry.arrPrintedComponents = {0, 0, 0, -1, 0};
    curJewelry.arrInstruments[0] = ChoiceFlag{-1, QStringLiteral("Binocular Microscope")};
    curJewelry.arrInstruments[1] = ChoiceFlag{-1, QStringLiteral("Electronic Scale")};

    numDiamondCount = 1;
    // Component lines are counted from 1: the array gets one element more than the count, and
    // element 0 stays blank. The same holds for the three arrays below, so adding a second line
    // means a count of 2 and a size of 3.
    arrDiamonds.assign(2, GemRecord{});
    arrDiamonds[1] = Diamond();
    numGemstoneCount = 1;
    arrGemstones.assign(2, GemRecord{});
    arrGemstones[1] = Sapphires();
    numMetalCount = 1;
    arrMetals.assign(2, MetalRecord{});
    arrMetals[1] = Gold();
    numMiscCount = 1;
    arrMiscs.assign(2, MiscRecord{});
    arrMiscs[1] = Box();

    // The totals as the details form computes them from these lines: with no tax chosen there is no sub
    // total before tax.
    workflow::ComponentSubtotals lines;
    // The sums read the arrays and counts set above, so they have to come after them. The four
    // lines carry prices of 8950, 1450, 650 and 50.
    lines.diamonds = workflow::SumRetailPrices(arrDiamonds, numDiamondCount);
    lines.gemstones = workflow::SumRetailPrices(arrGemstones, numGemstoneCount);
    lines.metals = workflow::SumRetailPrices(arrMetals, numMetalCount);
    lines.miscs = workflow::SumRetailPrices(arrMiscs, numMiscCount);
    const workflow::ValuationEntries entries = workflow::ValuationEntriesOf(curJewelry, 0, 0);
    // The same entries go into the calculation and into the stored record, so the two cannot
    // differ. This writes to curJewelry, and so belongs before the save.
    workflow::StoreValuation(curJewelry, entries, workflow::ComputeValuation(lines, entries));
}

} // namespace

// Builds the database under a temporary name and moves it to the target as the last step, so a run
// that fails earlier leaves an existing sample in place. Returns 2 for wrong usage and 1 for a
// failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: sampledb <path of the new SAMPLE.MDB>\n");
        return 2;
    }
    const QString target = QFileInfo(arguments.at(1)).absoluteFilePath();
    const QString building = target + QStringLiteral(".new");
    // The sample has no pictures; the writers still want a PHOTOS folder to look in.
    QTemporaryDir photos;
    // QTemporaryDir gives its path without a closing slash, so one is added. The folder is deleted
    // when photos goes out of scope, which is after the last write.
    appshell::txtPhotosPath = photos.path() + QLatin1Char('/');
    // A refused row ends with a message; here that is an error exit.
    platform::ui::SetFatalExitHandler([](const platform::ui::FatalErrorInfo& info) {
        std::fprintf(stderr, "sampledb: %s %d %s\n", qPrintable(info.key), info.errorNumber, qPrintable(info.extra));
        std::exit(1);
    });
    try {
        // A run that failed after creating the file leaves it behind under this name, so it is
        // removed before a new one is created.
        platform::jet::RemoveDatabaseFile(building);
        CreateAppraisalDatabase(building);
        numActiveDb = 0;
        // AddClient and SaveAppraisal are not handed a database, so the shared slot number and
        // handle are set before either is called.
        dbAppraise = platform::jet::Database::Open(building);
        FillClient();
        // The client has to be stored before FillAppraisal runs, which takes over the ID that
        // curClient holds by then.
        if (!AddClient()) {
            std::fprintf(stderr, "sampledb: the client was not stored\n");
            return 1;
        }
        FillAppraisal();
        if (!SaveAppraisal()) {
            std::fprintf(stderr, "sampledb: the appraisal was not stored\n");
            return 1;
        }
        // Closed before the move, since Windows does not normally let an open database file be
        // renamed.
        dbAppraise.Close();
        platform::jet::MoveDatabaseFile(building, target);
    } catch (const platform::jet::JetError& error) {
        std::fprintf(stderr, "sampledb: %d %s\n", error.number(), qPrintable(error.text()));
        return 1;
    }
    return 0;
}
