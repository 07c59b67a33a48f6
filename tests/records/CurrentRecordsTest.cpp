/*
 * Checks the functions that reset the global "current" records of an appraisal program: client,
 * appraisal, photo, login, stone, metal, pearl, other item and watch. For the larger records a
 * ResetTable lists the fields with the value expected after a reset; its Dirty fills them with
 * other values, the Clear function runs, and Check compares. Choice lists, marks and photos lie
 * outside those tables and are filled and checked by small helpers. The records are shared
 * globals, so the fixture gives them fresh values before each test, and it fixes the clock because
 * two resets store today's date. A last test checks the fixed caption lists.
 */
#include "appraisaldb/records/CurrentRecords.h"

#include "platform/system/Clock.h"
#include "tests/records/ResetTable.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>

#include <algorithm>

using namespace appraisaldb;
using namespace recordstest;

namespace {

// A day whose month and day differ, so a swapped date format shows.
const QDate kToday(2024, 3, 7);
const QString kTodayText = QStringLiteral("03/07/2024");

// Prepares the state the resets depend on: a settings file with the date format, a fixed time and
// fresh current records. The component arrays and their counters, such as arrDiamonds and
// numDiamondCount, are not touched here, so a test that looks at them has to set them first.
class CurrentRecordsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // With this format 7 March 2024 becomes "03/07/2024", the text the client and appraisal
        // tables expect in txtDate.
        ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\n");
        ini.close();
        // The tables expect 2024, 3 and 7 as numbers, which holds only while the clock stands
        // still at this day.
        platform::system::SetFixedNow(QDateTime(kToday, QTime(10, 30)));

        // These are globals that keep their content from one test to the next. Without the fresh
        // values the result of a test could depend on which tests ran before it.
        curClient = ClientRecord{};
        curJewelry = JewelryRecord{};
        curPhoto = PhotoRecord{};
        curGem = GemRecord{};
        curInclBlem = InclBlemEntry{};
        curMetal = MetalRecord{};
        curPearl = PearlRecord{};
        curMisc = MiscRecord{};
        curWatch = WatchRecord{};
        curLogin = LoginRecord{};
    }
    // The fixed time is not part of the fixture object and would outlive it, so it is lifted here
    // for whatever runs next in the same process.
    void TearDown() override { platform::system::ClearFixedNow(); }
};

} // namespace

namespace appraisaldb {
// Readable failure output for list entries.
void PrintTo(const ChoiceFlag& entry, std::ostream* os)
{
    *os << "{" << entry.num << ", \"" << entry.txt.toStdString() << "\"}";
}
} // namespace appraisaldb

