// The stone hub, the kind and shape pickers, the enhancements page and the instruments form, driven
// through the form stack with stand-ins for the steps they open.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/Form.h"
#include "settings/values/SettingsValues.h"
#include "stones/CataloguePictures.h"
#include "stones/frmEnhance.h"
#include "stones/frmGemPic.h"
#include "stones/frmGemStone.h"
#include "stones/frmInstruments.h"
#include "stones/frmShapeDiamond.h"
#include "stones/frmShapeGemstone.h"
#include "stones/frmStone.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/navigation/StepChains.h"
#include "workflow/navigation/StepControls.h"
#include "workflow/navigation/WorkflowFlags.h"

#include "platform/ui/OptionGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

namespace {

using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::MsgResult;

// Puts frmDetails at the bottom of the form stack and lets each test open forms above it. The
// current stone, the current jewelry, the change flags and the stack are globals shared with the
// forms, so SetUp resets them before a test and the tests read results straight from them. Real
// forms are created for the pages under test; the other steps are empty forms that a test closes
// itself.
class StoneFormsTest : public testsupport::ProgramFolderTest {
protected:
    // The order matters: the message file, pictures and shape names are in place before a form is
    // created, and the factory is set before the first push, which needs it to build frmDetails.
    void SetUp() override
    {
        ui = std::make_unique<testsupport::ScriptedUi>();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        // The shipped pictures, when the build has made them.
        const QDir pictures(testsupport::binDir() + QStringLiteral("/BMPS"));
        // The folder is made even when there are no pictures to copy; a missing source folder
        // gives an empty list and the loop does nothing.
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        for (const QString& name : pictures.entryList(QDir::Files))
            QFile::copy(pictures.filePath(name), home.filePath(QStringLiteral("BMPS/") + name));
        // Created after the pictures have been copied and kept until TearDown has emptied the form
        // stack.
        gemPic = std::make_unique<stones::frmGemPic>();
        gemPic->LoadForm();

        // The position in this list is the shape number used throughout the tests: 0 is the round
        // brilliant, 11 Marquise, 12 Oval, and 18 and 19 are the two shapes whose name is typed.
        // Moving an entry changes what the numbered shape buttons and curGem.numShape stand for.
        settings::arrShapeNames = {"Round Brilliant cut",
                                   "Round",
                                   "Full cut",
                                   "Single cut",
                                   "Old Mine cut",
                                   "Old European cut",
                                   "Straight Baguette",
                                   "Tapered Baguette",
                                   "Antique",
                                   "Emerald",
                                   "Heart",
                                   "Marquise",
                                   "Oval",
                                   "Pear",
                                   "Princess",
                                   "Radiant",
                                   "Square",
                                   "Trillion",
                                   "other round...",
                                   "other fancy...",
                                   "Asscher",
                                   "Cushion"};

        table.add(QStringLiteral("frmGemStone"), [] { return new stones::frmGemStone; });
        table.add(QStringLiteral("frmStone"), [] { return new stones::frmStone; });
        table.add(QStringLiteral("frmShapeDiamond"), [] { return new stones::frmShapeDiamond; });
        table.add(QStringLiteral("frmShapeGemstone"), [] { return new stones::frmShapeGemstone; });
        table.add(QStringLiteral("frmEnhance"), [] { return new stones::frmEnhance; });
        table.add(QStringLiteral("frmInstruments"), [] { return new stones::frmInstruments; });
        // These steps only need a name on the stack. The name is copied into a QString and
        // captured by value, because the factory function runs long after this loop has ended.
        for (const char* name : {"frmDetails", "frmGemWeight", "frmDiamond", "frmDiaCut", "frmColored", "frmInclusions",
                                 "frmGemPrice", "frmMetal"}) {
            const QString stub = QString::fromLatin1(name);
            table.add(stub, [stub] { return new platform::ui::Form(stub); });
        }
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        // This continuation carries the walk forward: when a step above the hub closes, it decides
        // which step opens next. Without it the tests would have to open each step by hand.
        appshell::SetParentContinuation(QStringLiteral("frmGemStone"), workflow::ContinueGemStoneSteps);
        appshell::InitFormStack();
        appraisaldb::ClearCurrentJewelry();
        appraisaldb::ClearCurrentStone();
        appraisaldb::numDataChanged = 0;
        workflow::numJewelryChanged = 0;
        // Becomes entry 0, so a hub opened next is entry 1, and closing that hub brings frmDetails
        // back to the top.
        appshell::PushAndShowForm(QStringLiteral("frmDetails"));
    }

