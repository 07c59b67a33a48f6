/*
 * Drives the form stack with test forms and checks the twip arithmetic that sizes and centres
 * windows. Opening a form stores a return code in the entry of the form left behind. Closing pops
 * the top entry, and the parent's code then decides whether the parent is shown again, closed too
 * or handed to its continuation. The forms write Load, Activate and Unload to one shared journal,
 * so a test can compare the order of events as well as the end state. The stack and numDialogOK
 * are program-wide, so the tests rely on the fixture for a known start.
 */
#include "tests/appshell/ShellFixture.h"

#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "platform/jet/JetError.h"

#include "platform/ui/Twips.h"

#include <QMdiSubWindow>
#include <cmath>

#include <gtest/gtest.h>

using namespace appshell;
using appshelltest::TestForm;
using platform::ui::FatalErrorException;
using platform::ui::Form;

namespace {

// Tests begin with frmLogins shown at index 0 and nothing above it, so the first form a test opens
// lands at index 1.
class FormStackTest : public appshelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Names must be registered before they are pushed, because an unknown name stops the
        // program with a fatal error.
        addForms({"frmLogins", "frmIntro", "frmMain", "frmClient", "frmJewelry", "frmDetails", "frmGemStone",
                  "frmStone", "frmAbout"});
        main = showMainWindow();
        PushAndShowForm(QStringLiteral("frmLogins"));
        // Drops the events of opening frmLogins, so a test compares only what it caused itself.
        journal.clear();
    }

    QStringList stackNames() const
    {
        QStringList names;
        // An empty stack has top -1, so the loop does not run and the list is empty. Slots above
        // top are spare room left by growth or pops and do not count as open forms.
        for (int i = 0; i <= frmStack.top; ++i) {
            names << frmStack.entries[static_cast<std::size_t>(i)].txtFormName;
        }
        return names;
    }

    frmMDIMain* main = nullptr;
};

// The second push finds the single slot full and adds five, giving 6. The seventh finds those 6
// full and adds five more, giving 11.
TEST_F(FormStackTest, ArraysGrowByFiveAndKeepTheirContents)
{
    // SetUp has already pushed frmLogins, so the stack is reset to count growth from one empty
    // slot.
    InitFormStack();
    EXPECT_EQ(frmStack.capacity(), 1);
    EXPECT_EQ(frmStack.top, -1);
    EXPECT_FALSE(HasOpenChildForms());

    PushForm(QStringLiteral("frmLogins"));
    EXPECT_EQ(frmStack.capacity(), 1);
    // A lone form at index 0 does not count as an open child; the answer turns true with the
    // second push.
    EXPECT_FALSE(HasOpenChildForms());
    // The code goes into the top entry, index 0 at this point. It is read again after two growths,
    // which shows that codes survive the growth as well as names.
    SetReturnCode(7);
    PushForm(QStringLiteral("frmIntro"));
    EXPECT_EQ(frmStack.capacity(), 6);
    EXPECT_TRUE(HasOpenChildForms());
    for (const char* name : {"frmMain", "frmClient", "frmJewelry", "frmDetails"}) {
        PushForm(QString::fromLatin1(name));
    }
    EXPECT_EQ(frmStack.capacity(), 6);
    PushForm(QStringLiteral("frmGemStone")); // the seventh
    EXPECT_EQ(frmStack.capacity(), 11);
    EXPECT_EQ(frmStack.entries.size(), 11u);
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro", "frmMain", "frmClient", "frmJewelry", "frmDetails",
                                         "frmGemStone"}));
    EXPECT_EQ(frmStack.entries[0].numReturnCode, 7);
    EXPECT_EQ(StackedForm(0), form("frmLogins"));
    EXPECT_EQ(StackedForm(6), form("frmGemStone"));
    // Pushed forms are loaded, not shown.
    EXPECT_EQ(form("frmGemStone")->loads, 1);
    EXPECT_FALSE(form("frmGemStone")->Visible());

    // Nothing shrinks on a pop.
    PopForm();
    PopForm();
    EXPECT_EQ(frmStack.capacity(), 11);
    // Seven pushes put top at 6, and two pops bring it to 4.
    EXPECT_EQ(frmStack.top, 4);
}

