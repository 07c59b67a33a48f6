#pragma once

#include "platform/basic/NumberFormat.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace appshell {

// ---- Locale ----

// The locale of the moment appraising started; empty until ReadIntlSettings first runs.
extern QString txtCurrencySymbol; // the whole [Intl] sCurrency value, "$" when empty
extern QString txtDecimalSep;     // first character of sDecimal, "." when empty
extern QString txtThousandSep;    // first character of sThousand, "," when empty

// Reads the three values above afresh; never fails.
void ReadIntlSettings();

// The separators numbers are written with: the locale's, or "." and "," before the first read.
QString DecimalSeparator();
QString ThousandSeparator();

// ---- Numbers ----

// The leading number of a typed text: the first decimal separator of the locale becomes "."; blanks
// are skipped, reading stops at the first character that cannot continue the number; 0 when none.
// Thousands separators and currency symbols are not skipped.
float ParseLocaleNumber(const QString& text);

// A number written with a picture ("###,##0.00") in the locale's separators.
QString FormatLocaleNumber(double value, const QString& picture);
QString FormatLocaleSingle(float value, const QString& picture);

// Rounds weights and prices by a precision code: 1 tens, 0 whole numbers, -1 to -3 decimals. A value
// below the code's threshold (10, 0, 0.1, 0.05, 1/30) and every other code come back unchanged.
float RoundToPrecision(float value, int16_t precision);
// "###,###,##0" with 0 to 4 decimals for codes 0 to -4; "Err" for any other code.
QString FormatByPrecision(float value, int16_t precision);
// txtCurrencySymbol followed by FormatByPrecision under the settings' value display factor.
QString FormatMoney(float value);
// FormatMoney for a run of values (a page of a list): the symbol, the separators and the display factor
// as they stand when it is made, the picture read once.
class MoneyFormat {
public:
    MoneyFormat();
    QString Format(float value) const;

private:
    QString symbol_;
    std::optional<platform::basic::NumberPicture> picture_; // none: a display factor without a picture
};
QString FormatCount(int16_t count);        // "##,##0"
QString FormatTenths(float value);         // "##0.0", or "##0" when the tenths digit is 0
QString FormatPositiveTenths(float value); // "#0.0" above 0, else "0"

// ---- Dates ----

// A date text in the system's short-date format, written with the settings' date picture. A text
// that is no date comes back as it stands.
QString FormatLongDate(const QString& dateText);

int16_t DaysInMonth(int16_t year, int16_t month); // 31 for any month number outside 2, 4, 6, 9, 11
bool IsLeapYear(int16_t year);
// Two-digit years pivot at 30: 29 is 2029, 30 is 1930; 100 and above stay as they are.
int16_t ExpandTwoDigitYear(int16_t year);

// ---- Client and item texts ----

QString FormatItemNumber(int16_t itemNumber); // "" while items are not numbered; else with a trailing blank
QString FormatClientName();                   // from curClient: "First M. Last"
QString FormatClientAddressLine();            // from curClient: "Street, City, State  Zip"

// ---- Certificate numbers and date tokens ----

// The date text of the last GetDateToken; empty when it did not recognise its token.
extern QString txtDateTokenText;

// Replaces "<<yyyy>>", "<<yy>>", "<<mm>>" and "<<m>>" by today's date in that picture; any other
// text between the markers stays, markers included.
QString ExpandDateTokens(const QString& text);
// token: markers included. True for the four date tokens; sets txtDateTokenText either way.
bool GetDateToken(const QString& token);
// Removes length characters at position (1-based) and puts txtDateTokenText there.
QString ReplaceDateToken(const QString& text, int position, int length);

// Expanded prefix, the number without grouping or leading zeros (nothing for 0), expanded suffix.
QString FormatCertificateNumber(const QString& prefix, int32_t number, const QString& suffix);

} // namespace appshell
