// Whole appraisals through their tables: every record with every field set, saved and loaded back.

#include "RowsFixture.h"

#include "appraisaldb/ComponentRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/StoneRows.h"
#include "platform/jet/Value.h"

namespace rowstest {
namespace {

using platform::jet::Value;

// Derives every value from the two arguments, so each field can be told apart after a load:
// Mark(2, 1) gives kind 2, code "[2]", text "mark 1" and the numbers 1, 101 and 201. The offsets
// of 100 and 200 make two swapped columns show up as a mismatch.
InclBlemEntry Mark(int16_t kind, int16_t n)
{
    return InclBlemEntry{kind, QStringLiteral("[%1]").arg(kind), QStringLiteral("mark %1").arg(n), int16_t(n % 2),
                         int16_t(100 + n), int16_t(200 + n)};
}

// Starts from a stone filled by FillStored, then sets by hand the lists and photos that the round
// trip compares entry by entry. The Filler comes by reference, so several stones of one appraisal
// draw on the same one.
GemRecord FullStone(Filler& fill, const QString& picture)
{
    GemRecord gem;
    FillStored(gem, fill);
    // Ticks the first, a middle and the last entry; 18 is already beyond this list, as the test of
    // out-of-range rows relies on.
    for (int n : {0, 8, 17}) {
        gem.arrGemEnhancements[n] = ChoiceFlag{-1, QStringLiteral("enh %1").arg(n)};
    }
    gem.arrGirdles[2] = ChoiceFlag{-1, QStringLiteral("Slightly Thin")};
    gem.arrGirdles[8] = ChoiceFlag{-1, QString()}; // ticked with an empty text
    // Kind 0 is a real mark, so unused entries need -1 to count as empty. An entry left at zero
    // would be taken for a mark and saved.
    for (InclBlemEntry& e : gem.arrInclusions) {
        e = InclBlemEntry{-1, {}, {}, -1, -1, -1};
    }
    // Copied while the inclusions are still all empty. Moved below the next loop, this line would
    // give the blemishes the three inclusion marks as well.
    gem.arrBlemishes = gem.arrInclusions;
    for (int16_t i = 0; i < 3; ++i) {
        // Gives kinds 0, 2 and 4. They must ascend, because marks load in the order of their kind
        // and the later comparison goes by position.
        gem.arrInclusions[i] = Mark(int16_t(i * 2), i);
    }
    gem.arrBlemishes[0] = Mark(16, 0);
    // Both photo entries are reset after FillStored. Entry 0 has to stay without a picture, since
    // ExpectStonesEqual checks that it loads empty; the stone's one photo is entry 1.
    gem.arrGemPhotos[0] = PhotoRecord{};
    gem.arrGemPhotos[1] = PhotoRecord{};
    gem.arrGemPhotos[1].txtPicture = picture;
    gem.arrGemPhotos[1].txtDesc = QStringLiteral("stone photo");
    gem.arrGemPhotos[1].txtHiddenNotes = QStringLiteral("stone notes");
    return gem;
}

class RoundTripTest : public RowsTest {
protected:
    // Fills curJewelry and every component list with values of their own.
    void BuildFullAppraisal()
    {
        Filler fill;
        ClearCurrentJewelry();
        // The general fill runs first, so that the fixed values assigned below are the ones that
        // remain.
        FillStored(curJewelry, fill);
        curJewelry.txtU_Date = QStringLiteral("12/01/2026");
        // Here -1 means ticked and 0 unticked, so entries 0 and 3 are on.
        curJewelry.arrPrintedComponents = {-1, 0, 0, -1, 0};
        curJewelry.arrInstruments[0] = ChoiceFlag{-1, QStringLiteral("Binocular Microscope")};
        curJewelry.arrInstruments[19] = ChoiceFlag{-1, QStringLiteral("typed instrument")};
        // An unticked entry that still carries a text: the save drops it, so the round trip has to
        // expect an empty text here.
        curJewelry.arrInstruments[5] = ChoiceFlag{0, QStringLiteral("not ticked")};

        numPhotoCount = 2;
        // The component lists count from 1: entry 0 is a placeholder, and a count of 2 needs three
        // elements.
        arrJewelryPhotos.assign(3, PhotoRecord{});
        for (int i = 1; i <= 2; ++i) {
            arrJewelryPhotos[i].txtPicture = MakePicture(QStringLiteral("photo%1.jpg").arg(i));
            arrJewelryPhotos[i].txtDesc = QStringLiteral("desc %1").arg(i);
            arrJewelryPhotos[i].txtHiddenNotes = QStringLiteral("notes %1").arg(i);
        }
        numDiamondCount = 2;
        // Elements of a braced list are evaluated from left to right, so the first stone is filled
        // before the second.
        arrDiamonds = {GemRecord{}, FullStone(fill, MakePicture(QStringLiteral("d1.png"))),
                       FullStone(fill, MakePicture(QStringLiteral("d2.png")))};
        numGemstoneCount = 1;
        arrGemstones = {GemRecord{}, FullStone(fill, MakePicture(QStringLiteral("g1.gif")))};
        arrGemstones[1].numDiamond_Rec = -1; // saved as a coloured stone all the same

        numMetalCount = 2;
        arrMetals.assign(3, MetalRecord{});
        for (int i = 1; i <= 2; ++i) {
            FillStored(arrMetals[i], fill);
            // A whole number is used because a fraction would not survive the column and the
            // comparison would fail.
            arrMetals[i].numDiameter = 3.0f; // an Integer column
            // The ticked entry depends on the metal, entry 1 for the first and entry 2 for the
            // second, so kinds attached to the wrong metal are noticed.
            arrMetals[i].arrPreciousMetals[i] = ChoiceFlag{-1, QStringLiteral("kind %1").arg(i)};
            arrMetals[i].arrPreciousMetals[12] = ChoiceFlag{-1, QStringLiteral("Ceramic")};
        }
        numPearlCount = 2;
        arrPearls.assign(3, PearlRecord{});
        for (int i = 1; i <= 2; ++i) {
            FillStored(arrPearls[i], fill);
            // Both pearls tick the same entry, and only the texts "typed 1" and "typed 2" tell
            // whose row was loaded.
            arrPearls[i].arrPearlEnhancements[2] = ChoiceFlag{-1, QStringLiteral("typed %1").arg(i)};
        }
        numWatchCount = 1;
        arrWatches.assign(2, WatchRecord{});
        FillStored(arrWatches[1], fill);
        // The three watch lists tick different entries, 2, 17 and 0, so a row read into the wrong
        // list shows up.
        arrWatches[1].arrWatchDisplays[2] = ChoiceFlag{-1, QStringLiteral("typed display")};
        arrWatches[1].arrWatchFeatures[17] = ChoiceFlag{-1, QStringLiteral("Chronometer")};
        arrWatches[1].arrWatchGemstones[0] = ChoiceFlag{-1, QStringLiteral("Dial")};
        numMiscCount = 2;
        arrMiscs.assign(3, MiscRecord{});
        FillStored(arrMiscs[1], fill);
        FillStored(arrMiscs[2], fill);
    }
};

// Works for any list whose entries have num and txt. It walks the length of the expected list
// without comparing sizes, so the actual list must be at least as long. EXPECT rather than ASSERT
// lets one run report every differing entry.
template <class List> void ExpectListsEqual(const List& expected, const List& actual, const char* what)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].num, actual[i].num) << what << " entry " << i;
        EXPECT_EQ(expected[i].txt, actual[i].txt) << what << " entry " << i;
    }
}