// The two ways of opening differ in what happens to the parent: GoToForm hides it, while CallForm
// leaves it on view behind the new form. Both store the given code in the parent's entry.
TEST_F(FormStackTest, GoToFormHidesTheParentAndCallFormKeepsItVisible)
{
    GoToForm(QStringLiteral("frmIntro"), 0);
    EXPECT_FALSE(form("frmLogins")->Visible());
    EXPECT_TRUE(form("frmIntro")->Visible());
    EXPECT_EQ(frmStack.entries[0].numReturnCode, 0);
    EXPECT_EQ(journal, QStringList({"frmIntro.Load", "frmIntro.Activate"}));
    ASSERT_NE(form("frmIntro")->subWindow(), nullptr); // a child of the main window

    CallForm(QStringLiteral("frmAbout"), 0);
    EXPECT_TRUE(form("frmIntro")->Visible());
    EXPECT_TRUE(form("frmAbout")->Visible());

    journal.clear();
    CloseFormAndResume();
    // The child is unloaded before the parent is activated. The parent left code 0, so it is
    // simply shown again and no continuation is needed.
    EXPECT_EQ(journal, QStringList({"frmAbout.Unload", "frmIntro.Activate"}));
    EXPECT_EQ(frmStack.top, 1);
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmAbout")), -1);
}

// A form whose data another program holds cannot load (or first activate): the stack stays as it was,
// the form that stepped aside shows again, and the error reaches the handler that opened it.
TEST_F(FormStackTest, AFormThatCannotReadItsDataLeavesTheStackAsItWas)
{
    GoToForm(QStringLiteral("frmIntro"), 0);
    // Copied into both factories below, because the table belongs to the fixture and outlives this
    // local.
    const auto busy = [] { throw platform::jet::JetError(platform::jet::err::RecordLocked, QStringLiteral("held")); };
    table.add(QStringLiteral("frmBusyLoad"), [this, busy] {
        auto* f = new TestForm(QStringLiteral("frmBusyLoad"), &journal);
        f->onLoad = busy;
        return f;
    });
    table.add(QStringLiteral("frmBusyActivate"), [this, busy] {
        auto* f = new TestForm(QStringLiteral("frmBusyActivate"), &journal);
        f->onActivate = busy;
        return f;
    });
    for (const char* name : {"frmBusyLoad", "frmBusyActivate"}) {
        // Both failures are tried through both ways of opening, since GoToForm has hidden frmIntro
        // and must bring it back, while CallForm never hid it.
        for (const bool call : {false, true}) {
            SCOPED_TRACE(std::string(name) + (call ? " called" : " gone to"));
            const QString busyForm = QString::fromLatin1(name);
            EXPECT_THROW(call ? CallForm(busyForm, 3) : GoToForm(busyForm, 3), platform::jet::JetError);
            EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro"}));
            EXPECT_TRUE(form("frmIntro")->Visible());
            // The form object still exists after the failure, but it must be neither visible nor
            // loaded, even when the load itself succeeded and the activation threw.
            ASSERT_NE(form(busyForm), nullptr);
            EXPECT_FALSE(form(busyForm)->Visible());
            EXPECT_FALSE(form(busyForm)->isLoaded());
        }
    }
    // The stack goes on as usual.
    GoToForm(QStringLiteral("frmMain"), 1);
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro", "frmMain"}));
}

