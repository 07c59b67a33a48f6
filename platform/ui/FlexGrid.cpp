/*
 * Builds a list grid whose header rows are ordinary table cells, yet stay in place while the rest
 * scrolls. A second view on the same model is a child of the column header and draws the fixed
 * rows there; updateGeometries sizes that header, copies section sizes and scroll position to the
 * view, and starts the vertical scroll range below the fixed rows. Sizes and alignments are held
 * in vectors that must stay as long as the table's rows and columns, so rows and columns are to be
 * added and removed through this class's own methods. Items are made on first write and styled by
 * whether their place is fixed.
 */
#include "platform/ui/FlexGrid.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace platform::ui {

namespace {

// The column header's place, as high as the fixed rows, which a view of their own draws in it.
class FixedRowsHeader final : public QHeaderView {
public:
    explicit FixedRowsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    void setHeight(int height) { height_ = height; }
    // The grid takes only the height; the base class would measure every section's text for a width
    // nobody reads, each time a row or column is added.
    QSize sizeHint() const override { return {length(), height_}; }

protected:
    // Paints nothing, because the child view covers the header's whole area.
    void paintEvent(QPaintEvent*) override {}

private:
    int height_ = 0;
};

} // namespace

Qt::Alignment ToQtAlignment(GridAlign align)
{
    switch (align) {
    case GridAlign::LeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case GridAlign::LeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case GridAlign::LeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case GridAlign::CenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case GridAlign::CenterCenter:
        return Qt::AlignCenter;
    case GridAlign::CenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case GridAlign::RightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case GridAlign::RightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlign::RightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    // General has no rule of its own for numbers or text: it gives the same result as LeftCenter.
    case GridAlign::General:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    // This header must be installed before anything else can call updateGeometries, which casts
    // horizontalHeader() to this type without a check.
    auto* fixedRowsHeader = new FixedRowsHeader(this);
    setHorizontalHeader(fixedRowsHeader);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt raises a section to the header's minimum size, so without a zero minimum a row or column
    // could not be set to width or height 0.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    // An index of -1 means the table has no current cell; it is ignored, so Row() and Col() go on
    // giving the last valid place.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row >= 0 && col >= 0) {
            row_ = row;
            col_ = col;
        }
    });

    // The fixed rows' view shows the grid's own cells in the place of the column header, above the
    // scrolled area. The grid scrolls by pixels, so that its scrolled area can begin below them
    // whatever their height.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixedRowsView_ = new QTableView(fixedRowsHeader);
    fixedRowsView_->setObjectName(QStringLiteral("fixedRows"));
    // Sharing the model means texts, icons and colours need no copying, and an index from this
    // view is equally valid in the grid.
    fixedRowsView_->setModel(model());
    fixedRowsView_->horizontalHeader()->hide();
    fixedRowsView_->verticalHeader()->hide();
    fixedRowsView_->horizontalHeader()->setMinimumSectionSize(0);
    fixedRowsView_->verticalHeader()->setMinimumSectionSize(0);
    fixedRowsView_->setFrameShape(QFrame::NoFrame);
    fixedRowsView_->setFocusPolicy(Qt::NoFocus);
    fixedRowsView_->setSelectionMode(QAbstractItemView::NoSelection);
    fixedRowsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixedRowsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedRowsView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedRowsView_->setWordWrap(false);
    fixedRowsView_->setIconSize(iconSize());
    connect(this, &QAbstractItemView::iconSizeChanged, fixedRowsView_, &QAbstractItemView::setIconSize);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) { fixedRowsView_->setColumnWidth(col, size); });
    // Only a fixed row's height changes the place the header needs; for a row further down,
    // passing the height on is enough.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        fixedRowsView_->setRowHeight(row, size);
        if (row < fixedRows_) {
            updateGeometries();
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedRowsView_->horizontalScrollBar(),
            &QScrollBar::setValue);
    // A click on a fixed cell is a click on the grid, as it was before the rows were fixed.
    connect(fixedRowsView_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        // NoUpdate moves the current cell without touching the selection, so pressing a header
        // cell leaves the selected row selected. As this happens on the press, Row() and Col()
        // already name the cell when clicked is passed on.
        setCurrentCell(index.row(), index.column(), QItemSelectionModel::NoUpdate);
    });
    connect(fixedRowsView_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { emit clicked(index); });
    connect(fixedRowsView_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit doubleClicked(index); });
    setRows(2);
    setCols(2);
}

