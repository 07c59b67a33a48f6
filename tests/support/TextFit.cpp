/*
 * Walks a widget tree and reports, in pixels, texts that need more room than their control has.
 * CutOffTexts passes the root and then its descendants to Check, which drops those to be left out
 * and hands the rest to a measuring function chosen by widget class. These functions share only
 * the list they append to, through Describe. An empty list means that nothing measured was too
 * big.
 */
#include "tests/support/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>

namespace testsupport {

namespace {

// The text as drawn: a mnemonic's "&" is not shown, "&&" shows one.
QString Shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "&" that ends the text has nothing to mark and is kept. "A && &B" gives "A & B": the
        // first of a pair is skipped and the character after it is added unseen, even if it is a
        // "&".
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text.at(i);
    }
    return out;
}

QString Describe(const QWidget* control, const QString& where, const QString& text, int needs, int shows)
{
    const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                         : control->objectName();
    return QStringLiteral("%1%2: \"%3\" needs %4 px, shows %5 px").arg(name, where, text).arg(needs).arg(shows);
}

int LinesWidth(const QFontMetrics& metrics, const QString& text)
{
    // The widest line counts, not the sum; an empty text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

void CheckLabel(const QLabel* label, QStringList& cut)
{
    // Rich text is left out because its tags would be measured as if they were drawn.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) {
        return;
    }
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // QLabel treats "&" as a mnemonic only when it has a buddy; otherwise the character is drawn
    // and must be measured.
    const QString text = label->buddy() ? Shown(label->text()) : label->text();
    const QFontMetrics metrics = label->fontMetrics();
    // Wrapped text adapts to the width, so only its height can be cut. heightForWidth already
    // includes margins, hence the comparison with the whole height and not with room.
    if (label->wordWrap()) {
        const int needs = label->heightForWidth(label->width());
        if (needs > label->height()) {
            cut << Describe(label, QStringLiteral(" (height)"), text, needs, label->height());
        }
        return;
    }
    const int width = LinesWidth(metrics, text);
    if (width > room.width()) {
        cut << Describe(label, QString(), text, width, room.width());
    }
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int height = lines * metrics.height();
    // One pixel of tolerance: two lines of 15 px need 30, so a room of 29 passes and 28 is
    // reported. A single line is not checked for height.
    if (lines > 1 && height > room.height() + 1) {
        cut << Describe(label, QStringLiteral(" (height)"), text, height, room.height());
    }
}

void CheckButton(const QAbstractButton* button, QStringList& cut)
{
    if (button->text().isEmpty()) {
        return;
    }
    const QString text = Shown(button->text());
    const QFontMetrics metrics = button->fontMetrics();
    int needs = LinesWidth(metrics, text);
    int shows = button->width();
    // The size hint counts the indicator and its gap as well as the text, so it is held against
    // the full width.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        needs = button->sizeHint().width();
    } else {
        // What the style leaves for the text inside the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        shows = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        // A 50 px text with a 16 px icon needs 50 + 16 + 4 = 70.
        needs += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    }
    if (needs > shows) {
        cut << Describe(button, QString(), text, needs, shows);
    }
}

void CheckGroupBox(const QGroupBox* box, QStringList& cut)
{
    if (box->title().isEmpty()) {
        return;
    }
    const QString text = Shown(box->title());
    const int needs = box->fontMetrics().horizontalAdvance(text) + 16;
    if (needs > box->width()) {
        cut << Describe(box, QStringLiteral(" (title)"), text, needs, box->width());
    }
}

void CheckGrid(const QTableWidget* grid, QStringList& cut)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->isRowHidden(r) || grid->rowHeight(r) == 0) {
            continue;
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            if (!item || grid->isColumnHidden(c) || grid->columnWidth(c) == 0) {
                continue;
            }
            const QString text = item->text();
            if (text.isEmpty()) {
                continue;
            }
            // Attributes set on the item's font win and the grid's font fills in the rest, so a
            // bold cell is measured bold.
            const QFontMetrics metrics(item->font().resolve(grid->font()));
            const QSize iconSize = grid->iconSize().isValid() ? grid->iconSize() : QSize(16, 16);
            const int icon = item->icon().isNull() ? 0 : iconSize.width() + margin * 2;
            // The grid line takes a pixel of the cell.
            const int needs = LinesWidth(metrics, text) + icon + 2 * margin + (grid->showGrid() ? 1 : 0);
            // With a margin of 3, a 40 px text, a 16 px icon and grid lines need 40 + 22 + 6 + 1 =
            // 69: a column of 69 passes, 68 is reported.
            if (needs > grid->columnWidth(c)) {
                cut << Describe(grid, QStringLiteral("(%1,%2)").arg(r).arg(c), text, needs, grid->columnWidth(c));
            }
        }
    }
}

void Check(const QWidget* widget, const QWidget* root, QStringList& cut)
{
    // The root is measured even when hidden itself; a descendant is skipped if it or a parent
    // below the root is hidden.
    if (widget != root && !widget->isVisibleTo(root)) {
        return;
    }
    if (widget->property("elidesText").toBool()) {
        return;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        CheckLabel(label, cut);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        CheckButton(button, cut);
    } else if (const auto* grid = qobject_cast<const QTableWidget*>(widget)) {
        CheckGrid(grid, cut);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        CheckGroupBox(box, cut);
    }
}

} // namespace

QStringList CutOffTexts(const QWidget* root)
{
    QStringList cut;
    // findChildren searches all levels but leaves out the root, so it is checked here. The root
    // must not be null.
    Check(root, root, cut);
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        Check(child, root, cut);
    }
    return cut;
}

} // namespace testsupport
