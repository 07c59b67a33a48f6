#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <chrono>
#include <optional>

namespace platform::profile {

// The [Intl] values the programs format with. Each comes from the system locale unless the
// program folder's appraise.ini has an [Intl] section that sets it. The ini's values are kept
// between calls and read again when the file's path, modification time or size changes. The file
// is looked at again at most every check interval (half a second), at once after this program
// writes a profile file or when the program folder changes.
QString Currency();       // sCurrency, default "$"
QString DecimalSymbol();  // sDecimal, default "."
QString ThousandSymbol(); // sThousand, default ","

// sShortDate in Qt's format letters (M month, m minute), with a four-digit year.
QString ShortDateFormat();
QString FormatShortDate(const QDate& date);
// FormatShortDate for a run of dates (the rows of a list's page): the format as it stands when it is
// made, so the ini file is looked at once for all of them.
class ShortDateWriter {
public:
    ShortDateWriter();
    QString Format(const QDate& date) const;

private:
    QString format_;
    QLocale locale_;
};
// An invalid QDate when the text does not match the short-date format.
QDate ParseShortDate(const QString& text);

// The measurement system of the user's locale (the system locale's), which chooses the paper of a PDF
// printed with no printer. Tests pin a locale of their own; nullopt goes back to the system's.
QLocale::MeasurementSystem MeasurementSystem();
void PinMeasurementLocale(const std::optional<QLocale>& locale);

// How long a looked-at appraise.ini is trusted; zero looks on every call.
void SetIniCheckInterval(std::chrono::milliseconds interval);

} // namespace platform::profile
