#include "platform/ui/OptionGroup.h"

#include "platform/ui/Controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

void sendMouse(QWidget* w, QEvent::Type type)
{
    const QPointF pos(6, w->height() / 2.0);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void userClick(QWidget* w)
{
    sendMouse(w, QEvent::MouseButtonPress);
    sendMouse(w, QEvent::MouseButtonRelease);
}

void userDoubleClick(QWidget* w)
{
    userClick(w);
    sendMouse(w, QEvent::MouseButtonDblClick);
    sendMouse(w, QEvent::MouseButtonRelease);
}

// A form-like fixture: options 0..3 of btnStyle, option 3 tagged "other" with its text box.
class OptionGroupTest : public ::testing::Test {
protected:
    void build(OptionGroup::ClickOnChosen mode)
    {
        group = new OptionGroup("btnStyle", mode, &window);
        auto* layout = new QVBoxLayout(&window);
        for (int16_t i = 0; i < 4; ++i) {
            auto* option = new QRadioButton(QString("Style %1").arg(i), &window);
            layout->addWidget(option);
            group->add(option, i);
        }
        SetTag(group->option(3), "other");
        txtOther = new QLineEdit(&window);
        txtOther->setObjectName("txtOther");
        txtOther->hide();
        layout->addWidget(txtOther);
        group->useToggleWithOther(&numCurStyle, txtOther);
        QObject::connect(group, &OptionGroup::Click, [this](int16_t i) { clicks.push_back(i); });
        QObject::connect(group, &OptionGroup::DblClick, [this](int16_t i) { dblClicks.push_back(i); });
        window.show();
    }
    QRadioButton* option(int16_t index) { return window.findChild<QRadioButton*>(QString("btnStyle_%1").arg(index)); }

    QWidget window;
    OptionGroup* group = nullptr;
    QLineEdit* txtOther = nullptr;
    int16_t numCurStyle = -1;
    std::vector<int16_t> clicks, dblClicks;
};

} // namespace

TEST_F(OptionGroupTest, SecondClickOnTheChosenOptionClearsTheGroup)
{
    build(OptionGroup::ClickOnChosen::Raise);
    ASSERT_NE(option(2), nullptr);
    userClick(option(2));
    EXPECT_EQ(group->chosen(), 2);
    EXPECT_EQ(numCurStyle, 2);
    userClick(option(2));
    EXPECT_EQ(group->chosen(), -1);
    EXPECT_FALSE(option(2)->isChecked());
    EXPECT_EQ(numCurStyle, -1);
    userClick(option(2));
    EXPECT_EQ(group->chosen(), 2);
    EXPECT_EQ(numCurStyle, 2);
    EXPECT_EQ(clicks, (std::vector<int16_t>{2, 2, 2}));
    // Another option after a choice: plain exclusive choice.
    userClick(option(1));
    EXPECT_EQ(group->chosen(), 1);
    EXPECT_EQ(numCurStyle, 1);
}

TEST_F(OptionGroupTest, OtherOptionShowsItsBoxAndADoubleClickClearsAndHidesIt)
{
    build(OptionGroup::ClickOnChosen::Raise);
    userClick(option(3));
    EXPECT_FALSE(txtOther->isHidden());
    userClick(option(0));
    EXPECT_TRUE(txtOther->isHidden());
    userDoubleClick(option(3));
    EXPECT_EQ(group->chosen(), -1);
    EXPECT_EQ(numCurStyle, -1);
    EXPECT_TRUE(txtOther->isHidden());
    EXPECT_EQ(clicks, (std::vector<int16_t>{3, 0, 3})); // the double click's second press is no Click
    EXPECT_EQ(dblClicks, (std::vector<int16_t>{3}));
    // A second single click on "other" clears the choice but leaves the box shown.
    userClick(option(3));
    userClick(option(3));
    EXPECT_EQ(group->chosen(), -1);
    EXPECT_FALSE(txtOther->isHidden());
}

TEST_F(OptionGroupTest, TagMustBeExactlyOther)
{
    build(OptionGroup::ClickOnChosen::Raise);
    SetTag(option(1), "Other");
    txtOther->show();
    userClick(option(1));
    EXPECT_TRUE(txtOther->isHidden());
}

TEST_F(OptionGroupTest, ClickOnTheChosenOptionRaisesNothingWhenIgnored)
{
    build(OptionGroup::ClickOnChosen::Ignore);
    userClick(option(1));
    userClick(option(1));
    EXPECT_EQ(group->chosen(), 1);
    EXPECT_EQ(numCurStyle, 1);
    EXPECT_EQ(clicks, (std::vector<int16_t>{1}));
    // A double click on the chosen option clears the group.
    userDoubleClick(option(1));
    EXPECT_EQ(group->chosen(), -1);
    EXPECT_EQ(numCurStyle, -1);
    EXPECT_EQ(clicks, (std::vector<int16_t>{1}));
    EXPECT_EQ(dblClicks, (std::vector<int16_t>{1}));
    // Keyboard and programmatic clicks follow the same rule.
    option(2)->click();
    option(2)->click();
    EXPECT_EQ(clicks, (std::vector<int16_t>{1, 2}));
}

