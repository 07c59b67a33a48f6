/*
 * Tests picture loading and fitting, the file and printer dialogs, the progress bar, program
 * starting, and the free space and file length checks. Nothing waits for a person: replies to
 * message boxes and dialogs are queued beforehand, and program starts land in lists kept by the
 * fixture. A test therefore queues the reply, calls the function, and then looks at the message
 * count and the last request. Hooks that refer to the fixture or to a local object are put back
 * before that object goes away.
 */
#include "ServiceFixture.h"

#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <limits>

#include <sys/stat.h>

using namespace appshell;
namespace DialogFlag = platform::ui::DialogFlag;
using platform::ui::MsgResult;

namespace {

class CommonDialogsTest : public servicetest::ServiceTest {
protected:
    // The base fixture is prepared first, then program starting is redirected to a recorder. The
    // lambda captures this, so it must not outlive the test.
    void SetUp() override
    {
        ServiceTest::SetUp();
        platform::system::SetProgramStarter(
            [this](const QString& program, const QStringList& arguments, const QString&) {
                // The call is recorded before the result is returned, so a start that is made to
                // fail still appears in both lists.
                started.push_back(program);
                startedArguments.push_back(arguments);
                return startSucceeds;
            });
    }
    // Undoes SetUp in reverse order. A starter left in place would hold a pointer to a destroyed
    // fixture, and the hourglass set by the progress bar test could carry over into the next test
    // of the same process.
    void TearDown() override
    {
        platform::system::SetProgramStarter({});
        platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
        ServiceTest::TearDown();
    }

