#include "platform/ui/ApplicationLook.h"

#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QImageReader>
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
    // The program's own pictures are what their names say: read by that format alone, without trying
    // (and so loading) every image plugin on the file first. Anything else is read as before.
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        image = QImageReader(file).read();
    }
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(std::move(image)));
}

} // namespace platform::ui
