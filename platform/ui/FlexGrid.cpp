#include "platform/ui/FlexGrid.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QStyle>

namespace platform::ui {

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
    case GridAlign::General:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row >= 0 && col >= 0) {
            row_ = row;
            col_ = col;
        }
    });
    setRows(2);
    setCols(2);
}

void FlexGrid::setRows(int rows)
{
    const int before = rowCount();
    setRowCount(std::max(0, rows));
    rowHeightTwips_.resize(static_cast<std::size_t>(rowCount()), -1);
    for (int r = before; r < rowCount(); ++r) {
        rowHeightTwips_[static_cast<std::size_t>(r)] = -1;
    }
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
    restyle();
}

void FlexGrid::setFixedCols(int cols)
{
    fixedCols_ = std::max(0, cols);
    restyle();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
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
    const int row = position < 0 || position > rowCount() ? rowCount() : position;
    insertRow(row);
    rowHeightTwips_.insert(rowHeightTwips_.begin() + row, -1);
    const QStringList texts = tabbedTexts.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount(); ++c) {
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
        const int needs = fontMetrics().horizontalAdvance(it->text()) + iconSize().width() + 6 * margin + 1;
        if (columnWidth(col) < needs) {
            setColWidth(col, PixelsToTwips(needs));
        }
    }
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) {
        return nullptr;
    }
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        styleCell(row, col, it);
        setItem(row, col, it);
    }
    return it;
}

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