    QStringList started;
    // Runs parallel to started: entry n holds the arguments of program n.
    std::vector<QStringList> startedArguments;
    // The result the recorder reports. Set it to false before the call to follow the failure path.
    bool startSucceeds = true;
};

// Sizes are in twips. Fitting takes 60 off each dimension of the box, so 6405 x 3480 leaves 6345 x
// 3420. A 9000 x 3000 picture is too wide: the width becomes 6345 and the height 3000 * 6345 /
// 9000 = 2115. A 3000 x 6000 picture is too tall: the height becomes 3420 and the width 3000 *
// 3420 / 6000 = 1710. A picture that already fits is not enlarged.
TEST_F(CommonDialogsTest, FitPictureSize)
{
    struct Case {
        QSizeF natural, box, fitted;
    };
    const QSizeF box(6405, 3480);
    // 12000 x 6000 breaks both limits. Reducing the height to 3420 gives a width of 6840, still
    // over 6345, so a second reduction gives the height 3420 * 6345 / 6840 = 3172.5. With the 40 x
    // 40 box, 40 - 60 is negative and the result is held at zero.
    const Case cases[] = {
        {{9000, 3000}, box, {6345, 2115}},    {{3000, 6000}, box, {1710, 3420}},
        {{2000, 1000}, box, {2000, 1000}},    {{6345, 3420}, box, {6345, 3420}}, // exactly the box less the margin
        {{12000, 6000}, box, {6345, 3172.5}},                                    // the height first, then the width
        {{2000, 0}, box, {2000, 0}},                                             // nothing to keep the proportion of
        {{2000, 1000}, {40, 40}, {0, 0}},                                        // a box smaller than its margin
    };
    for (const Case& c : cases) {
        const QSizeF got = FitPictureSize(c.natural, c.box);
        EXPECT_DOUBLE_EQ(got.width(), c.fitted.width()) << c.natural.width() << "x" << c.natural.height();
        EXPECT_DOUBLE_EQ(got.height(), c.fitted.height()) << c.natural.width() << "x" << c.natural.height();
    }
}

TEST_F(CommonDialogsTest, FitPictureToBoxSizesTheImage)
{
    platform::ui::ScriptedMessages messages;
    QWidget box;
    // At 15 twips to the pixel this box is 427 x 232 pixels, the size other tests here write
    // directly.
    box.resize(platform::ui::TwipsToPixels(6405), platform::ui::TwipsToPixels(3480));
    QLabel image(&box);
    // A position other than the origin shows that fitting changes the label's size and leaves its
    // place alone.
    image.move(2, 2);
    // 600 x 200 pixels are 9000 x 3000 twips: the width is limited, the proportion kept.
    EXPECT_TRUE(FitPictureToBox(writePicture(QStringLiteral("wide.png"), 600, 200), &image, &box));
    // The fitted 6345 x 2115 twips divided by 15 give 423 x 141 pixels.
    EXPECT_EQ(image.size(), QSize(423, 141));
    EXPECT_EQ(image.pos(), QPoint(2, 2));
    EXPECT_FALSE(image.pixmap().isNull());
    // A small JPEG keeps its size; the name is found without regard to case.
    writePicture(QStringLiteral("SMALL.JPG"), 100, 50, 0, "JPG");
    EXPECT_TRUE(FitPictureToBox(home.filePath(QStringLiteral("small.jpg")), &image, &box));
    EXPECT_EQ(image.size(), QSize(100, 50));
    // An empty path returns false without a question and keeps the earlier picture and size,
    // unlike a damaged file, which clears the label.
    EXPECT_FALSE(FitPictureToBox(QString(), &image, &box));
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_FALSE(image.pixmap().isNull());
    EXPECT_EQ(messages.count(), 0u);
}

// Yes gives up on the picture and No tries again, so No followed by Yes makes two failed reads and
// two messages.
TEST_F(CommonDialogsTest, FitPictureToBoxAsksAboutADamagedFile)
{
    platform::ui::ScriptedMessages messages;
    QWidget box;
    box.resize(427, 232);
    QLabel image(&box);
    // A good picture has to be in the label first, otherwise the null pixmap at the end would not
    // prove that the failure cleared it.
    ASSERT_TRUE(FitPictureToBox(writePicture(QStringLiteral("good.png"), 40, 30), &image, &box));
    const QString damaged = home.filePath(QStringLiteral("damaged.bmp"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM not really a bitmap");
    // Closing flushes the bytes, so the reader meets the bad content and not an empty file.
    file.close();

    messages.answerAll({MsgResult::No, MsgResult::Yes});
    EXPECT_FALSE(FitPictureToBox(damaged, &image, &box));
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().request.text,
              QuestionText(GetLabelText(QStringLiteral("37")) + QStringLiteral("\r\n\r\n") + damaged));
    EXPECT_TRUE(image.pixmap().isNull());
}

TEST_F(CommonDialogsTest, ACameraPictureAboveQtsDefaultLimitIsReadAndShownScaledDown)
{
    platform::ui::ScriptedMessages messages;
    messages.answerAll({MsgResult::Yes, MsgResult::Yes}); // a refused picture gives up instead of asking again
    // Has to run before the large picture is read: 6000 * 5700 pixels at 4 bytes each are 136.8
    // million bytes, more than Qt decodes for one image by default.
    InitPictureReading();
    // 6000 x 5700 pixels (34 megapixels, 137 MB decoded): one colour, so the file stays small.
    QImage large(6000, 5700, QImage::Format_RGB32);
    large.fill(QColor(120, 40, 200));
    const QString path = home.filePath(QStringLiteral("camera.png"));
    ASSERT_TRUE(large.save(path, "PNG", 90));
    // Releases the pixels before the file is read back, so that two decoded copies are not held at
    // once.
    large = QImage();

    QImage picture;
    EXPECT_TRUE(LoadPictureFile(path, picture));
    EXPECT_EQ(picture.size(), QSize(6000, 5700));
    picture = QImage();

    // Shown: read no larger than the box, which it fills at its width less the margin.
    QWidget box;
    box.resize(platform::ui::TwipsToPixels(6405), platform::ui::TwipsToPixels(3480));
    QLabel image(&box);
    EXPECT_TRUE(FitPictureToBox(path, &image, &box));
    // 6000 x 5700 pixels are 90000 x 85500 twips. The height is the tighter limit: 3420 twips are
    // 228 pixels, and the width follows as 3420 * 6000 / 5700 = 3600 twips, or 240 pixels.
    EXPECT_EQ(image.size(), QSize(240, 228)); // the height of the box less the margin, 3420 twips
    // The pixmap itself has the reduced size, so the label does not hold the full picture behind a
    // scaled view.
    EXPECT_EQ(image.pixmap().size(), image.size());
    EXPECT_EQ(messages.count(), 0u);
}

// Opening a FIFO for reading blocks until a writer appears, and none comes here. Without the check
// of the file type before opening, this test would hang and not merely fail. The second path
// reaches the same FIFO through the search that ignores case.
TEST_F(CommonDialogsTest, AFifoOrAFolderIsNoPictureAndIsNeverOpened)
{
    platform::ui::ScriptedMessages messages;
    const QString fifo = home.filePath(QStringLiteral("Camera.JPG"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(home.path()).mkdir(QStringLiteral("folder.png"));
    QWidget box;
    box.resize(427, 232);
    QLabel image(&box);
    for (const QString& path :
         {fifo, home.filePath(QStringLiteral("camera.jpg")), home.filePath(QStringLiteral("folder.png"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(IsRegularFile(path));
        EXPECT_TRUE(ReadPicture(path).isNull());
        // Each of the two calls that ask gets one Yes. Three paths with two questions each make
        // the six messages counted below, which also shows that ReadPicture fails silently.
        messages.answer(MsgResult::Yes);
        EXPECT_FALSE(FitPictureToBox(path, &image, &box));
        messages.answer(MsgResult::Yes);
        QImage picture;
        EXPECT_FALSE(LoadPictureFile(path, picture));
    }
    EXPECT_EQ(messages.count(), 6u); // each asked and was given up, none waited on the FIFO
    EXPECT_TRUE(IsRegularFile(writePicture(QStringLiteral("real.png"), 4, 4)));
}

TEST_F(CommonDialogsTest, LoadPictureFileRetriesAMissingFile)
{
    platform::ui::ScriptedMessages messages;
    const QString path = home.filePath(QStringLiteral("later.png"));
    QImage picture;
    // Two retries and then giving up: the file is looked for three times, with one message after
    // each failure.
    messages.answerAll({MsgResult::No, MsgResult::No, MsgResult::Yes});
    EXPECT_FALSE(LoadPictureFile(path, picture));
    EXPECT_EQ(messages.count(), 3u);
    EXPECT_TRUE(messages.last().request.text.contains(GetLabelText(QStringLiteral("36"))));
    EXPECT_TRUE(messages.last().request.text.endsWith(path));

    // The user puts the file back before answering No.
    int asked = 0;
    // A message service that runs code while the question is open, so the file can appear between
    // the first attempt and the retry.
    struct PutBack : platform::ui::MessageService {
        std::function<platform::ui::MsgResult()> answer;
        platform::ui::MsgResult show(const platform::ui::MessageRequest&) override { return answer(); }
    } service;
    service.answer = [&] {
        ++asked;
        // The name differs in case from the path asked for, so the retry must search the folder
        // afresh to find it.
        writePicture(QStringLiteral("LATER.PNG"), 10, 10);
        return MsgResult::No;
    };
    platform::ui::MessageService* previous = platform::ui::SetMessageService(&service);
    QLabel control;
    EXPECT_TRUE(LoadPictureFile(path, &control));
    // The service is a local object, so the previous one must be back before this function
    // returns.
    platform::ui::SetMessageService(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(control.pixmap().size(), QSize(10, 10));
}

TEST_F(CommonDialogsTest, FileDialogsAskWithTheirFiltersAndProposals)
{
    platform::ui::ScriptedDialogs dialogs;
    SetPictureFolder(home.path());
    dialogs.answerPath(QStringLiteral("/pictures/ring.jpg"));
    EXPECT_EQ(SelectPictureFile(), QStringLiteral("/pictures/ring.jpg"));
    EXPECT_EQ(dialogs.last().kind, platform::ui::DialogKind::OpenFile);
    EXPECT_EQ(dialogs.last().request.filter, kPictureFilter);
    EXPECT_EQ(dialogs.last().request.filterIndex, 1);
    EXPECT_EQ(dialogs.last().request.startFolder, home.path());
    EXPECT_EQ(dialogs.last().request.flags, 4116);

    // Names are proposed in the user's home folder, where the user may write.
    QTemporaryDir scratch;
    const testsupport::ScopedHome scratchHome(scratch.path());
    EXPECT_EQ(ProposalFolder(), scratch.path());
    // Cancelling yields an empty string, but the request is still recorded and its proposals can
    // be checked.
    dialogs.cancel();
    EXPECT_EQ(SelectAppraiseDatabase(), QString());
    EXPECT_EQ(dialogs.last().request.filter, kDatabaseFilter);
    EXPECT_EQ(dialogs.last().request.startFolder, scratch.path());
    EXPECT_EQ(dialogs.last().request.fileName, scratch.path() + QStringLiteral("/appraise.mdb"));
    EXPECT_EQ(dialogs.last().request.flags, 4116);

    dialogs.answerPath(QStringLiteral("/backups/velorAppraise20260305143007"));
    // The argument is a base name. The proposal joins the home folder, this name and a suffix of
    // fourteen digits, while the result is the path the dialog answered.
    EXPECT_EQ(SelectBackupFolder(QStringLiteral("velorAppraise")),
              QStringLiteral("/backups/velorAppraise20260305143007"));
    EXPECT_EQ(dialogs.last().kind, platform::ui::DialogKind::SaveFile);
    EXPECT_EQ(dialogs.last().request.filter, kBackupFilter);
    EXPECT_EQ(dialogs.last().request.startFolder, scratch.path());
    EXPECT_EQ(dialogs.last().request.fileName, scratch.path() + QStringLiteral("/velorAppraise20260305143007"));
    // A folder is never replaced: no question about replacing one.
    EXPECT_EQ(dialogs.last().request.flags, DialogFlag::ShowHelp);

    dialogs.cancel();
    ShowPrinterSetup();
    EXPECT_EQ(dialogs.last().kind, platform::ui::DialogKind::PrinterSetup);
    EXPECT_EQ(dialogs.last().printerFlags, DialogFlag::PrintSetup);
    EXPECT_EQ(dialogs.unexpectedCount(), 0u);
}

TEST_F(CommonDialogsTest, ProgressBarThroughTheMainWindowsPanel)
{
    struct Panel : ProgressSink {
        bool visible = false;
        // Starts away from zero so that the reset made by ShowProgressBar can be seen.
        int value = 55;
        void SetProgressVisible(bool v) override { visible = v; }
        void SetProgressValue(int percent) override { value = percent; }
        int ProgressValue() const override { return value; }
    } panel;
    ShowProgressBar(); // without a panel only the pointer changes
    // With no panel set the value reads as zero, so callers need not check for one.
    EXPECT_EQ(ProgressBarValue(), 0);
    ProgressSink* previous = SetProgressSink(&panel);
    ShowProgressBar();
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.value, 0);
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Hourglass);
    SetProgressBarValue(40);
    EXPECT_EQ(ProgressBarValue(), 40);
    // A value above the range is cut before it reaches the panel: 140 arrives as 100.
    SetProgressBarValue(140);
    EXPECT_EQ(panel.value, 100);
    HideProgressBar();
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Default);
    // The panel lives on this function's stack, so it must be detached before the function ends.
    SetProgressSink(previous);
}

TEST_F(CommonDialogsTest, RunProgramStartsOnlyAnExistingProgramFile)
{
    platform::ui::ScriptedMessages messages;
    const QString program = home.filePath(QStringLiteral("Pricer"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, because its existence is what counts and the recorder does not run
    // it.
    file.close();

    messages.pressEnter();
    // The whole string is taken as one path and no arguments are split off. No file has the name
    // "Pricer --price 12", so nothing starts and Prc4 is shown.
    RunProgram(program + QStringLiteral(" --price 12"));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().request.text,
              MessageBoxText(QStringLiteral("Prc4"), program + QStringLiteral(" --price 12")));

    // The lower case name finds the file, and the starter receives the spelling used on disk.
    RunProgram(home.filePath(QStringLiteral("pricer")));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], program);
    EXPECT_TRUE(startedArguments[0].isEmpty());
    EXPECT_EQ(messages.count(), 1u);

    // The file is found but the start itself fails, which is reported by a different message,
    // Prc5.
    startSucceeds = false;
    messages.pressEnter();
    RunProgram(program);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().request.text, MessageBoxText(QStringLiteral("Prc5"), program));
}

TEST_F(CommonDialogsTest, CalculatorFromTheSettingsFile)
{
    platform::ui::ScriptedMessages messages;
    EXPECT_TRUE(StartCalculator());
    // value() returns an empty string when the list is too short, so a start that never happened
    // fails the comparison without an access out of range.
    EXPECT_EQ(started.value(0), kDefaultCalculator);
    setIntl(QStringLiteral("$"), QStringLiteral("."), QStringLiteral(","),
            QStringLiteral("[Programs]\nCalculator=galculator; rm -rf /\n"));
    startSucceeds = false;
    messages.pressEnter();
    EXPECT_FALSE(StartCalculator());
    EXPECT_EQ(started.value(1), QStringLiteral("galculator; rm -rf /")); // one program name, never a shell line
    EXPECT_TRUE(startedArguments[1].isEmpty());
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(CommonDialogsTest, FreeSpaceAndFileLength)
{
    // This test does not create the database file: the check also works for a file still to be
    // written.
    EXPECT_TRUE(HasFreeSpace(home.filePath(QStringLiteral("APPRAISE.MDB")), 1000000));
    EXPECT_TRUE(HasFreeSpace(QStringLiteral("/"), 1));
    EXPECT_TRUE(HasFreeSpace(QString(), std::numeric_limits<int32_t>::max()));
    const auto free = platform::system::FreeDiskSpace(home.path());
    // The size parameter is 32 bits wide. Refusal can be tested only where the free space plus one
    // still fits, so on a larger disk this part is skipped.
    if (free && *free < std::numeric_limits<int32_t>::max()) {
        EXPECT_FALSE(HasFreeSpace(home.path(), static_cast<int32_t>(*free + 1)));
    }

    const QString picture = writePicture(QStringLiteral("Photo.PNG"), 8, 8, 250001);
    EXPECT_EQ(GetFileLength(picture), 250001);
    EXPECT_EQ(GetFileLength(home.filePath(QStringLiteral("photo.png"))), 250001);
    // Zero covers both a missing file and a folder, so a caller cannot tell these from an empty
    // file by the length.
    EXPECT_EQ(GetFileLength(home.filePath(QStringLiteral("missing.png"))), 0);
    EXPECT_EQ(GetFileLength(home.path()), 0);
}

} // namespace
