#pragma once

// Text measure of the printer layer. Every target lays out with the one measure the printer object
// holds, so paper, PDF and preview put each text at the same place.

#include "platform/printer/PrintTypes.h"

#include <QFont>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QFontMetricsF;

namespace platform::printer {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Whether the font name is accepted: installed, or one the layer substitutes.
    virtual bool AcceptsFont(const QString& name) = 0;
    // One line of the font: its height (the line pitch) and the height of the ascent within it.
    virtual double LineHeight(const FontSpec& font) = 0;
    virtual double Ascent(const FontSpec& font) = 0;
    // The advance of one line of text (no line breaks in it).
    virtual double LineWidth(const FontSpec& font, const QString& line) = 0;
};

// The names the programs ask for and the Liberation fonts that stand in for them (metric compatible).
QString SubstituteFontFamily(const QString& name); // the name itself when it has no substitute
bool HasFontSubstitute(const QString& name);

// The font a Qt target draws with: the family substituted, sized in twips (a logical unit of 1/1440 inch),
// hinting off, so that its advances are the same on every device.
QFont LayoutFont(const FontSpec& font);

// The measure of the real fonts: the printer's fonts at 1440 units an inch (the printing device's own
// metrics, taken at the layout's resolution).
class QtTextMetrics : public TextMetrics {
public:
    QtTextMetrics();
    ~QtTextMetrics() override;
    bool AcceptsFont(const QString& name) override;
    double LineHeight(const FontSpec& font) override;
    double Ascent(const FontSpec& font) override;
    double LineWidth(const FontSpec& font, const QString& line) override;

private:
    const QFontMetricsF& Metrics(const FontSpec& font);
    QSet<QString> families_; // lower case, read once
    // The fonts used lately (a job switches between a few: label, text, title), newest first.
    std::vector<std::pair<FontSpec, std::unique_ptr<QFontMetricsF>>> cache_;
};

// A measure with fixed, settable numbers, for tests: every character is charWidthPerPoint × size
// wide, a line is lineHeightPerPoint × size high, the ascent is 80 % of it.
class StubTextMetrics : public TextMetrics {
public:
    double charWidthPerPoint = 10;  // 12 points: 120 twips a character
    double lineHeightPerPoint = 20; // 12 points: 240 twips a line
    QSet<QString> fonts = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
                           QStringLiteral("MS Sans Serif")};

    bool AcceptsFont(const QString& name) override;
    double LineHeight(const FontSpec& font) override;
    double Ascent(const FontSpec& font) override;
    double LineWidth(const FontSpec& font, const QString& line) override;
    int measured = 0; // calls of LineWidth, to check how often layout measures
};

} // namespace platform::printer