    void TearDown() override
    {
        // The forms go first, while the factory, the picture form and the scripted message boxes
        // still exist. The rest is then taken down in the reverse of its order in SetUp.
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        gemPic.reset();
        ui.reset();
    }

    // Needs at least one form on the stack, because a negative top would turn into a huge index in
    // the cast. SetUp guarantees this by pushing frmDetails.
    QString topName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    // Null when the top form is of another class, so the tests use it both to reach a form and to
    // prove which one is open.
    template <class T> T* top() const { return qobject_cast<T*>(appshell::TopForm()); }
    // Searches the top form only. Names such as cmdOk occur on several forms, and the one meant is
    // the one the user could press now.
    template <class T = QWidget> T* control(const QString& name) const
    {
        T* found = appshell::TopForm()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) const { control<QAbstractButton>(name)->click(); }
    // A click whose warning box is answered with OK.
    void clickRefused(const QString& name)
    {
        // The answer has to be queued before the click, because the box opens and waits for it
        // inside click().
        ui->messages.pressEnter();
        click(name);
    }
    void type(const QString& name, const QString& text) const { control<QLineEdit>(name)->setText(text); }
    // A stand-in step closes with OK, having changed the stone.
    void stubNext()
    {
        // Set before the close, so that code run by the close already sees the stone as changed.
        appraisaldb::numDataChanged = -1;
        appshell::CloseFormOK();
    }
    // Gives the key of each message shown since SetUp, in order. The key is the text before the
    // first carriage return, so "Ctm1" followed by a return and more text yields "Ctm1". The list
    // keeps growing during a test, which lets one comparison check a whole series of refusals.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
    // Lists the enabled steps in the fixed order of the array, so the result can be compared as
    // one string.
    static QString enabledSteps(const QWidget* hub)
    {
        QStringList on;
        for (const char* button : {"cmdStone", "cmdShape", "cmdWeight", "cmdAttributes", "cmdPrice", "cmdNext"})
            if (workflow::StepEnabled(hub, QString::fromLatin1(button)))
                on << QString::fromLatin1(button);
        return on.join(QLatin1Char(' '));
    }
    // The first button is not asked about: "cmdStone" is the answer when the pointer is at none of
    // the other five.
    static QString pointerAt(const QWidget* hub)
    {
        for (const char* button : {"cmdShape", "cmdWeight", "cmdAttributes", "cmdPrice", "cmdNext"})
            if (workflow::PointerAt(hub, workflow::kHubPointer, QString::fromLatin1(button)))
                return QString::fromLatin1(button);
        return QStringLiteral("cmdStone");
    }

    // Process mode 0 marks a new stone, for which the hub starts the walk by itself;
    // existingDiamond sets 1, and the hub then waits for a click.
    void newColouredStone()
    {
        appraisaldb::ClearCurrentStone();
        curGem.numDiamond_Rec = 0;
        appraisaldb::numProcessMode = 0;
    }
    // The shape has to be a valid index into the 22 shape names, 0 to 21. A test that needs a
    // stored shape outside that range overwrites numShape afterwards.
    void existingDiamond(int16_t shape)
    {
        appraisaldb::ClearCurrentStone();
        curGem.numDiamond_Rec = -1;
        curGem.numStone = 76;
        curGem.txtStone = stones::StoneCaption(76);
        curGem.numShape = shape;
        curGem.txtShape = settings::arrShapeNames[shape];
        appraisaldb::numProcessMode = 1;
    }