// Order matters here: the header's height has to be known before the base class lays out the
// viewport, and the vertical range can be moved only after the base class has worked it out.
void FlexGrid::updateGeometries()
{
    // fixedRows_ may exceed the number of rows, for instance after setRows(0), so it is limited
    // here and the stored value is left alone.
    const int fixed = std::min(fixedRows_, rowCount());
    int height = 0;
    for (int r = 0; r < fixed; ++r) {
        height += rowHeight(r);
    }
    auto* header = static_cast<FixedRowsHeader*>(horizontalHeader());
    header->setHeight(height);
    header->setHidden(height == 0);
    QTableWidget::updateGeometries(); // the header's place above the scrolled area, the scroll ranges
    // Qt can call this from within the constructor, before the fixed rows' view is made.
    if (!fixedRowsView_) {
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (fixedRowsView_->columnWidth(c) != columnWidth(c)) {
            fixedRowsView_->setColumnWidth(c, columnWidth(c));
        }
    }
    // The default row height was given to the grid's vertical header only, so the view's rows may
    // start at another height and have to be matched here; the resize signals alone would not
    // cover that.
    for (int r = 0; r < fixed; ++r) {
        if (fixedRowsView_->rowHeight(r) != rowHeight(r)) {
            fixedRowsView_->setRowHeight(r, rowHeight(r));
        }
    }
    fixedRowsView_->setShowGrid(showGrid());
    fixedRowsView_->setGridStyle(gridStyle());
    fixedRowsView_->setGeometry(header->rect());
    // The range goes first, because a scroll bar limits a new value to the range it has at that
    // moment.
    fixedRowsView_->horizontalScrollBar()->setRange(horizontalScrollBar()->minimum(), horizontalScrollBar()->maximum());
    fixedRowsView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    // The scrolled area begins with the first row below the fixed ones.
    QScrollBar* bar = verticalScrollBar();
    // With two fixed rows of 20 pixels the range starts at 40, which puts row 2 at the top of the
    // viewport. If all the rows fit, the base maximum may be 0; it is raised to 40 so that the
    // range is 40 to 40 and the fixed rows cannot scroll into view a second time.
    bar->setRange(height, std::max(height, bar->maximum()));
}

void FlexGrid::setRows(int rows)
{
    const int before = rowCount();
    setRowCount(std::max(0, rows));
    // -1 marks a height that was never set through setRowHeight; RowHeight then converts the
    // pixels instead.
    rowHeightTwips_.resize(static_cast<std::size_t>(rowCount()), -1);
    for (int r = before; r < rowCount(); ++r) {
        rowHeightTwips_[static_cast<std::size_t>(r)] = -1;
    }
    // The current row is pulled back to the last one left, or to 0 when the table is empty.
    row_ = std::min(row_, std::max(0, rowCount() - 1));
}

void FlexGrid::setCols(int cols)
{
    const int before = columnCount();
    setColumnCount(std::max(0, cols));
    colWidthTwips_.resize(static_cast<std::size_t>(columnCount()), -1);
    colAlign_.resize(static_cast<std::size_t>(columnCount()), GridAlign::General);
    for (int c = before; c < columnCount(); ++c) {
        colWidthTwips_[static_cast<std::size_t>(c)] = -1;
        colAlign_[static_cast<std::size_t>(c)] = GridAlign::General;
    }
    col_ = std::min(col_, std::max(0, columnCount() - 1));
}

void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = std::max(0, rows);
    // Cells may have changed between fixed and ordinary, so their flags, colours and alignment are
    // set anew.
    restyle();
    updateGeometries();
}

void FlexGrid::setFixedCols(int cols)
{
    // Fixed columns are shaded and not selectable, but unlike fixed rows they have no view of
    // their own and scroll sideways with the others, so the geometry needs no update.
    fixedCols_ = std::max(0, cols);
    restyle();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    // item() also gives null for a place outside the table, so such a read yields an empty string.
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = cell(row, col)) {
        it->setText(text);
    }
}

void FlexGrid::AddItem(const QString& tabbedTexts, int position)
{
    // A negative position, or one past the end, appends; position equal to rowCount() does the
    // same.
    const int row = position < 0 || position > rowCount() ? rowCount() : position;
    insertRow(row);
    // The height entry goes in at the same place, so that the heights set for later rows move down
    // with them.
    rowHeightTwips_.insert(rowHeightTwips_.begin() + row, -1);
    const QStringList texts = tabbedTexts.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount(); ++c) {
        // Missing texts become empty and surplus ones are dropped: "a", tab, "b" in three columns
        // gives "a", "b" and "".
        cell(row, c)->setText(c < texts.size() ? texts[c] : QString());
    }
}

void FlexGrid::RemoveItem(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    removeRow(row);
    rowHeightTwips_.erase(rowHeightTwips_.begin() + row);
    row_ = std::min(row_, std::max(0, rowCount() - 1));
}