// The entries hold frmLogins 0, frmIntro 1, frmMain 5, frmClient -1 and frmJewelry -1, with
// frmDetails on top. A parent's 0 means show it again, -1 means pass an OK further down but stop
// at a Cancel, and a positive code goes to the parent's continuation.
TEST_F(FormStackTest, ReturnCodeChains)
{
    std::vector<std::tuple<QString, int16_t, int16_t>> continued; // form, code, numDialogOK
    const auto record = [&](const QString& name) {
        // The name is copied because the parameter it came from is gone by the time the
        // continuation runs. The result list is held by reference, so it must outlive every call.
        return [&continued, name](Form* f, int16_t code) {
            EXPECT_EQ(f->formName(), name);
            continued.emplace_back(name, code, numDialogOK);
            // The continuation has to show its form itself; the stack does not do so for a
            // positive code. This call gives the single frmMain.Activate in the journal below.
            ShowTopForm();
        };
    };
    SetParentContinuation(QStringLiteral("frmMain"), record(QStringLiteral("frmMain")));
    SetParentContinuation(QStringLiteral("frmIntro"), record(QStringLiteral("frmIntro")));

    GoToForm(QStringLiteral("frmIntro"), 0);
    GoToForm(QStringLiteral("frmMain"), 1);
    GoToForm(QStringLiteral("frmClient"), 5);
    GoToForm(QStringLiteral("frmJewelry"), -1);
    GoToForm(QStringLiteral("frmDetails"), -1);

    // Cancel: the parent that left -1 is shown again.
    CloseFormCancel();
    EXPECT_EQ(numDialogOK, 0);
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro", "frmMain", "frmClient", "frmJewelry"}));
    EXPECT_TRUE(form("frmJewelry")->Visible());
    EXPECT_TRUE(continued.empty());

    // OK: every form that left -1 closes too, down to frmMain, which is continued with its code.
    GoToForm(QStringLiteral("frmDetails"), -1);
    journal.clear();
    CloseFormOK();
    EXPECT_EQ(numDialogOK, -1);
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro", "frmMain"}));
    // The hidden forms in between are unloaded without being activated on the way down.
    EXPECT_EQ(journal, QStringList({"frmDetails.Unload", "frmJewelry.Unload", "frmClient.Unload", "frmMain.Activate"}));
    ASSERT_EQ(continued.size(), 1u);
    // Code 5 is the one frmMain left when it opened frmClient, and -1 is the OK result that the
    // continuation sees in numDialogOK.
    EXPECT_EQ(continued[0], std::make_tuple(QStringLiteral("frmMain"), int16_t{5}, int16_t{-1}));
    EXPECT_TRUE(form("frmMain")->Visible());

    // Code 0: shown again; CloseFormAndResume keeps the last OK/Cancel result.
    CallForm(QStringLiteral("frmAbout"), 0);
    CloseFormAndResume();
    EXPECT_EQ(numDialogOK, -1);
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro", "frmMain"}));
    EXPECT_EQ(continued.size(), 1u);

    // frmMain leaves: frmIntro left 1 and is continued with the result still -1.
    CloseFormAndResume();
    ASSERT_EQ(continued.size(), 2u);
    EXPECT_EQ(continued[1], std::make_tuple(QStringLiteral("frmIntro"), int16_t{1}, int16_t{-1}));
    EXPECT_EQ(stackNames(), QStringList({"frmLogins", "frmIntro"}));
}

// From frmLogins at 0 the forms stand at 1, 2, 3 and 4. A name that is not found gives -1, the
// same value top has on an empty stack.
TEST_F(FormStackTest, FindStackedFormMatchesWithCaseAndOnlyLiveEntries)
{
    GoToForm(QStringLiteral("frmIntro"), 0);
    GoToForm(QStringLiteral("frmMain"), 0);
    GoToForm(QStringLiteral("frmJewelry"), 0);
    GoToForm(QStringLiteral("frmDetails"), 0);
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmMain")), 2);
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmLogins")), 0);
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmmain")), -1);
    // frmAbout takes index 5 and gives it up again. Popping does not shrink the arrays, so the
    // search has to end at top and not at the capacity.
    CallForm(QStringLiteral("frmAbout"), 0);
    CloseFormAndResume();
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmAbout")), -1); // popped earlier
    EXPECT_EQ(StackedForm(FindStackedForm(QStringLiteral("frmMain"))), form("frmMain"));
}