// Compares by position over the whole array, empty entries included, so a mark too many in the
// loaded list fails as surely as a missing one. The saved marks must already be in ascending order
// of kind.
void ExpectMarksEqual(const std::array<InclBlemEntry, kInclBlemCount>& expected,
                      const std::array<InclBlemEntry, kInclBlemCount>& actual)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].numIncl_Blem, actual[i].numIncl_Blem) << i;
        EXPECT_EQ(expected[i].txtIncl_Blem_Code, actual[i].txtIncl_Blem_Code) << i;
        EXPECT_EQ(expected[i].txtIncl_Blem, actual[i].txtIncl_Blem) << i;
        EXPECT_EQ(expected[i].numChart_Type, actual[i].numChart_Type) << i;
        EXPECT_EQ(expected[i].numIncl_Blem_Top, actual[i].numIncl_Blem_Top) << i;
        EXPECT_EQ(expected[i].numIncl_Blem_Left, actual[i].numIncl_Blem_Left) << i;
    }
}

// The expected kind is a parameter, -1 for a diamond and 0 for a coloured stone, and is not taken
// from the saved record: BuildFullAppraisal puts -1 into the coloured stone on purpose, and it
// must load as 0.
void ExpectStonesEqual(const GemRecord& saved, const GemRecord& loaded, int16_t kind)
{
    ExpectStoredEqual(saved, loaded);
    EXPECT_EQ(loaded.numDiamond_Rec, kind);
    EXPECT_EQ(loaded.numGem_Id, saved.numGem_Id);
    ExpectListsEqual(saved.arrGemEnhancements, loaded.arrGemEnhancements, "enhancements");
    ExpectListsEqual(saved.arrGirdles, loaded.arrGirdles, "girdles");
    ExpectMarksEqual(saved.arrInclusions, loaded.arrInclusions);
    ExpectMarksEqual(saved.arrBlemishes, loaded.arrBlemishes);
    EXPECT_TRUE(loaded.arrGemPhotos[0].txtPicture.isEmpty());
    EXPECT_EQ(loaded.arrGemPhotos[1].txtPicture, saved.arrGemPhotos[1].txtPicture);
    EXPECT_EQ(loaded.arrGemPhotos[1].txtDesc, QStringLiteral("stone photo"));
    EXPECT_EQ(loaded.arrGemPhotos[1].txtHiddenNotes, QStringLiteral("stone notes"));
    EXPECT_EQ(loaded.arrGemPhotos[1].numPhoto_Id, 1);
}

