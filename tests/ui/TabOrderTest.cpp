// Tab and Shift+Tab go round a form's controls in the order they stand on the screen, whatever the
// order they were made in, and leave multi-line boxes and grids; the arrow keys move between a grid's
// cells.
#include "platform/ui/TabOrder.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Twips.h"
#include "tests/support/FormChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::ui;

namespace {

template <class W> W* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new W(parent);
    control->setObjectName(QString::fromLatin1(name));
    PlaceAt(control, left, top, width, height);
    return control;
}

class TabOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made from the bottom up, so the order they were made in is not the screen's.
        form = std::make_unique<Form>(QStringLiteral("frmTabs"), Form::Placement::TopLevel);
        form->resize(TwipsToPixels(3800), TwipsToPixels(4600));
        cmdOK = Make<QPushButton>(form.get(), "cmdOK", 2400, 3960, 1200, 375);
        cmdCancel = Make<QPushButton>(form.get(), "cmdCancel", 120, 3960, 1200, 375);
        grdList = Make<FlexGrid>(form.get(), "grdList", 120, 2640, 3480, 1200);
        grdList->setRows(4);
        grdList->setCols(3);
        fraChoice = Make<QGroupBox>(form.get(), "fraChoice", 120, 1620, 3480, 900);
        chkSecond = Make<QCheckBox>(fraChoice, "chkSecond", 120, 480, 2000, 300);
        chkFirst = Make<QCheckBox>(fraChoice, "chkFirst", 120, 180, 2000, 300);
        txtNotes = Make<QPlainTextEdit>(form.get(), "txtNotes", 120, 600, 3480, 900);
        cmdFind = Make<QPushButton>(form.get(), "cmdFind", 2400, 120, 1200, 375);
        txtName = Make<QLineEdit>(form.get(), "txtName", 120, 120, 2000, 300);
        form->Show();
        QApplication::processEvents();
    }

    // The controls the focus visits pressing the key as often as there are controls.
    QStringList Round(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QStringList visited;
        for (int i = 0; i < 8; ++i) {
            testsupport::PressKey(QApplication::focusWidget(), key, modifiers);
            QWidget* focus = QApplication::focusWidget();
            visited << (focus ? focus->objectName() : QStringLiteral("nothing"));
        }
        return visited;
    }

    std::unique_ptr<Form> form;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    FlexGrid* grdList = nullptr;
    QGroupBox* fraChoice = nullptr;
    QCheckBox* chkSecond = nullptr;
    QCheckBox* chkFirst = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdFind = nullptr;
    QLineEdit* txtName = nullptr;
};

} // namespace

TEST_F(TabOrderTest, TabGoesRoundInScreenOrderAndShiftTabBack)
{
    EXPECT_EQ(QApplication::focusWidget(), txtName); // the first control on the screen
    const QStringList forward = {"cmdFind", "txtNotes",  "chkFirst", "chkSecond",
                                 "grdList", "cmdCancel", "cmdOK",    "txtName"};
    EXPECT_EQ(Round(Qt::Key_Tab), forward);
    EXPECT_EQ(Round(Qt::Key_Backtab, Qt::ShiftModifier), QStringList({"cmdOK", "cmdCancel", "grdList", "chkSecond",
                                                                      "chkFirst", "txtNotes", "cmdFind", "txtName"}));
    EXPECT_EQ(txtNotes->toPlainText(), QString()); // Tab typed nothing into the box
    EXPECT_TRUE(testsupport::TabRoundProblems(form.get()).isEmpty());
}

TEST_F(TabOrderTest, TheOrderFollowsControlsThatHideOrMove)
{
    cmdFind->hide();
    PlaceAt(cmdOK, 2400, 600, 1200, 375); // beside the notes
    txtName->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Round(Qt::Key_Tab).mid(0, 3), QStringList({"txtNotes", "cmdOK", "chkFirst"}));
}

