/*
 * Checks the program's form table, its parent continuations and its cleanup at exit. The fixture
 * fills its own table with the start and workflow forms and installs the real continuations, and
 * the tests then push forms or call continuations by name. A fatal report throws here instead of
 * ending the process, which endingOf turns into the text of the box shown before it. The cleanup
 * test works on the program's global table instead, and on real files in the test's program folder
 * and the temporary folder.
 */
#include "WorkflowFixture.h"

#include "platform/system/TempFolder.h"
#include "programs/Velor/StartForms.h"
#include "programs/Velor/VelorFormTable.h"
#include "programs/Velor/VelorProgram.h"
#include "workflow/TempPictures.h"
#include "workflow/frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace workflowtest {
namespace {

class VelorTablesTest : public StackTest {
protected:
    void SetUp() override
    {
        // Must come first: it clears the continuations, so those installed below would otherwise
        // be wiped.
        StackTest::SetUp();
        velor::AddStartForms(table);
        velor::AddWorkflowForms(table);
        velor::InstallStartContinuations();
        velor::InstallWorkflowContinuations();
    }

    // The text of the box shown before the program ended, or "" when it did not end.
    QString endingOf(const std::function<void()>& action)
    {
        // Queued before the action runs, because the box is answered while the action is still
        // under way.
        ui->messages.pressEnter();
        try {
            action();
        } catch (const platform::ui::FatalErrorException&) {
            return ui->messages.last().request.text;
        }
        // No box used up the queued Enter, so the script is cleared and the key cannot answer a
        // box of a later call.
        ui->messages.clear();
        return QString();
    }
};

TEST_F(VelorTablesTest, TheFormTableHoldsEveryNameAndEndsTheProgramForOneItCannotMake)
{
    const QStringList expected{"frmIntro",       "frmClients",       "frmClient",        "frmDB",
                               "frmMain",        "frmCertype",       "frmDetails",       "frmIconDial",
                               "frmJewelrys",    "frmJewelry",       "frmJPhotos",       "frmMets",
                               "frmMetal",       "frmMetalPrc",      "frmMetalWeight",   "frmGemStone",
                               "frmColored",     "frmDiamond",       "frmDiaCut",        "frmEnhance",
                               "frmInclusions",  "frmShapeDiamond",  "frmShapeGemstone", "frmStone",
                               "frmGemPrice",    "frmGemWeight",     "frmPers",          "frmPearl",
                               "frmPearlPrc",    "frmPearlSize",     "frmWatch",         "frmWatched",
                               "frmWatchColors", "frmWatchFeatures", "frmWatchPrc",      "frmMiscs",
                               "frmMiscItem",    "frmMiscPrc",       "frmAbout",         "frmInstruments",
                               "frmPrint",       "frmLogins",        "frmLogin",         "frmJewelrySearch",
                               "frmListSearch"};
    // List equality also compares the order, so moving a name in the table fails this as well.
    EXPECT_EQ(velor::VelorFormNames(), expected);
    for (const char* built : {"frmIntro", "frmAbout", "frmLogins", "frmLogin", "frmIconDial", "frmMain"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(built))) << built;

    EXPECT_EQ(endingOf([] { appshell::PushForm(QStringLiteral("frmMain")); }), QString());
    EXPECT_NE(qobject_cast<workflow::frmMain*>(appshell::TopForm()), nullptr);
    EXPECT_TRUE(appshell::TopForm()->isLoaded());
    // The first two differ from real names in case alone: form names are matched case-sensitively.
    for (const char* unknown : {"frmlogin", "FRMMAIN", "frmNowhere"})
        EXPECT_EQ(endingOf([unknown] { appshell::PushForm(QString::fromLatin1(unknown)); }), "Error Form Loop")
            << unknown;
    // A name of the table whose form is not there yet ends the same way.
    for (const QString& name : expected) {
        // Names that the table can already make are skipped, so this loop checks less as more
        // forms are added.
        if (!table.contains(name)) {
            EXPECT_EQ(endingOf([name] { appshell::PushForm(name); }), "Error Form Loop") << name.toStdString();
        }
    }
}

TEST_F(VelorTablesTest, EveryParentOfTheDispatchHasItsContinuation)
{
    stub(QStringLiteral("frmParent"));
    appshell::PushForm(QStringLiteral("frmParent"));
    platform::ui::Form* form = appshell::TopForm();
    // Code 99 is handled by none of them: each does nothing, and nothing ends.
    for (const char* parent :
         {"frmIntro", "frmMain", "frmJewelrys", "frmMets", "frmGemStone", "frmPers", "frmMiscs", "frmWatch"})
        EXPECT_EQ(endingOf([&] { appshell::ContinueParentForm(form, 99, QString::fromLatin1(parent)); }), QString())
            << parent;
    // frmClients is not in the list above, and here the call does end the program. The empty
    // results above are therefore not what ContinueParentForm gives for just any name.
    EXPECT_EQ(endingOf([&] { appshell::ContinueParentForm(form, 2, QStringLiteral("frmClients")); }), "Error");
    EXPECT_EQ(appshell::TopForm(), form);
}

TEST_F(VelorTablesTest, ExitCleanupUnloadsThePictureFormAndRemovesTemporaryPicturesAndPreviewPages)
{
    // The preview pages live in the program's own temporary folder; bitmaps in the program folder stay,
    // whatever their names.
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    const QString temp = platform::system::ProgramTempFolder();
    ASSERT_FALSE(temp.isEmpty());
    // The upper-case extension in the temporary folder shows that the page pattern ignores case.
    const QStringList removed{"BMPS/client.jpg", "BMPS/SCAN2.bmp", "BMPS/jewelry2.bmp", temp + "/1.bmp",
                              temp + "/12.BMP"};
    // Near misses of the names above: 1.bmp is removed from the temporary folder but stays in the
    // program folder, jewelry2.bmp goes but jewelry12.bmp stays, and cover.bmp stays in the
    // temporary folder because its name is not a number.
    const QStringList kept{"BMPS/client", "BMPS/0.bmp", "cover.bmp",          "1a.bmp",
                           "12.bmp.txt",  "1.bmp",      "BMPS/jewelry12.bmp", temp + "/cover.bmp"};
    // The temporary names are already absolute; the others are taken relative to the program
    // folder.
    const auto at = [&](const QString& name) { return QDir::isAbsolutePath(name) ? name : home.filePath(name); };
    for (const QString& name : removed + kept) {
        // Opening creates an empty file, and the destructor closes it at the end of each pass, so
        // no open handle stands in the way of the deletion.
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The cleanup takes no table and works on the global one, so the picture form has to be made
    // there and not in the fixture's table.
    velor::AddStartForms(velor::VelorForms());
    platform::ui::Form* pictures = velor::VelorForms().instance(QStringLiteral("frmGemPic"));
    ASSERT_NE(pictures, nullptr);
    pictures->LoadForm();

    velor::DeleteVelorTempPictures();
    // The pointer is still used after the cleanup, so the form may only be unloaded there, not
    // destroyed.
    EXPECT_FALSE(pictures->isLoaded());
    for (const QString& name : removed)
        EXPECT_FALSE(QFileInfo::exists(at(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(at(name))) << name.toStdString();
    // The global table outlives this test, so its forms are dropped here; pictures must not be
    // used after this.
    velor::VelorForms().clear();

    // Nothing to delete: nothing happens, nothing is shown.
    velor::DeleteVelorTempPictures();
    // Covers both runs, as nothing has cleared the message list in between.
    EXPECT_EQ(ui->messages.count(), 0u);
}

} // namespace
} // namespace workflowtest
