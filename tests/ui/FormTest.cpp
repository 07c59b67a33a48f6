/*
 * Takes forms through loading, showing, hiding, unloading and deletion, inside the main window's
 * MDI area and as windows of their own. A probe form counts the calls it receives and can refuse
 * to unload, and a derived one writes into a journal what its destructor finds. The fixture shows
 * a new main window before each test, because a child form goes into the area registered at that
 * time and becomes a top-level window if there is none. Questions are answered by scripted
 * messages, which have to be set up before the close that asks them.
 */
#include "platform/ui/Form.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace platform::ui;

namespace {

// A form that records its life cycle and can refuse to unload.
class frmProbe : public Form {
public:
    // The text box is named so that it can be found from the main window down, and it is the first
    // control in tab order.
    explicit frmProbe(Placement placement = Placement::MdiChild) : Form("frmProbe", placement)
    {
        txtFirst = new QLineEdit(this);
        txtFirst->setObjectName("txtFirst");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(txtFirst);
    }
    void Load() override
    {
        ++loads;
        setCaption("Probe");
        // Shows in the control itself that Load has run.
        txtFirst->setText("loaded");
    }
    void Activate() override { ++activations; }
    void QueryUnload(bool& cancel) override
    {
        ++queries;
        // Written on every query, so a form that refused once can be unloaded as soon as refuse is
        // false again.
        cancel = refuse;
    }
    void Unload() override { ++unloads; }

    QLineEdit* txtFirst;
    int loads = 0, activations = 0, queries = 0, unloads = 0;
    bool refuse = false;
};

// A main window that asks before it closes and counts its unloads.
class frmMain : public MdiFrame {
public:
    frmMain() : MdiFrame("frmMDIMain") {}
    void QueryUnload(bool& cancel) override
    {
        // Anything but Yes keeps the window open, and No is the button preset in the box.
        cancel = MsgBox("Close?", MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, "Velor") !=
                 MsgResult::Yes;
    }
    void Unload() override { ++unloads; }
    int unloads = 0;
};

// The focused control once the window system has delivered the activation.
QWidget* FocusAfterEvents()
{
    QApplication::processEvents();
    return QApplication::focusWidget();
}

// Gives each test its own visible main window, whose MDI area takes the child forms.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = std::make_unique<frmMain>();
        main->resize(900, 700);
        main->Show();
    }
    // Harmless for tests that have already destroyed the main window. Forms that are local
    // variables of a test are gone by now, so the main window does not delete them a second time.
    void TearDown() override { main.reset(); }
    std::unique_ptr<frmMain> main;
};

} // namespace

TEST_F(FormTest, MdiChildLoadsOnceIntoASubWindowOfTheRegisteredArea)
{
    ASSERT_EQ(MdiArea(), main->mdiArea());
    frmProbe form;
    form.LoadForm();
    // The second call does nothing, as the load count of 1 shows.
    form.LoadForm();
    EXPECT_EQ(form.loads, 1);
    ASSERT_NE(form.subWindow(), nullptr);
    EXPECT_EQ(form.subWindow()->mdiArea(), main->mdiArea());
    EXPECT_FALSE(form.Visible()); // loaded, not shown yet
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.activations, 0); // resuming is the stack's call, not Qt's activation
    EXPECT_EQ(form.subWindow()->windowTitle(), "Probe");
    // Controls are found by name from the main window down.
    auto* box = main->findChild<QLineEdit*>("txtFirst");
    ASSERT_EQ(box, form.txtFirst);
    EXPECT_EQ(box->text(), "loaded");
    // Hiding does not unload: the form only stops being visible.
    form.Hide();
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormTest, AFormSizedBeforeItLoadsKeepsItsSizeInTheSubWindow)
{
    frmProbe form;
    form.resize(400, 300); // forms built without layouts size themselves in their constructor
    form.LoadForm();
    form.Show();
    ASSERT_NE(form.subWindow(), nullptr);
    // The inner form keeps exactly the size it had, and the sub-window grows around it by its
    // frame. That is why the next check asks for at least 300.
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_GE(form.subWindow()->height(), 300);
}