TEST_F(TabOrderTest, ArrowKeysMoveBetweenTheCellsOfAGrid)
{
    grdList->setFocus();
    grdList->setCurrentCell(1, 1);
    testsupport::PressKey(grdList, Qt::Key_Down);
    EXPECT_EQ(grdList->Row(), 2);
    testsupport::PressKey(grdList, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cmdCancel);
}

// Every multi-line box leaves by Tab, however it is made.
TEST(MultiLineBoxes, TabLeavesThemAll)
{
    QWidget window;
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    window.show();
    EXPECT_TRUE(plain->tabChangesFocus());
    EXPECT_TRUE(rich->tabChangesFocus());
}

// The walk reports a control that keeps the Tab key.
TEST_F(TabOrderTest, TheWalkFindsABoxThatKeepsTab)
{
    txtNotes->setTabChangesFocus(false);
    const QStringList faults = testsupport::TabRoundProblems(form.get());
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults.first(), QStringLiteral("Tab from txtNotes went to txtNotes, not to chkFirst"));
}

// Buttons that the window cuts off, partly or wholly, are faults of the walk.
TEST_F(TabOrderTest, TheWalkFindsButtonsOutsideTheForm)
{
    form->setFixedSize(TwipsToPixels(3800), TwipsToPixels(4100));
    PlaceAt(cmdCancel, 120, 3960, 1200, 375); // partly below the edge
    PlaceAt(cmdOK, 2400, 6000, 1200, 375);    // wholly below it
    const QStringList faults = testsupport::OutOfBounds(form.get(), QSize(1366, 768));
    ASSERT_EQ(faults.size(), 2) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.at(0).startsWith(QStringLiteral("cmdOK")) || faults.at(1).startsWith(QStringLiteral("cmdOK")));
}

// Tab and Shift+Tab enter a group of options at its chosen option and leave it by the next key; an arrow
// moves the choice to the next option and Space on it keeps it chosen, in a group whose click on the
// chosen option clears it too.
class OptionGroupKeysTest : public ::testing::TestWithParam<OptionGroup::ClickOnChosen> {
protected:
    void SetUp() override
    {
        form = std::make_unique<Form>(QStringLiteral("frmOptions"), Form::Placement::TopLevel);
        form->resize(TwipsToPixels(3800), TwipsToPixels(2600));
        txtName = Make<QLineEdit>(form.get(), "txtName", 120, 120, 2000, 300);
        auto* fraBorder = Make<QGroupBox>(form.get(), "fraBorder", 120, 540, 2000, 1300);
        group = new OptionGroup(QStringLiteral("btnBorder"), GetParam(), form.get());
        for (int16_t i = 0; i < 3; ++i) {
            auto* option = Make<QRadioButton>(fraBorder, "", 120, 240 + 330 * i, 1600, 300);
            option->setText(QStringLiteral("Border %1").arg(i));
            group->add(option, i);
        }
        if (GetParam() == OptionGroup::ClickOnChosen::Raise) {
            group->useToggleWithOther(&remembered, nullptr);
        }
        QObject::connect(group, &OptionGroup::Click, [this](int16_t i) { clicks.push_back(i); });
        cmdOK = Make<QPushButton>(form.get(), "cmdOK", 2400, 2000, 1200, 375);
        form->Show();
        QApplication::processEvents();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        testsupport::PressKey(focus(), key, modifiers);
    }

    std::unique_ptr<Form> form;
    QLineEdit* txtName = nullptr;
    OptionGroup* group = nullptr;
    QPushButton* cmdOK = nullptr;
    int16_t remembered = -1;
    std::vector<int16_t> clicks;
};

