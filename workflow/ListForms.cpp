#include "workflow/ListForms.h"

#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <cmath>

namespace workflow {

namespace {

QPixmap DrawnPointer()
{
    const int size = 16;
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 4);
    arrow.lineTo(8, 4);
    arrow.lineTo(8, 1);
    arrow.lineTo(15, 8);
    arrow.lineTo(8, 15);
    arrow.lineTo(8, 12);
    arrow.lineTo(2, 12);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(200, 30, 30));
    return picture;
}

} // namespace

int ListColumnWidth(int currentWidth, int textWidth, int width)
{
    if (width > 0) {
        return width;
    }
    if (width == -1) {
        const int wanted = static_cast<int>(std::lround(1.2 * textWidth));
        return currentWidth < wanted ? wanted : currentWidth;
    }
    return currentWidth;
}

void SetListCell(platform::ui::FlexGrid* grid, const platform::ui::Form* form, int col, const QString& text, int width)
{
    grid->setTextMatrix(grid->Row(), col, text);
    if (width == 0) {
        return;
    }
    const int textWidth = width == -1 ? form->TextWidth(text) : 0;
    const int current = grid->ColWidth(col);
    const int next = ListColumnWidth(current, textWidth, width);
    if (next != current) {
        grid->setColWidth(col, next);
    }
}

QPixmap RowPointerPicture()
{
    static const QPixmap drawn = DrawnPointer();
    if (appshell::frmMDIMain* main = appshell::MDIMain()) {
        if (main->imgPointR && !main->imgPointR->pixmap().isNull()) {
            return main->imgPointR->pixmap();
        }
    }
    return drawn;
}

QPixmap ListIconPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16);
}

bool AllowWindowClose(const platform::ui::Form* form, bool closingItself)
{
    if (closingItself || !form->Visible() || appshell::ProgramEnding()) {
        return true;
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("3")))) {
        return false;
    }
    EndProgramNow();
    // The program's end has unloaded every form, this one too.
    return false;
}

void EndProgramNow()
{
    // Nothing is saved: what is not committed is not in the database.
    appshell::EndProgram();
}

} // namespace workflow
