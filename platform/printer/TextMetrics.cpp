/*
 * Measures text in twips for layout, with real fonts or with fixed numbers for tests.
 * QtTextMetrics turns a FontSpec into a Qt font through LayoutFont, which swaps in the substitute
 * family, and takes its measures from a small cache of font metrics. Because one pixel of that
 * font stands for one twip, the results need no conversion.
 */
#include "platform/printer/TextMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace platform::printer {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 4> kSubstitutes = {{
    {"arial", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"ms sans serif", "Liberation Sans"},
}};

} // namespace

QString SubstituteFontFamily(const QString& name)
{
    const QString key = name.trimmed().toLower();
    for (const auto& [from, to] : kSubstitutes) {
        if (key == QLatin1String(from)) {
            return QString::fromLatin1(to);
        }
    }
    // Trimmed but with its case kept, unlike the lookup key.
    return name.trimmed();
}

bool HasFontSubstitute(const QString& name)
{
    const QString key = name.trimmed().toLower();
    for (const auto& entry : kSubstitutes) {
        if (key == QLatin1String(entry.first)) {
            return true;
        }
    }
    return false;
}

QFont LayoutFont(const FontSpec& font)
{
    QFont qfont(SubstituteFontFamily(font.name));
    // One pixel per twip, so 12 points become 240 pixels. Qt takes only whole sizes above zero,
    // hence the rounding and the floor of 1.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * kTwipsPerPoint))));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::ForceOutline);
    return qfont;
}

QtTextMetrics::QtTextMetrics()
{
    for (const QString& family : QFontDatabase::families()) {
        families_.insert(family.toLower());
    }
}

QtTextMetrics::~QtTextMetrics() = default;

bool QtTextMetrics::AcceptsFont(const QString& name)
{
    return HasFontSubstitute(name) || families_.contains(name.trimmed().toLower());
}

// The reference stays valid while the font is in the cache; the eight places are ordered by latest
// use, so the entry dropped is the one unused longest.
const QFontMetricsF& QtTextMetrics::Metrics(const FontSpec& font)
{
    constexpr std::size_t kKept = 8;
    auto found = std::find_if(cache_.begin(), cache_.end(), [&](const auto& entry) { return entry.first == font; });
    if (found == cache_.end()) {
        if (cache_.size() == kKept) {
            cache_.pop_back();
        }
        cache_.emplace(cache_.begin(), font, std::make_unique<QFontMetricsF>(LayoutFont(font)));
    } else if (found != cache_.begin()) {
        // Moves the found entry to the front and the ones before it back by one, keeping their
        // order.
        std::rotate(cache_.begin(), found, found + 1);
    }
    return *cache_.front().second;
}

double QtTextMetrics::LineHeight(const FontSpec& font)
{
    return Metrics(font).lineSpacing();
}

double QtTextMetrics::Ascent(const FontSpec& font)
{
    // The leading sits above the ascent, as the cell of a Windows font has it.
    const QFontMetricsF& metrics = Metrics(font);
    return std::max(0.0, metrics.leading()) + metrics.ascent();
}

double QtTextMetrics::LineWidth(const FontSpec& font, const QString& line)
{
    return Metrics(font).horizontalAdvance(line);
}

bool StubTextMetrics::AcceptsFont(const QString& name)
{
    // An exact match, so case and outer spaces count here, unlike in QtTextMetrics.
    return fonts.contains(name);
}

double StubTextMetrics::LineHeight(const FontSpec& font)
{
    return lineHeightPerPoint * font.size;
}

double StubTextMetrics::Ascent(const FontSpec& font)
{
    return 0.8 * LineHeight(font);
}

double StubTextMetrics::LineWidth(const FontSpec& font, const QString& line)
{
    ++measured;
    // Three characters at 12 points with the default width give 10 × 12 × 3 = 360 twips.
    return charWidthPerPoint * font.size * static_cast<double>(line.size());
}

} // namespace platform::printer