TEST_P(OptionGroupKeysTest, TabEntersAtTheChosenOptionAndArrowAndSpaceChooseTheNext)
{
    group->choose(1);
    clicks.clear();
    txtName->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), group->option(1));
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), cmdOK); // one stop for the whole group
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), group->option(1));
    press(Qt::Key_Space); // passing by changes nothing
    EXPECT_EQ(group->chosen(), 1);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(focus(), group->option(2));
    EXPECT_EQ(group->chosen(), 2);
    EXPECT_EQ(clicks.back(), 2);
    if (GetParam() == OptionGroup::ClickOnChosen::Raise) {
        EXPECT_EQ(remembered, 2);
    }
    press(Qt::Key_Up);
    EXPECT_EQ(group->chosen(), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), txtName);
    EXPECT_EQ(TabStops(form.get()), QList<QWidget*>({txtName, group->option(1), cmdOK}));
    EXPECT_TRUE(testsupport::TabRoundProblems(form.get()).isEmpty());
}

TEST_P(OptionGroupKeysTest, AGroupWithNoChoiceIsEnteredAtItsFirstOptionAndSpaceChooses)
{
    txtName->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), group->option(0));
    EXPECT_EQ(group->chosen(), -1);
    press(Qt::Key_Space);
    EXPECT_EQ(group->chosen(), 0);
    cmdOK->setFocus();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), group->option(0));
}

// With nothing chosen, an arrow chooses the option it moves to, as from a chosen one.
TEST_P(OptionGroupKeysTest, AnArrowInAGroupWithNoChoiceChoosesTheOptionItMovesTo)
{
    txtName->setFocus();
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), group->option(1));
    EXPECT_EQ(group->chosen(), 1);
    EXPECT_EQ(clicks, std::vector<int16_t>({1}));
    if (GetParam() == OptionGroup::ClickOnChosen::Raise) {
        EXPECT_EQ(remembered, 1);
    }
    // A group that a click on its chosen option cleared.
    if (GetParam() == OptionGroup::ClickOnChosen::Raise) {
        testsupport::MouseClick(group->option(1));
        ASSERT_EQ(group->chosen(), -1);
        press(Qt::Key_Up);
        EXPECT_EQ(group->chosen(), 0);
        EXPECT_EQ(remembered, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, OptionGroupKeysTest,
                         ::testing::Values(OptionGroup::ClickOnChosen::Raise, OptionGroup::ClickOnChosen::Ignore));

// Blocks that stand side by side are gone through one after the other, each top to bottom, even where
// their rows happen to leave a band across both (the valuation beside the commands); the columns of a
// grid, whose rows line up, go row by row.
TEST(ScreenOrder, BlocksSideBySideGoOneAfterTheOther)
{
    Form form(QStringLiteral("frmBlocks"), Form::Placement::TopLevel);
    form.resize(TwipsToPixels(7000), TwipsToPixels(4000));
    auto* lblTitle = Make<QLabel>(&form, "lblTitle", 120, 60, 6600, 255); // across both blocks
    lblTitle->setText(QStringLiteral("Valuation"));
    // The grid on the left: caption, percent, amount in each row.
    int top = 480;
    for (const char* row : {"Additional", "Devaluation", "Tax"}) {
        auto* caption = Make<QLabel>(&form, "", 120, top + 30, 1500, 255);
        caption->setText(QString::fromLatin1(row));
        Make<QLineEdit>(&form, (std::string("txt") + row + "Percent").c_str(), 1700, top, 900, 300);
        Make<QLineEdit>(&form, (std::string("txt") + row).c_str(), 2700, top, 1200, 300);
        top += 420;
    }
    // The commands on the right, their rows not those of the grid.
    Make<QPushButton>(&form, "cmdCalculator", 4500, 480, 1000, 375);
    Make<QPushButton>(&form, "cmdInstrument", 5600, 480, 1200, 375);
    Make<QPushButton>(&form, "cmdFinish", 4500, 1100, 2300, 375);
    Make<QPushButton>(&form, "cmdSave", 4500, 1500, 2300, 375);
    form.Show();
    QStringList names;
    for (QWidget* stop : TabStops(&form)) {
        names << stop->objectName();
    }
    EXPECT_EQ(names,
              QStringList({"txtAdditionalPercent", "txtAdditional", "txtDevaluationPercent", "txtDevaluation",
                           "txtTaxPercent", "txtTax", "cmdCalculator", "cmdInstrument", "cmdFinish", "cmdSave"}));
}