TEST_F(RoundTripTest, EveryRecordOfAnAppraisalComesBackAsItWasSaved)
{
    // The appraisal needs a stored client first, because its id goes into the record and into the
    // picture names.
    const int32_t client = StoreClient(QStringLiteral("Round"));
    BuildFullAppraisal();
    curJewelry.numClient_Id = client;
    numBulkMode = -1; // keep the update date, appraiser and change log of memory
    ASSERT_TRUE(SaveAppraisal());
    // Back to normal mode before the appraisal is listed and loaded.
    numBulkMode = 0;

    // The copies are taken after the save, not before, because saving writes the new ids and the
    // final picture paths into the records in memory.
    const JewelryRecord savedJewelry = curJewelry;
    const auto savedPhotos = arrJewelryPhotos;
    const auto savedDiamonds = arrDiamonds;
    const auto savedGemstones = arrGemstones;
    const auto savedMetals = arrMetals;
    const auto savedPearls = arrPearls;
    const auto savedWatches = arrWatches;
    const auto savedMiscs = arrMiscs;
    EXPECT_GT(savedJewelry.numJewelry_ID, 0);
    // A jewelry picture is named client, appraisal, photo number, and keeps its extension: client
    // 7, appraisal 12 and the first photo give 7_12_1.jpg.
    EXPECT_EQ(savedPhotos[1].txtPicture, photos + QStringLiteral("%1_%2_1.jpg").arg(client).arg(savedJewelry.numJewelry_ID));
    EXPECT_TRUE(QFileInfo::exists(savedPhotos[2].txtPicture));
    // A stone's picture has the gem id as an extra part before the photo number, such as
    // 7_12_30_1.png for gem 30, which keeps the pictures of several stones apart.
    EXPECT_EQ(savedDiamonds[2].arrGemPhotos[1].txtPicture,
              photos + QStringLiteral("%1_%2_%3_1.png").arg(client).arg(savedJewelry.numJewelry_ID).arg(savedDiamonds[2].numGem_Id));

    // Open it as the client's items list does: the listed record, then the load.
    ClearCurrentJewelry();
    OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(client), 0);
    ASSERT_EQ(rsJewelryList.RecordCount(), 1);
    // LoadAppraisal is given only the picture folder, so the record to load has to be read into
    // curJewelry first, while the list is still open.
    ReadAppraisalListRow();
    CloseRecordset(rsJewelryList);
    ASSERT_TRUE(LoadAppraisal(photos));

    ExpectStoredEqual(savedJewelry, curJewelry);
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("12/01/2026"));
    EXPECT_EQ(curJewelry.numClient_Id, client);
    EXPECT_EQ(curJewelry.arrPrintedComponents, savedJewelry.arrPrintedComponents);
    EXPECT_TRUE(curJewelry.arrInstruments[5].txt.isEmpty()) << "an unticked entry stores nothing";
    // The expectation is adjusted on a copy: entry 5 was saved with a text but unticked, so it is
    // compared against an empty text.
    auto instruments = savedJewelry.arrInstruments;
    instruments[5].txt.clear();
    ExpectListsEqual(instruments, curJewelry.arrInstruments, "instruments");

    // ASSERT stops the test on a wrong count, before the loop reads entries that may not exist.
    ASSERT_EQ(numPhotoCount, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(arrJewelryPhotos[i].txtPicture, savedPhotos[i].txtPicture);
        EXPECT_EQ(arrJewelryPhotos[i].txtDesc, savedPhotos[i].txtDesc);
        EXPECT_EQ(arrJewelryPhotos[i].txtHiddenNotes, savedPhotos[i].txtHiddenNotes);
        // Photo numbers are compared with the position itself, so they must run 1, 2 in list
        // order.
        EXPECT_EQ(arrJewelryPhotos[i].numPhoto_Id, i);
        EXPECT_EQ(arrJewelryPhotos[i].numPicture, i);
    }
    ASSERT_EQ(numDiamondCount, 2);
    ExpectStonesEqual(savedDiamonds[1], arrDiamonds[1], -1);
    ExpectStonesEqual(savedDiamonds[2], arrDiamonds[2], -1);
    // Gem ids grow in list order, which shows that the two diamonds were not swapped on the way.
    EXPECT_LT(arrDiamonds[1].numGem_Id, arrDiamonds[2].numGem_Id);
    ASSERT_EQ(numGemstoneCount, 1);
    ExpectStonesEqual(savedGemstones[1], arrGemstones[1], 0);

    ASSERT_EQ(numMetalCount, 2);
    for (int i = 1; i <= 2; ++i) {
        ExpectStoredEqual(savedMetals[i], arrMetals[i]);
        ExpectListsEqual(savedMetals[i].arrPreciousMetals, arrMetals[i].arrPreciousMetals, "metal kinds");
    }
    // Metals saved together get consecutive ids, in list order.
    EXPECT_EQ(arrMetals[1].numMetal_Id + 1, arrMetals[2].numMetal_Id);
    ASSERT_EQ(numPearlCount, 2);
    for (int i = 1; i <= 2; ++i) {
        ExpectStoredEqual(savedPearls[i], arrPearls[i]);
        ExpectListsEqual(savedPearls[i].arrPearlEnhancements, arrPearls[i].arrPearlEnhancements, "pearl enh");
    }
    ASSERT_EQ(numWatchCount, 1);
    ExpectStoredEqual(savedWatches[1], arrWatches[1]);
    ExpectListsEqual(savedWatches[1].arrWatchDisplays, arrWatches[1].arrWatchDisplays, "displays");
    ExpectListsEqual(savedWatches[1].arrWatchFeatures, arrWatches[1].arrWatchFeatures, "features");
    ExpectListsEqual(savedWatches[1].arrWatchGemstones, arrWatches[1].arrWatchGemstones, "watch stones");
    ASSERT_EQ(numMiscCount, 2);
    ExpectStoredEqual(savedMiscs[1], arrMiscs[1]);
    ExpectStoredEqual(savedMiscs[2], arrMiscs[2]);
}