TEST_F(FormTest, GeometryIsInTwipsOfTheOuterWindow)
{
    frmProbe form;
    form.LoadForm();
    // At 15 twips to the pixel, 600 / 15 = 40, 900 / 15 = 60, 10800 / 15 = 720 and 7200 / 15 =
    // 480, which is the sub-window's geometry below.
    form.Move(600, 900, 10800, 7200);
    EXPECT_EQ(form.Left(), 600);
    EXPECT_EQ(form.Top(), 900);
    EXPECT_EQ(form.Width(), 10800);
    EXPECT_EQ(form.Height(), 7200);
    EXPECT_EQ(form.subWindow()->geometry(), QRect(40, 60, 720, 480));
    // Each setter changes one value and leaves the others: Left is still 600 after both calls.
    form.setWidth(6000);
    form.setTop(0);
    EXPECT_EQ(form.Width(), 6000);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Left(), 600);
    // The client area is the outer size less the sub-window's frame.
    EXPECT_LT(form.ScaleWidth(), form.Width());
    EXPECT_GT(form.ScaleWidth(), 0);
    form.setWindowStateValue(WindowState::Maximized);
    EXPECT_EQ(form.windowStateValue(), WindowState::Maximized);
    form.setWindowStateValue(WindowState::Normal);
    EXPECT_EQ(form.windowStateValue(), WindowState::Normal);
}

TEST_F(FormTest, TopLevelFormIsItsOwnWindow)
{
    frmProbe form(Form::Placement::TopLevel);
    // Show loads the form first if need be; the title checked below is set in Load.
    form.Show();
    EXPECT_EQ(form.subWindow(), nullptr);
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.windowTitle(), "Probe");
    // The sizes are multiples of 15 twips (7575 is 505 pixels, 4770 is 318), so nothing is lost to
    // rounding when they are read back.
    form.Move(1500, 3000, 7575, 4770);
    EXPECT_EQ(form.Left(), 1500);
    EXPECT_EQ(form.Top(), 3000);
    EXPECT_EQ(form.Width(), 7575);
    EXPECT_EQ(form.Height(), 4770);
}

TEST_F(FormTest, UnloadAsksQueryUnloadAndACancelKeepsTheForm)
{
    frmProbe form;
    int unloadedSignals = 0;
    QObject::connect(&form, &Form::unloaded, [&](Form* f) {
        EXPECT_EQ(f, &form);
        ++unloadedSignals;
    });
    form.Show();
    // A refused unload must leave everything as it was: loaded, visible and without a call to
    // Unload.
    form.refuse = true;
    EXPECT_FALSE(form.UnloadForm());
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.unloads, 0);
    form.refuse = false;
    EXPECT_TRUE(form.UnloadForm());
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.Visible());
    // Both attempts asked, but only the second one got as far as Unload and the signal.
    EXPECT_EQ(form.queries, 2);
    EXPECT_EQ(form.unloads, 1);
    EXPECT_EQ(unloadedSignals, 1);
    // Loading again runs Load again.
    form.Show();
    EXPECT_EQ(form.loads, 2);
}

TEST_F(FormTest, TheCloseBoxPressesCancelAndNeverUnloadsTheFormBehindTheStack)
{
    // With a close box: what Cancel does (here: it asks, and only Yes unloads); without one: nothing.
    // Ctrl+F4 closes as the close box does.
    for (const auto& [closeBox, byKey] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true},
                                          std::pair{false, true}}) {
        SCOPED_TRACE(closeBox ? "close box" : "no close box");
        SCOPED_TRACE(byKey ? "Ctrl+F4" : "close()");
        frmProbe form;
        form.setControlBox(closeBox);
        auto* cmdCancel = new QPushButton("&Cancel", &form);
        form.layout()->addWidget(cmdCancel);
        SetCancelButton(&form, cmdCancel);
        int asked = 0;
        // Stands for a form's own Cancel code: the form unloads from here and not from the closing
        // of its sub-window.
        QObject::connect(cmdCancel, &QPushButton::clicked, [&] {
            ++asked;
            if (MsgBox("Discard?", MsgStyle::YesNo, "Velor") == MsgResult::Yes) {
                form.UnloadForm();
            }
        });
        form.Show();
        ScriptedMessages messages;
        // One answer for each attempt. With a close box the first click is answered No and the
        // form stays; the second is answered Yes and unloads it.
        messages.answerAll({MsgResult::No, MsgResult::Yes});
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (byKey) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
                // The pending events have to be processed first, since without the activation
                // there would be no focused control to send the key to.
                QApplication::sendEvent(FocusAfterEvents(), &key);
            } else {
                form.subWindow()->close();
            }
        }
        EXPECT_EQ(asked, closeBox ? 2 : 0);
        EXPECT_EQ(form.isLoaded(), !closeBox);
        EXPECT_EQ(form.queries, closeBox ? 1 : 0); // only the unload that Cancel asked for
        if (!closeBox) {
            // Without a close box nothing was asked, so both answers are still waiting.
            messages.clear();
        }
        // The sub-window only hides, so the form object is still usable.
        ASSERT_NE(form.subWindow(), nullptr);
        // Shows the form again after the attempts, which for the case with a close box means
        // loading it anew.
        form.Show();
        EXPECT_TRUE(form.Visible());
    }
}

