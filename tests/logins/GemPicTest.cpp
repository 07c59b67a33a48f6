/*
 * Loads the form that carries the stone catalogue in its controls and checks their texts, tags and
 * pictures, and the size reported for a picture loaded later. The stone names live outside the
 * form, so SetUp resets them after writing two pictures into the program folder. A form's controls
 * are read only after LoadForm, and new names reach its labels through RefreshStoneNames.
 */
#include "stones/StoneCatalogue.h"
#include "stones/frmGemPic.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using stones::frmGemPic;

class GemPicTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Two pictures of the catalogue in BMPS; the others are missing and show nothing.
        QDir(home.path()).mkdir(QStringLiteral("BMPS"));
        for (const QString& name : {stones::StoneKindPictureFile(54), stones::ShapePictureFile(9)}) {
            QImage icon(32, 32, QImage::Format_RGB32);
            icon.fill(Qt::red);
            ASSERT_TRUE(icon.save(home.filePath(QStringLiteral("BMPS/") + name), "PNG"));
        }
        // A test that fills in its own names changes shared state, so each test starts from a
        // reset catalogue.
        stones::ResetStoneNames();
    }
};

TEST_F(GemPicTest, ControlsCarryTheCatalogueInTheirTags)
{
    frmGemPic form;
    form.LoadForm();
    EXPECT_EQ(stones::GemPicForm(), &form);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.GemNam.count(), 78);
    EXPECT_EQ(form.GemPic.count(), 78);
    EXPECT_EQ(form.GemShp.count(), 22);
    EXPECT_EQ(form.GemCut.count(), 10);

    struct KindCase {
        int kind;
        const char* name;
        const char* tab;
        const char* gravity;
    };
    // Tags are compared as text, so Ruby must give "4", not "4.0". Kinds 75 to 77 are the last of
    // the 78.
    for (const KindCase& c : {KindCase{0, "Adularia", "0", "2.56"}, KindCase{35, "Jet", "1", "1.33"},
                              KindCase{54, "Ruby", "2", "4"}, KindCase{75, "(custom)", "2", "0"},
                              KindCase{76, "Diamond", "99", "3.52"}, KindCase{77, "Pearl", "99", "0"}}) {
        EXPECT_EQ(form.GemNam[c.kind]->text(), QString::fromLatin1(c.name)) << c.kind;
        EXPECT_EQ(frmGemPic::Tag(form.GemNam[c.kind]), QString::fromLatin1(c.tab)) << c.kind;
        EXPECT_EQ(frmGemPic::Tag(form.GemPic[c.kind]), QString::fromLatin1(c.gravity)) << c.kind;
    }
    EXPECT_EQ(frmGemPic::Tag(form.GemShp[0]), QStringLiteral("D"));
    EXPECT_EQ(frmGemPic::Tag(form.GemShp[1]), QStringLiteral("G"));
    EXPECT_EQ(frmGemPic::Tag(form.GemShp[6]), QString());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("GemNam_76")), form.GemNam[76]);

    EXPECT_FALSE(form.GemPic[54]->pixmap().isNull());
    EXPECT_FALSE(form.GemShp[9]->pixmap().isNull());
    EXPECT_TRUE(form.GemPic[0]->pixmap().isNull());  // file missing
    EXPECT_TRUE(form.GemPic[75]->pixmap().isNull()); // no picture by design
}

TEST_F(GemPicTest, NamesFollowTheCatalogueAndAFreshLoadStartsFromTheBuiltInNames)
{
    frmGemPic form;
    form.LoadForm();
    // The list is shorter than the catalogue: entry 0 is renamed, entry 1 is blanked by the empty
    // string, and entry 2 keeps its built-in name.
    stones::FillStoneNames(QStringList{QStringLiteral("Moonstone"), QString()});
    form.RefreshStoneNames();
    EXPECT_EQ(form.GemNam[0]->text(), QStringLiteral("Moonstone"));
    EXPECT_EQ(form.GemNam[1]->text(), QString());
    EXPECT_EQ(form.GemNam[2]->text(), QStringLiteral("Alexandrite"));

    ASSERT_TRUE(form.UnloadForm());
    EXPECT_EQ(stones::GemPicForm(), nullptr);
    // The filled names are not reset here, so Adularia can only come back through LoadForm.
    frmGemPic again;
    again.LoadForm();
    EXPECT_EQ(again.GemNam[0]->text(), QStringLiteral("Adularia"));
}

TEST_F(GemPicTest, NormalImageTakesThePicturesNaturalSize)
{
    frmGemPic form;
    form.LoadForm();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = home.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    ASSERT_TRUE(form.LoadNormalPicture(path));
    // Sizes come out at 15 units a pixel: 40 gives 600 and 30 gives 450.
    EXPECT_EQ(form.NormalWidth(), 600);
    EXPECT_EQ(form.NormalHeight(), 450);
    // A failed load also drops the former picture: the width falls from 600 to 0.
    EXPECT_FALSE(form.LoadNormalPicture(home.filePath(QStringLiteral("none.png"))));
    EXPECT_EQ(form.NormalWidth(), 0);
}

} // namespace