TEST_F(FormStackTest, UnknownFormsAndContinuationsStopTheProgram)
{
    EXPECT_THROW(PushAndShowForm(QStringLiteral("frmNowhere")), FatalErrorException);
    EXPECT_EQ(messages.last().request.text, QStringLiteral("Error Form Loop"));
    EXPECT_EQ(messages.last().request.buttons, platform::ui::MsgButtons::OK);

    // Starts the stack afresh, so the second half does not depend on what the failed push left
    // behind.
    InitFormStack();
    PushAndShowForm(QStringLiteral("frmLogins"));
    // A positive code promises that the parent can be continued. Nothing checks this on opening;
    // the missing continuation is only found when the child closes.
    GoToForm(QStringLiteral("frmClient"), 4); // frmLogins has no continuation
    EXPECT_THROW(CloseFormOK(), FatalErrorException);
    EXPECT_EQ(messages.last().request.text, QStringLiteral("Error"));
}

// Forms go in the reverse of the order they were opened: frmAbout, frmIntro, then frmLogins.
TEST_F(FormStackTest, CloseAllFormsUnloadsFromTheTopAndDeletesTempPictures)
{
    int cleaned = 0;
    SetDeleteTempPictures([&] {
        // The pictures may be deleted only once the stack is empty, so no stacked form can still
        // be showing one.
        EXPECT_EQ(frmStack.top, -1);
        ++cleaned;
    });
    GoToForm(QStringLiteral("frmIntro"), 0);
    CallForm(QStringLiteral("frmAbout"), 0);
    CloseAllForms();
    // The journal also holds the Load and Activate events of the two forms opened above, so only
    // the unloads are compared.
    EXPECT_EQ(journal.filter(QStringLiteral(".Unload")),
              QStringList({"frmAbout.Unload", "frmIntro.Unload", "frmLogins.Unload"}));
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(frmStack.top, -1);
    EXPECT_FALSE(HasOpenChildForms());
}

TEST_F(FormStackTest, UnloadedFormsComeBackFresh)
{
    GoToForm(QStringLiteral("frmIntro"), 0);
    TestForm* first = form("frmIntro");
    // A dynamic property lives on the object itself. If the closed form were reused, the marker
    // would still be there and the load count would be 2.
    first->setProperty("marker", 1);
    CloseFormAndResume();
    GoToForm(QStringLiteral("frmIntro"), 0);
    EXPECT_FALSE(form("frmIntro")->property("marker").isValid());
    EXPECT_EQ(form("frmIntro")->loads, 1);
}

// ---- Geometry in twips ----

TEST(FormGeometry, SizeToMDIFromTheTagAndAPercentage)
{
    // The tag holds the design width and height. The width is 90 percent of 12000, and the left is
    // half of the remaining 1200. The height comes out at 7200, which is 80 percent of 9000, and
    // the top is half of the remaining 1800.
    const FormSizing s = SizeToMDI(QStringLiteral("6000\\4000"), 90, 12000, 9000);
    EXPECT_EQ(s.designWidth, 6000);
    EXPECT_EQ(s.designHeight, 4000);
    EXPECT_DOUBLE_EQ(s.width, 10800);
    EXPECT_DOUBLE_EQ(s.left, 600);
    EXPECT_DOUBLE_EQ(s.height, 7200);
    EXPECT_DOUBLE_EQ(s.top, 900);

    // A form wider than the target keeps its width; the left still comes from the target.
    const FormSizing wide = SizeToMDI(QStringLiteral("11500\\8000"), 90, 12000, 9000);
    EXPECT_DOUBLE_EQ(wide.width, 11500);
    // Computed from the target width of 10800, not from the 11500 that is kept, so the right edge
    // lands at 12100, past the 12000 available.
    EXPECT_DOUBLE_EQ(wide.left, 600);
    EXPECT_DOUBLE_EQ(wide.height, 8000);
    EXPECT_DOUBLE_EQ(wide.top, 900);

    // Without a backslash one number serves both.
    const FormSizing one = SizeToMDI(QStringLiteral("5000"), 50, 4000, 4000);
    EXPECT_EQ(one.designWidth, 5000);
    EXPECT_EQ(one.designHeight, 5000);
}