    std::unique_ptr<testsupport::ScriptedUi> ui;
    std::unique_ptr<stones::frmGemPic> gemPic;
    appshell::FormTable table;
};

TEST_F(StoneFormsTest, ANewColouredStoneWalksKindShapeAndItsPagesThroughTheButtons)
{
    newColouredStone();
    appshell::GoToForm(QStringLiteral("frmGemStone"), 0);
    // Fetched by its place in the stack, since the stone picker already lies on top of it and
    // top() would return null.
    auto* hub = qobject_cast<stones::frmGemStone*>(appshell::StackedForm(1));
    ASSERT_NE(hub, nullptr);
    // The topic is one above the design value for this coloured stone; the test with an existing
    // diamond expects the design value itself.
    EXPECT_EQ(hub->HelpContextID, stones::frmGemStone::kDesignHelpTopic + 1);
    EXPECT_EQ(hub->cmdStone->text(), "") << "no kind yet: the design picture, no caption";
    ASSERT_EQ(topName(), "frmStone") << "the walk opens the stone picker at once";
    EXPECT_EQ(appshell::frmStack.entries[1].numReturnCode, 6);
    EXPECT_EQ(control<QTabBar>("cmdTab")->currentIndex(), 0);

    // Choosing a kind needs no OK: the click stores number and name, closes the picker, and the
    // walk opens the shape picker that suits the kind.
    click("cmdStone_21");
    EXPECT_EQ(curGem.numStone, 21);
    EXPECT_EQ(curGem.txtStone, "Emerald");
    ASSERT_EQ(topName(), "frmShapeGemstone");
    EXPECT_EQ(control<QLabel>("lblStone")->text(), "Emerald");
    // Looked up directly, because control() would report the expected absence as a failure.
    for (const char* diamondOnly : {"cmdShape_0", "cmdShape_2", "cmdShape_14", "cmdShape_20"})
        EXPECT_EQ(appshell::TopForm()->findChild<QWidget*>(QString::fromLatin1(diamondOnly)), nullptr);
    click("cmdShape_12");
    clickRefused("cmdOk");
    EXPECT_EQ(shownKeys(), QStringList{"Ctm1"}) << "a coloured stone needs a cutting method";
    // Method 6 brings up a text box for a typed name. Choosing 0 hides it again and moves the bold
    // mark, so one method at a time is chosen.
    click("cmdCutMethod_6");
    EXPECT_FALSE(control("txtCutMethod_6")->isHidden());
    click("cmdCutMethod_0");
    EXPECT_TRUE(control("txtCutMethod_6")->isHidden());
    EXPECT_TRUE(control<QToolButton>("cmdCutMethod_0")->font().bold());
    EXPECT_FALSE(control<QToolButton>("cmdCutMethod_6")->font().bold());
    click("cmdOk");
    EXPECT_EQ(curGem.numShape, 12);
    EXPECT_EQ(curGem.txtShape, "Oval");
    EXPECT_EQ(curGem.txtCutMethod, "Faceted");

    ASSERT_EQ(topName(), "frmGemWeight");
    stubNext();
    ASSERT_EQ(topName(), "frmColored");
    // Passing -1 ties the page to the one below it: OK at the end of the chain closes both. The
    // instruments form is opened with 0 further down, and OK there returns to the calling step.
    appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
    auto* enhance = top<stones::frmEnhance>();
    ASSERT_NE(enhance, nullptr);
    EXPECT_EQ(enhance->HelpContextID, stones::frmEnhance::kDesignHelpTopic + 1);
    EXPECT_FALSE(enhance->fraPhenomena->isHidden());
    EXPECT_TRUE(enhance->fraBowTie->isHidden());
    EXPECT_TRUE(enhance->fraToneSat->isHidden());
    click("btnPhenomena_1");
    click("chkEnhancement_4");
    click("cmdOk");
    EXPECT_EQ(curGem.txtPhenomena, "Asterism");
    EXPECT_EQ(curGem.arrGemEnhancements[4].txt, "Heat treated");
    ASSERT_EQ(topName(), "frmInclusions") << "a single faceted stone goes on to the plot";
    stubNext();
    ASSERT_EQ(topName(), "frmGemPrice") << "the pages closed onto the hub, the walk went on";
    stubNext();

    // The same hub object as at the start, so the walk came back to it and did not build a second
    // one.
    ASSERT_EQ(appshell::TopForm(), hub);
    // The kind button is enabled too, because the stone is new; for an existing stone the hub
    // leaves it out.
    EXPECT_EQ(enabledSteps(hub), "cmdStone cmdShape cmdWeight cmdAttributes cmdPrice cmdNext");
    EXPECT_EQ(pointerAt(hub), "cmdNext");
    EXPECT_EQ(hub->cmdStone->text(), "Emerald");
    EXPECT_EQ(hub->cmdShape->text(), "Oval");
    click("cmdNext");
    EXPECT_EQ(topName(), "frmDetails");
    EXPECT_NE(appshell::numDialogOK, 0);
    EXPECT_NE(appraisaldb::numDataChanged, 0);
}

TEST_F(StoneFormsTest, AnExistingDiamondOpensInUpdateModeAndAChangedShapeSendsTheLaterStepsAgain)
{
    existingDiamond(0);
    appshell::GoToForm(QStringLiteral("frmGemStone"), 0);
    auto* hub = top<stones::frmGemStone>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->HelpContextID, stones::frmGemStone::kDesignHelpTopic);
    EXPECT_EQ(enabledSteps(hub), "cmdShape cmdWeight cmdAttributes cmdPrice cmdNext");
    EXPECT_EQ(pointerAt(hub), "cmdShape");
    EXPECT_EQ(hub->cmdStone->text(), "Diamond");

