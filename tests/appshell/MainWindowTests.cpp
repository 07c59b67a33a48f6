/*
 * Checks the main window from sizing to its end: status bar, progress panel, the question on
 * closing, and what remains when it is unloaded or simply deleted. Progress calls go through a
 * registered sink. The window becomes that sink when it loads and stops being it when it goes,
 * unless another sink has taken its place. Closing runs through the form stack, so the stack, the
 * sink and MDIMain are the shared state these tests compare.
 */
#include "tests/appshell/ShellFixture.h"

#include "appshell/CommonDialogs.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace appshell;
using platform::ui::MsgResult;

namespace {

// Each axis is decided alone. A screen of 20000 by 6000 gives 90 percent of the width, 18000, but
// keeps the design height of 6780. A screen exactly as wide as the design gives 9450, not 90
// percent of it.
TEST(MainWindowSize, NinetyPercentOfALargerScreen)
{
    struct Case {
        int screenWidth, screenHeight, width, height, expectWidth, expectHeight;
    };
    for (const Case& c : {Case{20000, 15000, 9450, 6780, 18000, 13500}, Case{9000, 6000, 9450, 6780, 9450, 6780},
                          Case{20000, 6000, 9450, 6780, 18000, 6780}, Case{9450, 6780, 9450, 6780, 9450, 6780},
                          Case{9000, 15000, 9450, 6780, 9450, 13500}}) {
        const WindowSize size = MainWindowSizing(c.screenWidth, c.screenHeight, c.width, c.height);
        EXPECT_EQ(size.width, c.expectWidth);
        EXPECT_EQ(size.height, c.expectHeight);
    }
}

class MainWindowTest : public appshelltest::ShellTest {};

TEST_F(MainWindowTest, LoadSizesTheWindowAndPreparesTheStack)
{
    // The size is set before the window is made, because loading reads it. At 15 twips a pixel, 90
    // percent of 1600 by 1200 is 1440 by 1080 pixels.
    platform::ui::SetScreenSizeTwips(QSize(1600 * 15, 1200 * 15));
    frmMDIMain* main = showMainWindow();
    EXPECT_EQ(main->Caption(), QStringLiteral("V E L O R - The Professional Appraisal System"));
    // The window frame is added once the window is up; allow a few pixels of it.
    constexpr int kFrame = 8 * 15;
    EXPECT_NEAR(main->Width(), 1440 * 15, kFrame);
    EXPECT_NEAR(main->Height(), 1080 * 15, kFrame);
    EXPECT_EQ(frmStack.top, -1);
    EXPECT_EQ(frmStack.capacity(), 1);
    const QString folder = platform::system::ProgramFolder();
    // Each lexicon list is one string with two full paths, separated by a comma without a space.
    EXPECT_EQ(main->MainLexicons(), folder + "/ssceam.tlx," + folder + "/ssceam2.clx");
    EXPECT_EQ(main->UserLexicons(), folder + "/userdic.tlx," + folder + "/correct.tlx");
    delete main;

    // This is 9000 by 6000 twips. 90 percent of it would be too small for the window, so the
    // design size stands.
    platform::ui::SetScreenSizeTwips(QSize(600 * 15, 400 * 15));
    main = showMainWindow();
    EXPECT_NEAR(main->Width(), frmMDIMain::kDesignWidth, kFrame);
    EXPECT_NEAR(main->Height(), frmMDIMain::kDesignHeight, kFrame);
}

TEST_F(MainWindowTest, StatusBarAndProgressPanel)
{
    frmMDIMain* main = showMainWindow();
    auto* bar = main->findChild<QStatusBar*>(QStringLiteral("StatPanel"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(main->StatusBarHeight(), frmMDIMain::kBarHeight);
    const QStringList fixed = {"INS", "CAPS", "NUM", "SCRL", "Press F1 for help..."};
    for (int i = 0; i < 5; ++i) {
        // The panels are named from 1, and the five fixed texts sit in panels 3 to 7.
        auto* panel = main->findChild<QLabel*>(QStringLiteral("StatPanel_%1").arg(i + 3));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text(), fixed[i]);
    }
    EXPECT_FALSE(main->findChild<QLabel*>(QStringLiteral("StatPanel_1"))->text().isEmpty()); // the date
    EXPECT_GT(main->StatusBarTop(), 0);

    auto* panel = main->findChild<QWidget*>(QStringLiteral("picProgress"));
    auto* progress = main->findChild<QProgressBar*>(QStringLiteral("pnlProgress"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(main->ProgressVisible());
    main->SetProgressVisible(true);
    main->SetProgressValue(40);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(progress->value(), 40);
    main->resize(main->width() + 150, main->height());
    // The bar has to follow its panel when the window is widened, or it would end short of the
    // edge.
    EXPECT_EQ(progress->width(), panel->width());
    main->SetProgressVisible(false);
    EXPECT_FALSE(panel->isVisible());
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
};

TEST_F(MainWindowTest, TheProgressBarPaintsAtMostOnceAFrame)
{
    frmMDIMain* main = showMainWindow();
    auto* progress = main->findChild<QProgressBar*>(QStringLiteral("pnlProgress"));
    ASSERT_NE(progress, nullptr);
    ShowProgressBar();
    // Lets the paint caused by showing the bar happen first, so it is not counted below.
    QCoreApplication::processEvents();
    PaintCounter counter(progress);
    QElapsedTimer clock;
    clock.start();
    for (int percent = 1; percent <= 100; ++percent) {
        SetProgressBarValue(percent);
    }
    // The limit follows the time the loop really took, at 16 ms a frame. A loop of 40 ms allows 40
    // / 16 + 1 = 3 paints, so a slow machine does not fail the test.
    const qint64 frames = clock.elapsed() / 16 + 1;
    // The value itself is up to date at once; only the painting is held back.
    EXPECT_EQ(progress->value(), 100);
    EXPECT_EQ(ProgressBarValue(), 100);
    EXPECT_LE(counter.paints, frames);
    // The last value is painted when the event loop runs.
    counter.paints = 0;
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    // Also puts back the mouse pointer, which ShowProgressBar turned into an hourglass.
    HideProgressBar();
}

TEST_F(MainWindowTest, ClosingAsksOnlyWhenMoreThanTheLoginListIsOpen)
{
    addForms({"frmLogins", "frmIntro"});
    int ended = 0;
    int cleaned = 0;
    SetProgramEnd([&ended] { ++ended; });
    SetDeleteTempPictures([&cleaned] { ++cleaned; });

    frmMDIMain* main = showMainWindow();
    PushAndShowForm(QStringLiteral("frmLogins"));
    GoToForm(QStringLiteral("frmIntro"), 0);

    // No keeps everything open.
    messages.answer(MsgResult::No);
    main->close();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().request.text,
              GetLabelText(QStringLiteral("1")) + "\r\r" + GetLabelText(QStringLiteral("3")));
    // A refused close must change nothing: the window, its forms and the stack stay, and the
    // program end is not called.
    EXPECT_EQ(MDIMain(), main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(form("frmIntro")->Visible());
    EXPECT_EQ(frmStack.top, 1);
    EXPECT_EQ(ended, 0);

    // With only the login list: no question, every form unloaded, temporary pictures deleted.
    CloseFormAndResume();
    messages.clear();
    main->close();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(frmStack.top, -1);
    EXPECT_EQ(form("frmLogins")->unloads, 1);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(ended, 1);
    // The window has given up its place as the main window, so the local pointer is not used
    // again.
    EXPECT_EQ(MDIMain(), nullptr);
}

TEST_F(MainWindowTest, YesClosesEveryStackedForm)
{
    addForms({"frmLogins", "frmIntro", "frmMain"});
    int ended = 0;
    SetProgramEnd([&ended] { ++ended; });
    frmMDIMain* main = showMainWindow();
    PushAndShowForm(QStringLiteral("frmLogins"));
    GoToForm(QStringLiteral("frmIntro"), 0);
    GoToForm(QStringLiteral("frmMain"), 1);
    journal.clear();
    messages.answer(MsgResult::Yes);
    // Unloading directly asks the same question as close and returns true once the window may go.
    EXPECT_TRUE(main->UnloadForm());
    EXPECT_EQ(journal, QStringList({"frmMain.Unload", "frmIntro.Unload", "frmLogins.Unload"}));
    EXPECT_EQ(frmStack.top, -1);
    EXPECT_EQ(MDIMain(), nullptr);
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, LoadedMainWindowIsTheProgressPanel)
{
    // SetProgressSink returns the sink it replaces, so null here shows that an earlier test left
    // none registered.
    ASSERT_EQ(SetProgressSink(nullptr), nullptr);
    frmMDIMain* main = CreateMDIMain();
    ShowProgressBar(); // not loaded yet: no panel
    EXPECT_FALSE(main->ProgressVisible());
    EXPECT_EQ(ProgressBarValue(), 0);

    // Showing loads the window, and loading is what registers it as the sink.
    main->Show();
    // A leftover value is set on purpose, so the 0 below shows that ShowProgressBar starts again
    // from the beginning.
    main->SetProgressValue(70);
    ShowProgressBar();
    EXPECT_TRUE(main->ProgressVisible());
    EXPECT_EQ(main->ProgressValue(), 0);
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Hourglass);
    SetProgressBarValue(140);
    // Values above 100 are cut to 100 before they reach the panel.
    EXPECT_EQ(main->ProgressValue(), 100);
    SetProgressBarValue(35);
    EXPECT_EQ(ProgressBarValue(), 35);
    HideProgressBar();
    EXPECT_FALSE(main->ProgressVisible());
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Default);

    // Unloaded, it no longer answers (and is deleted later).
    EXPECT_TRUE(main->UnloadForm());
    EXPECT_EQ(ProgressBarValue(), 0);
    // With no sink registered, both calls must still be harmless.
    ShowProgressBar();
    HideProgressBar();
    // Null again shows that the unload took the window out of the sink's place, not just out of
    // sight.
    EXPECT_EQ(SetProgressSink(nullptr), nullptr);
}

TEST_F(MainWindowTest, DeletedMainWindowLeavesNoPanelBehindAndKeepsAnother)
{
    // A second sink that only remembers what it is told, so it is plain whether a call reached it
    // or the window.
    struct Panel : ProgressSink {
        bool visible = false;
        int value = 0;
        void SetProgressVisible(bool v) override { visible = v; }
        void SetProgressValue(int percent) override { value = percent; }
        int ProgressValue() const override { return value; }
    } panel;

    // Deleted without unloading: the services no longer reach it.
    delete showMainWindow();
    ShowProgressBar();
    SetProgressBarValue(20);
    // Without a sink the value is 0, whatever was set before.
    EXPECT_EQ(ProgressBarValue(), 0);
    HideProgressBar();

    // A panel registered after the window loaded stays when the window goes.
    frmMDIMain* main = showMainWindow();
    SetProgressSink(&panel);
    EXPECT_TRUE(main->UnloadForm());
    SetProgressBarValue(20);
    EXPECT_EQ(panel.value, 20);
    // Taking the panel out matters as much as the check: it is a local, and the sink pointer would
    // otherwise outlive it.
    EXPECT_EQ(SetProgressSink(nullptr), &panel);
}

TEST_F(MainWindowTest, DeletingTheMainWindowWithFormsStillStacked)
{
    addForms({"frmLogins", "frmIntro", "frmMain"});
    frmMDIMain* main = showMainWindow();
    PushAndShowForm(QStringLiteral("frmLogins"));
    CallForm(QStringLiteral("frmIntro"), 0);
    GoToForm(QStringLiteral("frmMain"), 1);
    ASSERT_EQ(frmStack.top, 2);
    // A QPointer turns null when its object is deleted, so the forms can be checked after the
    // window is gone without touching freed memory.
    const QPointer<platform::ui::Form> forms[] = {form("frmLogins"), form("frmIntro"), form("frmMain")};
    journal.clear();
    delete main; // no unload: the forms go with their sub-windows, each once
    EXPECT_EQ(MDIMain(), nullptr);
    for (const auto& stacked : forms) {
        EXPECT_TRUE(stacked.isNull());
    }
    for (int i = 0; i <= 2; ++i) {
        // The stack must not hand out pointers to forms that were deleted with the window.
        EXPECT_EQ(StackedForm(i), nullptr);
    }
    EXPECT_TRUE(journal.isEmpty()); // deleting is not unloading
    // The form table has to forget the deleted form too, or a later lookup would return a dead
    // object.
    EXPECT_EQ(table.existing(QStringLiteral("frmMain")), nullptr);
}

} // namespace