// A program saving again the version it saved or loaded itself finds it as it left it: with every field
// set, each save (after the first, after a load, twice in a row) replaces the one row unasked, and says
// nothing of another desk (an unscripted box fails the test).
TEST_F(RoundTripTest, EveryFieldSetSavedAgainByTheProgramThatSavedOrLoadedItGoesThroughUnasked)
{
    const int32_t client = StoreClient(QStringLiteral("Again"));
    BuildFullAppraisal();
    curJewelry.numClient_Id = client;
    // This first save passes no id and creates the row; the later ones pass the appraisal's id and
    // replace it.
    ASSERT_TRUE(SaveAppraisal());
    // Opens a new recordset on each call, so every count reflects the table after the latest save.
    auto rows = [&] {
        return dbAppraise
            .OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numClient_ID = %1").arg(client), QString())
            .RecordCount();
    };
    for (int i = 1; i <= 2; ++i) {
        // A new text for each round proves that the row was really rewritten; after the load the
        // test expects the one from the second round.
        curJewelry.txtDesc = QStringLiteral("saved again %1").arg(i);
        ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID)) << i;
        EXPECT_EQ(rows(), 1) << i;
    }
    ClearCurrentJewelry();
    OpenAppraisalList(QStringLiteral("numClient_ID = %1").arg(client), 0);
    ReadAppraisalListRow();
    CloseRecordset(rsJewelryList);
    ASSERT_TRUE(LoadAppraisal(photos));
    EXPECT_EQ(curJewelry.txtDesc, QStringLiteral("saved again 2"));
    // Changes a component this time, so the save after a load has something other than the main
    // record to write.
    arrMetals[1].txtPurity = QStringLiteral("18K");
    ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(numPhotoCount, 2);
    // Saving again must not lose the picture files that the record already points to.
    EXPECT_TRUE(QFileInfo::exists(arrJewelryPhotos[2].txtPicture));
    WaitForPictureCleanup();
}