    // A step looked at and cancelled changes nothing.
    click("cmdPrice");
    appshell::CloseFormCancel();
    EXPECT_EQ(appshell::TopForm(), hub);
    EXPECT_FALSE(hub->numChanged);

    click("cmdShape");
    ASSERT_EQ(topName(), "frmShapeDiamond");
    for (const char* colouredOnly : {"cmdShape_1", "cmdShape_8", "cmdShape_16"})
        EXPECT_EQ(appshell::TopForm()->findChild<QWidget*>(QString::fromLatin1(colouredOnly)), nullptr);
    EXPECT_TRUE(control<QToolButton>("cmdShape_0")->font().bold()) << "the stored shape is chosen";
    click("cmdShape_19");
    EXPECT_FALSE(control("txtShape_19")->isHidden());
    // Three blanks count as no name: the form stays open, warns and puts the focus in the empty
    // box.
    type("txtShape_19", "   ");
    clickRefused("cmdOk");
    EXPECT_EQ(shownKeys(), QStringList{"Shp2"});
    EXPECT_EQ(appshell::TopForm()->focusWidget(), control("txtShape_19"));
    // Shapes 18 and 19 have a text box each, and only the box of the chosen shape is visible.
    click("cmdShape_18");
    EXPECT_TRUE(control("txtShape_19")->isHidden());
    EXPECT_FALSE(control("txtShape_18")->isHidden());
    EXPECT_FALSE(control<QToolButton>("cmdShape_19")->font().bold());
    type("txtShape_18", "  Rose");
    click("cmdOk");
    EXPECT_EQ(curGem.numShape, 18);
    // Blanks matter only when testing for an empty name. "  Rose" passes that test and keeps both
    // leading blanks, here and on the hub's button.
    EXPECT_EQ(curGem.txtShape, "  Rose") << "stored as typed";

