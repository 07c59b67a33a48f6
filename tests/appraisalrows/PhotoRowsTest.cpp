// Photo names, placing picture files, and the photo rows' numbering.

#include "RowsFixture.h"

#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/StoneRows.h"

namespace rowstest {
namespace {

using PhotoRowsTest = RowsTest;

// The parts are client, appraisal and photo number, joined by underscores. The extension keeps its
// case, so ".JPG" stays ".JPG".
TEST(PhotoNames, AreBuiltFromTheKeysAndTheExtensionOfTheFileName)
{
    EXPECT_EQ(JewelryPhotoFileName(5, 57, 2, QStringLiteral("/pics/ring.JPG")), QStringLiteral("5_57_2.JPG"));
    // Only a dot after the last separator counts, and a backslash is a separator too: "My.Pics"
    // adds nothing and ".jpeg" is kept.
    EXPECT_EQ(JewelryPhotoFileName(12, 345, 1, QStringLiteral("C:\\My.Pics\\ring.jpeg")), QStringLiteral("12_345_1.jpeg"));
    EXPECT_EQ(JewelryPhotoFileName(5, 57, 1, QStringLiteral("/my.pics/ring")), QStringLiteral("5_57_1"))
        << "a dot in a folder name is no extension";
    // A stone's picture has the stone's id as a third key, and its slot counts from 0, so the 0 is
    // written out.
    EXPECT_EQ(GemPhotoFileName(12, 345, 678, 0, QStringLiteral("s.png")), QStringLiteral("12_345_678_0.png"));
}

TEST_F(PhotoRowsTest, APictureIsCopiedOverItsTargetButNeverOntoItself)
{
    const QString source = MakePicture(QStringLiteral("new.jpg"), "new");
    const QString target = photos + QStringLiteral("1_2_1.jpg");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing flushes the buffered "old" to disk before the file is replaced by path.
    old.close();
    EXPECT_EQ(PlacePictureFile(source, target), PlaceResult::Copied);
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new"));
    EXPECT_EQ(PhotoFiles(), QStringList{QStringLiteral("1_2_1.jpg")}) << "no temporary file is left";

    // The same file reached by another path: nothing is deleted or copied.
    EXPECT_EQ(PlacePictureFile(photos + QStringLiteral("./1_2_1.jpg"), target), PlaceResult::AlreadyInPlace);
    // Source and target are one file here, so clearing the target before copying would destroy the
    // only copy.
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(PlacePictureFile(home.filePath(QStringLiteral("none.jpg")), target), PlaceResult::SourceMissing);
    EXPECT_TRUE(QFileInfo::exists(target)) << "a missing source takes nothing away";
}

TEST_F(PhotoRowsTest, PhotosAreRenumberedInArrayOrderAndStonePicturesKeepTheirSlot)
{
    StoreClient(QStringLiteral("Photos"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    // Photos count from 1: element 0 is a filler, so one photo needs an array of two.
    numPhotoCount = 1;
    arrJewelryPhotos.assign(2, PhotoRecord{});
    // This 3 disagrees with the array position on purpose; the save must number the photo 1,
    // giving "_1.JPG" below.
    arrJewelryPhotos[1].numPhoto_Id = 3;
    arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("third.JPG"));
    ClearCurrentStone();
    // Slot 0 stays empty, so a save that closed the gap would give this picture number 0 instead
    // of 1.
    curGem.arrGemPhotos[1].txtPicture = MakePicture(QStringLiteral("side.png"));
    numGemstoneCount = 1;
    arrGemstones = {GemRecord{}, curGem};
    ASSERT_TRUE(SaveAppraisal());
    const QString c = QString::number(curClient.numClient_ID);
    const QString j = QString::number(curJewelry.numJewelry_ID);
    EXPECT_EQ(arrJewelryPhotos[1].txtPicture, photos + c + "_" + j + "_1.JPG");
    // The row holds the bare file name, while the array in memory holds the full path.
    EXPECT_EQ(CountRows(QStringLiteral("3Photos"), QStringLiteral("numPhoto_Id = 1 AND txtPicture = \"%1\"")
                                                       .arg(c + "_" + j + "_1.JPG")),
              1);
    // The empty slot 0 gets no row.
    EXPECT_EQ(CountRows(QStringLiteral("3GemPhotos")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("3GemPhotos"), QStringLiteral("numPhoto_Id = 1 AND numDiamond_Rec = 0")), 1);

    // The test never creates this folder: loading builds the paths without needing the pictures
    // there.
    ASSERT_TRUE(LoadAppraisal(QStringLiteral("/elsewhere/")));
    EXPECT_EQ(arrJewelryPhotos[1].txtPicture, QStringLiteral("/elsewhere/") + c + "_" + j + "_1.JPG")
        << "the loader's folder goes in front";
    EXPECT_TRUE(arrGemstones[1].arrGemPhotos[0].txtPicture.isEmpty());
    // The stone's id comes from the loaded record, so the test assumes no particular number.
    EXPECT_EQ(arrGemstones[1].arrGemPhotos[1].txtPicture,
              QStringLiteral("/elsewhere/") + c + "_" + j + "_" + QString::number(arrGemstones[1].numGem_Id) + "_1.png");
}

} // namespace
} // namespace rowstest