void FlexGrid::ClearTexts()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r, c)) {
                it->setText(QString());
                // Pictures go too; the items stay, and with them their alignment and shading.
                it->setIcon(QIcon());
            }
        }
    }
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= columnCount()) {
        return 0;
    }
    const int set = colWidthTwips_[static_cast<std::size_t>(col)];
    const int pixels = columnWidth(col);
    // Several twip values can share one pixel width, so converting back could give another number
    // than the one set. The stored value is returned while it still matches the width on screen;
    // after the user drags the column it no longer does, and the pixels are converted.
    return set >= 0 && TwipsToPixels(set) == pixels ? set : PixelsToTwips(pixels);
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount()) {
        return;
    }
    colWidthTwips_[static_cast<std::size_t>(col)] = std::max(0, twips);
    setColumnWidth(col, TwipsToPixels(std::max(0, twips)));
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return 0;
    }
    const int set = rowHeightTwips_[static_cast<std::size_t>(row)];
    const int pixels = rowHeight(row);
    return set >= 0 && TwipsToPixels(set) == pixels ? set : PixelsToTwips(pixels);
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    rowHeightTwips_[static_cast<std::size_t>(row)] = std::max(0, twips);
    // The base class is named because this class's setRowHeight hides it; an unqualified call
    // would call itself without end.
    QTableWidget::setRowHeight(row, TwipsToPixels(std::max(0, twips)));
}

GridAlign FlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < columnCount() ? colAlign_[static_cast<std::size_t>(col)] : GridAlign::General;
}

void FlexGrid::setColAlignment(int col, GridAlign align)
{
    if (col < 0 || col >= columnCount()) {
        return;
    }
    colAlign_[static_cast<std::size_t>(col)] = align;
    // Cells without an item need nothing now: cell() applies the stored alignment when it makes
    // them.
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* it = item(r, col)) {
            styleCell(r, col, it);
        }
    }
}

void FlexGrid::setRow(int row)
{
    if (row >= 0 && row < rowCount()) {
        row_ = row;
        // Moves the current cell without selecting its row; setCol does likewise.
        setCurrentCell(row_, col_, QItemSelectionModel::NoUpdate);
    }
}

void FlexGrid::setCol(int col)
{
    if (col >= 0 && col < columnCount()) {
        col_ = col;
        setCurrentCell(row_, col_, QItemSelectionModel::NoUpdate);
    }
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap& picture)
{
    QTableWidgetItem* it = cell(row, col);
    if (!it) {
        return;
    }
    it->setIcon(QIcon(picture));
    // The cell keeps its text beside the picture (a row's number beside the pointer): the column
    // grows to hold both.
    if (!picture.isNull() && !it->text().isEmpty()) {
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        // For a text 20 pixels wide, a 16 pixel icon and a style margin of 2, margin is 3 and the
        // column needs 20 + 16 + 18 + 1 = 55 pixels. The column is only ever widened, so taking
        // the picture away does not narrow it again.
        const int needs = fontMetrics().horizontalAdvance(it->text()) + iconSize().width() + 6 * margin + 1;
        if (columnWidth(col) < needs) {
            setColWidth(col, PixelsToTwips(needs));
        }
    }
}

// Gives the item at a place, making it if needed; null means only that the place is outside the
// table. The table owns the item once setItem has taken it.
QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) {
        return nullptr;
    }
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // Styled before it joins the table, so that setting its flags and colours raises no change
        // signals.
        styleCell(row, col, it);
        setItem(row, col, it);
    }
    return it;
}

// The column must be in range, since it indexes colAlign_ unchecked. Every property is set in both
// branches, because a cell can turn from fixed to ordinary and back.
void FlexGrid::styleCell(int row, int col, QTableWidgetItem* item) const
{
    if (isFixed(row, col)) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        item->setForeground(palette().buttonText());
        // Fixed cells keep their own alignment; only column 0's set alignment reaches them.
        if (col < fixedCols_ && colAlign_[static_cast<std::size_t>(col)] != GridAlign::General) {
            item->setTextAlignment(ToQtAlignment(colAlign_[static_cast<std::size_t>(col)]));
        } else {
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // An empty value removes the shading a formerly fixed cell had and lets the view's own
        // colours show.
        item->setData(Qt::BackgroundRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
        item->setTextAlignment(ToQtAlignment(colAlign_[static_cast<std::size_t>(col)]));
    }
}

void FlexGrid::restyle()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r, c)) {
                styleCell(r, c, it);
            }
        }
    }
}

} // namespace platform::ui