    ASSERT_EQ(appshell::TopForm(), hub);
    // A new shape makes the later results out of date, so attributes, price and Next stay disabled
    // until the weight has been gone through again. The kind stays disabled as before.
    EXPECT_EQ(enabledSteps(hub), "cmdShape cmdWeight");
    EXPECT_EQ(pointerAt(hub), "cmdWeight");
    EXPECT_EQ(hub->cmdShape->text(), "  Rose");
    EXPECT_TRUE(hub->numChanged);

    // The hub now holds a change, so Cancel asks first. The answer is queued before the click that
    // opens the question.
    ui->messages.answer(MsgResult::No);
    click("cmdCancel");
    EXPECT_EQ(appshell::TopForm(), hub) << "No keeps the hub open";
    ui->messages.answer(MsgResult::Yes);
    click("cmdCancel");
    EXPECT_EQ(topName(), "frmDetails");
    EXPECT_EQ(appshell::numDialogOK, 0);
}

TEST_F(StoneFormsTest, TheStonePickerOpensOnTheStonesTabAndMarksOnlyThere)
{
    curGem.numStone = 28;
    curGem.txtStone = QStringLiteral("Hematite");
    appshell::GoToForm(QStringLiteral("frmStone"), 0);
    auto* picker = top<stones::frmStone>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->cmdTab->currentIndex(), 1);
    // Buttons are numbered within a tab, kinds across the tabs. Kind 28 is button 1 here, so this
    // tab starts at kind 27, where tab 0 stops: its button 27 is hidden below.
    QToolButton* hematite = picker->cmdStone[1];
    EXPECT_EQ(hematite->text(), "Hematite");
    EXPECT_TRUE(hematite->font().bold() && hematite->font().underline());
    EXPECT_EQ(picker->focusWidget(), hematite);
    EXPECT_TRUE(picker->cmdStone[24]->isHidden()) << "tab 1 holds 24 kinds";

    picker->cmdTab->setCurrentIndex(0);
    EXPECT_EQ(picker->cmdStone[0]->text(), "Adularia");
    EXPECT_TRUE(picker->cmdStone[27]->isHidden());
    // The buttons are reused when the tab changes, so the mark of the chosen kind has to be
    // cleared from them as well as set.
    for (int i = 0; i < stones::frmStone::kButtonCount; ++i)
        EXPECT_FALSE(picker->cmdStone[i]->font().bold()) << i;
    picker->cmdTab->setCurrentIndex(2);
    for (int i = 0; i < stones::frmStone::kButtonCount; ++i) {
        // The tag holds the kind number behind a button and may be empty where the tab has no kind
        // for it. Diamond is 76, just above the limit of 75.
        const QString tag = platform::ui::Tag(picker->cmdStone[i]);
        EXPECT_TRUE(tag.isEmpty() || tag.toInt() <= 75) << "diamond and pearl are never offered";
    }

    // Back to the tab where button 1 means Hematite. Choosing the kind the stone already has
    // closes with OK but does not count as a change.
    picker->cmdTab->setCurrentIndex(1);
    click("cmdStone_1");
    EXPECT_EQ(topName(), "frmDetails") << "the current stone closes with OK";
    EXPECT_NE(appshell::numDialogOK, 0);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

