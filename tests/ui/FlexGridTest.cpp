#include "platform/ui/FlexGrid.h"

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
