// Tab and Shift+Tab go round a form's controls in the order they stand on the screen, whatever the
// order they were made in, and leave multi-line boxes and grids; the arrow keys move between a grid's
// cells.
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Twips.h"
#include "tests/support/FormChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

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
    const QStringList forward = {"cmdFind",  "txtNotes",  "chkFirst", "chkSecond",
                                 "grdList",  "cmdCancel", "cmdOK",    "txtName"};
    EXPECT_EQ(Round(Qt::Key_Tab), forward);
    EXPECT_EQ(Round(Qt::Key_Backtab, Qt::ShiftModifier),
              QStringList({"cmdOK", "cmdCancel", "grdList", "chkSecond", "chkFirst", "txtNotes", "cmdFind", "txtName"}));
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