TEST_F(StoneFormsTest, AStoredKindOrShapeOutsideTheCatalogueShowsNoPicture)
{
    existingDiamond(0);
    // Set after existingDiamond, which would read past the end of the 22 shape names if it were
    // given 40.
    curGem.numShape = 40;
    curGem.txtShape = QStringLiteral("Lost");
    appshell::GoToForm(QStringLiteral("frmGemStone"), 0);
    auto* hub = top<stones::frmGemStone>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->cmdShape->icon().isNull());
    // The caption comes from the stored text, so it survives although the number leads to no
    // picture.
    EXPECT_EQ(hub->cmdShape->text(), "Lost");
    click("cmdShape");
    ASSERT_EQ(topName(), "frmShapeDiamond");
    clickRefused("cmdOk");
    EXPECT_EQ(shownKeys(), QStringList{"Shp1"}) << "a shape without a button is no choice";
    appshell::CloseFormCancel();

    curGem.numStone = 90;
    appshell::GoToForm(QStringLiteral("frmStone"), 0);
    // Kind 90 is on none of the tabs, and the picker falls back to the first.
    EXPECT_EQ(top<stones::frmStone>()->cmdTab->currentIndex(), 0);
}

TEST_F(StoneFormsTest, TheEnhancementsPageShowsItsGroupsByStoneKindAndChecksThem)
{
    struct Case {
        int16_t stone, shape;
        const char* colour;
        int16_t enhancible;
        bool color, bowTie, phenomena, toneSat;
    };
    // The rows differ in what decides each group. Shape 11 shows the bow tie for the diamond but
    // not for stone 21, and colour "Z" brings up tone and saturation where "D" does not. Phenomena
    // appear for the coloured stone alone.
    const Case cases[] = {
        {76, 0, "D", -1, true, false, false, false},
        {76, 11, "Z", -1, true, true, false, true},
        {21, 11, "", 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        appraisaldb::ClearCurrentStone();
        curGem.numStone = c.stone;
        curGem.numShape = c.shape;
        curGem.txtColor = QString::fromLatin1(c.colour);
        curGem.numColor_Enhancible = c.enhancible;
        appshell::GoToForm(QStringLiteral("frmDiamond"), 0);
        appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
        auto* page = top<stones::frmEnhance>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(!page->fraColor->isHidden(), c.color) << c.stone << "/" << c.shape;
        EXPECT_EQ(!page->fraBowTie->isHidden(), c.bowTie) << c.stone << "/" << c.shape;
        EXPECT_EQ(!page->fraPhenomena->isHidden(), c.phenomena) << c.stone << "/" << c.shape;
        EXPECT_EQ(!page->fraToneSat->isHidden(), c.toneSat) << c.stone << "/" << c.shape;
        // Two forms were opened, so two are cancelled; the next row then starts from frmDetails
        // again.
        appshell::CloseFormCancel();
        appshell::CloseFormCancel();
    }

    // The fancy "Z" diamond of a line of two: the refusals, then Next closes the chain without the plot.
    appraisaldb::ClearCurrentStone();
    curGem.numStone = 76;
    curGem.numShape = 11;
    curGem.txtColor = QStringLiteral("Z");
    // A quantity of two leaves out the inclusion plot that the single stone in the first test goes
    // on to.
    curGem.numQuantity = 2;
    appshell::GoToForm(QStringLiteral("frmDiamond"), 0);
    appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
    auto* page = top<stones::frmEnhance>();
    // The clicks set up several faults at once, to show that OK reports one per press in a fixed
    // order. The first is the missing tone text, then 9 ticked together with 4 and 8, then 8
    // without its text, and last colour 12 without its text.
    click("btnToneSat_3");
    EXPECT_FALSE(page->txtToneSat->isHidden());
    click("chkEnhancement_9");
    click("chkEnhancement_4");
    click("chkEnhancement_8");
    EXPECT_FALSE(page->txtEnhancement->isHidden());
    click("btnColor_12");
    clickRefused("cmdOk");
    type("txtToneSat", "Deep");
    clickRefused("cmdOk");
    // A second click unticks a box. With 4 and 9 gone, 8 stands alone and its empty text is the
    // next thing refused.
    click("chkEnhancement_4");
    click("chkEnhancement_9");
    clickRefused("cmdOk");
    type("txtEnhancement", "Fracture filled");
    clickRefused("cmdOk");
    EXPECT_EQ(shownKeys(), (QStringList{"TnS2", "Enh2", "Enh1", "Clr2"}));
    EXPECT_EQ(page->focusWidget(), page->txtColor);
    // A click on the colour's label acts as a click on its option: the second one clears the choice.
    auto clickLabel = [](QWidget* label) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(label, &event);
        }
    };
    // Option 12 was already chosen, so this click clears it and leaves -1; the click on label 5
    // then makes a new choice.
    clickLabel(page->lblColor[12]);
    EXPECT_EQ(page->numColorOption, -1);
    clickLabel(page->lblColor[5]);
    EXPECT_EQ(page->numColorOption, 5);
    EXPECT_TRUE(page->txtColor->isHidden());
    EXPECT_FALSE(page->lblColor[12]->isHidden()) << "the label is back in the typed colour's place";
    click("cmdOk");

    EXPECT_EQ(topName(), "frmDetails") << "two stones: no inclusion plot, the chain closed";
    EXPECT_EQ(curGem.txtToneSat, "Deep");
    EXPECT_EQ(curGem.txtColor_Enhance, "Yellow");
    // Entry 8 stores what was typed instead of a fixed name.
    EXPECT_EQ(curGem.arrGemEnhancements[8].txt, "Fracture filled");
    EXPECT_EQ(curGem.arrGemEnhancements[9].num, 0);
    EXPECT_EQ(curGem.numBowTie, -1);
    EXPECT_NE(appraisaldb::numDataChanged, 0);
}