TEST_F(OptionGroupTest, ChoosingFromCodeRaisesClickOnlyOnAChange)
{
    build(OptionGroup::ClickOnChosen::Ignore);
    numCurStyle = -1; // as a form does before selecting the stored option
    group->choose(3);
    EXPECT_EQ(group->chosen(), 3);
    EXPECT_EQ(numCurStyle, 3);
    EXPECT_FALSE(txtOther->isHidden());
    group->choose(3);
    EXPECT_EQ(clicks, (std::vector<int16_t>{3}));
    group->clear();
    EXPECT_EQ(group->chosen(), -1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(group->indexOf(option(2)), 2);
    EXPECT_EQ(group->indexOf(nullptr), -1);
}

TEST(ToggleOptionWithOther, WorksOnAPlainExclusiveButton)
{
    QWidget parent;
    auto* a = new QRadioButton(&parent);
    auto* b = new QRadioButton(&parent);
    a->setChecked(true);
    int16_t remembered = 0;
    ToggleOptionWithOther(a, 0, true, nullptr, remembered);
    EXPECT_EQ(remembered, -1);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(a->autoExclusive()); // the exclusive rule is back afterwards
}

TEST_F(OptionGroupTest, ADoubleClickOnAnyOptionLeavesNoChoice)
{
    // Whether the option was chosen before or not, and whatever a click on the chosen option does.
    for (const auto mode : {OptionGroup::ClickOnChosen::Raise, OptionGroup::ClickOnChosen::Ignore}) {
        for (const bool chosenFirst : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << ", chosen " << chosenFirst);
            build(mode);
            numCurStyle = -1;
            if (chosenFirst) {
                userClick(option(1));
                ASSERT_EQ(numCurStyle, 1);
            }
            userDoubleClick(option(1));
            EXPECT_EQ(group->chosen(), -1);
            EXPECT_EQ(numCurStyle, -1);
            delete group;
            delete window.layout();
            qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        }
    }
}

TEST(ClickAndDblClick, TheReleaseThatEndsADoubleClickIsNoClick)
{
    QWidget window;
    auto* label = new QLabel("Yellow", &window);
    label->resize(80, 20);
    window.show();
    QStringList events;
    OnClickAndDblClick(
        label, [&] { events << "Click"; }, [&] { events << "DblClick"; });
    userClick(label);
    EXPECT_EQ(events, QStringList({"Click"}));
    events.clear();
    userDoubleClick(label);
    EXPECT_EQ(events, QStringList({"Click", "DblClick"}));
    // A press that ends outside the control is no click.
    events.clear();
    sendMouse(label, QEvent::MouseButtonPress);
    QMouseEvent away(QEvent::MouseButtonRelease, QPointF(-5, -5), label->mapToGlobal(QPointF(-5, -5)), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &away);
    EXPECT_TRUE(events.isEmpty());
}

// Entering a group by any road but a click on one of its options (the focus set from another control, Tab
// from there, a click on the group's frame) lands on the chosen option, where Space changes nothing; a
// click on another option takes the focus there. The same for a set of plain buttons of one choice.
TEST(OptionEntry, TheFocusEntersAtTheChosenOption)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto* frame = new QGroupBox(QStringLiteral("Style"), &window);
    auto* inside = new QVBoxLayout(frame);
    OptionGroup group(QStringLiteral("btnStyle"), OptionGroup::ClickOnChosen::Raise, &window);
    for (int16_t i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QStringLiteral("Option %1").arg(i), frame);
        inside->addWidget(option);
        group.add(option, i);
    }
    layout->addWidget(frame);
    QList<QAbstractButton*> plain;
    int plainChosen = 2;
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QStringLiteral("Type %1").arg(i), &window);
        button->setObjectName(QStringLiteral("pnlType_%1").arg(i));
        layout->addWidget(button);
        plain.append(button);
    }
    EnterOptionsAtChosen(plain, [&]() -> QAbstractButton* { return plain.value(plainChosen); });
    window.show();
    QApplication::setActiveWindow(&window);
    group.choose(1);

    int roads = 0;
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::TabFocusReason, Qt::ActiveWindowFocusReason}) {
        before->setFocus(Qt::OtherFocusReason);
        group.option(0)->setFocus(reason);
        EXPECT_EQ(QApplication::focusWidget(), group.option(1)) << reason;
        before->setFocus(Qt::OtherFocusReason);
        plain[0]->setFocus(reason);
        EXPECT_EQ(QApplication::focusWidget(), plain[2]) << reason;
        ++roads;
    }
    EXPECT_EQ(roads, 3);
    before->setFocus(Qt::OtherFocusReason);
    sendMouse(frame, QEvent::MouseButtonPress);
    EXPECT_EQ(QApplication::focusWidget(), group.option(1)) << "a click on the frame";

    // Space on the chosen option keeps the choice; the arrows and a click move within the group.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(group.option(1), &space);
    EXPECT_EQ(group.chosen(), 1);
    group.option(2)->setFocus(Qt::MouseFocusReason);
    userClick(group.option(2));
    EXPECT_EQ(QApplication::focusWidget(), group.option(2));
    EXPECT_EQ(group.chosen(), 2);

    // No choice: the focus stays where it was put.
    plainChosen = -1;
    before->setFocus(Qt::OtherFocusReason);
    plain[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), plain[0]);
}
