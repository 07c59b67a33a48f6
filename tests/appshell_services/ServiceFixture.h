/*
 * Gives the service tests a common starting state and helpers to change it. The locale travels
 * through a real file: setIntl writes appraise.ini and has ReadIntlSettings load it into the
 * appshell globals, so tests exercise the same path as the program. A derived fixture that
 * overrides SetUp or TearDown has to call the base version too.
 */
#pragma once

#include "appshell/modService.h"
#include "platform/system/Clock.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QImage>
#include <QString>

namespace servicetest {

// A program folder with appraise.ini and the shipped message file, the locale read from it and the
// clock at 5 March 2026, 14:30:07.
class ServiceTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        setIntl(QStringLiteral("$"), QStringLiteral("."), QStringLiteral(","));
        platform::system::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 7)));
    }
    void TearDown() override
    {
        // The fixed clock and the separators are process-wide and outlive the fixture object, so
        // they are undone here.
        platform::system::ClearFixedNow();
        appshell::txtCurrencySymbol.clear();
        appshell::txtDecimalSep.clear();
        appshell::txtThousandSep.clear();
    }

    void setIntl(const QString& currency, const QString& decimal, const QString& thousand,
                 const QString& extraLines = QString())
    {
        // The whole file is replaced on each call, so lines from an earlier call don't survive.
        // The extra lines follow the [Intl] entries and belong to that section unless they open
        // their own.
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString text = QStringLiteral("[Intl]\nsCurrency=%1\nsDecimal=%2\nsThousand=%3\nsShortDate=MM/dd/yyyy\n")
                                 .arg(currency, decimal, thousand) +
                             extraLines;
        ini.write(text.toUtf8());
        ini.close();
        appshell::ReadIntlSettings();
    }

    // A picture file of the given pixel size; padded with zero bytes to padTo bytes when asked.
    QString writePicture(const QString& name, int width, int height, qint64 padTo = 0, const char* format = "PNG")
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 170, 60));
        for (int x = 0; x < width; ++x) {
            // The upper third is blue and the rest gold.
            for (int y = 0; y < height / 3; ++y) {
                image.setPixelColor(x, y, QColor(40, 90, 160));
            }
        }
        const QString path = home.filePath(name);
        image.save(path, format);
        if (padTo > 0) {
            QFile file(path);
            file.open(QIODevice::Append);
            // Padding goes after the finished image data, and a file that is already long enough
            // is left as it is.
            const qint64 missing = padTo - file.size();
            if (missing > 0) {
                file.write(QByteArray(static_cast<int>(missing), '\0'));
            }
        }
        return path;
    }
};

} // namespace servicetest
