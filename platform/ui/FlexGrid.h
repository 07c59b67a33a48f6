#pragma once

#include <QTableWidget>

#include <cstdint>
#include <vector>

namespace platform::ui {

// Cell alignment codes of the list grids.
enum class GridAlign : int16_t {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9
};
Qt::Alignment ToQtAlignment(GridAlign align);

// A list grid over QTableWidget. Every row and column is a cell row/column of the table,
// the fixed (header) rows and columns included: row 0 is the header row, TextMatrix(0, c) its text.
// Fixed cells are shaded and cannot be selected; Qt's own headers are hidden. The fixed rows stay in
// place while the rows below them scroll: a view of their own draws them above the scrolled area,
// follows the columns' widths and horizontal scrolling, and passes its clicks on as the grid's.
// Widths and heights are in twips; a width read back is the one set while the user has not
// resized the column.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    int Cols() const { return columnCount(); }
    void setRows(int rows);
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void setFixedRows(int rows);
    void setFixedCols(int cols);

    QString TextMatrix(int row, int col) const; // "" for a cell never written
    void setTextMatrix(int row, int col, const QString& text);
    // Adds a row with its cells' texts separated by tabs; at the end, or before row position.
    void AddItem(const QString& tabbedTexts, int position = -1);
    void RemoveItem(int row);
    void ClearTexts(); // every cell's text, fixed cells included; rows and columns stay

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    GridAlign ColAlignment(int col) const;
    void setColAlignment(int col, GridAlign align); // applies to the column's non-fixed cells

    // Current cell.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void setRow(int row);
    void setCol(int col);
    void setCellPicture(int row, int col, const QPixmap& picture);

    // The view that draws the fixed rows.
    QTableView* fixedRowsView() const { return fixedRowsView_; }

protected:
    // Places the fixed rows' view above the scrolled area and keeps the fixed rows out of it.
    void updateGeometries() override;

private:
    QTableWidgetItem* cell(int row, int col);
    void styleCell(int row, int col, QTableWidgetItem* item) const;
    void restyle();
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    QTableView* fixedRowsView_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 0;
    int col_ = 0;
    std::vector<int> colWidthTwips_;
    std::vector<int> rowHeightTwips_;
    std::vector<GridAlign> colAlign_;
};

} // namespace platform::ui
