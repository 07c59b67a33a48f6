#include "platform/ui/ApplicationLook.h"

#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

namespace platform::ui {

QFont ApplicationFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Given in points (forms scale their headings from it) worked out from the pixels.
    const QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(ApplicationFontPixels * 72.0 / dpi);
    return font;
}

void InstallApplicationLook(const QString& iconFile)
{
    if (!qApp) {
        return;
    }
    QApplication::setFont(ApplicationFont());
    // Forms that name the old face keep their bold or italic but get the same metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    InstallKeyboardRules();
    const QIcon icon = PictureIcon(iconFile);
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
}

QIcon PictureIcon(const QString& file)
{
    if (file.isEmpty()) {
        return QIcon();
    }
    const QPixmap picture(file);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace platform::ui