TEST_F(RoundTripTest, AnAppraisalWithoutComponentsLoadsWithEveryCountZeroAndClearedLists)
{
    const int32_t client = StoreClient(QStringLiteral("Empty"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    ASSERT_TRUE(SaveAppraisal());
    // Counts cannot be negative, so a sum of zero means that each of the five tables is empty. No
    // filter is given, so the tables must hold no rows from elsewhere.
    EXPECT_EQ(CountRows(QStringLiteral("3Instruments")) + CountRows(QStringLiteral("3Metals")) +
                  CountRows(QStringLiteral("3Pearls")) + CountRows(QStringLiteral("3Miscs")) +
                  CountRows(QStringLiteral("3Photos")),
              0);

    // Leftovers of an earlier appraisal stay in the arrays; only the counts and flag lists say "empty".
    numDiamondCount = 1;
    arrDiamonds.assign(2, GemRecord{});
    arrDiamonds[1].txtStone = QStringLiteral("left over");
    curJewelry.arrInstruments[3] = ChoiceFlag{-1, QStringLiteral("stale")};
    curJewelry.arrPrintedComponents[2] = -1;
    // No list is needed here: curJewelry still holds the id that the save gave it.
    ASSERT_TRUE(LoadAppraisal(photos));
    EXPECT_EQ(numPhotoCount + numDiamondCount + numGemstoneCount + numMetalCount + numPearlCount + numWatchCount +
                  numMiscCount,
              0);
    EXPECT_EQ(arrDiamonds[1].txtStone, QStringLiteral("left over"));
    // The stale ticks must be cleared by the load itself, since no stored row exists that could
    // overwrite them.
    EXPECT_EQ(curJewelry.arrInstruments[3].num, 0);
    EXPECT_EQ(curJewelry.arrPrintedComponents[2], 0);
}

// Rows this system never writes: numbers beyond their lists, more marks than a stone holds, corrected
// heights and a fractional table size.
TEST_F(RoundTripTest, StoredValuesOutsideTheRecordsAreCorrectedClampedOrSkipped)
{
    const int32_t client = StoreClient(QStringLiteral("Odd"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    ClearCurrentStone();
    // Heights of zero and below zero are not usable; after the load they are expected as 3600 and
    // 8.
    curGem.numChart_Height = 0;
    curGem.numIncl_Blem_Height = -3;
    numDiamondCount = 1;
    arrDiamonds = {GemRecord{}, curGem};
    ClearCurrentMetal();
    numMetalCount = 1;
    arrMetals = {MetalRecord{}, curMetal};
    ClearCurrentWatch();
    numWatchCount = 1;
    arrWatches = {WatchRecord{}, curWatch};
    ASSERT_TRUE(SaveAppraisal());
    // Both ids exist only after the save, and the rows added below need them to belong to this
    // appraisal and this stone.
    const int32_t jewelry = curJewelry.numJewelry_ID;
    const int32_t gem = arrDiamonds[1].numGem_Id;

    // Writes a row straight into a table, past the checks of the normal save. The client and
    // appraisal ids are filled in for every row; the caller supplies the rest.
    auto add = [&](const QString& table, std::initializer_list<std::pair<const char*, Value>> values) {
        platform::jet::Recordset rs = dbAppraise.OpenRecordset(table);
        rs.AddNew();
        rs.SetField(QStringLiteral("numClient_Id"), Value(client));
        rs.SetField(QStringLiteral("numJewelry_Id"), Value(jewelry));
        for (const auto& [column, value] : values) {
            rs.SetField(QString::fromLatin1(column), value);
        }
        // A refused row is reported with its table's name and the test goes on, so one run shows
        // every row the database rejects.
        try {
            rs.Update();
        } catch (const platform::jet::JetError& error) {
            ADD_FAILURE() << table.toStdString() << ": " << error.what();
        }
    };
    const Value diamond = Value::Boolean(-1);
    // The last girdle entry is 8 and the last enhancement entry is 17, so 9 and 18 are each just
    // one too far.
    add(QStringLiteral("4Girdles"), {{"numDiamond_Rec", diamond}, {"numGem_Id", Value(gem)}, {"numGirdle", Value(int16_t(9))}});
    add(QStringLiteral("4Enhancements"),
        {{"numDiamond_Rec", diamond}, {"numGem_Id", Value(gem)}, {"numEnhancement", Value(int16_t(18))}});
    // Two rows more than the 40 a stone holds. The kinds repeat from 0 to 15, and -1 in
    // numIncl_Rec makes the rows inclusions.
    for (int16_t i = 0; i < 42; ++i) {
        add(QStringLiteral("4Incl_Blems"), {{"numDiamond_Rec", diamond}, {"numGem_Id", Value(gem)},
                                            {"numIncl_Rec", Value(int16_t(-1))}, {"numIncl_Blem", Value(int16_t(i % 16))}});
    }
    // A stone has no photo entry 2, so this picture must turn up in neither entry 0 nor entry 1.
    add(QStringLiteral("3GemPhotos"), {{"numDiamond_Rec", diamond}, {"numGem_Id", Value(gem)},
                                       {"numPhoto_Id", Value(int32_t(2))}, {"txtPicture", Value("x.jpg")}});
    add(QStringLiteral("3Instruments"), {{"numInstrument", Value(int16_t(22))}});
    // Printed components run from 0 to 4, so 5 is the first number outside the list.
    add(QStringLiteral("3Printed_Components"), {{"numPrinted_Component", Value(int16_t(5))}});
    add(QStringLiteral("4Precious_Metals"),
        {{"numMetal_Id", Value(curMetal.numMetal_Id)}, {"numMetal", Value(int16_t(13))}});
    curWatch = arrWatches[1];
    {
        platform::jet::Recordset watches = dbAppraise.OpenRecordset(QStringLiteral("3Watches"));
        // Moves to the stored row of the watch, so its id comes from the table and the component
        // rows below really belong to it.
        ASSERT_TRUE(FindRow(watches, QStringLiteral("numJewelry_Id = %1").arg(jewelry)));
        const Value watch = watches.Field(QStringLiteral("numWatch_Id"));
        // Two kinds of bad row: a component type of 7 with a valid number, then type 1 with a
        // number beyond its list. Neither may tick a display.
        add(QStringLiteral("4Watch_Components"),
            {{"numWatch_Id", watch}, {"numComponent_Type", Value(int16_t(7))}, {"numComponent", Value(int16_t(0))}});
        add(QStringLiteral("4Watch_Components"),
            {{"numWatch_Id", watch}, {"numComponent_Type", Value(int16_t(1))}, {"numComponent", Value(int16_t(3))}});
    }
    {
        platform::jet::Recordset stones = dbAppraise.OpenRecordset(QStringLiteral("3GemStones"));
        ASSERT_TRUE(FindRow(stones, QStringLiteral("numGem_Id = %1").arg(gem)));
        // Edit makes the following Update change the row that was found instead of adding one.
        stones.Edit();
        stones.SetField(QStringLiteral("numTable"), Value(2.5f));
        stones.Update();
    }

    ASSERT_TRUE(LoadAppraisal(photos));
    // Bound after the load, because a reference taken earlier could be left dangling if the load
    // replaces the list.
    const GemRecord& loaded = arrDiamonds[1];
    EXPECT_EQ(loaded.numChart_Height, 3600);
    EXPECT_EQ(loaded.numIncl_Blem_Height, 8);
    // Rounding goes to the even neighbour, so 2.5 becomes 2, where rounding halves up would give
    // 3.
    EXPECT_EQ(loaded.numTable, 2) << "halves to even";
    for (const InclBlemEntry& mark : loaded.arrInclusions) {
        EXPECT_NE(mark.numIncl_Blem, -1) << "the first 40 of 42 marks fill the list";
    }
    // Out-of-range numbers must be skipped, not clamped: pulling 9 back to the last entry would
    // tick entry 8 and fail here.
    for (const ChoiceFlag& entry : loaded.arrGirdles) {
        EXPECT_EQ(entry.num, 0);
    }
    for (const ChoiceFlag& entry : loaded.arrGemEnhancements) {
        EXPECT_EQ(entry.num, 0);
    }
    EXPECT_TRUE(loaded.arrGemPhotos[0].txtPicture.isEmpty());
    EXPECT_TRUE(loaded.arrGemPhotos[1].txtPicture.isEmpty());
    for (const ChoiceFlag& entry : curJewelry.arrInstruments) {
        EXPECT_EQ(entry.num, 0);
    }
    // The empty braces give an array of zeros, meaning nothing is ticked.
    EXPECT_EQ(curJewelry.arrPrintedComponents, (std::array<int16_t, kPrintedComponentCount>{}));
    for (const ChoiceFlag& entry : arrMetals[1].arrPreciousMetals) {
        EXPECT_EQ(entry.num, 0);
    }
    for (const ChoiceFlag& entry : arrWatches[1].arrWatchDisplays) {
        EXPECT_EQ(entry.num, 0);
    }
}

TEST_F(RoundTripTest, MarkListsSaveUpToTheFirstEmptyEntryAndAtMostForty)
{
    const int32_t client = StoreClient(QStringLiteral("Marks"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    ClearCurrentStone();
    // Fills every entry, so no -1 ends the list and only its length limits the save. Kinds start
    // over at entry 16, so the list is deliberately not sorted by kind.
    for (int16_t i = 0; i < kInclBlemCount; ++i) {
        curGem.arrInclusions[i] = Mark(int16_t(i % 16), i);
    }
    for (int16_t i = 0; i < 6; ++i) {
        curGem.arrBlemishes[i] = Mark(int16_t(16 + i), i);
    }
    curGem.arrBlemishes[3].numIncl_Blem = -1; // ends the list: entries 4 and 5 are not saved
    numGemstoneCount = 1;
    arrGemstones = {GemRecord{}, curGem};
    ASSERT_TRUE(SaveAppraisal());
    // In numIncl_Rec, -1 stands for inclusions and 0 for blemishes. All 40 inclusions are stored,
    // but only blemish entries 0 to 2, because entry 3 ends that list.
    EXPECT_EQ(CountRows(QStringLiteral("4Incl_Blems"), QStringLiteral("numIncl_Rec = -1")), 40);
    EXPECT_EQ(CountRows(QStringLiteral("4Incl_Blems"), QStringLiteral("numIncl_Rec = 0")), 3);

    ASSERT_TRUE(LoadAppraisal(photos));
    const GemRecord& loaded = arrGemstones[1];
    // Entry 2 was made with kind 16 + 2 = 18, the last one before the end of the list.
    EXPECT_EQ(loaded.arrBlemishes[2].numIncl_Blem, 18);
    EXPECT_EQ(loaded.arrBlemishes[3].numIncl_Blem, -1);
    // Starts at 1 because each entry is compared with the one before. Equal neighbours are
    // allowed: 40 marks over 16 kinds give kinds 0 to 7 three times and 8 to 15 twice.
    for (int i = 1; i < kInclBlemCount; ++i) {
        EXPECT_LE(loaded.arrInclusions[i - 1].numIncl_Blem, loaded.arrInclusions[i].numIncl_Blem)
            << "marks load in the order of their kind";
    }
}

} // namespace
} // namespace rowstest