TEST_F(StoneFormsTest, InstrumentsBelongToTheAppraisalAndSurviveReopening)
{
    // Ticks one entry beforehand, as if the appraisal already had a stored list, so the form opens
    // with something to show.
    curJewelry.arrInstruments[stones::kAllInstruments] = {-1, QStringLiteral("All applicable instruments")};
    appshell::GoToForm(QStringLiteral("frmDiamond"), 0);
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
    auto* form = top<stones::frmInstruments>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "VELOR - Instruments");
    // Selects the whole list except the entry that needs a typed name.
    click("cmdSelect_1");
    for (int i = 0; i < stones::kInstrumentCount; ++i)
        EXPECT_EQ(platform::ui::CheckValue(form->chkInstrument[i]), i == stones::kOtherInstrument ? 0 : 1) << i;
    click("cmdSelect_0");
    EXPECT_EQ(platform::ui::CheckValue(form->chkInstrument[stones::kAllInstruments]), 1);
    // A click toggles. Instrument 1 ends up ticked because cmdSelect_0 had cleared it; straight
    // after cmdSelect_1 the same click would have unticked it.
    click("chkInstrument_1");
    click("chkInstrument_19");
    EXPECT_FALSE(form->txtInstrument->isHidden());
    clickRefused("cmdOk");
    EXPECT_EQ(shownKeys(), QStringList{"Ins1"});
    EXPECT_EQ(form->focusWidget(), form->txtInstrument);
    type("txtInstrument", "Hand lens");
    click("cmdOk");
    EXPECT_EQ(topName(), "frmDiamond") << "the calling step is shown again";
    EXPECT_NE(workflow::numJewelryChanged, 0);
    EXPECT_EQ(appraisaldb::numDataChanged, 0) << "the stone is untouched";
    EXPECT_EQ(curJewelry.arrInstruments[1].txt, "10x Loupe");
    EXPECT_EQ(curJewelry.arrInstruments[19].txt, "Hand lens");

    // Opened again from another component's step: the same list; Next without a change changes nothing.
    appshell::CloseFormCancel();
    // Cleared so that the last check sees only what the second visit does.
    workflow::numJewelryChanged = 0;
    appshell::GoToForm(QStringLiteral("frmMetal"), 0);
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
    form = top<stones::frmInstruments>();
    EXPECT_EQ(platform::ui::CheckValue(form->chkInstrument[1]), 1);
    EXPECT_EQ(form->txtInstrument->text(), "Hand lens");
    // Unticked and ticked again, the list ends as it began. The form therefore has to compare
    // contents, as noting that a box was touched would report a change.
    click("chkInstrument_19");
    click("chkInstrument_19");
    click("cmdOk");
    EXPECT_EQ(topName(), "frmMetal");
    EXPECT_EQ(workflow::numJewelryChanged, 0);
}