TEST_F(FormTest, ShowActivatesTheFormWithTheFocusInside)
{
    frmProbe first;
    auto* cmdOpen = new QPushButton("&Open", &first);
    first.layout()->addWidget(cmdOpen);
    first.Show();
    // The first control in tab order, the window the active one.
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), first.subWindow());
    EXPECT_EQ(FocusAfterEvents(), first.txtFirst);
    // The control that had the focus when the form stepped aside comes back with it.
    cmdOpen->setFocus();
    first.Hide();
    frmProbe second;
    second.Show();
    EXPECT_EQ(FocusAfterEvents(), second.txtFirst);
    first.Show();
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), first.subWindow());
    EXPECT_EQ(FocusAfterEvents(), cmdOpen);
    // A control the form chose while loading is kept.
    frmProbe third;
    auto* txtSecond = new QLineEdit(&third);
    third.layout()->addWidget(txtSecond);
    // Loaded but not yet shown, which is the moment when a form's own code may choose its first
    // control.
    third.LoadForm();
    txtSecond->setFocus();
    third.Show();
    EXPECT_EQ(FocusAfterEvents(), txtSecond);
}

TEST_F(FormTest, DeletingAFormRemovesItsSubWindow)
{
    auto* form = new frmProbe;
    form->Show();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // The form takes its sub-window with it, so no empty frame is left in the area.
    delete form;
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

// Teardown in every order: each form is destroyed exactly once (ASan sees a second delete), and
// a form's destructor still finds its sub-window whole or already gone, never half-destroyed.
class frmTeardown : public frmProbe {
public:
    // The journal belongs to the test and has to outlive the form, as the destructor writes to it.
    explicit frmTeardown(QStringList* journal, Placement placement = Placement::MdiChild)
        : frmProbe(placement), journal_(journal)
    {
    }
    ~frmTeardown() override
    {
        QMdiSubWindow* sub = subWindow();
        // A sub-window whose own destructor has already run is only a plainer base object, and the
        // cast made at run time fails on it. "window" therefore means a whole sub-window, and
        // "none" means that there is none or that it is no longer whole.
        journal_->append(sub && qobject_cast<QMdiSubWindow*>(static_cast<QObject*>(sub)) ? "window" : "none");
    }

private:
    QStringList* journal_;
};

TEST_F(FormTest, DeletingTheSubWindowDeletesItsFormOnce)
{
    QStringList journal;
    // QPointer turns null when its object is destroyed, so the test can ask about the form after
    // something else has deleted it.
    QPointer<Form> form = new frmTeardown(&journal);
    form->Show();
    delete form->subWindow();
    EXPECT_TRUE(form.isNull());
    // A single entry means that the destructor ran once.
    EXPECT_EQ(journal, QStringList({"window"}));
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(FormTest, DeletingTheMdiAreaDeletesEveryFormInIt)
{
    QStringList journal;
    QPointer<Form> shown = new frmTeardown(&journal);
    QPointer<Form> hidden = new frmTeardown(&journal);
    shown->Show();
    // Loaded but never shown: it has a sub-window in the area all the same and must go with it.
    hidden->LoadForm();
    delete main->mdiArea();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull());
    EXPECT_EQ(journal, QStringList({"window", "window"}));
    // The frame and the registration both forget the deleted area, so neither hands out a dangling
    // pointer.
    EXPECT_EQ(main->mdiArea(), nullptr);
    EXPECT_EQ(MdiArea(), nullptr);
}

TEST_F(FormTest, DeletingTheMainWindowWithFormsStillOpen)
{
    QStringList journal;
    QPointer<Form> first = new frmTeardown(&journal);
    QPointer<Form> second = new frmTeardown(&journal);
    QPointer<Form> unloaded = new frmTeardown(&journal);
    // Owned by the test, because no area will delete it.
    auto topLevel = std::make_unique<frmTeardown>(&journal, Form::Placement::TopLevel);
    first->Show();
    second->Show();
    unloaded->Show();
    // An unloaded form keeps its hidden sub-window, so it too is deleted with the main window and
    // adds a "window" entry.
    ASSERT_TRUE(unloaded->UnloadForm());
    topLevel->Show();
    second->setWindowStateValue(WindowState::Maximized);
    main.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(unloaded.isNull());
    // Three entries for the three child forms; the top-level form has written nothing yet.
    EXPECT_EQ(journal, QStringList({"window", "window", "window"}));
    // A top-level form is not the main window's; it stays usable.
    EXPECT_TRUE(topLevel->Visible());
    topLevel.reset();
    // It never had a sub-window, hence "none".
    EXPECT_EQ(journal.last(), "none");
}

TEST_F(FormTest, DeletingAFormFirstLeavesTheOthers)
{
    QStringList journal;
    auto* gone = new frmTeardown(&journal);
    QPointer<Form> kept = new frmTeardown(&journal);
    gone->Show();
    kept->Show();
    delete gone;
    EXPECT_EQ(journal, QStringList({"window"})); // its sub-window was still whole in its destructor
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(kept->Visible());
    main.reset();
    EXPECT_TRUE(kept.isNull());
    // The second entry comes from the kept form; the one deleted first is not destroyed again.
    EXPECT_EQ(journal, QStringList({"window", "window"}));
}

TEST_F(FormTest, WithoutAnAreaAnMdiChildFallsBackToATopLevelWindow)
{
    // The main window goes before the form is created, so no area is registered when the form
    // looks for one.
    main.reset();
    EXPECT_EQ(MdiArea(), nullptr);
    frmProbe form;
    form.Show();
    EXPECT_EQ(form.subWindow(), nullptr);
    EXPECT_TRUE(form.isWindow());
}

TEST_F(FormTest, MainWindowCloseIsRefusedWhenQueryUnloadCancels)
{
    ScriptedMessages messages;
    // Each close asks once, so one answer is set up before each of the two calls.
    messages.answer(MsgResult::No);
    main->close();
    EXPECT_TRUE(main->isLoaded());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->unloads, 0);
    messages.answer(MsgResult::Yes);
    main->close();
    EXPECT_FALSE(main->isLoaded());
    EXPECT_EQ(main->unloads, 1);
    // Two questions for two closes, and no box came up without an answer waiting for it.
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.unexpectedCount(), 0u);
}

TEST_F(FormTest, TextExtentIsInTwips)
{
    frmProbe form;
    EXPECT_EQ(form.TextWidth(""), 0);
    // The text is measured in whole pixels and then converted, so the width is a multiple of the
    // twips in one pixel.
    EXPECT_EQ(form.TextWidth("WWWW") % TwipsPerPixel, 0);
    EXPECT_GT(form.TextWidth("WWWW"), form.TextWidth("W"));
    // A line break starts a second line, and two lines are exactly twice as high as one.
    EXPECT_EQ(form.TextHeight("a\nb"), 2 * form.TextHeight("a"));
}

// A form larger than the main window's inner area can be scrolled to: the area shows its scroll bars.
TEST_F(FormTest, TheMainWindowScrollsToAFormLargerThanIt)
{
    frmProbe form;
    // The fixed size keeps the form from shrinking with the window: 800 by 500 cannot fit into a
    // main window of 600 by 400.
    form.setFixedSize(800, 500);
    form.Show();
    main->resize(600, 400);
    QApplication::processEvents();
    QMdiArea* area = main->mdiArea();
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // With room for 800 pixels across again, the horizontal bar goes away by itself.
    main->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}
