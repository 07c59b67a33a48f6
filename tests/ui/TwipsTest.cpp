/*
 * Checks the rounding between twips and pixels, the pinned screen size, the mouse pointer and the
 * running of pending events. Screen size and pointer are shared state, so the tests that change
 * them put them back.
 */
#include "platform/ui/Twips.h"
#include "platform/ui/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Twips, ConvertsAtFifteenTwipsPerPixel)
{
    // Rounding is to the nearest pixel, not down: 7 / 15 = 0.47 gives 0, 7.5 / 15 = 0.5 gives 1,
    // -8 / 15 = -0.53 gives -1.
    struct Case {
        double twips;
        int pixels;
    } const cases[] = {{0, 0},   {15, 1}, {10800, 720}, {7, 0},    {8, 1},
                       {7.5, 1}, {10, 1}, {1000, 67},   {-15, -1}, {-8, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(PixelsToTwips(720), 10800);
    EXPECT_EQ(PixelsToTwips(-2), -30);
}

TEST(Twips, ScreenSizeCanBePinnedAndReleased)
{
    const int realWidth = ScreenWidth();
    EXPECT_GT(realWidth, 0);
    EXPECT_EQ(realWidth % TwipsPerPixel, 0);
    SetScreenSizeTwips(QSize(18000, 12000));
    EXPECT_EQ(ScreenWidth(), 18000);
    EXPECT_EQ(ScreenHeight(), 12000);
    // A default QSize is invalid (-1 x -1) and releases the pin.
    SetScreenSizeTwips(QSize());
    EXPECT_EQ(ScreenWidth(), realWidth);
}

TEST(MousePointer, IsAbsoluteNotNested)
{
    // Qt stacks override cursors: had each call pushed one, the Default below would leave two
    // behind.
    SetMousePointer(MousePointer::Hourglass);
    SetMousePointer(MousePointer::Hourglass);
    SetMousePointer(MousePointer::Hourglass);
    EXPECT_EQ(CurrentMousePointer(), MousePointer::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(MousePointer::Default); // one call undoes all three
    EXPECT_EQ(CurrentMousePointer(), MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DoEvents, RunsPendingEvents)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    DoEvents();
    EXPECT_TRUE(ran);
}