TEST(FormGeometry, CenterChildPositionInTheMainWindow)
{
    // Main window 9000 high, client 12000 wide, status bar 300 high at 8100.
    ChildPosition p = CenterChildPosition(9000, 12000, 300, 8100, 6000, 4000);
    EXPECT_EQ(p.left, 3000);
    EXPECT_EQ(p.top, 2200); // (9000 - 2 * 300 - 4000) / 2
    // A form that would reach into the status bar goes to the top.
    p = CenterChildPosition(9000, 12000, 300, 8100, 6000, 8200);
    // The half would be (9000 - 600 - 8200) / 2 = 100, putting the lower edge at 8300, past the
    // bar's top at 8100.
    EXPECT_EQ(p.top, 0);
    // A form taller than the room but above the status bar: the absolute value of the half.
    p = CenterChildPosition(9000, 12000, 300, 20000, 6000, 9400);
    // (9000 - 600 - 9400) / 2 is -500, which becomes 500. The bar is placed at 20000 here so that
    // its rule does not set the top to 0 first.
    EXPECT_EQ(p.top, 500);
    // Wider than the client: left 0.
    p = CenterChildPosition(9000, 5000, 300, 8100, 6000, 1000);
    EXPECT_EQ(p.left, 0);
    // Halves with the fraction dropped.
    p = CenterChildPosition(9000, 12001, 300, 8100, 6000, 4001);
    // The exact halves are 3000.5 and 2199.5.
    EXPECT_EQ(p.left, 3000);
    EXPECT_EQ(p.top, 2199);
}

// The two axes treat a negative half differently: the top takes its absolute value, while the left
// keeps its sign.
TEST(FormGeometry, CenterOnScreen)
{
    ChildPosition p = CenterOnScreen(15000, 11000, 7575, 4770);
    EXPECT_EQ(p.left, 3712); // 7425 / 2
    EXPECT_EQ(p.top, 3115);
    // 1000 taller than the screen: half the excess below the top edge.
    p = CenterOnScreen(15000, 11000, 7000, 12000);
    EXPECT_EQ(p.top, 500);
    // Wider than the screen: the left may be negative.
    p = CenterOnScreen(15000, 11000, 17000, 1000);
    // (15000 - 17000) / 2, so the window sticks out equally on both sides.
    EXPECT_EQ(p.left, -1000);
}

TEST_F(FormStackTest, PlacingRealForms)
{
    PushForm(QStringLiteral("frmDetails"));
    Form* details = TopForm();
    details->setTag(QStringLiteral("6000\\4000"));
    int16_t width = 0;
    int16_t height = 0;
    SizeFormToMDI(details, 90, width, height);
    EXPECT_EQ(width, 6000);
    EXPECT_EQ(height, 4000);
    // A pixel is 15 twips here, so 90 percent of the main window is rounded to whole pixels and
    // turned back into twips. The design width of 6000 is the lower limit.
    EXPECT_EQ(details->Width(), std::max(6000, static_cast<int>(std::lround(0.9 * main->Width() / 15)) * 15));

    details->setWindowStateValue(platform::ui::WindowState::Maximized);
    details->Show();
    const QRect before = details->outerWindow()->geometry();
    CenterChildForm(details);
    // Centring leaves a maximized form where it is.
    EXPECT_EQ(details->outerWindow()->geometry(), before);

    // CenterForm on a window 1000 twips taller than the screen.
    TestForm top(QStringLiteral("frmTop"), &journal, Form::Placement::TopLevel);
    platform::ui::SetScreenSizeTwips(QSize(15000, 9000));
    top.Move(0, 0, 6000, 10000);
    CenterForm(&top);
    // 500 / 15 is 33.3, so the window sits at pixel 33, which is 495 twips. The left of 4500 is
    // exactly 300 pixels and needs no rounding.
    EXPECT_EQ(top.Top(), 495); // 500 twips, to the nearest pixel
    EXPECT_EQ(top.Left(), 4500);
}

} // namespace