namespace {

// Compares each entry with a default ChoiceFlag, so number and text both count. N comes from the
// array type, which means a list that grows is still covered to its end. On a failure Google Test
// prints the entries with the PrintTo above, found through the namespace of the argument.
template <std::size_t N> void ExpectAllEmpty(const std::array<ChoiceFlag, N>& list, const char* name)
{
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(list[i], ChoiceFlag{}) << name << " entry " << i;
}

// Changes both the number and the text of each entry. A reset that clears only one of the two is
// then caught by ExpectAllEmpty.
template <std::size_t N> void Tick(std::array<ChoiceFlag, N>& list)
{
    for (ChoiceFlag& entry : list)
        entry = ChoiceFlag{-1, kDirtyText};
}

// Builds a filled mark. None of its fixed numbers is -1 and both texts have content, so each field
// differs from the empty mark that the resets must produce.
InclBlemEntry Mark(int16_t code)
{
    return InclBlemEntry{code, QStringLiteral("[1]"), QStringLiteral("Crystal"), 0, 100, 200};
}

// Client ---------------------------------------------------------------------------------------------

ResetTable<ClientRecord> ClientResets()
{
    using R = ClientRecord;
    // The parts of numU_ go to -1, whereas numYear, numMonth and numDay take the fixed day and
    // must agree with the text in txtDate. numPicture is reset to 0, not to -1 like the key. A
    // field added to the record is tested only once it is listed here.
    return {.integers = {INTEGER(numYear, 2024), INTEGER(numMonth, 3), INTEGER(numDay, 7), INTEGER(numU_Year, -1),
                         INTEGER(numU_Month, -1), INTEGER(numU_Day, -1), INTEGER(numPicture, 0)},
            .longs = {LONG(numClient_ID, -1)},
            .singles = {},
            .texts = {TEXT_IS(txtDate, "03/07/2024"), TEXT(txtU_Date), TEXT(txtCustomer_Id), TEXT(txtEmail),
                      TEXT(txtMobile), TEXT(txtComm), TEXT(txtSalut), TEXT(txtFirst), TEXT(txtMI), TEXT(txtLast),
                      TEXT(txtStreet), TEXT(txtCity), TEXT(txtState), TEXT(txtZip), TEXT(txtTelephone),
                      TEXT(txtPicture), TEXT(txtComments), TEXT(txtHiddenNotes)}};
}

TEST_F(CurrentRecordsTest, ClearCurrentClientEmptiesAStoredOrZeroClientAndDatesItToday)
{
    // Only the key -1 stands for a client that is not stored. Zero must be cleared just like a
    // real key such as 57.
    for (int32_t id : {0, 57}) {
        ClientResets().Dirty(curClient);
        // The key is one of the table's fields, so Dirty overwrites it. It has to be set
        // afterwards, or the loop would not test the ids it names.
        curClient.numClient_ID = id;
        // These two texts are deliberately not in the table: the reset leaves them alone, and the
        // checks below expect the same values again.
        curClient.txtFullName = QStringLiteral("Anna Bell");
        curClient.txtAddressLine = QStringLiteral("1 Main St");

        ClearCurrentClient();

        SCOPED_TRACE(id);
        ClientResets().Check(curClient);
        EXPECT_EQ(curClient.txtFullName, QStringLiteral("Anna Bell"));
        EXPECT_EQ(curClient.txtAddressLine, QStringLiteral("1 Main St"));
    }
}

TEST_F(CurrentRecordsTest, ClearCurrentClientLeavesAnUnstoredClientAsTyped)
{
    ClientResets().Dirty(curClient);
    // This key turns the reset into a call without effect, so typed input of a client not yet
    // saved is not lost. Set before Dirty, it would be overwritten and the record would be
    // cleared.
    curClient.numClient_ID = -1;

    ClearCurrentClient();

    // One text, the date, one number and the picture flag stand for the record. The date matters
    // most, as a reset that only skipped the clearing could still stamp today's day.
    EXPECT_EQ(curClient.txtFirst, kDirtyText);
    EXPECT_EQ(curClient.txtDate, kDirtyText);
    EXPECT_EQ(curClient.numYear, kDirtyInteger);
    EXPECT_EQ(curClient.numPicture, kDirtyInteger);
}

// Appraisal ------------------------------------------------------------------------------------------

ResetTable<JewelryRecord> JewelryResets()
{
    using R = JewelryRecord;
    // Choice numbers and the key go to -1, but amounts and percentages go to 0, so that they can
    // be summed without a special case. This differs from the component tables below, where an
    // unset price is -1.
    return {.integers = {INTEGER(numYear, 2024), INTEGER(numMonth, 3), INTEGER(numDay, 7), INTEGER(numU_Year, -1),
                         INTEGER(numU_Month, -1), INTEGER(numU_Day, -1), INTEGER(numAppraisal_Type, -1),
                         INTEGER(numWorkflow, -1), INTEGER(numJewelry, -1), INTEGER(numGrading_System, -1),
                         INTEGER(numType_Of_Tax, -1), INTEGER(numType_Of_Tax2, -1), INTEGER(numType_Of_Sale, -1)},
            .longs = {LONG(numJewelry_ID, -1)},
            .singles = {SINGLE(numDiamonds_Total_Value, 0), SINGLE(numGemStones_Total_Value, 0),
                        SINGLE(numMetals_Total_Value, 0), SINGLE(numPearls_Total_Value, 0),
                        SINGLE(numWatches_Total_Value, 0), SINGLE(numMiscs_Total_Value, 0),
                        SINGLE(numJewelry_Manual_Value, 0), SINGLE(numAdditional_Costs, 0),
                        SINGLE(numAdditional_Costs_Percent, 0), SINGLE(numDevaluation, 0),
                        SINGLE(numDevaluation_Percent, 0), SINGLE(numTax_Percent, 0), SINGLE(numTax, 0),
                        SINGLE(numTax_Percent2, 0), SINGLE(numTax2, 0), SINGLE(numSale_Price, 0),
                        SINGLE(numBefore_Tax_Value, 0), SINGLE(numGrand_Total_Value, 0)},
            .texts = {TEXT_IS(txtDate, "03/07/2024"),
                      TEXT(txtU_Date),
                      TEXT(txtU_Appraiser_Name),
                      TEXT(txtAppraisal_Type),
                      TEXT(txtWorkflow),
                      TEXT(txtExpiration),
                      TEXT(txtAppraisal_Reference),
                      TEXT(txtToday_Gold),
                      TEXT(txtToday_Platinum),
                      TEXT(txtToday_Silver),
                      TEXT(txtExecutor),
                      TEXT(txtDeceased),
                      TEXT(txtDOD),
                      TEXT(txtJewelry_Code),
                      TEXT(txtCertNo),
                      TEXT(txtDesc),
                      TEXT(txthiddennotes),
                      TEXT(txtChangeLog),
                      TEXT(txtJewelry),
                      TEXT(txtGrading_System),
                      TEXT(txtJewelry_Manual_Value),
                      TEXT(txtAdditional_Costs),
                      TEXT(txtAdditional_Costs_Percent),
                      TEXT(txtDevaluation),
                      TEXT(txtDevaluation_Percent),
                      TEXT(txtTax_Percent),
                      TEXT(txtTax_Percent2),
                      TEXT(txtSale_Price)}};
}

// The key of the client and the print-job fields are not the reset's business.
ResetTable<JewelryRecord> JewelryKept()
{
    using R = JewelryRecord;
    // The expected value of each field is the one Dirty puts in, so running Dirty and Check with
    // this table proves the reset did not touch them. The literal "typed" therefore has to stay
    // equal to kDirtyText.
    return {.integers = {INTEGER(numCopies, kDirtyInteger), INTEGER(numJobGrandTotalOnly, kDirtyInteger),
                         INTEGER(numJobPageNumber, kDirtyInteger), INTEGER(numMultiMark, kDirtyInteger)},
            .longs = {LONG(numClient_Id, kDirtyLong)},
            .singles = {},
            .texts = {TEXT_IS(txtGrandTotal, "typed"), TEXT_IS(txtPrintDate, "typed")}};
}

TEST_F(CurrentRecordsTest, ClearCurrentJewelryResetsTheAppraisalAndKeepsItsClient)
{
    // The two tables name different fields, so the second Dirty does not undo the first. Together
    // they show in one call what is reset and what is kept.
    JewelryResets().Dirty(curJewelry);
    JewelryKept().Dirty(curJewelry);
    // The two lists are arrays inside the record and not part of either table, so they are filled
    // and checked separately.
    curJewelry.arrPrintedComponents.fill(-1);
    Tick(curJewelry.arrInstruments);

    ClearCurrentJewelry();

    JewelryResets().Check(curJewelry);
    JewelryKept().Check(curJewelry);
    for (int i = 0; i < kPrintedComponentCount; ++i)
        EXPECT_EQ(curJewelry.arrPrintedComponents[i], 0) << "printed component " << i;
    ExpectAllEmpty(curJewelry.arrInstruments, "arrInstruments");
}

TEST_F(CurrentRecordsTest, ClearCurrentJewelryEmptiesTheComponentsButNotTheClientsLists)
{
    // Each entry gets a recognisable value, not just a place in the array. Cutting an array down
    // to its first entry would give the right size but leave "Ruby" in it, and the checks on entry
    // 0 catch that.
    GemRecord stone;
    stone.txtStone = QStringLiteral("Ruby");
    arrDiamonds.assign(3, stone);
    arrGemstones.assign(2, stone);
    PhotoRecord photo;
    photo.txtPicture = kDirtyText;
    arrJewelryPhotos.assign(4, photo);
    MetalRecord metal;
    metal.numMetal_Id = 9;
    arrMetals.assign(2, metal);
    PearlRecord pearl;
    pearl.numPearl_Id = 9;
    arrPearls.assign(2, pearl);
    MiscRecord misc;
    misc.numMisc_Id = 9;
    arrMiscs.assign(2, misc);
    WatchRecord watch;
    watch.numWatch_Id = 9;
    arrWatches.assign(2, watch);
    // The counters are separate variables next to the arrays, and the reset has to bring both back
    // together. The loop gives each of the seven the same start value of 2.
    for (int16_t* count : {&numPhotoCount, &numDiamondCount, &numGemstoneCount, &numPearlCount, &numMetalCount,
                           &numMiscCount, &numWatchCount})
        *count = 2;
    // These two lists hold several appraisals, not parts of the current one, so the reset must
    // leave their sizes and counters as they are. The sizes 2 and 3 differ to show a mix-up.
    JewelryRecord item;
    item.numJewelry_ID = 8;
    arrMultiJewelrys.assign(2, item);
    numJewelryCount = 2;
    arrClientJewelrys.assign(3, item);
    numClientJewelrys = 2;

    ClearCurrentJewelry();

    // The sum is 14 before the call. If the reset forgot one counter, 2 would remain.
    EXPECT_EQ(numPhotoCount + numDiamondCount + numGemstoneCount + numPearlCount + numMetalCount + numMiscCount +
                  numWatchCount,
              0);
    // The arrays are not emptied entirely: one blank entry stays, so entry 0 exists even for an
    // appraisal without components. The size is asserted first because the next line reads that
    // entry.
    ASSERT_EQ(arrJewelryPhotos.size(), 1u);
    EXPECT_TRUE(arrJewelryPhotos[0].txtPicture.isEmpty());
    ASSERT_EQ(arrDiamonds.size(), 1u);
    EXPECT_TRUE(arrDiamonds[0].txtStone.isEmpty());
    ASSERT_EQ(arrGemstones.size(), 1u);
    EXPECT_TRUE(arrGemstones[0].txtStone.isEmpty());
    ASSERT_EQ(arrMetals.size(), 1u);
    // The remaining entry has the key 0 of a fresh record. It is not the result of
    // ClearCurrentMetal, which leaves numMetal_Id as it finds it.
    EXPECT_EQ(arrMetals[0].numMetal_Id, 0);
    ASSERT_EQ(arrPearls.size(), 1u);
    EXPECT_EQ(arrPearls[0].numPearl_Id, 0);
    ASSERT_EQ(arrMiscs.size(), 1u);
    EXPECT_EQ(arrMiscs[0].numMisc_Id, 0);
    ASSERT_EQ(arrWatches.size(), 1u);
    EXPECT_EQ(arrWatches[0].numWatch_Id, 0);

    EXPECT_EQ(numJewelryCount, 2);
    EXPECT_EQ(arrMultiJewelrys.size(), 2u);
    EXPECT_EQ(numClientJewelrys, 2);
    EXPECT_EQ(arrClientJewelrys.size(), 3u);
}

TEST_F(CurrentRecordsTest, ListResetsOfTheAppraisalClearEveryEntry)
{
    curJewelry.arrPrintedComponents.fill(-1);
    Tick(curJewelry.arrInstruments);

    // Both functions are called on their own here, as ClearCurrentJewelry would hide it if one of
    // them did nothing outside the full reset.
    ClearPrintedComponents();
    ClearInstrumentList();

    // Counts the zeros and compares with the length of the list, so a single entry left at -1
    // makes the result too small.
    EXPECT_EQ(std::count(curJewelry.arrPrintedComponents.begin(), curJewelry.arrPrintedComponents.end(), 0),
              kPrintedComponentCount);
    ExpectAllEmpty(curJewelry.arrInstruments, "arrInstruments");
}

// Photo and login ------------------------------------------------------------------------------------

TEST_F(CurrentRecordsTest, ClearPictureSelectionKeepsThePhotoNumberAndPrintFields)
{
    // No number in this record is -1 and no text is empty, so each of the six cleared fields has
    // to change and each of the six kept ones can be recognised by its value.
    curPhoto = PhotoRecord{
        0, 12,  3,   3,  QStringLiteral("/tmp/ring.jpg"), QStringLiteral("Ring"), QStringLiteral("notes"), 5,
        6, 700, 800, 900};

    ClearPictureSelection();

    EXPECT_EQ(curPhoto.numDiamond_Rec, -1);
    EXPECT_EQ(curPhoto.numGem_Id, -1);
    EXPECT_EQ(curPhoto.numPicture, -1);
    EXPECT_TRUE(curPhoto.txtPicture.isEmpty());
    EXPECT_TRUE(curPhoto.txtDesc.isEmpty());
    EXPECT_TRUE(curPhoto.txtHiddenNotes.isEmpty());
    // The number of the photo and the print fields belong to the place the picture is shown in,
    // not to the picture chosen for it. Clearing the choice must not lose them.
    EXPECT_EQ(curPhoto.numPhoto_Id, 3);
    EXPECT_EQ(curPhoto.numCaptionDone, 5);
    EXPECT_EQ(curPhoto.numCaptionTop, 6);
    EXPECT_EQ(curPhoto.numPrintWidth, 700);
    EXPECT_EQ(curPhoto.numPrintHeight, 800);
    EXPECT_EQ(curPhoto.numColumnWidth, 900);
}

TEST_F(CurrentRecordsTest, ClearCurrentLoginEmptiesALoginUnlessNoneIsCurrent)
{
    // numPicture is -1 in this record and 0 after a reset, the reverse of numLogin_Id, where -1
    // means that no login is current.
    const LoginRecord filled{5,
                             QStringLiteral("Anna Bell (GG)"),
                             9440,
                             QStringLiteral("abc"),
                             -1,
                             QStringLiteral("/p/L5.jpg"),
                             QStringLiteral("c"),
                             QStringLiteral("h")};
    curLogin = filled;
    ClearCurrentLogin();
    EXPECT_EQ(curLogin.numLogin_Id, -1);
    EXPECT_EQ(curLogin.numPassword, -1);
    EXPECT_EQ(curLogin.numPicture, 0);
    for (const QString* text : {&curLogin.txtName, &curLogin.txtPassword, &curLogin.txtPicture, &curLogin.txtComments,
                                &curLogin.txtHiddenNotes})
        EXPECT_TRUE(text->isEmpty());

    // The first half has emptied the record, so it is filled again. Only the key differs now,
    // which makes the key the sole reason for the reset to do nothing.
    curLogin = filled;
    curLogin.numLogin_Id = -1;
    ClearCurrentLogin();
    EXPECT_EQ(curLogin.txtName, filled.txtName);
    EXPECT_EQ(curLogin.numPassword, filled.numPassword);
    // Still the filled value; a reset that had run would have put 0 here.
    EXPECT_EQ(curLogin.numPicture, -1);
}

// Stones ---------------------------------------------------------------------------------------------

ResetTable<GemRecord> StoneResets()
{
    using R = GemRecord;
    // Nearly all numbers go to -1, measures and prices included, because 0 could be a real entry.
    // The exceptions are the quantity, which starts at 1 and must agree with "1" in txtQuantity,
    // and the two heights with starting values of 3600 and 8. Unlike the tables of the other
    // components, this one includes the key: a cleared stone is a new one with numGem_Id -1.
    return {.integers = {INTEGER(numDiamond_Rec, -1),
                         INTEGER(numStone, -1),
                         INTEGER(numShape, -1),
                         INTEGER(numCutMethod, -1),
                         INTEGER(numQuantity, 1),
                         INTEGER(numMounted_Unmounted, -1),
                         INTEGER(numType_Of_Weight, -1),
                         INTEGER(numActual_Estimated, -1),
                         INTEGER(numWeight_Units, -1),
                         INTEGER(numTable, -1),
                         INTEGER(numTable_Percent, -1),
                         INTEGER(numStar_Percent, -1),
                         INTEGER(numLowerHalf_Percent, -1),
                         INTEGER(numGirdleVisible, -1),
                         INTEGER(numGirdle, -1),
                         INTEGER(numGirdle2, -1),
                         INTEGER(numBowTie, -1),
                         INTEGER(numPhenomena, -1),
                         INTEGER(numToneSat, -1),
                         INTEGER(numBulgePresent, -1),
                         INTEGER(numBulge, -1),
                         INTEGER(numCurvature, -1),
                         INTEGER(numCulet, -1),
                         INTEGER(numPolish, -1),
                         INTEGER(numSymmetry, -1),
                         INTEGER(numFluorescence, -1),
                         INTEGER(numClarity, -1),
                         INTEGER(numColor, -1),
                         INTEGER(numColor2, -1),
                         INTEGER(numCut, -1),
                         INTEGER(numPrint_Cut_Chart, -1),
                         INTEGER(numColor_Enhancible, -1),
                         INTEGER(numIntensity, -1),
                         INTEGER(numTransparency, -1),
                         INTEGER(numTone, -1),
                         INTEGER(numClarityType, -1),
                         INTEGER(numNature, -1),
                         INTEGER(numType_Of_Price, -1),
                         INTEGER(numColor_Enhance, -1),
                         INTEGER(numPrint, -1),
                         INTEGER(numChart_Height, 3600),
                         INTEGER(numIncl_Blem_Height, 8)},
            .longs = {LONG(numGem_Id, -1)},
            .singles = {SINGLE(numStone_Weight, -1), SINGLE(numTotal_Weight, -1), SINGLE(numLength, -1),
                        SINGLE(numWidth, -1), SINGLE(numWidth2, -1), SINGLE(numDepth, -1),
                        SINGLE(numPavilion_Depth, -1), SINGLE(numPavilion_Depth_Percent, -1),
                        SINGLE(numPavilion_Angle, -1), SINGLE(numCrown_Height, -1), SINGLE(numCrown_Height_Percent, -1),
                        SINGLE(numCrown_Angle, -1), SINGLE(numGirdle_Thickness_Percent, -1), SINGLE(numCost_Price, -1),
                        SINGLE(numDiscount, -1), SINGLE(numMarkup, -1), SINGLE(numRetail_Price, -1)},
            .texts = {TEXT(txtStone),
                      TEXT(txtShape),
                      TEXT(txtCutMethod),
                      TEXT_IS(txtQuantity, "1"),
                      TEXT(txtMounted_Unmounted),
                      TEXT(txtType_Of_Weight),
                      TEXT(txtActual_Estimated),
                      TEXT(txtWeight_Units),
                      TEXT(txtStone_Weight),
                      TEXT(txtTotal_Weight),
                      TEXT(txtLength),
                      TEXT(txtWidth),
                      TEXT(txtWidth2),
                      TEXT(txtDepth),
                      TEXT(txtTable),
                      TEXT(txtTable_Percent),
                      TEXT(txtPavilion_Depth),
                      TEXT(txtPavilion_Depth_Percent),
                      TEXT(txtPavilion_Angle),
                      TEXT(txtCrown_Height),
                      TEXT(txtCrown_Height_Percent),
                      TEXT(txtCrown_Angle),
                      TEXT(txtStar_Percent),
                      TEXT(txtGirdle_Thickness_Percent),
                      TEXT(txtLowerHalf_Percent),
                      TEXT(txtGirdleVisible),
                      TEXT(txtGirdle2),
                      TEXT(txtBowTie),
                      TEXT(txtPhenomena),
                      TEXT(txtToneSat),
                      TEXT(txtBulgePresent),
                      TEXT(txtReference),
                      TEXT(txtCulet),
                      TEXT(txtPolish),
                      TEXT(txtSymmetry),
                      TEXT(txtFluorescence),
                      TEXT(txtClarity),
                      TEXT(txtColor),
                      TEXT(txtColor2),
                      TEXT(txtCut),
                      TEXT(txtIntensity),
                      TEXT(txtTransparency),
                      TEXT(txtTone),
                      TEXT(txtClarityType),
                      TEXT(txtNature),
                      TEXT(txtCost_Price),
                      TEXT(txtDiscount),
                      TEXT(txtMarkup),
                      TEXT(txtRetail_Price),
                      TEXT(txtDesc),
                      TEXT(txtColor_Enhance)}};
}

// An empty mark has -1 in its four numbers and nothing in its two texts. All six are checked in
// one expectation, so a failure names the list and the entry but not the field.
void ExpectEmptyMarks(const std::array<InclBlemEntry, kInclBlemCount>& list, const char* name)
{
    for (int i = 0; i < kInclBlemCount; ++i) {
        const InclBlemEntry& e = list[i];
        EXPECT_TRUE(e.numIncl_Blem == -1 && e.numChart_Type == -1 && e.numIncl_Blem_Top == -1 &&
                    e.numIncl_Blem_Left == -1 && e.txtIncl_Blem_Code.isEmpty() && e.txtIncl_Blem.isEmpty())
            << name << " entry " << i;
    }
}

// Looks only at the six fields of a choice. numPhoto_Id and the print fields are left out on
// purpose, since clearing a picture keeps them.
void ExpectEmptyChoice(const PhotoRecord& p, const char* name)
{
    EXPECT_TRUE(p.numDiamond_Rec == -1 && p.numGem_Id == -1 && p.numPicture == -1 && p.txtPicture.isEmpty() &&
                p.txtDesc.isEmpty() && p.txtHiddenNotes.isEmpty())
        << name;
}

// Fills the five lists of a stone, which StoneResets does not cover. Inclusions get the code 3 and
// blemishes 17, so a test can tell the two equally typed lists apart if a reset picks the wrong
// one.
void FillStoneLists(GemRecord& g)
{
    Tick(g.arrGemEnhancements);
    Tick(g.arrGirdles);
    g.arrInclusions.fill(Mark(3));
    g.arrBlemishes.fill(Mark(17));
    g.arrGemPhotos.fill(PhotoRecord{-1, 12, 0, 1, QStringLiteral("/tmp/top.jpg"), kDirtyText, kDirtyText});
}

TEST_F(CurrentRecordsTest, ClearCurrentStoneMakesANewDiamondWithEmptyLists)
{
    StoneResets().Dirty(curGem);
    FillStoneLists(curGem);
    // curInclBlem and curPhoto are separate globals, but clearing a stone passes through them.
    // They start out filled so that the checks at the end prove something.
    curInclBlem = Mark(5);
    curPhoto = PhotoRecord{0, 12, 1, 1, QStringLiteral("/tmp/chosen.jpg"), kDirtyText, kDirtyText};

    ClearCurrentStone();

    StoneResets().Check(curGem);
    ExpectAllEmpty(curGem.arrGemEnhancements, "arrGemEnhancements");
    ExpectAllEmpty(curGem.arrGirdles, "arrGirdles");
    ExpectEmptyMarks(curGem.arrInclusions, "arrInclusions");
    ExpectEmptyMarks(curGem.arrBlemishes, "arrBlemishes");
    ExpectEmptyChoice(curGem.arrGemPhotos[0], "arrGemPhotos 0");
    ExpectEmptyChoice(curGem.arrGemPhotos[1], "arrGemPhotos 1");
    // The list resets run through the exchange records and leave them empty.
    EXPECT_EQ(curInclBlem.numIncl_Blem, -1);
    ExpectEmptyChoice(curPhoto, "curPhoto");
    // The number was 1 before the call as well: the exchange record loses its picture but not its
    // photo number.
    EXPECT_EQ(curPhoto.numPhoto_Id, 1);
}

// Runs each list reset alone against a stone with all lists filled. The five functions share one
// signature, so a plain function pointer next to a name for the failure output is enough.
TEST_F(CurrentRecordsTest, StoneListResetsClearOnlyTheirList)
{
    struct Case {
        const char* name;
        void (*reset)();
    };
    for (const Case& c : {Case{"ClearEnhancementList", ClearEnhancementList}, Case{"ClearGirdleList", ClearGirdleList},
                          Case{"ClearInclusionList", ClearInclusionList}, Case{"ClearBlemishList", ClearBlemishList},
                          Case{"ClearStonePhotos", ClearStonePhotos}}) {
        SCOPED_TRACE(c.name);
        // Filled anew in each round, because the reset of the round before has left one of the
        // lists empty.
        FillStoneLists(curGem);
        c.reset();
        // A std::string makes the comparisons below look at the characters. Comparing two const
        // char pointers would only compare addresses.
        const std::string name = c.name;
        const GemRecord& g = curGem;
        // Each line tests both directions: after its own reset the entry must be empty, after the
        // other four it must still be filled. For ClearGirdleList, for example, girdle 8 must be 0
        // while inclusion 39 must still be 3.
        EXPECT_EQ(g.arrGemEnhancements[0].num, name == "ClearEnhancementList" ? 0 : -1);
        EXPECT_EQ(g.arrGemEnhancements[17].num, name == "ClearEnhancementList" ? 0 : -1);
        EXPECT_EQ(g.arrGirdles[8].num, name == "ClearGirdleList" ? 0 : -1);
        // Empty means -1 in a mark but 0 in a choice entry, where -1 is the ticked state. The two
        // kinds of list must not be checked with the same value.
        EXPECT_EQ(g.arrInclusions[39].numIncl_Blem, name == "ClearInclusionList" ? -1 : 3);
        EXPECT_EQ(g.arrBlemishes[39].numIncl_Blem, name == "ClearBlemishList" ? -1 : 17);
        EXPECT_EQ(g.arrGemPhotos[1].txtPicture.isEmpty(), name == "ClearStonePhotos");
    }
    // The loop above samples one entry of each mark list; here both are checked from end to end.
    // Clearing the inclusions leaves the blemishes filled, so the second check is not met in
    // advance.
    FillStoneLists(curGem);
    ClearInclusionList();
    ExpectEmptyMarks(curGem.arrInclusions, "arrInclusions");
    ClearBlemishList();
    ExpectEmptyMarks(curGem.arrBlemishes, "arrBlemishes");
}

TEST_F(CurrentRecordsTest, ClearStonePhotosDropsAChosenPicture)
{
    FillStoneLists(curGem);
    // The chosen picture lives in curPhoto, outside the stone. If it survived the reset, a picture
    // of the old photos would still be selected.
    curPhoto = PhotoRecord{0, 12, 0, 1, QStringLiteral("/tmp/chosen.jpg"), QStringLiteral("Top"), kDirtyText};

    ClearStonePhotos();

    ExpectEmptyChoice(curPhoto, "curPhoto");
    ExpectEmptyChoice(curGem.arrGemPhotos[0], "arrGemPhotos 0");
    ExpectEmptyChoice(curGem.arrGemPhotos[1], "arrGemPhotos 1");
}

TEST_F(CurrentRecordsTest, ClearCurrentInclBlemGivesTheEmptyMark)
{
    // The same six fields as in ExpectEmptyMarks, but each with its own expectation, so a failure
    // here shows which field is wrong.
    curInclBlem = Mark(4);
    ClearCurrentInclBlem();
    EXPECT_EQ(curInclBlem.numIncl_Blem, -1);
    EXPECT_EQ(curInclBlem.numChart_Type, -1);
    EXPECT_EQ(curInclBlem.numIncl_Blem_Top, -1);
    EXPECT_EQ(curInclBlem.numIncl_Blem_Left, -1);
    EXPECT_TRUE(curInclBlem.txtIncl_Blem_Code.isEmpty());
    EXPECT_TRUE(curInclBlem.txtIncl_Blem.isEmpty());
}

// Metals, pearls, other items, watches ---------------------------------------------------------------

ResetTable<MetalRecord> MetalResets()
{
    using R = MetalRecord;
    // The finger size goes to 0 while the other measures go to -1. numMetal_Id is missing from the
    // table because the reset keeps it, which is also why the list of longs is empty.
    return {.integers = {INTEGER(numQuantity, 1), INTEGER(numColor, -1), INTEGER(numPurity, -1),
                         INTEGER(numTested_Stamped, -1), INTEGER(numPrimary_Metal, -1), INTEGER(numWeight_Units, -1),
                         INTEGER(numWeight_Incl_Gems, -1), INTEGER(numLength_Units, -1), INTEGER(numWidth_Units, -1),
                         INTEGER(numCondition, -1), INTEGER(numFinish, -1), INTEGER(numMethod, -1),
                         INTEGER(numType_Of_Price, -1)},
            .longs = {},
            .singles = {SINGLE(numGiven_Weight, -1), SINGLE(numTotal_Weight, -1), SINGLE(numLength, -1),
                        SINGLE(numWidth, -1), SINGLE(numDiameter, -1), SINGLE(numFinger_Size, 0),
                        SINGLE(numCost_Price, -1), SINGLE(numDiscount, -1), SINGLE(numMarkup, -1),
                        SINGLE(numRetail_Price, -1)},
            .texts = {TEXT_IS(txtQuantity, "1"),
                      TEXT(txtColor),
                      TEXT(txtPurity),
                      TEXT(txtTested_Stamped),
                      TEXT(txtGiven_Weight),
                      TEXT(txtWeight_Units),
                      TEXT(txtWeight_Incl_Gems),
                      TEXT(txtLength_Units),
                      TEXT(txtLength),
                      TEXT(txtWidth_Units),
                      TEXT(txtWidth),
                      TEXT(txtDiameter),
                      TEXT(txtCondition),
                      TEXT(txtFinish),
                      TEXT(txtMethod),
                      TEXT(txtStyle),
                      TEXT(txtTrade_Marks),
                      TEXT(txtCost_Price),
                      TEXT(txtDiscount),
                      TEXT(txtMarkup),
                      TEXT(txtRetail_Price),
                      TEXT(txtDesc)}};
}

ResetTable<PearlRecord> PearlResets()
{
    using R = PearlRecord;
    // Two numbers break the pattern of -1: numStrand and numCircled are reset to 0. The key
    // numPearl_Id is kept and therefore not listed.
    return {
        .integers = {INTEGER(numQuantity, 1), INTEGER(numStrand, 0), INTEGER(numLength_Units, -1),
                     INTEGER(numComposition, -1), INTEGER(numStyle, -1), INTEGER(numNature, -1),
                     INTEGER(numSurface, -1), INTEGER(numColor, -1), INTEGER(numShape, -1), INTEGER(numCircled, 0),
                     INTEGER(numNacre, -1), INTEGER(numLuster, -1), INTEGER(numOrient, -1), INTEGER(numMatching, -1),
                     INTEGER(numType_Of_Price, -1)},
        .longs = {},
        .singles = {SINGLE(numSize, -1), SINGLE(numMax_Size, -1), SINGLE(numLength, -1), SINGLE(numLength1, -1),
                    SINGLE(numLength2, -1), SINGLE(numCost_Price, -1), SINGLE(numDiscount, -1), SINGLE(numMarkup, -1),
                    SINGLE(numRetail_Price, -1)},
        .texts = {
            TEXT_IS(txtQuantity, "1"), TEXT(txtSize),     TEXT(txtMax_Size),    TEXT(txtLength_Units), TEXT(txtLength),
            TEXT(txtLength1),          TEXT(txtLength2),  TEXT(txtComposition), TEXT(txtStyle),        TEXT(txtNature),
            TEXT(txtSurface),          TEXT(txtColor),    TEXT(txtShape),       TEXT(txtNacre),        TEXT(txtLuster),
            TEXT(txtOrient),           TEXT(txtMatching), TEXT(txtCost_Price),  TEXT(txtDiscount),     TEXT(txtMarkup),
            TEXT(txtRetail_Price),     TEXT(txtDesc)}};
}

ResetTable<MiscRecord> MiscResets()
{
    using R = MiscRecord;
    // The shortest table: apart from the quantity with its text "1", it has only the price fields
    // and a description. The price numbers go to -1, as for the other components.
    return {.integers = {INTEGER(numQuantity, 1), INTEGER(numType_Of_Price, -1)},
            .longs = {},
            .singles = {SINGLE(numCost_Price, -1), SINGLE(numDiscount, -1), SINGLE(numMarkup, -1),
                        SINGLE(numRetail_Price, -1)},
            .texts = {TEXT_IS(txtQuantity, "1"), TEXT(txtCost_Price), TEXT(txtDiscount), TEXT(txtMarkup),
                      TEXT(txtRetail_Price), TEXT(txtDesc)}};
}

ResetTable<WatchRecord> WatchResets()
{
    using R = WatchRecord;
    // numBuckle is the one number reset to 0 here; the quantity starts at 1 and the rest go to -1.
    // The six choice lists of a watch are not in the table and are ticked and checked by the test.
    return {.integers = {INTEGER(numQuantity, 1), INTEGER(numType, -1), INTEGER(numWithCover, -1),
                         INTEGER(numSizeGender, -1), INTEGER(numShape, -1), INTEGER(numCrystal, -1),
                         INTEGER(numDialColor, -1), INTEGER(numStrapColor, -1), INTEGER(numBuckle, 0),
                         INTEGER(numMechanism, -1), INTEGER(numJewels, -1), INTEGER(numType_Of_Price, -1)},
            .longs = {},
            .singles = {SINGLE(numDiameter, -1), SINGLE(numCost_Price, -1), SINGLE(numDiscount, -1),
                        SINGLE(numMarkup, -1), SINGLE(numRetail_Price, -1)},
            .texts = {TEXT_IS(txtQuantity, "1"), TEXT(txtType), TEXT(txtWithCover), TEXT(txtBrand), TEXT(txtModel),
                      TEXT(txtSerial), TEXT(txtSizeGender), TEXT(txtDiameter), TEXT(txtShape), TEXT(txtCrystal),
                      TEXT(txtDialColor), TEXT(txtStrapColor), TEXT(txtMechanism), TEXT(txtCost_Price),
                      TEXT(txtDiscount), TEXT(txtMarkup), TEXT(txtRetail_Price), TEXT(txtDesc)}};
}

// Takes four records through the same steps: fill the fields, fill any lists, set a key, reset,
// check. Keeping the key lets the content of a component be emptied without losing which one it
// is, unlike ClearCurrentStone, which sets the key to -1.
TEST_F(CurrentRecordsTest, ComponentResetsKeepTheKeyAndEmptyTheLists)
{
    MetalResets().Dirty(curMetal);
    Tick(curMetal.arrPreciousMetals);
    // The keys 41 to 44 differ from record to record and from -1 and 0, so a key that was reset or
    // taken from another record would show.
    curMetal.numMetal_Id = 41;
    ClearCurrentMetal();
    MetalResets().Check(curMetal);
    EXPECT_EQ(curMetal.numMetal_Id, 41);
    ExpectAllEmpty(curMetal.arrPreciousMetals, "arrPreciousMetals");

    PearlResets().Dirty(curPearl);
    Tick(curPearl.arrPearlEnhancements);
    curPearl.numPearl_Id = 42;
    ClearCurrentPearl();
    PearlResets().Check(curPearl);
    EXPECT_EQ(curPearl.numPearl_Id, 42);
    ExpectAllEmpty(curPearl.arrPearlEnhancements, "arrPearlEnhancements");

    MiscResets().Dirty(curMisc);
    curMisc.numMisc_Id = 43;
    ClearCurrentMisc();
    MiscResets().Check(curMisc);
    EXPECT_EQ(curMisc.numMisc_Id, 43);

    WatchResets().Dirty(curWatch);
    // Each of the six lists is ticked by itself. A list added to the watch needs a line here and a
    // check below, as nothing else would notice that its reset is missing.
    Tick(curWatch.arrWatchDisplays);
    Tick(curWatch.arrWatchNumbering);
    Tick(curWatch.arrWatchBands);
    Tick(curWatch.arrWatchFeatures);
    Tick(curWatch.arrWatchDiamonds);
    Tick(curWatch.arrWatchGemstones);
    curWatch.numWatch_Id = 44;
    ClearCurrentWatch();
    WatchResets().Check(curWatch);
    EXPECT_EQ(curWatch.numWatch_Id, 44);
    ExpectAllEmpty(curWatch.arrWatchDisplays, "arrWatchDisplays");
    ExpectAllEmpty(curWatch.arrWatchNumbering, "arrWatchNumbering");
    ExpectAllEmpty(curWatch.arrWatchBands, "arrWatchBands");
    ExpectAllEmpty(curWatch.arrWatchFeatures, "arrWatchFeatures");
    ExpectAllEmpty(curWatch.arrWatchDiamonds, "arrWatchDiamonds");
    ExpectAllEmpty(curWatch.arrWatchGemstones, "arrWatchGemstones");
}

// The counterpart to the test above: these two functions clear lists only. The fields around them
// are filled first, and one that still has its filled value shows that the full reset did not run.
TEST_F(CurrentRecordsTest, ComponentListResetsLeaveTheOtherFields)
{
    PearlResets().Dirty(curPearl);
    Tick(curPearl.arrPearlEnhancements);
    ClearPearlEnhancements();
    ExpectAllEmpty(curPearl.arrPearlEnhancements, "arrPearlEnhancements");
    EXPECT_EQ(curPearl.txtSize, kDirtyText);

    WatchResets().Dirty(curWatch);
    Tick(curWatch.arrWatchFeatures);
    Tick(curWatch.arrWatchGemstones);
    // One call covers the lists of a watch together; features and gemstones are the two checked
    // here.
    ClearWatchLists();
    ExpectAllEmpty(curWatch.arrWatchFeatures, "arrWatchFeatures");
    ExpectAllEmpty(curWatch.arrWatchGemstones, "arrWatchGemstones");
    EXPECT_EQ(curWatch.numJewels, kDirtyInteger);
}

// A copy of a record is independent of the current record, texts and lists included.
TEST_F(CurrentRecordsTest, ArrayEntriesAreWholeCopies)
{
    ClearCurrentStone();
    curGem.txtStone = QStringLiteral("Ruby");
    curGem.arrGemEnhancements[4] = ChoiceFlag{-1, QStringLiteral("Heat treated")};
    arrGemstones.assign(2, GemRecord{});
    // Goes to entry 1 of two, so the array has its final size before the record is copied in.
    arrGemstones[1] = curGem;

    // Qt strings share their data until one of them is changed, so right after the copy both
    // records may use the same text. This assignment must give only curGem a new one and leave
    // "Ruby" in the array.
    curGem.txtStone = QStringLiteral("Sapphire");
    curGem.arrGemEnhancements[4] = ChoiceFlag{};

    EXPECT_EQ(arrGemstones[1].txtStone, QStringLiteral("Ruby"));
    EXPECT_EQ(arrGemstones[1].arrGemEnhancements[4].txt, QStringLiteral("Heat treated"));
}

// Captions --------------------------------------------------------------------------------------------

template <std::size_t N>
void ExpectCaptions(const std::array<QStringView, N>& captions, std::initializer_list<std::pair<int, const char*>> spot)
{
    // An array with fewer initial values than its size is filled up with empty views at the end.
    // This loop finds such a gap, which the spot checks alone could miss.
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_FALSE(captions[i].isEmpty()) << "entry " << i;
    // The spot checks fix selected captions to their positions. An entry inserted further up moves
    // them: with one more instrument at the start, "other..." would be at 20 and not at 19.
    for (const auto& [index, text] : spot)
        EXPECT_EQ(captions[static_cast<std::size_t>(index)].toString(), QString::fromUtf8(text)) << "entry " << index;
}

// Uses no fixture, since the captions are constants and need neither a settings file nor a clock.
TEST(RecordCaptionsTest, ListsHaveTheirEntriesAtTheirNumbers)
{
    ExpectCaptions(kPrintedComponentCaptions, {{0, "Cover Letter"}, {4, "Mini Certificate"}});
    // "other..." is not the last entry here, as two more captions follow it. New captions belong
    // at the end, because an insertion would change the numbers of those already there.
    ExpectCaptions(kInstrumentCaptions, {{0, "Binocular Microscope"},
                                         {18, "All applicable instruments"},
                                         {19, "other..."},
                                         {20, "Specific Gravity Scale"},
                                         {21, "Synthetic Diamond Tester"}});
    ExpectCaptions(
        kGemEnhancementCaptions,
        {{0, "Clarity enhanced"}, {8, "other..."}, {9, "None"}, {16, "Assumed Heated"}, {17, "None Apparent"}});
    ExpectCaptions(kGirdleCaptions, {{0, "Extremely Thin"}, {4, "Medium"}, {8, "Extremely Thick"}});
    ExpectCaptions(kPreciousMetalCaptions, {{0, "Gold"}, {8, "other..."}, {9, "Palladium"}, {12, "Ceramic"}});
    ExpectCaptions(kPearlEnhancementCaptions, {{0, "Dyeing"}, {1, "Irradiation"}, {2, "other..."}});
    ExpectCaptions(kWatchDisplayCaptions, {{0, "Analog"}, {2, "other..."}});
    ExpectCaptions(kWatchNumberingCaptions, {{1, "Roman Numerals"}, {3, "None"}, {4, "other..."}});
    ExpectCaptions(kWatchBandCaptions, {{2, "other..."}, {3, "Chain"}});
    ExpectCaptions(kWatchFeatureCaptions, {{0, "Day-of-the-week"},
                                           {12, "other..."},
                                           {15, "Split second Chronograph"},
                                           {16, "Sub-second hand"},
                                           {17, "Chronometer"}});
    ExpectCaptions(kWatchStonePlaceCaptions, {{0, "Dial"}, {3, "Buckle"}, {4, "other..."}});
    // The two stone lists of a watch must have the same length. A difference stops the build,
    // before any test runs.
    static_assert(kWatchDiamondCount == kWatchGemstoneCount);
}

} // namespace
