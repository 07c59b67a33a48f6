#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace platform::ui;

// The list-grid set-up every list form does, then rows filled one by one.
TEST(FlexGrid, SetUpAndFillLikeAList)
{
    FlexGrid grdLogins;
    grdLogins.setObjectName("grdLogins");
    grdLogins.setCols(2);
    grdLogins.setRows(2);
    for (int c = 0; c < 2; ++c) {
        grdLogins.setColWidth(c, 10);
        grdLogins.setColAlignment(c, GridAlign::LeftCenter);
    }
    grdLogins.setRow(0);
    grdLogins.setCol(0);
    grdLogins.setColAlignment(0, GridAlign::CenterCenter);
    grdLogins.setRowHeight(0, grdLogins.RowHeight(0) * 2);
    grdLogins.setColWidth(0, grdLogins.RowHeight(0));

    EXPECT_EQ(grdLogins.Cols(), 2);
    EXPECT_EQ(grdLogins.Rows(), 2);
    EXPECT_EQ(grdLogins.ColWidth(1), 10); // as set, though it shows as one pixel
    EXPECT_EQ(grdLogins.columnWidth(1), 1);
    EXPECT_EQ(grdLogins.ColWidth(0), grdLogins.RowHeight(0));
    EXPECT_EQ(grdLogins.RowHeight(0), 2 * grdLogins.RowHeight(1));
    EXPECT_EQ(grdLogins.ColAlignment(0), GridAlign::CenterCenter);
    EXPECT_EQ(grdLogins.Row(), 0);
    EXPECT_EQ(grdLogins.Col(), 0);

    grdLogins.setTextMatrix(0, 1, "Name");
    grdLogins.setTextMatrix(1, 1, "Smith");
    grdLogins.AddItem("\tJones");
    grdLogins.AddItem("\tAdams\tignored");
    ASSERT_EQ(grdLogins.Rows(), 4);
    EXPECT_EQ(grdLogins.TextMatrix(0, 1), "Name");
    EXPECT_EQ(grdLogins.TextMatrix(2, 1), "Jones");
    EXPECT_EQ(grdLogins.TextMatrix(3, 1), "Adams");
    EXPECT_EQ(grdLogins.TextMatrix(3, 0), "");
    EXPECT_EQ(grdLogins.TextMatrix(9, 9), ""); // outside the grid
    grdLogins.setTextMatrix(9, 9, "x");        // ignored
    // Header and fixed cells cannot be selected; data cells take the column's alignment.
    EXPECT_FALSE(grdLogins.item(0, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(grdLogins.item(2, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(grdLogins.item(2, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(grdLogins.item(2, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

    grdLogins.setColWidth(1, 1000);
    EXPECT_EQ(grdLogins.ColWidth(1), 1000);
    grdLogins.setColumnWidth(1, 100); // the user drags the column wider
    EXPECT_EQ(grdLogins.ColWidth(1), 1500);

    grdLogins.RemoveItem(2);
    EXPECT_EQ(grdLogins.Rows(), 3);
    EXPECT_EQ(grdLogins.TextMatrix(2, 1), "Adams");
    grdLogins.ClearTexts();
    EXPECT_EQ(grdLogins.TextMatrix(0, 1), "");
    EXPECT_EQ(grdLogins.Rows(), 3);
}

TEST(FlexGrid, FixedRowsCanChangeAfterFilling)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.setTextMatrix(1, 2, "a");
    EXPECT_TRUE(grid.item(1, 2)->flags() & Qt::ItemIsSelectable);
    grid.setFixedRows(2);
    grid.setFixedCols(0);
    EXPECT_FALSE(grid.item(1, 2)->flags() & Qt::ItemIsSelectable);
    grid.setTextMatrix(2, 0, "b");
    EXPECT_TRUE(grid.item(2, 0)->flags() & Qt::ItemIsSelectable);
}

// The heading row stays where it is while the rows below it scroll, across and down, and a click on it
// is still a click on the grid.
TEST(FlexGrid, TheFixedRowStaysInPlaceWhileTheRowsScroll)
{
    FlexGrid grid;
    grid.setCols(12);
    grid.setRows(200);
    grid.setRowHeight(0, grid.RowHeight(1) * 2);
    for (int c = 0; c < 12; ++c) {
        grid.setTextMatrix(0, c, QStringLiteral("Head %1").arg(c));
        grid.setColWidth(c, 1500);
    }
    for (int r = 1; r < 200; ++r) {
        grid.setTextMatrix(r, 1, QStringLiteral("Row %1").arg(r));
    }
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    const int heading = grid.rowHeight(0);
    const QRect strip(grid.frameWidth(), grid.frameWidth(), grid.viewport()->width(), heading);
    const QImage atTop = grid.grab(strip).toImage();

    // The scrolled area begins with the first row under the heading, at every scroll position.
    EXPECT_EQ(grid.rowAt(0), 1);
    grid.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), 199);
    EXPECT_EQ(grid.grab(strip).toImage(), atTop) << "the heading scrolled away";
    grid.scrollToTop();
    grid.scrollTo(grid.model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid.rowAt(0), 1);

    // Across, the heading follows its columns.
    grid.horizontalScrollBar()->setValue(4);
    QApplication::processEvents();
    const QTableView* fixedRows = grid.fixedRowsView();
    EXPECT_EQ(fixedRows->columnAt(0), grid.columnAt(0));
    EXPECT_EQ(fixedRows->columnViewportPosition(5), grid.columnViewportPosition(5));

    // A click on a heading cell reaches the grid's handlers with that cell.
    QPoint clicked(-1, -1);
    QObject::connect(&grid, &QTableWidget::cellClicked, &grid, [&](int row, int col) { clicked = {col, row}; });
    const QPoint at = fixedRows->visualRect(fixedRows->model()->index(0, 6)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, fixedRows->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(fixedRows->viewport(), &event);
    }
    EXPECT_EQ(clicked, QPoint(6, 0));
    EXPECT_EQ(grid.Row(), 0);
}