// The hub and the kind picker as a user sees them, saved when VELOR_GRAB_DIR names a folder.
TEST_F(StoneFormsTest, GrabTheHubAndTheKindPicker)
{
    const QString folder = qEnvironmentVariable("VELOR_GRAB_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VELOR_GRAB_DIR to save the pictures";
    // Used for its update mode, which keeps the hub from opening the picker by itself. The lines
    // below turn the stone into an oval emerald.
    existingDiamond(0);
    curGem.numStone = 21;
    curGem.txtStone = QStringLiteral("Emerald");
    curGem.numShape = 12;
    curGem.txtShape = QStringLiteral("Oval");
    appshell::GoToForm(QStringLiteral("frmGemStone"), 0);
    // save() returns false when the picture cannot be written, for example into a folder that does
    // not exist, and the test then stops.
    ASSERT_TRUE(appshell::TopForm()->grab().save(folder + QStringLiteral("/frmGemStone.png")));
    click("cmdStone");
    ASSERT_TRUE(appshell::TopForm()->grab().save(folder + QStringLiteral("/frmStone.png")));
    // The hub has to be on top again, because click() looks for the next button on the top form
    // only.
    appshell::CloseFormCancel();
    click("cmdShape");
    ASSERT_TRUE(appshell::TopForm()->grab().save(folder + QStringLiteral("/frmShapeGemstone.png")));
    appshell::CloseFormCancel();
    curGem.numColor_Enhancible = -1;
    click("cmdAttributes");
    appshell::GoToForm(QStringLiteral("frmEnhance"), -1);
    ASSERT_TRUE(appshell::TopForm()->grab().save(folder + QStringLiteral("/frmEnhance.png")));
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
    ASSERT_TRUE(appshell::TopForm()->grab().save(folder + QStringLiteral("/frmInstruments.png")));
}

// A click on a shape takes the focus with the choice, so Space or Enter then acts on the shape clicked,
// never on the one chosen before.
TEST_F(StoneFormsTest, AClickedShapeTakesTheFocusSoSpaceAndEnterKeepItChosen)
{
    existingDiamond(0); // Round Brilliant cut
    appshell::GoToForm(QStringLiteral("frmGemStone"), 0);
    ASSERT_NE(top<stones::frmGemStone>(), nullptr);
    click("cmdShape");
    auto* picker = top<stones::frmShapeDiamond>();
    ASSERT_NE(picker, nullptr);
    // Keys and focus need an active window, and the activation takes effect only once pending
    // events have been handled.
    picker->activateWindow();
    QApplication::processEvents();
    auto* round = control<QToolButton>("cmdShape_0");
    auto* oval = control<QToolButton>("cmdShape_12");
    ASSERT_EQ(picker->focusWidget(), round);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        // A simulated mouse click, unlike click(), goes through the normal press handling that
        // moves the focus.
        QTest::mouseClick(oval, Qt::LeftButton);
        EXPECT_EQ(picker->numShapeOption, 12);
        ASSERT_EQ(picker->focusWidget(), oval);
        QTest::keyClick(picker->focusWidget(), key);
        EXPECT_EQ(picker->numShapeOption, 12);
        EXPECT_TRUE(oval->font().bold());
        EXPECT_FALSE(round->font().bold());
        // Returns choice and focus to the first shape, so the pass for Enter starts from the same
        // state as the one for Space.
        QTest::mouseClick(round, Qt::LeftButton);
        EXPECT_EQ(picker->focusWidget(), round);
    }
    appshell::CloseFormCancel();
}

} // namespace
